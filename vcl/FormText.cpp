#include "vcl/FormText.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "vcl/BufferedStream.h"
#include "vcl/Reader.h"
#include "vcl/Writer.h"
#include "vcl/FormTextShared.h"
#include "vcl/RawBuffer.h"

namespace {
using namespace formtext;

// ---- text to binary

// A hexadecimal digit's value, or -1.
int HexDigit(char c) {
    static const auto table = [] {
        std::array<signed char, 256> t{};
        t.fill(-1);
        for (std::size_t i = 0; i < 10; ++i) t['0' + i] = static_cast<signed char>(i);
        for (std::size_t i = 0; i < 6; ++i) t['a' + i] = t['A' + i] = static_cast<signed char>(10 + i);
        return t;
    }();
    return table[static_cast<unsigned char>(c)];
}

// The buffer's bounds checks run for every character read: traced as comparisons for a fuzzer's
// guidance they cost it a third of its time, and they compare no value of the input.
#if defined(__clang__)
#define LUMIVOR_UNTRACED __attribute__((no_sanitize("coverage")))
#else
#define LUMIVOR_UNTRACED
#endif

// The text read through a buffer of its own: a form file of many megabytes is never held whole.
// Peek looks up to Lookahead characters ahead, which covers the longest identifier and one more.
class TTextInput {
public:
    static constexpr std::size_t Lookahead = 512;

    explicit TTextInput(TStream& In) : FIn(In), FBuffer(65536 + Lookahead) {}
    // The character K places ahead, or '\0' past the end of the text.
    LUMIVOR_UNTRACED char Peek(std::size_t K = 0) {
        if (FPos + K >= FEnd && !Fill(K)) return '\0';
        return FBuffer[FPos + K];
    }
    LUMIVOR_UNTRACED bool AtEnd() { return FPos >= FEnd && !Fill(0); }
    LUMIVOR_UNTRACED bool Exhausted() const { return FPos >= FEnd; }  // the buffer's characters are all read
    // Moves over N characters that Peek has shown.
    void Skip(std::size_t N = 1) { FPos += N; }
    // Decodes the pairs of hexadecimal digits that come next onto Out, as far as the buffer holds
    // them: a binary property's lines are most of many forms, and go faster without Peek per digit.
    // Moves over spaces, tabs and line ends as far as the buffer holds them; how many line feeds
    // it passed. The space between tokens, and the line breaks of binary properties, go by whole.
    int SkipBlanks() {
        const char* p = FBuffer.data() + FPos;
        const char* end = FBuffer.data() + FEnd;
        int lines = 0;
        for (; p < end; ++p) {
            if (*p == '\n') ++lines;
            else if (*p != ' ' && *p != '\t' && *p != '\r') break;
        }
        FPos = static_cast<std::size_t>(p - FBuffer.data());
        return lines;
    }
    void HexPairs(std::vector<std::uint8_t>& Out) {
        const char* p = FBuffer.data() + FPos;
        const char* end = FBuffer.data() + FEnd;
        for (; end - p >= 2; p += 2) {
            int high = HexDigit(p[0]), low = HexDigit(p[1]);
            if ((high | low) < 0) break;
            Out.push_back(static_cast<std::uint8_t>(high << 4 | low));
        }
        FPos = static_cast<std::size_t>(p - FBuffer.data());
    }

private:
    // Keeps what is not read yet and reads on behind it; true once character K ahead is there.
    bool Fill(std::size_t K) {
        if (FEof) return false;
        std::memmove(FBuffer.data(), FBuffer.data() + FPos, FEnd - FPos);
        FEnd -= FPos;
        FPos = 0;
        while (FEnd <= K && !FEof) {
            std::int64_t got = FIn.Read(FBuffer.data() + FEnd, static_cast<std::int64_t>(FBuffer.size() - FEnd));
            if (got <= 0) FEof = true;
            else FEnd += static_cast<std::size_t>(got);
        }
        return K < FEnd;
    }

    TStream& FIn;
    TRawBuffer<char> FBuffer;
    std::size_t FPos = 0, FEnd = 0;
    bool FEof = false;
};

class TTextToBinary {
public:
    TTextToBinary(TStream& In, TStream& Out, TFormLines* Lines)
        : FText(In), FBuffered(Out), FOut(FBuffered), FLines(Lines) {
        // A UTF-8 mark from an editor.
        if (FText.Peek() == '\xEF' && FText.Peek(1) == '\xBB' && FText.Peek(2) == '\xBF') FText.Skip(3);
    }
    void Run() {
        FOut.WriteSignature();
        Object();
        SkipSpace();
        SkipEndPadding();
        if (!FText.AtEnd()) Error("Text after the end of the form");
        FBuffered.Flush();
    }

private:
    [[noreturn]] void Error(const std::string& What) {
        throw EParserError(Format("%s on line %d", What, FLine));
    }
    char Peek(std::size_t K = 0) { return FText.Peek(K); }
    bool AtEnd() { return FText.AtEnd(); }
    void Skip(std::size_t N = 1) { FText.Skip(N); }
    // Moves one character from the text onto T.
    void Take(std::string& T) {
        T += Peek();
        Skip();
    }

