// Exceptions of the class library and the small string routines everything shares.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <type_traits>

class Exception : public std::exception {
public:
    explicit Exception(std::string Message) : FMessage(std::move(Message)) {}
    const std::string& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FMessage.c_str(); }
    virtual const char* ClassName() const noexcept { return "Exception"; }

private:
    std::string FMessage;
};

#define VCL_EXCEPTION(Name, Base)                                                   \
    class Name : public Base {                                                      \
    public:                                                                         \
        using Base::Base;                                                           \
        const char* ClassName() const noexcept override { return #Name; }           \
    }

VCL_EXCEPTION(EConvertError, Exception);
VCL_EXCEPTION(EListError, Exception);
VCL_EXCEPTION(EStreamError, Exception);
VCL_EXCEPTION(EFOpenError, EStreamError);
VCL_EXCEPTION(EFCreateError, EStreamError);
VCL_EXCEPTION(EFilerError, EStreamError);
VCL_EXCEPTION(EReadError, EFilerError);
VCL_EXCEPTION(EWriteError, EFilerError);
VCL_EXCEPTION(EClassNotFound, EFilerError);
VCL_EXCEPTION(EParserError, Exception);
VCL_EXCEPTION(EInvalidGraphic, Exception);
VCL_EXCEPTION(EInvalidOperation, Exception);
VCL_EXCEPTION(EOutOfResources, Exception);
VCL_EXCEPTION(EResNotFound, Exception);
VCL_EXCEPTION(EThread, Exception);
VCL_EXCEPTION(EOSError, Exception);

namespace vcl_detail {
template <class T> decltype(auto) FormatArg(const T& v) {
    if constexpr (std::is_same_v<T, std::string>) return v.c_str();
    else return v;
}
std::string FormatBuffer(const char* Fmt, ...);
} // namespace vcl_detail

// printf-style formatting; std::string arguments pass as %s.
template <class... A> std::string Format(const char* Fmt, const A&... Args) {
    return vcl_detail::FormatBuffer(Fmt, vcl_detail::FormatArg(Args)...);
}

std::string IntToStr(long long Value);

// ASCII letters only, whatever the code page: identifiers in form files and class names are ASCII.
constexpr char AsciiLower(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }

// The unsigned or signed integer T stored in sizeof(T) bytes at P, least significant byte first, the
// order of every file format the class library reads.
template <class T> T LittleEndian(const std::uint8_t* P) {
    static_assert(std::is_integral_v<T>);
    if constexpr (std::endian::native == std::endian::little) {
        T v;
        std::memcpy(&v, P, sizeof v);  // one load: readers of many small records call this a lot
        return v;
    } else {
        std::uint64_t v = 0;
        for (std::size_t i = sizeof(T); i-- > 0;) v = (v << 8) | P[i];
        return static_cast<T>(v);
    }
}

// The text before the first '|', or the whole hint when it has none.
std::string GetShortHint(const std::string& Hint);

// Copies at most MaxLen bytes of Source into Dest, then one NUL; Dest holds MaxLen + 1 bytes. The
// cut falls between UTF-8 characters, never inside one.
char* StrPLCopy(char* Dest, const std::string& Source, std::size_t MaxLen);

// The standard messages, kept in one place so tests and callers agree on the text.
namespace SConst {
inline constexpr const char* SListIndexError = "List index out of bounds (%d)";
inline constexpr const char* SAssignError = "Cannot assign a %s to a %s";
inline constexpr const char* SReadError = "Stream read error";
inline constexpr const char* SWriteError = "Stream write error";
inline constexpr const char* SFOpenError = "Cannot open file \"%s\". %s";
inline constexpr const char* SFCreateError = "Cannot create file \"%s\". %s";
inline constexpr const char* SFWriteError = "Cannot write file \"%s\". %s";
inline constexpr const char* SInvalidImage = "Invalid stream format";
inline constexpr const char* SInvalidIcon = "Invalid icon";
} // namespace SConst
