// Text in any language in form files: which form each format gives a string, what the reader makes
// of it (the class library's strings are UTF-8), and that both directions of the converter give
// the bytes back.
#include <gtest/gtest.h>

#include <cstring>

#include "TestClasses.h"
#include "vcl/FormText.h"
#include "vcl/Reader.h"
#include "vcl/SysUtils.h"
#include "vcl/Writer.h"

namespace {

std::string ToBinary(const std::string& Text) {
    TReadOnlyMemoryStream in(Text.data(), static_cast<std::int64_t>(Text.size()));
    TMemoryStream out;
    ObjectTextToBinary(in, out);
    return std::string(out.Bytes().begin(), out.Bytes().end());
}
std::string ToText(const std::string& Binary) {
    TReadOnlyMemoryStream in(Binary.data(), static_cast<std::int64_t>(Binary.size()));
    TMemoryStream out;
    ObjectBinaryToText(in, out);
    return std::string(out.Bytes().begin(), out.Bytes().end());
}

std::string TextForm(const std::string& Value) {
    return "object Root: TTestRoot\r\n  Title = " + Value + "\r\nend\r\n";
}

// The binary form of a root whose one property Title holds Value (kind byte and payload).
std::string BinaryForm(const std::string& Value) {
    return std::string("TPF0\x09TTestRoot\x04Root\x05Title", 25) + Value + std::string("\0\0", 2);
}

std::string Short(const std::string& Bytes) { return '\x06' + std::string(1, char(Bytes.size())) + Bytes; }
std::string Wide(const std::u16string& Units) {
    std::string s = "\x12";
    for (int i = 0; i < 4; ++i) s += char(Units.size() >> 8 * i);
    for (char16_t c : Units) s += char(c & 0xFF), s += char(c >> 8);
    return s;
}

struct TCase {
    const char* Name;
    std::string Text;    // the value as a text form holds it
    std::string Binary;  // the value in the binary form, as Free Pascal's converter writes it
    std::string Read;    // what the reader puts into the string property (UTF-8)
};

// #n is a character code: from 128 up the string is wide (as Delphi writes and Free Pascal reads
// it). Bytes inside quotes are kept as bytes: a Lazarus form's UTF-8 stays UTF-8.
const TCase Cases[] = {
    {"delphi_umlaut", "'Runden'#252'bersicht'", Wide(u"Runden\u00FCbersicht"), "Runden\xC3\xBC" "bersicht"},
    {"code_128", "'a'#128", Wide(u"a\u0080"), "a\xC2\x80"},
    {"code_255", "#255", Wide(u"\u00FF"), "\xC3\xBF"},
    {"code_127_stays_short", "'x'#127'y'", Short("x\x7Fy"), "x\x7Fy"},
    {"lazarus_utf8", "'caf\xC3\xA9'", Short("caf\xC3\xA9"), "caf\xC3\xA9"},
    {"chinese_raw", "'\xE4\xB8\xAD\xE6\x96\x87'", Short("\xE4\xB8\xAD\xE6\x96\x87"), "\xE4\xB8\xAD\xE6\x96\x87"},
    {"chinese_codes", "#20013#25991", Wide(u"\u4E2D\u6587"), "\xE4\xB8\xAD\xE6\x96\x87"},
    {"greek_codes", "#917#955#955#951#957#953#954#940",
     Wide(u"\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC"),
     "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC"},
    {"arabic_codes", "#1593#1585#1576#1610", Wide(u"\u0639\u0631\u0628\u064A"), "\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A"},
    {"mixed_scripts", "'Tip '#20013' '#917' '#1593", Wide(u"Tip \u4E2D \u0395 \u0639"),
     "Tip \xE4\xB8\xAD \xCE\x95 \xD8\xB9"},
    {"surrogate_pair", "#55357#56832", Wide(u"\U0001F600"), "\xF0\x9F\x98\x80"},
    {"lone_surrogate", "#55357", Wide(u"\xD83D"), "\xEF\xBF\xBD"},
    // An old Delphi binary form holds its ANSI bytes (Windows-1252) in a short string.
    {"ansi_bytes", "'\xFC\x80'", Short("\xFC\x80"), "\xC3\xBC\xE2\x82\xAC"},
};

class Languages : public ::testing::TestWithParam<TCase> {
protected:
    void SetUp() override { RegisterTestClasses(); }
};

TEST_P(Languages, TextToBinaryAsFreePascal) {
    EXPECT_EQ(ToBinary(TextForm(GetParam().Text)), BinaryForm(GetParam().Binary));
}

TEST_P(Languages, BothDirectionsGiveTheBytesBack) {
    std::string text = TextForm(GetParam().Text), binary = BinaryForm(GetParam().Binary);
    EXPECT_EQ(ToText(binary), text);
    EXPECT_EQ(ToBinary(ToText(binary)), binary);
}

TEST_P(Languages, ReaderGivesUtf8) {
    std::string binary = BinaryForm(GetParam().Binary);
    TReadOnlyMemoryStream in(binary.data(), static_cast<std::int64_t>(binary.size()));
    TTestRoot root;
    ReadComponentFromStream(in, &root);
    EXPECT_EQ(root.Title, GetParam().Read);
}

INSTANTIATE_TEST_SUITE_P(Values, Languages, ::testing::ValuesIn(Cases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// A string of the class library that is not ASCII is written wide, so that every reader of the
// format (Delphi's, Free Pascal's, ours) sees the same characters; it reads back unchanged.
TEST(LanguagesWriter, NonAsciiTextIsWrittenWideAndReadsBack) {
    RegisterTestClasses();
    const std::string texts[] = {"plain", "\xE4\xB8\xAD\xE6\x96\x87 \xCE\x95\xCE\xBB \xD8\xB9\xD8\xB1",
                                 "\xF0\x9F\x98\x80", "\xFF not UTF-8"};
    const std::string binaries[] = {Short("plain"), Wide(u"\u4E2D\u6587 \u0395\u03BB \u0639\u0631"),
                                    Wide(u"\U0001F600"), Short("\xFF not UTF-8")};
    for (int i = 0; i < 4; ++i) {
        TTestRoot a;
        a.SetName("Root");
        a.Title = texts[i];
        TMemoryStream m;
        TWriter(m).WriteRootComponent(&a);
        std::string bytes(m.Bytes().begin(), m.Bytes().end());
        EXPECT_NE(bytes.find("\x05Title" + binaries[i]), std::string::npos) << i;
        m.SetPosition(0);
        TTestRoot b;
        ReadComponentFromStream(m, &b);
        // Bytes that are no UTF-8 are taken for Windows-1252 on reading, as an old form's are.
        EXPECT_EQ(b.Title, i == 3 ? "\xC3\xBF not UTF-8" : texts[i]) << i;
    }
}

// The shell record's fields are cut in bytes; a cut never splits a character.
TEST(LanguagesCut, StrPLCopyKeepsWholeCharacters) {
    struct {
        std::string Source;
        std::size_t Max;
        std::string Copied;
    } cases[] = {
        {"abcdefghij", 4, "abcd"},
        {"\xE4\xB8\xAD\xE6\x96\x87", 5, "\xE4\xB8\xAD"},      // 3-byte CJK characters
        {"\xE4\xB8\xAD\xE6\x96\x87", 6, "\xE4\xB8\xAD\xE6\x96\x87"},
        {"a\xCE\x95\xCE\xBB", 4, "a\xCE\x95"},                 // 2-byte Greek
        {"\xD8\xB9\xD8\xB1", 3, "\xD8\xB9"},                   // 2-byte Arabic
        {"\xF0\x9F\x98\x80", 3, ""},                           // a 4-byte character
        {"\xFF\xFE\xFD", 2, "\xFF\xFE"},                        // stray bytes count one each
        {"\xE4\xB8", 5, "\xE4\xB8"},                            // a cut-off sequence is kept
    };
    for (const auto& c : cases) {
        char buf[16];
        std::memset(buf, 'X', sizeof buf);
        StrPLCopy(buf, c.Source, c.Max);
        EXPECT_EQ(std::string(buf), c.Copied) << c.Source << " / " << c.Max;
    }
}

} // namespace