    // Old tools end a text file with Ctrl-Z, or pad it with NULs to a block's size: after the form,
    // those and nothing else.
    void SkipEndPadding() {
        while (!AtEnd() && (Peek() == '\x1A' || Peek() == '\0')) Skip();
    }
    void SkipSpace() {
        while (!AtEnd()) {
            FLine += FText.SkipBlanks();
            if (!FText.Exhausted()) return;  // a character that is no space
        }
    }
    void Expect(char c) {
        SkipSpace();
        if (Peek() != c) Error(Format("'%c' expected", c));
        Skip();
    }
    bool Accept(char c) {
        SkipSpace();
        if (Peek() != c) return false;
        Skip();
        return true;
    }
    // Identifiers may hold dots: property paths (Icon.Data) and references (Form1.Tray1).
    std::string Ident(const char* What) {
        SkipSpace();
        if (!IsIdentStart(Peek())) Error(Format("%s expected", What));
        std::string id;
        while (!AtEnd() && IsIdentChar(Peek())) {
            if (id.size() == 255) Error("Identifier longer than 255 characters");
            Take(id);
        }
        return id;
    }
    // The identifier that comes next, left unread (the space before it is read).
    std::string PeekIdent() {
        SkipSpace();
        if (!IsIdentStart(Peek())) return {};
        std::string id;
        for (std::size_t k = 0; IsIdentChar(Peek(k)); ++k) {
            if (id.size() == 255) Error("Identifier longer than 255 characters");
            id += Peek(k);
        }
        return id;
    }

    void Nest() {
        if (++FDepth > MaxFormNesting) Error(Format("Form nested deeper than %d levels", MaxFormNesting));
    }

    void Object() {
        Nest();
        std::string kind = Ident("'object'");
        std::uint8_t flags = SameText(kind, "inherited") ? ffInherited : SameText(kind, "inline") ? ffInline : 0;
        if (!flags && !SameText(kind, "object")) Error("'object', 'inherited' or 'inline' expected");
        if (FLines) FLines->Add(FBuffered.Position(), FLine);
        std::string name, cls = Ident("Class name");
        if (Accept(':')) {
            name = std::move(cls);
            cls = Ident("Class name");
        }
        std::int64_t pos = 0;
        if (Accept('[')) {
            pos = Integer();
            Expect(']');
            flags |= ffChildPos;
        }
        FOut.WriteComponentHeader(flags, pos, cls, name);
        Body();
        --FDepth;
    }

    void Body() {
        for (std::string w = PeekIdent(); !w.empty() && !IsObjectWord(w) && !SameText(w, "end"); w = PeekIdent())
            Property();
        FOut.WriteListEnd();
        for (std::string w = PeekIdent(); IsObjectWord(w); w = PeekIdent()) Object();
        FOut.WriteListEnd();
        if (!SameText(Ident("'end'"), "end")) Error("'end' expected");
    }

    void Property() {
        FOut.WriteStr(Ident("Property name"));
        Expect('=');
        Value();
    }

    void Value() {
        SkipSpace();
        char c = Peek();
        if (c == '\'' || c == '#') return String();
        if (IsDigit(c) || c == '-' || c == '+' || c == '$') return Number();
        if (IsIdentStart(c)) return FOut.WriteIdent(Ident("Identifier"));
        if (AtEnd()) Error("Value expected");
        switch (c) {
        case '[': Skip(); return Set();
        case '(': Skip(); return List();
        case '{': Skip(); return Binary();
        case '<': Skip(); return Collection();
        default: Error("Value expected");
        }
    }

    std::int64_t Integer() {
        SkipSpace();
        std::string t = NumberText();
        if (t.find('$') == std::string::npos && t.find_first_of(".eE") != std::string::npos)
            Error("Integer expected");
        return IntegerOf(t);
    }

