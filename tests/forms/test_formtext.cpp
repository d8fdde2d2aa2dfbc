#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "vcl/FormText.h"
#include "vcl/Utf8.h"
#include "vcl/Reader.h"
#include "vcl/Writer.h"

namespace {

std::string FileText(const std::string& Name) {
    TMemoryStream m;
    m.LoadFromFile(std::string(LUMIVOR_TEST_DATA) + "/forms/" + Name);
    return std::string(m.Bytes().begin(), m.Bytes().end());
}

std::string Bytes(TMemoryStream& m) { return std::string(m.Bytes().begin(), m.Bytes().end()); }

std::string ToBinary(const std::string& Text) {
    TReadOnlyMemoryStream in(Text.data(), static_cast<std::int64_t>(Text.size()));
    TMemoryStream out;
    ObjectTextToBinary(in, out);
    return Bytes(out);
}

std::string ToText(const std::string& Binary) {
    TReadOnlyMemoryStream in(Binary.data(), static_cast<std::int64_t>(Binary.size()));
    TMemoryStream out;
    ObjectBinaryToText(in, out);
    return Bytes(out);
}

std::string Written(const std::function<void(TWriter&)>& Fn) {
    TMemoryStream m;
    TWriter w(m);
    Fn(w);
    return Bytes(m);
}

TEST(FormText, EveryValueKindSurvivesBothDirections) {
    std::string text = FileText("allkinds.txt");
    std::string binary = ToBinary(text);
    EXPECT_EQ(ToText(binary), text);
    EXPECT_EQ(ToBinary(ToText(binary)), binary);
    TMemoryStream b, t;
    b.WriteBuffer(binary.data(), static_cast<std::int64_t>(binary.size()));
    t.WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
    b.SetPosition(0);
    t.SetPosition(0);
    EXPECT_EQ(TestFormFormat(b), TFormFormat::ffBinary);
    EXPECT_EQ(TestFormFormat(t), TFormFormat::ffText);
    EXPECT_EQ(t.Position(), 0);
}

// A stream that hands out at most a few bytes per read, as a pipe may: the converters' buffers must
// join what arrives in pieces.
class TTrickleStream : public TStream {
public:
    TTrickleStream(const std::string& Data, std::int64_t Piece) : FData(Data), FPiece(Piece) {}
    std::int64_t Read(void* Buffer, std::int64_t Count) override {
        std::int64_t n = std::min({Count, FPiece, static_cast<std::int64_t>(FData.size()) - FPos});
        if (n <= 0) return 0;
        std::memcpy(Buffer, FData.data() + FPos, static_cast<std::size_t>(n));
        FPos += n;
        return n;
    }
    std::int64_t Write(const void*, std::int64_t) override { throw EStreamError("read only"); }
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override {
        FPos = (Origin == soBeginning ? 0 : Origin == soCurrent ? FPos : static_cast<std::int64_t>(FData.size())) + Offset;
        return FPos;
    }
    void SetSize(std::int64_t) override {}

private:
    std::string FData;
    std::int64_t FPiece, FPos = 0;
};

// allkinds.txt's values under many components: several times the converters' buffers, so every
// kind of token lies across a buffer's end somewhere.
std::string LargeForm() {
    std::string one = FileText("allkinds.txt");
    std::string body = one.substr(one.find("\r\n") + 2);
    body = body.substr(0, body.rfind("end\r\n"));
    std::string text = "object Form1: TForm1\r\n";
    for (int i = 0; i < 400; ++i) {
        text += "  object Item" + std::to_string(i) + ": TAllKinds\r\n";
        std::size_t at = 0;
        for (std::size_t next; (next = body.find("\r\n", at)) != std::string::npos; at = next + 2)
            text += "  " + body.substr(at, next + 2 - at);
        text += "  end\r\n";
    }
    return text + "end\r\n";
}

TEST(FormText, LargeFormsReadInPiecesConvertAsFromMemory) {
    const std::string text = LargeForm();
    ASSERT_GT(text.size(), 4u * 65536);
    const std::string binary = ToBinary(text);
    EXPECT_EQ(ToText(binary), text);
    for (std::int64_t piece : {1, 7, 65535}) {
        TTrickleStream textIn(text, piece), binaryIn(binary + "rest", piece);
        TMemoryStream b, t;
        ObjectTextToBinary(textIn, b);
        EXPECT_TRUE(Bytes(b) == binary) << piece;
        ObjectBinaryToText(binaryIn, t);
        EXPECT_TRUE(Bytes(t) == text) << piece;
        // Reading ahead stays inside the converter: the stream stands right after the form.
        EXPECT_EQ(binaryIn.Position(), static_cast<std::int64_t>(binary.size())) << piece;
    }
}

// Binary values of every length around the converters' block sizes, at two depths: lines of 32
// bytes, two upper-case digits a byte, indented under their property, every byte value among them.
TEST(FormText, BinaryValuesOfAnyLengthAsLinesOf32Bytes) {
    for (std::size_t size : {1u, 31u, 32u, 33u, 4095u, 4096u, 4097u, 10000u}) {
        std::string data;
        for (std::size_t i = 0; i < size; ++i) data += static_cast<char>(i * 7 + i / 256);
        auto block = [&](const std::string& Indent) {
            static const char hex[] = "0123456789ABCDEF";
            std::string t = "{";
            for (std::size_t i = 0; i < size; ++i) {
                if (i % 32 == 0) t += "\r\n" + Indent;
                t += hex[static_cast<unsigned char>(data[i]) >> 4];
                t += hex[static_cast<unsigned char>(data[i]) & 15];
            }
            return t + "}";
        };
        const std::string text = "object A: T\r\n  Data = " + block("    ") + "\r\n  object B: T\r\n    Inner = " +
                                 block("      ") + "\r\n  end\r\nend\r\n";
        const std::string binary = ToBinary(text);
        const std::string value =
            Written([&](TWriter& w) { w.WriteBinary(data.data(), static_cast<std::uint32_t>(size)); });
        const std::size_t first = binary.find(value);
        ASSERT_NE(first, std::string::npos) << size;
        EXPECT_NE(binary.find(value, first + 1), std::string::npos) << size;
        EXPECT_TRUE(ToText(binary) == text) << size;
    }
}

TEST(FormText, FormatIsToldAfterAnyWhiteSpace) {
    struct Case { const char* Label; std::string Head; TFormFormat Format; };
    const std::string spaces70(70, ' '), spaces64(64, ' ');
    const std::vector<Case> cases = {
        {"binary", "TPF0\x01T\x00\x00\x00", TFormFormat::ffBinary},
        {"text", "object A: T\r\nend\r\n", TFormFormat::ffText},
        {"70 spaces", spaces70 + "object A: T\r\nend\r\n", TFormFormat::ffText},
        {"64 spaces, then nothing", spaces64, TFormFormat::ffUnknown},
        {"63 spaces and a word", std::string(63, ' ') + "inline A: T\r\nend\r\n", TFormFormat::ffText},
        {"mark, tabs and lines", "\xEF\xBB\xBF\t\r\n\r\n  \tInherited A: T\r\nend\r\n", TFormFormat::ffText},
        {"a long lead", std::string(200000, '\n') + "object A: T\r\nend\r\n", TFormFormat::ffText},
        {"spaced signature", " TPF0\x01T\x00\x00\x00", TFormFormat::ffUnknown},
        {"a longer word", "objects A: T\r\nend\r\n", TFormFormat::ffUnknown},
        {"inherited and more", "inheritedX A: T\r\nend\r\n", TFormFormat::ffUnknown},
        {"cut signature", "TPF", TFormFormat::ffUnknown},
        {"empty", "", TFormFormat::ffUnknown},
        {"a word", "not a form", TFormFormat::ffUnknown},
    };
    for (const Case& c : cases) {
        TMemoryStream m;
        m.WriteBuffer("xy", 2);  // the test starts at the stream's position, not its start
        m.WriteBuffer(c.Head.data(), static_cast<std::int64_t>(c.Head.size()));
        m.SetPosition(2);
        EXPECT_EQ(TestFormFormat(m), c.Format) << c.Label;
        EXPECT_EQ(m.Position(), 2) << c.Label;
        if (c.Format != TFormFormat::ffText) continue;
        TMemoryStream binary;
        FormFileToBinary(m, binary);  // what the test calls text, the converter reads
        EXPECT_TRUE(ToText(Bytes(binary)).ends_with(" A: T\r\nend\r\n")) << c.Label;
    }
}

TEST(FormText, SixtyFourBitEndsThroughText) {
    struct Case { const char* Text; std::int64_t Value; const char* Back; };
    const Case cases[] = {
        {"-9223372036854775808", INT64_MIN, "-9223372036854775808"},
        {"9223372036854775807", INT64_MAX, "9223372036854775807"},
        {"+9223372036854775807", INT64_MAX, "9223372036854775807"},
        {"$8000000000000000", INT64_MIN, "-9223372036854775808"},
        {"$FFFFFFFFFFFFFFFF", -1, "-1"},
        {"-2147483649", INT64_C(-2147483649), "-2147483649"},
        {"-0", 0, "0"},
    };
    for (const Case& c : cases) {
        std::string binary = ToBinary(std::string("object A: T\r\n  N = ") + c.Text + "\r\nend\r\n");
        EXPECT_NE(binary.find(Written([&](TWriter& w) { w.WriteInteger(c.Value); })), std::string::npos) << c.Text;
        EXPECT_EQ(ToText(binary), std::string("object A: T\r\n  N = ") + c.Back + "\r\nend\r\n") << c.Text;
    }
    for (const char* outside : {"-9223372036854775809", "9223372036854775808", "$10000000000000000"})
        EXPECT_THROW(ToBinary(std::string("object A: T\r\n  N = ") + outside + "\r\nend\r\n"), EParserError)
            << outside;
}

TEST(FormText, ByteLayoutOfASmallForm) {
    const std::string text =
        "object Tray1: TLumivor\r\n"
        "  Tag = 300\r\n"
        "  Hint = 'It''s'#9'x'\r\n"
        "  Visible = False\r\n"
        "  Icons.Icons = {\r\n"
        "    0100}\r\n"
        "  object Menu1: TPopupMenu [1]\r\n"
        "  end\r\n"
        "end\r\n";
    const unsigned char bytes[] = {
        'T', 'P', 'F', '0', 8, 'T', 'L', 'u', 'm', 'i', 'v', 'o', 'r', 5, 'T', 'r', 'a', 'y', '1',
        3, 'T', 'a', 'g', 3, 0x2C, 0x01,
        4, 'H', 'i', 'n', 't', 6, 6, 'I', 't', '\'', 's', 9, 'x',
        7, 'V', 'i', 's', 'i', 'b', 'l', 'e', 8,
        11, 'I', 'c', 'o', 'n', 's', '.', 'I', 'c', 'o', 'n', 's', 10, 2, 0, 0, 0, 0x01, 0x00,
        0,
        0xF2, 2, 1, 10, 'T', 'P', 'o', 'p', 'u', 'p', 'M', 'e', 'n', 'u', 5, 'M', 'e', 'n', 'u', '1', 0, 0,
        0};
    std::string binary(reinterpret_cast<const char*>(bytes), sizeof bytes);
    EXPECT_EQ(ToBinary(text), binary);
    EXPECT_EQ(ToText(binary), text);
}

TEST(FormText, IntegersAndStringsTakeTheSmallestForm) {
    struct Case { std::int64_t Value; TValueType Type; std::size_t Size; };
    for (const Case& c : std::vector<Case>{{127, vaInt8, 2}, {-128, vaInt8, 2}, {128, vaInt16, 3},
                                           {-129, vaInt16, 3}, {32768, vaInt32, 5}, {INT32_MIN, vaInt32, 5},
                                           {INT64_C(2147483648), vaInt64, 9}, {INT64_MIN, vaInt64, 9}}) {
        std::string b = Written([&](TWriter& w) { w.WriteInteger(c.Value); });
        EXPECT_EQ(b[0], static_cast<char>(c.Type)) << c.Value;
        EXPECT_EQ(b.size(), c.Size) << c.Value;
        TReadOnlyMemoryStream in(b.data(), static_cast<std::int64_t>(b.size()));
        EXPECT_EQ(TReader(in).ReadInt64(), c.Value);
    }
    EXPECT_EQ(Written([](TWriter& w) { w.WriteString(std::string(255, 'a')); })[0], char(vaString));
    EXPECT_EQ(Written([](TWriter& w) { w.WriteString(std::string(256, 'a')); })[0], char(vaLString));
    // Text chooses the same: a character above 255 makes the string wide.
    std::string form = ToBinary("object A: T\r\n  S = 'x'#300\r\n  N = $FF\r\nend\r\n");
    std::string wide = Written([](TWriter& w) { w.WriteWideString(u"x\u012C"); });
    EXPECT_NE(form.find(wide), std::string::npos);
    EXPECT_NE(form.find(Written([](TWriter& w) { w.WriteInteger(255); })), std::string::npos);
}

TEST(FormText, ValuesWithoutATextFormOfTheirOwn) {
    // vaDouble and vaUTF8String read as the float and the string they hold.
    std::string head = Written([](TWriter& w) {
        w.WriteSignature();
        w.WriteStr("T");
        w.WriteStr("A");
        w.WriteStr("D");
        w.WriteDouble(vaDouble, 0.25);
        w.WriteStr("U");
        w.WriteValue(vaUTF8String);
        w.WriteUInt32(2);
        w.WriteBytes("ok", 2);
        w.WriteListEnd();
        w.WriteListEnd();
    });
    EXPECT_EQ(ToText(head), "object A: T\r\n  D = 0.250000000000000000\r\n  U = 'ok'\r\nend\r\n");
}

// An x87 encoding the FPU never makes (here a pseudo-denormal: exponent 0 with the integer bit set)
// has no exact decimal text; it is written as the ordinary value it reads back as, so the text
// converts back to itself.
TEST(FormText, OddFloatEncodingsGiveTextThatConvertsBackToItself) {
    std::string form = Written([](TWriter& w) {
        w.WriteSignature();
        w.WriteStr("T");
        w.WriteStr("A");
        w.WriteStr("X");
        w.WriteValue(vaExtended);
        w.WriteBytes("Count\x02\xFB\xFF\x00\x00", 10);  // what a fuzzer found
        w.WriteListEnd();
        w.WriteListEnd();
    });
    std::string text = ToText(form);
    EXPECT_EQ(ToText(ToBinary(text)), text);
}

struct BadCase {
    const char* Label;
    std::string Input;
    const char* Message;
};

// A length byte of 240 or more would read as a flags prefix, so such class names get an empty one.
TEST(FormText, ClassNamesAsLongAsAFlagsPrefixSurviveBothDirections) {
    for (std::size_t length : {239u, 240u, 244u, 255u}) {
        std::string cls = "T" + std::string(length - 1, 'a');
        std::string text = "object X1: " + cls + "\r\n  Tag = 1\r\nend\r\n";
        std::string binary = ToBinary(text);
        EXPECT_EQ(ToText(binary), text) << length;
        EXPECT_EQ(binary[4] == '\xF0', length >= 240) << length;
    }
}

TEST(FormText, MalformedBinaryNamesTheFaultAndOffset) {
    std::string deep = "TPF0\x01T\x01" "A\x01P";
    for (int i = 0; i < 5000; ++i) deep += '\x01';
    std::vector<BadCase> cases = {
        {"signature", "TPF1\x01T\x00\x00\x00", "Invalid stream format at offset 0"},
        {"empty", "", "Unexpected end of the form at offset 0"},
        {"cut short", std::string("TPF0\x01T\x01" "A\x01P\x03\x01", 12), "Unexpected end of the form at offset 11"},
        {"value type", std::string("TPF0\x01T\x01" "A\x01P\x63", 11), "Invalid value type 99 at offset 10"},
        {"string length", std::string("TPF0\x01T\x01" "A\x01P\x0C\xFF\xFF\xFF\x7F", 15),
         "Length 2147483647 runs past the end of the form at offset 11"},
        {"wide length", std::string("TPF0\x01T\x01" "A\x01P\x12\x00\x00\x00\x80", 15),
         "Length 2147483648 runs past the end of the form at offset 11"},
        // Four wide characters take eight bytes: six left are too few, though more than four.
        {"wide length in bytes", std::string("TPF0\x01T\x01" "A\x01P\x12\x04\x00\x00\x00" "abcdef", 21),
         "Length 4 runs past the end of the form at offset 11"},
        {"wide length one short", std::string("TPF0\x01T\x01" "A\x01P\x12\x04\x00\x00\x00" "abcdefg", 22),
         "Length 4 runs past the end of the form at offset 11"},
        {"binary length", std::string("TPF0\x01T\x01" "A\x01P\x0A\x10\x00\x00\x00\x01", 16),
         "Binary length 16 runs past the end of the form at offset 11"},
        {"flags", std::string("TPF0\xF8\x01T\x01" "A\x00\x00", 11), "Invalid component flags 8 at offset 4"},
        // Names the text would read as something else: its output would be no form.
        {"class name", std::string("TPF0\x02T\x00\x01" "A\x00\x00", 11), "Invalid class name at offset 4"},
        {"component name", std::string("TPF0\x01T\x02" "A \x00\x00", 11), "Invalid component name at offset 4"},
        {"property 'object'", std::string("TPF0\x01T\x01" "A\x06object\x02\x01\x00\x00", 19),
         "Invalid property name at offset 8"},
        {"property 'End'", std::string("TPF0\x01T\x01" "A\x03" "End\x02\x01\x00\x00", 16), "Invalid property name at offset 8"},
        {"identifier", std::string("TPF0\x01T\x01" "A\x01P\x07\x02" "1a\x00\x00", 16), "Invalid identifier name at offset 10"},
        {"Null in a list", std::string("TPF0\x01T\x01" "A\x01P\x01\x07\x04Null\x00\x00\x00", 20),
         "Null cannot be a list item at offset 11"},
        {"set member", std::string("TPF0\x01T\x01" "A\x01P\x0B\x02" "a-\x00\x00\x00", 17),
         "Invalid set member name at offset 11"},
        {"nesting", deep, "Form nested deeper than 200 levels"},
    };
    for (const BadCase& c : cases) {
        try {
            ToText(c.Input);
            ADD_FAILURE() << c.Label << ": no error";
        } catch (const EReadError& e) {
            EXPECT_NE(e.Message().find(c.Message), std::string::npos) << c.Label << ": " << e.Message();
        }
    }
}

// Long strings are cut into quoted pieces at character boundaries: each piece an editor shows whole.
TEST(FormText, LongStringsAreCutBetweenCharacters) {
    struct Case { const char* Label; std::string Text; };
    const std::vector<Case> cases = {
        {"two bytes", [] { std::string t = "a"; for (int i = 0; i < 40; ++i) t += "\xC3\xA9"; return t; }()},
        {"mixed", std::string(63, 'a') + "\xC3\xA9" + std::string(62, 'b') + "\xE2\x82\xAC" +
                  std::string(61, 'c') + "\xF0\x9F\x98\x80" + std::string(70, 'd')},
        {"euro signs", [] { std::string t; for (int i = 0; i < 50; ++i) t += "\xE2\x82\xAC"; return t; }()},
    };
    for (const Case& c : cases) {
        const std::string binary = Written([&](TWriter& w) {
            w.WriteSignature();
            w.WriteStr("T");
            w.WriteStr("A");
            w.WriteStr("S");
            w.WriteString(c.Text);
            w.WriteListEnd();
            w.WriteListEnd();
        });
        const std::string text = ToText(binary);
        EXPECT_EQ(ToBinary(text), binary) << c.Label;
        // Every quoted piece on its own is well-formed UTF-8, as the string is.
        std::size_t pieces = 0;
        for (std::size_t open = text.find('\''); open != std::string::npos; open = text.find('\'', open + 1)) {
            const std::size_t close = text.find('\'', open + 1);
            ASSERT_NE(close, std::string::npos) << c.Label;
            EXPECT_TRUE(utf8::IsValid(text.substr(open + 1, close - open - 1))) << c.Label << ": " << text;
            open = close;
            ++pieces;
        }
        EXPECT_GT(pieces, 1u) << c.Label;
    }
    // A wide string keeps a surrogate pair in one piece.
    std::u16string wide(63, u'w');
    wide += u"\U0001F600";
    wide += std::u16string(10, u'v');
    const std::string text = ToText(Written([&](TWriter& w) {
        w.WriteSignature(); w.WriteStr("T"); w.WriteStr("A"); w.WriteStr("S");
        w.WriteWideString(wide); w.WriteListEnd(); w.WriteListEnd();
    }));
    EXPECT_NE(text.find("#55357#56832"), std::string::npos) << text;
}

// Old tools end a text file with Ctrl-Z or pad it with NULs: read as the form without them; any
// other byte after the form is an error.
TEST(FormText, TrailingCtrlZAndNulsAreTheEndOfTheFile) {
    const std::string form = "object A: T\r\n  X = 1\r\nend\r\n";
    const std::string binary = ToBinary(form);
    for (const std::string& tail : {std::string("\x1A"), std::string(100, '\0'), std::string("\x1A\0\0\x1A", 4)})
        EXPECT_EQ(ToBinary(form + tail), binary);
    for (const std::string& tail : {std::string("\x1A x", 3), std::string("\0\0x", 3), std::string("\x1A\r\n", 3)})
        EXPECT_THROW(ToBinary(form + tail), EParserError) << tail.size();
}

// The readers' limits are exact: the last value accepted reads, one past it is refused.
std::string NestedBinary(int Lists) {
    return "TPF0\x01T\x01" "A\x01P" + std::string(static_cast<std::size_t>(Lists), '\x01') +
           std::string(static_cast<std::size_t>(Lists) + 2, '\0');
}
std::string NestedText(int Lists) {
    return "object A: T\r\n  P = " + std::string(static_cast<std::size_t>(Lists), '(') +
           std::string(static_cast<std::size_t>(Lists), ')') + "\r\nend\r\n";
}
std::string Int64Value(std::int64_t V) {
    return std::string(1, char(vaInt64)) + Written([&](TWriter& w) { w.WriteBytes(&V, 8); });
}
TEST(FormText, ReaderLimitsAreExact) {
    // A form as deep as the limit (its object and the lists in it) reads both ways; one more level is refused.
    const int deepest = MaxFormNesting - 1;
    EXPECT_NO_THROW(ToText(NestedBinary(deepest)));
    EXPECT_THROW(ToText(NestedBinary(deepest + 1)), EReadError);
    EXPECT_NO_THROW(ToBinary(NestedText(deepest)));
    EXPECT_THROW(ToBinary(NestedText(deepest + 1)), EParserError);
    // The last value type reads; the next code is none.
    const std::string head = "TPF0\x01T\x01" "A\x01P";
    EXPECT_NO_THROW(ToText(head + char(vaLastValue) + std::string(8, '\0') + std::string(2, '\0')));
    try {
        ToText(head + char(vaLastValue + 1) + std::string(10, '\0'));
        ADD_FAILURE() << "value type " << vaLastValue + 1 << " was read";
    } catch (const EReadError& e) {
        EXPECT_NE(e.Message().find(Format("Invalid value type %d", vaLastValue + 1)), std::string::npos) << e.Message();
    }
    // A 32-bit integer stored in 64 bits reads to its ends, and not one past them.
    for (std::int64_t v : {std::int64_t(INT32_MAX), std::int64_t(INT32_MIN)}) {
        const std::string b = Int64Value(v);
        TReadOnlyMemoryStream in(b.data(), static_cast<std::int64_t>(b.size()));
        EXPECT_EQ(TReader(in).ReadInteger(), v);
    }
    for (std::int64_t v : {std::int64_t(INT32_MAX) + 1, std::int64_t(INT32_MIN) - 1}) {
        const std::string b = Int64Value(v);
        TReadOnlyMemoryStream in(b.data(), static_cast<std::int64_t>(b.size()));
        EXPECT_THROW(TReader(in).ReadInteger(), EReadError) << v;
    }
}

TEST(FormText, MalformedTextNamesTheFaultAndLine) {
    std::string deep = "object A: T\r\n  P = ";
    for (int i = 0; i < 5000; ++i) deep += '(';
    std::vector<BadCase> cases = {
        {"no object", "thing A: T\r\nend\r\n", "'object', 'inherited' or 'inline' expected on line 1"},
        {"no end", "object A: T\r\n  X = 1\r\n", "'end' expected on line 3"},
        {"no value", "object A: T\r\n  X = \r\n  =\r\nend", "Value expected on line 3"},
        {"open string", "object A: T\r\n  X = 'abc\r\nend\r\n", "Unterminated string on line 2"},
        {"odd hex", "object A: T\r\n  X = {\r\n    ABC}\r\nend\r\n", "Hexadecimal byte expected on line 3"},
        {"big integer", "object A: T\r\n  X = 99999999999999999999\r\nend\r\n", "Integer out of range on line 2"},
        {"char code", "object A: T\r\n  X = #70000\r\nend\r\n", "Invalid character code on line 2"},
        {"dangling plus", "object A: T\r\n  X = 'a' +\r\n  end\r\n", "String expected after '+' on line 3"},
        {"set", "object A: T\r\n  X = [a, ]\r\nend\r\n", "Set member expected on line 2"},
        {"null item", "object A: T\r\n  X = (1 Null)\r\nend\r\n", "Null cannot be a list item on line 2"},
        {"currency", "object A: T\r\n  X = 1.00001c\r\nend\r\n", "Invalid currency value on line 2"},
        {"trailing", "object A: T\r\nend\r\nobject B: T\r\nend\r\n", "Text after the end of the form on line 3"},
        {"nesting", deep, "Form nested deeper than 200 levels on line 2"},
    };
    for (const BadCase& c : cases) {
        try {
            ToBinary(c.Input);
            ADD_FAILURE() << c.Label << ": no error";
        } catch (const EParserError& e) {
            EXPECT_NE(e.Message().find(c.Message), std::string::npos) << c.Label << ": " << e.Message();
        }
    }
}

} // namespace
