/// \file
/// The reader of binary form files: value primitives with bounds checks, and components read into a
/// root with their properties, children, event handlers and component references.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/Filer.h"
#include "vcl/ScopeExit.h"
#include "vcl/Streams.h"

struct TPropInfo;

/// Where the objects of a form converted from text start: each object's offset in the binary form
/// and the text line of its declaration, so that an error found while reading the binary form can
/// name the line a person edits. An error lies in the object that starts last at or before it (in a
/// form the converter wrote, nothing of a parent follows its first child that could go wrong).
class TFormLines {
public:
    void Add(std::int64_t Offset, int Line) { FStarts.push_back({Offset, Line}); }  ///< an object starts at Offset, declared on Line
    /// The line of the object Offset lies in, or 0.
    int LineAt(std::int64_t Offset) const;

private:
    struct TStart {
        std::int64_t Offset;
        int Line;
    };
    std::vector<TStart> FStarts;  ///< in the order of their offsets
};

/// Reads a binary form file ("TPF0") into components: makes the owned components by their
/// registered class, sets the stored properties, resolves component references at the end and calls
/// Loaded on every component read. Malformed input raises EReadError naming where (a byte offset,
/// or the text line); a class that is not registered raises EClassNotFound. GUI thread.
class TReader : public TFiler {
public:
    explicit TReader(TStream& Stream) : FStream(Stream) {}  ///< reads from Stream's position; the caller keeps the stream
    /// The binary form was converted from text: errors name the text line, not the byte offset.
    void SetLines(const TFormLines* Lines) { FLines = Lines; }

    /// Reads the form in the stream into Root, whose class must be the one stored.
    void ReadRootComponent(TComponent* Root);

    // ---- value primitives; every one raises EReadError naming the offset when the bytes are wrong
    void ReadSignature();  ///< "TPF0"
    /// The component header's prefix byte, if there is one; ChildPos is -1 without ffChildPos.
    void ReadPrefix(std::uint8_t& Flags, std::int64_t& ChildPos);
    TValueType ReadValue();  ///< the next value code
    TValueType NextValue();  ///< the next value code, left unread
    bool EndOfList();  ///< true at a vaNull, which it does not consume
    void ReadListBegin();  ///< vaList
    void ReadListEnd();  ///< vaNull
    std::string ReadStr();  ///< a short string without a value code: names
    std::int64_t ReadInt64();  ///< any integer width
    std::int32_t ReadInteger();  ///< an integer value that fits 32 bits
    bool ReadBoolean();  ///< vaTrue or vaFalse
    std::string ReadString();  ///< 8-bit text from any string value; wide chars above 255 become '?'
    std::u16string ReadWideString();  ///< the payload of vaWString after its code
    std::string ReadIdent();   ///< vaIdent, or True/False/nil/Null as their names
    long double ReadFloat();   ///< the payload of vaExtended after its code
    float ReadSingle();  ///< the payload of vaSingle after its code
    double ReadDouble();       ///< vaDouble and vaDate payloads
    std::int64_t ReadCurrency();  ///< scaled by 10000, as stored
    std::vector<std::string> ReadSet();  ///< the names after vaSet
    std::uint32_t ReadBinarySize();      ///< after vaBinary: checked against the bytes left
    void ReadBytes(void* Buffer, std::int64_t Count);  ///< Count raw bytes
    std::string ReadLongBytes();         ///< a 4-byte length and that many bytes, checked first
    void SkipValue();  ///< passes over one value of any kind
    std::int64_t Offset() { return FStream.Position(); }  ///< the stream's position
    TStream& Stream() { return FStream; }  ///< the stream read from

    [[noreturn]] void Error(const std::string& What, std::int64_t At);  ///< raises EReadError: What, then Where(At)
    /// "at offset N", or "on line N" of the text the form came from.
    std::string Where(std::int64_t At) const;
    void EnterNesting(std::int64_t At);  ///< one level deeper into nested values; too deep raises
    void LeaveNesting() { --FDepth; }  ///< back out of one level
    /// EnterNesting(At) now; the guard it returns calls LeaveNesting on every way out of its scope.
    [[nodiscard]] auto Nested(std::int64_t At) {
        EnterNesting(At);
        return TScopeExit([this] { LeaveNesting(); });
    }

    /// Reads a defined property with ReadData when it is the one being read.
    void DefineProperty(const std::string& Name, const std::function<void(TReader&)>& ReadData,
                        const std::function<void(TWriter&)>& WriteData, bool HasData) override;
    /// Reads an integer property and hands it to ReadData when it is the one being read.
    void DefineIntegerProperty(const std::string& Name, const std::function<void(std::int32_t)>& ReadData,
                               const std::function<std::int64_t()>& WriteData, bool HasData) override;
    /// Reads a binary property with ReadData (from a stream over its bytes) when it is the one read.
    void DefineBinaryProperty(const std::string& Name, const std::function<void(TStream&)>& ReadData,
                              const std::function<void(TStream&)>& WriteData, bool HasData) override;

private:
    struct TFixup {
        TPersistent* Instance;
        const TPropInfo* Prop;
        std::string Target;   ///< the stored name
        std::string Context;  ///< "Comp.Prop" for the message
        std::int64_t At;
    };

    void ReadComponentBody(TComponent* Component);
    void ReadComponent(TComponent* Parent);
    TComponent* CreateChild(const std::string& ClassName, const std::string& Name, std::uint8_t Flags,
                            std::int64_t At);
    void ReadProperty(TComponent* Component);
    void ReadPropPath(TPersistent* Instance, const std::string& Path, const std::string& Context);
    void ReadPropValue(TPersistent* Instance, const TPropInfo& Prop, const std::string& Context);
    std::int64_t ReadSetValue(const TPropInfo& Prop);
    std::int64_t ReadEnumValue(const TPropInfo& Prop);
    void ReadMethod(TPersistent* Instance, const TPropInfo& Prop);
    void FixupReferences();
    TComponent* FindReference(const std::string& Target) const;

    TStream& FStream;
    TComponent* FRoot = nullptr;
    std::vector<TComponent*> FLoaded;
    std::vector<TFixup> FFixups;
    std::string FPropName;    ///< the defined property being looked for
    bool FPropFound = true;   ///< and whether a DefineProperty call took it
    int FDepth = 0;
    const TFormLines* FLines = nullptr;
};

/// Reads a binary form from Stream into Root; with Lines, errors name the line of the text form it
/// was converted from.
void ReadComponentFromStream(TStream& Stream, TComponent* Root, const TFormLines* Lines = nullptr);

/// In a catch block: raises the exception being handled again, its message led by the name of the
/// form file it came from ("Main.txt: Class TFoo not found on line 12"), its class kept.
[[noreturn]] void RaiseInFormFile(const std::string& FileName);