    std::string NumberText() {
        std::string t;
        if (Peek() == '-' || Peek() == '+') Take(t);
        if (Peek() == '$') {
            Take(t);
            if (!IsHex(Peek())) Error("Number expected");
            while (IsHex(Peek())) Take(t);
            return t;
        }
        while (IsDigit(Peek())) Take(t);
        if (Peek() == '.' && IsDigit(Peek(1))) {
            Take(t);
            while (IsDigit(Peek())) Take(t);
        }
        if (Peek() == 'e' || Peek() == 'E') {
            std::size_t sign = Peek(1) == '-' || Peek(1) == '+' ? 1 : 0;
            if (IsDigit(Peek(1 + sign))) {
                for (std::size_t i = 0; i <= sign; ++i) Take(t);
                while (IsDigit(Peek())) Take(t);
            }
        }
        if (t.find_first_of("0123456789") == std::string::npos) Error("Number expected");
        return t;
    }
    std::int64_t IntegerOf(const std::string& t) {
        std::size_t i = 0;
        bool neg = t[i] == '-';
        if (t[i] == '-' || t[i] == '+') ++i;
        int base = 10;
        if (i < t.size() && t[i] == '$') {
            base = 16;
            ++i;
        }
        if (i == t.size()) Error("Number expected");
        std::uint64_t v = 0;
        for (; i < t.size(); ++i) {
            std::uint64_t d = static_cast<std::uint64_t>(HexValue(t[i]));
            if (v > (UINT64_MAX - d) / static_cast<std::uint64_t>(base)) Error("Integer out of range");
            v = v * static_cast<std::uint64_t>(base) + d;
        }
        // $-numbers are bit patterns: $FFFFFFFFFFFFFFFF is -1, as a 64-bit value.
        if (base == 10 && v > static_cast<std::uint64_t>(INT64_MAX) + (neg ? 1 : 0)) Error("Integer out of range");
        std::int64_t s = static_cast<std::int64_t>(v);
        return neg ? static_cast<std::int64_t>(0 - v) : s;
    }

    void Number() {
        std::string t = NumberText();
        bool isFloat = t.find('$') == std::string::npos && t.find_first_of(".eE") != std::string::npos;
        char suffix = AsciiLower(Peek());
        if (suffix == 's' || suffix == 'c' || suffix == 'd') {
            Skip();
            return Float(t, suffix);
        }
        if (IsIdentStart(Peek()) || IsDigit(Peek())) Error("Invalid number");
        if (isFloat) return Float(t, 0);
        FOut.WriteInteger(IntegerOf(t));
    }

    void Float(const std::string& t, char Suffix) {
        if (t.find('$') != std::string::npos) Error("Invalid float");
        errno = 0;
        switch (Suffix) {
        case 's': {
            float f = std::strtof(t.c_str(), nullptr);
            if (!std::isfinite(f)) Error("Float out of range");
            return FOut.WriteSingle(f);
        }
        case 'd': {
            double d = std::strtod(t.c_str(), nullptr);
            if (!std::isfinite(d)) Error("Float out of range");
            return FOut.WriteDouble(vaDate, d);
        }
        case 'c': {
            std::int64_t c;
            if (!ParseCurrency(t, c)) Error("Invalid currency value");
            return FOut.WriteCurrency(c);
        }
        default: {
            long double v = std::strtold(t.c_str(), nullptr);
            if (!std::isfinite(v)) Error("Float out of range");
            return FOut.WriteFloat(v);
        }
        }
    }

    // One string value: quoted pieces and #n characters, pieces joined by '+' across lines. It is
    // gathered as 8-bit text (the bytes inside quotes are kept as they are, so a UTF-8 literal
    // stays UTF-8) until a #n from 128 up asks for the wide form: #n is a character code, as
    // Free Pascal and Delphi read it ('Runden'#252'bersicht' holds U+00FC). In a wide string every
    // byte inside quotes becomes the character of that code, as Free Pascal has it.
    void String() {
        std::string narrow;
        std::u16string wide;
        bool isWide = false;
        auto add = [&](std::uint32_t c, bool IsCode) {
            if (!isWide && IsCode && c >= 128) {
                wide.assign(narrow.begin(), narrow.end());
                for (char16_t& w : wide) w = static_cast<unsigned char>(w);
                std::string().swap(narrow);
                isWide = true;
            }
            if (isWide) wide.push_back(static_cast<char16_t>(c));
            else narrow.push_back(static_cast<char>(c));
        };
        for (;;) {
            StringPart(add);
            SkipSpace();
            if (Peek() != '+') break;
            Skip();
            SkipSpace();
            if (Peek() != '\'' && Peek() != '#') Error("String expected after '+'");
        }
        if (isWide) return FOut.WriteWideString(wide);
        FOut.WriteString(narrow);
    }

