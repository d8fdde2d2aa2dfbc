// Binary forms written as text forms.
#include "vcl/FormTextOutput.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "vcl/BufferedStream.h"
#include "vcl/Reader.h"
#include "vcl/Writer.h"
#include "vcl/FormTextShared.h"
#include "vcl/Utf8.h"

namespace {
using namespace formtext;

// ---- binary to text

class TBinaryToText {
public:
    TBinaryToText(TStream& In, TStream& Out) : FBufferedIn(In), FIn(FBufferedIn), FOut(Out) {}
    // The order matters: the signature precedes the root object, and the last step hands on text
    // that FOut may still hold in its buffer.
    void Run() {
        FIn.ReadSignature();
        Object(0);
        FOut.Flush();
    }

private:
    void Put(std::string_view s) { FOut.WriteBuffer(s.data(), static_cast<std::int64_t>(s.size())); }
    // Indents are written from a line of spaces, not made as strings: a form of many short values
    // would spend its time making them.
    void Spaces(int Count) {
        static constexpr std::string_view line = "                                                                ";
        for (auto left = static_cast<std::size_t>(Count); left > 0;) {
            const std::size_t n = std::min(left, line.size());
            Put(line.substr(0, n));
            left -= n;
        }
    }
    void NewLine(int Indent) {
        Put("\r\n");
        Spaces(Indent);
    }

    void Object(int Indent) {
        std::int64_t at = FIn.Offset();
        const auto nested = FIn.Nested(at);
        std::uint8_t flags;
        std::int64_t pos;
        FIn.ReadPrefix(flags, pos);
        std::string cls = Name(FIn.ReadStr(), "class", at), name = FIn.ReadStr();
        if (!name.empty()) Name(name, "component", at);
        Spaces(Indent);
        Put(flags & ffInline ? "inline " : flags & ffInherited ? "inherited " : "object ");
        if (!name.empty()) Put(name + ": ");
        Put(cls);
        if (flags & ffChildPos) Put(" [" + std::to_string(pos) + "]");
        Put("\r\n");
        while (!FIn.EndOfList()) {
            Spaces(Indent + 2);
            Put(PropertyName());
            Put(" = ");
            Value(Indent + 2);
            Put("\r\n");
        }
        FIn.ReadListEnd();
        while (!FIn.EndOfList()) Object(Indent + 2);
        FIn.ReadListEnd();
        Spaces(Indent);
        Put("end\r\n");
    }

    // A name the text would not read back as the same name is refused: the text would not be a form.
    std::string Name(std::string s, const char* What, std::int64_t At) {
        if (!IsName(s)) FIn.Error(Format("Invalid %s name", What), At);
        return s;
    }
    // Nor may a property's name read as the start or the end of an object.
    std::string PropertyName() {
        std::int64_t at = FIn.Offset();
        std::string name = Name(FIn.ReadStr(), "property", at);
        // A property called "end", in any letter case, would close the object early when the text
        // is read.
        if (IsObjectWord(name) || SameText(name, "end")) FIn.Error("Invalid property name", at);
        return name;
    }

