// What a persistent object sees of the form reader and writer while it defines extra properties.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

class TPersistent;
class TReader;
class TWriter;
class TStream;

// The value codes of the binary form format; the numbers are the bytes in the file.
enum class TValueType : std::uint8_t {
    vaNull, vaList, vaInt8, vaInt16, vaInt32, vaExtended, vaString, vaIdent, vaFalse, vaTrue,
    vaBinary, vaSet, vaLString, vaNil, vaCollection, vaSingle, vaCurrency, vaDate, vaWString,
    vaInt64, vaUTF8String, vaDouble
};
using enum TValueType;
inline constexpr std::uint8_t vaLastValue = static_cast<std::uint8_t>(vaDouble);

// The flags of a component header: the high nibble 0xF marks the prefix byte.
inline constexpr std::uint8_t ffInherited = 1;
inline constexpr std::uint8_t ffChildPos = 2;
inline constexpr std::uint8_t ffInline = 4;

inline constexpr char FormSignature[4] = {'T', 'P', 'F', '0'};

// Form files nest lists, collections and components; deeper input is refused rather than
// followed down the stack.
inline constexpr int MaxFormNesting = 200;

class TFiler {
public:
    virtual ~TFiler() = default;
    // The same object in the ancestor form while an inherited form is written, otherwise null.
    TPersistent* Ancestor() const { return FAncestor; }
    void SetAncestor(TPersistent* Value) { FAncestor = Value; }

    // A property stored as a value of its own, read and written through the reader and writer.
    virtual void DefineProperty(const std::string& Name, const std::function<void(TReader&)>& ReadData,
                                const std::function<void(TWriter&)>& WriteData, bool HasData) = 0;
    // A property stored as one integer value: ReadData is handed the value read (one that fits 32
    // bits), WriteData gives the value to write. An object that keeps a number needs no more of the
    // reader and writer than this.
    virtual void DefineIntegerProperty(const std::string& Name, const std::function<void(std::int32_t)>& ReadData,
                                       const std::function<std::int64_t()>& WriteData, bool HasData) = 0;
    // A property stored as one block of bytes.
    virtual void DefineBinaryProperty(const std::string& Name, const std::function<void(TStream&)>& ReadData,
                                      const std::function<void(TStream&)>& WriteData, bool HasData) = 0;

private:
    TPersistent* FAncestor = nullptr;
};