    template <class Add> void StringPart(Add& add) {
        for (;;) {
            if (Peek() == '\'') {
                for (Skip();; Skip()) {
                    if (AtEnd() || Peek() == '\n' || Peek() == '\r') Error("Unterminated string");
                    if (Peek() == '\'') {
                        if (Peek(1) == '\'') Skip();
                        else break;
                    }
                    add(static_cast<unsigned char>(Peek()), false);
                }
                Skip();
            } else if (Peek() == '#') {
                Skip();
                std::string t = NumberText();
                std::int64_t c = IntegerOf(t);
                if (t[0] == '-' || t[0] == '+' || c < 0 || c > 0xFFFF) Error("Invalid character code");
                add(static_cast<std::uint32_t>(c), true);
            } else {
                return;
            }
        }
    }

    void Set() {
        FOut.WriteValue(vaSet);
        if (!Accept(']')) {
            do FOut.WriteStr(Ident("Set member")); while (Accept(','));
            Expect(']');
        }
        FOut.WriteStr("");
    }

    void List() {
        Nest();
        FOut.WriteListBegin();
        while (!Accept(')')) {
            // A Null item would end the list in the binary form.
            if (SameText(PeekIdent(), "Null")) Error("Null cannot be a list item");
            Value();
        }
        FOut.WriteListEnd();
        --FDepth;
    }

    void Binary() {
        std::vector<std::uint8_t> bytes;
        for (;;) {
            SkipSpace();
            if (Peek() == '}') break;
            if (!IsHex(Peek()) || !IsHex(Peek(1))) Error("Hexadecimal byte expected");
            FText.HexPairs(bytes);  // the pair just seen at least
        }
        Skip();
        FOut.WriteBinary(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    }

    void Collection() {
        Nest();
        FOut.WriteValue(vaCollection);
        while (!Accept('>')) {
            if (!SameText(Ident("'item'"), "item")) Error("'item' expected");
            if (Accept('[')) {
                FOut.WriteInteger(Integer());
                Expect(']');
            }
            FOut.WriteListBegin();
            for (std::string w = PeekIdent(); !SameText(w, "end"); w = PeekIdent()) {
                if (w.empty()) Error("'end' expected");
                Property();
            }
            Ident("'end'");
            FOut.WriteListEnd();
        }
        FOut.WriteListEnd();
        --FDepth;
    }

    TTextInput FText;
    TBufferedWriteStream FBuffered;
    TWriter FOut;
    TFormLines* FLines;
    int FLine = 1;
    int FDepth = 0;
};

} // namespace

void ObjectTextToBinary(TStream& In, TStream& Out, TFormLines* Lines) { TTextToBinary(In, Out, Lines).Run(); }

namespace {
// The first word after an editor's UTF-8 mark and any white space, the space the parser skips: a
// form may start with as much of it as it likes.
TFormFormat FormatFrom(TStream& Stream) {
    char sig[4];
    std::int64_t pos = Stream.Position();
    if (Stream.Read(sig, 4) == 4 && std::memcmp(sig, FormSignature, 4) == 0) return TFormFormat::ffBinary;
    Stream.SetPosition(pos);
    TTextInput text(Stream);
    if (text.Peek() == '\xEF' && text.Peek(1) == '\xBB' && text.Peek(2) == '\xBF') text.Skip(3);
    for (char c = text.Peek(); c == ' ' || c == '\t' || c == '\r' || c == '\n'; c = text.Peek()) text.Skip();
    std::string word;
    // "inherited" is the longest word that starts a form: one letter more says it is none of them.
    for (std::size_t k = 0; k < 10 && IsIdentStart(text.Peek(k)); ++k) word += text.Peek(k);
    if (SameText(word, "object") || SameText(word, "inherited") || SameText(word, "inline"))
        return TFormFormat::ffText;
    return TFormFormat::ffUnknown;
}
} // namespace

TFormFormat TestFormFormat(TStream& Stream) {
    std::int64_t pos = Stream.Position();
    TFormFormat format;
    try {
        format = FormatFrom(Stream);
    } catch (...) {
        Stream.SetPosition(pos);
        throw;
    }
    Stream.SetPosition(pos);
    return format;
}

void FormFileToBinary(TStream& In, TStream& Out, TFormLines* Lines) {
    switch (TestFormFormat(In)) {
    case TFormFormat::ffText: return ObjectTextToBinary(In, Out, Lines);
    case TFormFormat::ffBinary: Out.CopyFrom(In, In.Remaining()); return;
    case TFormFormat::ffUnknown: break;
    }
    throw EReadError("Not a form file: neither a text form nor a binary one");
}
