// The reader of binary form files: value primitives with bounds checks, and components read into a
// root with their properties, children, event handlers and component references.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/Filer.h"
#include "vcl/Streams.h"

struct TPropInfo;

class TReader : public TFiler {
public:
    explicit TReader(TStream& Stream) : FStream(Stream) {}

    // Reads the form in the stream into Root, whose class must be the one stored.
    void ReadRootComponent(TComponent* Root);

    // ---- value primitives; every one raises EReadError naming the offset when the bytes are wrong
    void ReadSignature();
    // The component header's prefix byte, if there is one; ChildPos is -1 without ffChildPos.
    void ReadPrefix(std::uint8_t& Flags, std::int64_t& ChildPos);
    TValueType ReadValue();
    TValueType NextValue();
    bool EndOfList();  // true at a vaNull, which it does not consume
    void ReadListBegin();
    void ReadListEnd();
    std::string ReadStr();  // a short string without a value code: names
    std::int64_t ReadInt64();  // any integer width
    std::int32_t ReadInteger();
    bool ReadBoolean();
    std::string ReadString();  // 8-bit text from any string value; wide chars above 255 become '?'
    std::u16string ReadWideString();  // the payload of vaWString after its code
    std::string ReadIdent();   // vaIdent, or True/False/nil/Null as their names
    long double ReadFloat();   // the payload of vaExtended after its code
    float ReadSingle();
    double ReadDouble();       // vaDouble and vaDate payloads
    std::int64_t ReadCurrency();  // scaled by 10000, as stored
    std::vector<std::string> ReadSet();  // the names after vaSet
    std::uint32_t ReadBinarySize();      // after vaBinary: checked against the bytes left
    void ReadBytes(void* Buffer, std::int64_t Count);
    std::string ReadLongBytes();         // a 4-byte length and that many bytes, checked first
    void SkipValue();
    std::int64_t Offset() { return FStream.Position(); }
    TStream& Stream() { return FStream; }

    [[noreturn]] void Error(const std::string& What, std::int64_t At);
    void EnterNesting(std::int64_t At);
    void LeaveNesting() { --FDepth; }

    void DefineProperty(const std::string& Name, const std::function<void(TReader&)>& ReadData,
                        const std::function<void(TWriter&)>& WriteData, bool HasData) override;
    void DefineBinaryProperty(const std::string& Name, const std::function<void(TStream&)>& ReadData,
                              const std::function<void(TStream&)>& WriteData, bool HasData) override;

private:
    struct TFixup {
        TPersistent* Instance;
        const TPropInfo* Prop;
        std::string Target;   // the stored name
        std::string Context;  // "Comp.Prop" for the message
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
    std::string FPropName;    // the defined property being looked for
    bool FPropFound = true;   // and whether a DefineProperty call took it
    int FDepth = 0;
};

// Reads a binary form from Stream into Root.
void ReadComponentFromStream(TStream& Stream, TComponent* Root);

// Keeps the nesting count right on every way out of a nested read.
class TNestingGuard {
public:
    TNestingGuard(TReader& Reader, std::int64_t At) : FReader(Reader) { Reader.EnterNesting(At); }
    TNestingGuard(const TNestingGuard&) = delete;
    TNestingGuard& operator=(const TNestingGuard&) = delete;
    ~TNestingGuard() { FReader.LeaveNesting(); }

private:
    TReader& FReader;
};