    // In a list, an identifier Null would read back as the list's end.
    void Value(int Indent, bool InList = false) {
        std::int64_t at = FIn.Offset();
        TValueType v = FIn.NextValue();
        // The type was only peeked at so far. Lists, collections and integers are dealt with first
        // because their readers take the type byte themselves; for the remaining types ReadValue
        // below consumes it, and only the payload is left to read.
        switch (v) {
        case vaList: return List(Indent, at);
        case vaCollection: return Collection(Indent, at);
        case vaInt8: case vaInt16: case vaInt32: case vaInt64: return Put(std::to_string(FIn.ReadInt64()));
        default: break;
        }
        FIn.ReadValue();
        switch (v) {
        // The template type sets the precision at which the text must read back equal, and the
        // suffix marks a single or a date: 0.5 as a single gives 0.500000000000000000s.
        case vaExtended: return Float(FloatText<long double>(FIn.ReadFloat(), ParseLD), "", at);
        case vaSingle: return Float(FloatText<float>(FIn.ReadSingle(), ParseF), "s", at);
        case vaDate: return Float(FloatText<double>(FIn.ReadDouble(), ParseD), "d", at);
        case vaDouble: return Float(FloatText<double>(FIn.ReadDouble(), ParseD), "", at);
        // The integer counts ten-thousandths, so 12345 is written as 1.2345c.
        case vaCurrency: return Put(CurrencyText(FIn.ReadCurrency()) + "c");
        case vaString: return String(FIn.ReadStr(), Indent);
        case vaLString: case vaUTF8String: return String(FIn.ReadLongBytes(), Indent);
        case vaWString: return String(FIn.ReadWideString(), Indent);
        case vaIdent: {
            std::string id = Name(FIn.ReadStr(), "identifier", at);
            if (InList && SameText(id, "Null")) FIn.Error("Null cannot be a list item", at);
            return Put(id);
        }
        case vaFalse: return Put("False");
        case vaTrue: return Put("True");
        case vaNil: return Put("nil");
        case vaNull: return Put("Null");
        case vaBinary: return Binary(Indent);
        case vaSet: return Set();
        default: FIn.Error("Unexpected value", at);
        }
    }

    // FloatText returns an empty text for infinities and NaNs, which is what is refused here.
    void Float(const std::string& Text, const char* Suffix, std::int64_t At) {
        if (Text.empty()) FIn.Error("A float that is not a number has no text form", At);
        Put(Text + Suffix);
    }

    // The code unit at I of either width, as a number.
    static std::uint32_t Unit(const std::string& s, std::size_t I) { return static_cast<unsigned char>(s[I]); }
    // char16_t is unsigned and needs no cast. A plain char may be signed, and without the cast
    // above byte 0xC3 could widen to 0xFFFFFFC3 instead of 195.
    static std::uint32_t Unit(const std::u16string& s, std::size_t I) { return s[I]; }

    template <class S> void String(const S& s, int Indent) {
        if (s.empty()) return Put("''");
        if (s.size() > StringPiece) {
            Indent += 2;
            NewLine(Indent);
        }
        for (std::size_t start = 0, end = 0; start < s.size(); start = end) {
            if (start > 0) {
                Put(" +");
                NewLine(Indent);
            }
            end = PieceEnd(s, start);
            Piece(s, start, end);
        }
    }

    // Where the piece from Start ends: after StringPiece code units or fewer, never inside a
    // character an editor shows whole (a UTF-8 sequence, a UTF-16 surrogate pair).
    static std::size_t PieceEnd(const std::string& s, std::size_t Start) {
        const std::string_view rest = std::string_view(s).substr(Start, StringPiece + 4);
        return Start + utf8::CutPoint(rest, StringPiece);
    }
    static std::size_t PieceEnd(const std::u16string& s, std::size_t Start) {
        const std::size_t end = Start + StringPiece;
        if (end >= s.size()) return s.size();
        const bool pairCut = (s[end - 1] & 0xFC00) == 0xD800 && (s[end] & 0xFC00) == 0xDC00;
        return pairCut ? end - 1 : end;
    }

    // Printable ASCII goes inside quotes, everything else as #n, except that the bytes from 128 of
    // an 8-bit string stay raw inside the quotes: #n from 128 reads back as a wide character (as in
    // Free Pascal's and Delphi's text forms), which would turn a UTF-8 string into another string.
    template <class S> void Piece(const S& s, std::size_t From, std::size_t To) {
        constexpr bool narrow = sizeof(s[0]) == 1;
        bool quoted = false;
        std::string out;
        for (std::size_t i = From; i < To; ++i) {
            std::uint32_t c = Unit(s, i);
            bool plain = (c >= 32 && c < 127) || (narrow && c >= 128);
            // A quote is written only where plain and numbered characters meet, so a, carriage
            // return, b becomes 'a'#13'b'. Digits count as plain and are therefore quoted, so they
            // can't run into the number before them.
            if (plain != quoted) {
                out += '\'';
                quoted = plain;
            }
            if (plain) {
                out += static_cast<char>(c);
                // A quote inside the string is doubled, so that it doesn't end the quoted part.
                if (c == '\'') out += '\'';
            } else {
                out += '#' + std::to_string(c);
            }
        }
        if (quoted) out += '\'';
        Put(out);
    }

