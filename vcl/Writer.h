/// \file
/// The writer of binary form files: value primitives in the smallest form that holds each value,
/// and components written with the properties that differ from their defaults (or their ancestor).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/Filer.h"
#include "vcl/Streams.h"

struct TPropInfo;

/// Writes components to a stream in the binary form-file format ("TPF0"): each published
/// property that differs from its default (or from the ancestor's), in declared order, then the
/// owned components. The value primitives write the format's value codes, for a property's
/// DefineProperties. Errors of the stream pass to the caller.
class TWriter : public TFiler {
public:
    explicit TWriter(TStream& Stream) : FStream(Stream) {}  ///< writes at Stream's position; the caller keeps the stream

    void WriteRootComponent(TComponent* Root);  ///< the signature, then Root with its properties and owned components
    /// An inherited form: only what differs from Ancestor, a root of the ancestor class.
    void WriteDescendent(TComponent* Root, TComponent* Ancestor);

    // ---- value primitives
    void WriteSignature();  ///< "TPF0"
    /// A component's header: its flags (inherited, child position), class name and name.
    void WriteComponentHeader(std::uint8_t Flags, std::int64_t ChildPos, const std::string& ClassName,
                              const std::string& Name);
    void WriteValue(TValueType Value);  ///< one value code
    void WriteStr(const std::string& Value);  ///< a short string without a value code
    void WriteInteger(std::int64_t Value);    ///< vaInt8, vaInt16, vaInt32 or vaInt64, the smallest
    void WriteBoolean(bool Value);  ///< vaTrue or vaFalse
    void WriteString(const std::string& Value);  ///< vaString up to 255 bytes, else vaLString
    void WriteWideString(const std::u16string& Value);  ///< vaWString
    /// A text of the class library (UTF-8): ASCII as WriteString, other text as a wide string,
    /// which every reader of the format takes for the same characters.
    void WriteText(const std::string& Value);
    void WriteIdent(const std::string& Ident);   ///< True/False/nil/Null get their own codes
    void WriteFloat(long double Value);  ///< vaExtended
    void WriteSingle(float Value);  ///< vaSingle
    void WriteDouble(TValueType Type, double Value);  ///< vaDouble or vaDate
    void WriteCurrency(std::int64_t Scaled);  ///< vaCurrency: the value times 10000
    void WriteBinary(const void* Data, std::uint32_t Size);  ///< vaBinary: a 32-bit size, then the bytes
    void WriteListBegin() { WriteValue(vaList); }  ///< opens a list of values
    void WriteListEnd() { WriteValue(vaNull); }  ///< closes a list, or a component's properties
    void WriteBytes(const void* Data, std::int64_t Count) { FStream.WriteBuffer(Data, Count); }  ///< raw bytes
    void WriteUInt32(std::uint32_t Value);  ///< 4 bytes, little-endian

    /// Writes a defined property: Name, then what WriteData writes, when HasData.
    void DefineProperty(const std::string& Name, const std::function<void(TReader&)>& ReadData,
                        const std::function<void(TWriter&)>& WriteData, bool HasData) override;
    /// Writes an integer property: Name, then the value WriteData gives, when HasData.
    void DefineIntegerProperty(const std::string& Name, const std::function<void(std::int32_t)>& ReadData,
                               const std::function<std::int64_t()>& WriteData, bool HasData) override;
    /// Writes a binary property: Name, then vaBinary with what WriteData writes, when HasData.
    void DefineBinaryProperty(const std::string& Name, const std::function<void(TStream&)>& ReadData,
                              const std::function<void(TStream&)>& WriteData, bool HasData) override;

private:
    void WriteComponent(TComponent* Component, TComponent* Ancestor);
    void WriteProperties(TPersistent* Instance, TPersistent* Ancestor, const std::string& Prefix, int Depth);
    void WriteProperty(TPersistent* Instance, TPersistent* Ancestor, const TPropInfo& Prop,
                       const std::string& Prefix, int Depth);
    void WriteOrdinal(const TPropInfo& Prop, std::int64_t Value, const std::string& Name);
    void WriteDefined(TPersistent* Instance, TPersistent* Ancestor, const std::string& Prefix);
    std::string ReferenceName(const TComponent* C, const TComponent* Root) const;

    TStream& FStream;
    TComponent* FRoot = nullptr;
    TComponent* FRootAncestor = nullptr;
    std::string FPrefix;  ///< the dotted path of the sub-object whose DefineProperties runs
};

void WriteComponentToStream(TStream& Stream, TComponent* Root);  ///< writes Root as a binary form file at Stream's position