    // Many lines per read and per write, two digits per table look-up: icon data is most of many
    // forms, and its text is twice its size.
    void Binary(int Indent) {
        std::uint32_t n = FIn.ReadBinarySize();
        Put("{");
        // Each line brings its own break in front, so the closing brace follows the last digits
        // directly and empty data gives {}.
        const std::string lead = "\r\n" + std::string(static_cast<std::size_t>(Indent + 2), ' ');
        constexpr std::size_t LinesPerBlock = 128;
        std::uint8_t bytes[BinaryLine * LinesPerBlock];
        // Room for a full block: at Indent 2 a line takes 6 characters of lead and 64 digits, 8960
        // for 128 lines.
        std::vector<char> text(LinesPerBlock * (lead.size() + 2 * BinaryLine));
        for (std::uint32_t done = 0; done < n;) {
            const std::size_t k = std::min<std::size_t>(sizeof bytes, n - done);
            FIn.ReadBytes(bytes, static_cast<std::int64_t>(k));
            char* out = text.data();
            for (std::size_t line = 0; line < k; line += BinaryLine) {
                out = std::copy(lead.begin(), lead.end(), out);
                // Only the last line can be short: 70 bytes give lines of 32, 32 and 6.
                out = HexDigits(bytes + line, std::min(BinaryLine, k - line), out);
            }
            FOut.WriteBuffer(text.data(), out - text.data());
            done += static_cast<std::uint32_t>(k);
        }
        Put("}");
    }

    // Writes two digits per byte with no terminator and returns the place after them, where the
    // next line goes on. The table is built at compile time; 0x3F maps to "3F".
    static char* HexDigits(const std::uint8_t* Bytes, std::size_t Count, char* Out) {
        static constexpr auto pairs = [] {
            std::array<std::array<char, 2>, 256> t{};
            constexpr char hex[] = "0123456789ABCDEF";
            for (std::size_t b = 0; b < 256; ++b) t[b] = {hex[b >> 4], hex[b & 15]};
            return t;
        }();
        for (std::size_t i = 0; i < Count; ++i, Out += 2) std::memcpy(Out, pairs[Bytes[i]].data(), 2);
        return Out;
    }

    void Set() {
        std::string out = "[";
        // Value has already consumed the type byte, so this is where the names start; an error in
        // any of them reports this one offset.
        std::int64_t at = FIn.Offset();
        std::vector<std::string> names = FIn.ReadSet();
        for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + Name(names[i], "set member", at);
        Put(out + "]");
    }

    void List(int Indent, std::int64_t At) {
        const auto nested = FIn.Nested(At);
        FIn.ReadListBegin();
        Put("(");
        while (!FIn.EndOfList()) {
            NewLine(Indent + 2);
            Value(Indent + 2, true);
        }
        FIn.ReadListEnd();
        Put(")");
    }

    void Collection(int Indent, std::int64_t At) {
        const auto nested = FIn.Nested(At);
        FIn.ReadValue();
        Put("<");
        while (!FIn.EndOfList()) {
            NewLine(Indent + 2);
            Put("item");
            if (FIn.NextValue() != vaList) Put(" [" + std::to_string(FIn.ReadInt64()) + "]");
            FIn.ReadListBegin();
            while (!FIn.EndOfList()) {
                NewLine(Indent + 4);
                Put(PropertyName());
                Put(" = ");
                Value(Indent + 4);
            }
            FIn.ReadListEnd();
            NewLine(Indent + 2);
            Put("end");
        }
        FIn.ReadListEnd();
        Put(">");
    }

    // Must stay declared before FIn: members are constructed in declaration order, and FIn is
    // built on this stream.
    TBufferedReadStream FBufferedIn;
    TReader FIn;
    TBufferedWriteStream FOut;
};

} // namespace

// Text is written while the form is still being read, so after an error Out may already hold part
// of it.
void ObjectBinaryToText(TStream& In, TStream& Out) { TBinaryToText(In, Out).Run(); }
