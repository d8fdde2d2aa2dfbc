/*
 * Turns a component tree into the bytes of a binary form file, written to the stream in one
 * forward pass with nothing patched afterwards. WriteDescendent stores the root and its ancestor,
 * writes the signature and starts WriteComponent, which recurses through the children. For each
 * component the published properties go through WriteProperty, which drops values equal to the
 * ancestor's or, without one, the default; then the object's own DefineProperties calls back into
 * this writer. The stored roots serve ancestor lookup and reference names, and FPrefix carries the
 * dotted path into those callbacks. A throw leaves the bytes already written in the stream.
 */
#include "vcl/Writer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "vcl/TypInfo.h"
#include "vcl/Utf8.h"

// ---- primitives

namespace {
// Shifts the value out low byte first, so the result does not depend on the machine's byte order.
// A negative value is sign-extended to 64 bits and its low bytes are kept: 300 as 16 bits gives 2C
// 01, and -2 gives FE FF. The buffer must hold sizeof(T) bytes.
template <class T> void PutLE(std::uint8_t* b, T Value) {
    auto v = static_cast<std::uint64_t>(Value);
    for (std::size_t i = 0; i < sizeof(T); ++i, v >>= 8) b[i] = static_cast<std::uint8_t>(v);
}
} // namespace

void TWriter::WriteSignature() { WriteBytes(FormSignature, 4); }

void TWriter::WriteComponentHeader(std::uint8_t Flags, std::int64_t ChildPos, const std::string& ClassName,
                                   const std::string& Name) {
    // A class name of 240 characters or more starts with a length byte that reads as a flags
    // prefix; an explicit prefix, empty or not, keeps it a name.
    if (Flags != 0 || ClassName.size() >= 0xF0) {
        WriteValue(static_cast<TValueType>(0xF0 | Flags));
        // The position follows the prefix only when its flag is set, because the flag is what
        // announces the extra integer.
        if (Flags & ffChildPos) WriteInteger(ChildPos);
    }
    WriteStr(ClassName);
    WriteStr(Name);
}

void TWriter::WriteValue(TValueType Value) {
    auto b = static_cast<std::uint8_t>(Value);
    WriteBytes(&b, 1);
}

// The length goes into a single byte, hence the limit of 255: a length of 256 would wrap to 0 and
// its text would be taken for the values that follow. The limit counts bytes, not characters.
void TWriter::WriteStr(const std::string& Value) {
    if (Value.size() > 255) throw EWriteError(Format("Name too long for a form file: %s", Value.substr(0, 40)));
    auto n = static_cast<std::uint8_t>(Value.size());
    WriteBytes(&n, 1);
    WriteBytes(Value.data(), n);
}

void TWriter::WriteUInt32(std::uint32_t Value) {
    std::uint8_t b[4];
    PutLE(b, Value);
    WriteBytes(b, 4);
}

// Tries the signed ranges from narrowest to widest, so the order of the tests gives the smallest
// form. 127 takes one byte after its code, while 200 is outside the signed 8-bit range and becomes
// vaInt16 with C8 00.
void TWriter::WriteInteger(std::int64_t Value) {
    std::uint8_t b[8];
    if (Value >= INT8_MIN && Value <= INT8_MAX) {
        WriteValue(vaInt8);
        PutLE(b, static_cast<std::int8_t>(Value));
        WriteBytes(b, 1);
    } else if (Value >= INT16_MIN && Value <= INT16_MAX) {
        WriteValue(vaInt16);
        PutLE(b, static_cast<std::int16_t>(Value));
        WriteBytes(b, 2);
    } else if (Value >= INT32_MIN && Value <= INT32_MAX) {
        WriteValue(vaInt32);
        PutLE(b, static_cast<std::int32_t>(Value));
        WriteBytes(b, 4);
    } else {
        WriteValue(vaInt64);
        PutLE(b, Value);
        WriteBytes(b, 8);
    }
}

void TWriter::WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }

void TWriter::WriteString(const std::string& Value) {
    if (Value.size() <= 255) {
        WriteValue(vaString);
        WriteStr(Value);
        return;
    }
    if (Value.size() > UINT32_MAX) throw EWriteError("String too long for a form file");
    WriteValue(vaLString);
    WriteUInt32(static_cast<std::uint32_t>(Value.size()));
    WriteBytes(Value.data(), static_cast<std::int64_t>(Value.size()));
}

// Bytes that are not valid UTF-8 go out unchanged through WriteString, since converting them would
// replace the bad ones with U+FFFD and lose them. A valid "é" (C3 A9) becomes vaWString with a
// count of 1 and the bytes E9 00.
void TWriter::WriteText(const std::string& Value) {
    bool ascii = std::all_of(Value.begin(), Value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii || !utf8::IsValid(Value)) return WriteString(Value);
    WriteWideString(utf8::ToUtf16(Value));
}

void TWriter::WriteWideString(const std::u16string& Value) {
    // The count written is in UTF-16 units, so a character outside the basic plane counts as two.
    // Halving the limit keeps the byte size, twice the count, within 32 bits as well.
    if (Value.size() > UINT32_MAX / 2) throw EWriteError("String too long for a form file");
    WriteValue(vaWString);
    WriteUInt32(static_cast<std::uint32_t>(Value.size()));
    for (char16_t c : Value) {
        std::uint8_t b[2];
        PutLE(b, static_cast<std::uint16_t>(c));
        WriteBytes(b, 2);
    }
}

// The four special words match in any letter case and are written as a bare code with no text
// after it. Other identifiers, including dotted references, follow vaIdent as a short string and
// so share its 255-byte limit.
void TWriter::WriteIdent(const std::string& Ident) {
    if (SameText(Ident, "False")) return WriteValue(vaFalse);
    if (SameText(Ident, "True")) return WriteValue(vaTrue);
    if (SameText(Ident, "nil")) return WriteValue(vaNil);
    if (SameText(Ident, "Null")) return WriteValue(vaNull);
    WriteValue(vaIdent);
    WriteStr(Ident);
}

void TWriter::WriteFloat(long double Value) {
    std::uint8_t b[sizeof(long double)] = {};
    std::memcpy(b, &Value, sizeof Value);
    WriteValue(vaExtended);
    WriteBytes(b, 10);  // the x87 extended image; padding beyond it is not part of the value
}

void TWriter::WriteSingle(float Value) {
    WriteValue(vaSingle);
    WriteBytes(&Value, 4);
}

void TWriter::WriteDouble(TValueType Type, double Value) {
    WriteValue(Type);
    WriteBytes(&Value, 8);
}

// Takes the already scaled integer, so no rounding happens here: 1.5 arrives as 15000 and is
// stored as 98 3A followed by six zero bytes.
void TWriter::WriteCurrency(std::int64_t Scaled) {
    std::uint8_t b[8];
    PutLE(b, Scaled);
    WriteValue(vaCurrency);
    WriteBytes(b, 8);
}

void TWriter::WriteBinary(const void* Data, std::uint32_t Size) {
    WriteValue(vaBinary);
    WriteUInt32(Size);
    WriteBytes(Data, Size);
}

// ---- defined properties

void TWriter::DefineProperty(const std::string& Name, const std::function<void(TReader&)>&,
                             const std::function<void(TWriter&)>& WriteData, bool HasData) {
    // The test comes before the name is written, because a name without a value would make the
    // next property's name read as its value. WriteData must therefore write exactly one complete
    // value.
    if (!HasData || !WriteData) return;
    WriteStr(FPrefix + Name);
    WriteData(*this);
}

void TWriter::DefineIntegerProperty(const std::string& Name, const std::function<void(std::int32_t)>& ReadData,
                                    const std::function<std::int64_t()>& WriteData, bool HasData) {
    if (!WriteData) return;
    // Capturing WriteData by reference is enough because DefineProperty runs the lambda before it
    // returns. WriteData is not called when HasData is false.
    DefineProperty(Name, {}, [&WriteData](TWriter& W) { W.WriteInteger(WriteData()); }, HasData);
}

void TWriter::DefineBinaryProperty(const std::string& Name, const std::function<void(TStream&)>&,
                                   const std::function<void(TStream&)>& WriteData, bool HasData) {
    if (!HasData || !WriteData) return;
    // The block goes through memory first: its length is written before its bytes.
    TMemoryStream block;
    WriteData(block);
    // The size is checked before the name goes out, so neither an oversized block nor an exception
    // from WriteData leaves a name without its value in the stream.
    if (block.Size() > UINT32_MAX) throw EWriteError(Format("Property %s%s is too large", FPrefix, Name));
    WriteStr(FPrefix + Name);
    WriteBinary(block.Memory(), static_cast<std::uint32_t>(block.Size()));
}

// ---- components

void TWriter::WriteRootComponent(TComponent* Root) { WriteDescendent(Root, nullptr); }

// Both roots must be set before WriteComponent runs, since child matching and reference names read
// them. A null Ancestor means a plain form, compared with defaults only.
void TWriter::WriteDescendent(TComponent* Root, TComponent* Ancestor) {
    FRoot = Root;
    FRootAncestor = Ancestor;
    WriteSignature();
    WriteComponent(Root, Ancestor);
}

void TWriter::WriteComponent(TComponent* Component, TComponent* Ancestor) {
    // A component with an ancestor is marked inherited; the child position is 0 and not written,
    // as its flag is never set here.
    WriteComponentHeader(Ancestor ? ffInherited : 0, 0, Component->ClassName(), Component->Name());
    WriteProperties(Component, Ancestor, "", 0);
    WriteListEnd();
    // The list end above closes the properties and the one after this loop closes the children.
    // Both are written even when there is nothing between them, so the nesting stays balanced.
    Component->GetChildren([&](TComponent* Child) {
        // Children are matched by name in the ancestor root, not by position. A namesake of
        // another class is no match: the child is then written as a new component, with its
        // properties compared with defaults.
        TComponent* childAncestor = FRootAncestor ? FRootAncestor->FindComponent(Child->Name()) : nullptr;
        if (childAncestor && !SameText(childAncestor->ClassName(), Child->ClassName())) childAncestor = nullptr;
        WriteComponent(Child, childAncestor);
    }, FRoot);
    WriteListEnd();
}

void TWriter::WriteProperties(TPersistent* Instance, TPersistent* Ancestor, const std::string& Prefix, int Depth) {
    // Sub-objects that refer to each other in a circle would otherwise recurse without end; the
    // depth grows by one for each Class property entered.
    if (Depth > MaxFormNesting) throw EWriteError(Format("Sub-objects nested too deep at %s", Prefix));
    for (const TPropInfo* p : Instance->ClassType().AllProps())
        WriteProperty(Instance, Ancestor, *p, Prefix, Depth);
    WriteDefined(Instance, Ancestor, Prefix);
}

void TWriter::WriteDefined(TPersistent* Instance, TPersistent* Ancestor, const std::string& Prefix) {
    // The prefix and ancestor apply only while this object's DefineProperties runs. Both are
    // restored on the normal path and on an exception, so an enclosing call finds its own values
    // again.
    std::string savedPrefix = std::exchange(FPrefix, Prefix);
    TPersistent* savedAncestor = this->Ancestor();
    SetAncestor(Ancestor);
    try {
        Instance->DefineProperties(*this);
    } catch (...) {
        FPrefix = savedPrefix;
        SetAncestor(savedAncestor);
        throw;
    }
    FPrefix = savedPrefix;
    SetAncestor(savedAncestor);
}

// A reference is named relative to the root it lives in, so the ancestor's reference to its own
// component compares equal to the same reference in the descendent.
std::string TWriter::ReferenceName(const TComponent* C, const TComponent* Root) const {
    // A component of the same root gets its bare name, such as "Button1"; one owned elsewhere gets
    // its owner's name in front, such as "Data1.Query1".
    if (C == Root || C->Owner() == Root || !C->Owner()) return C->Name();
    return C->Owner()->Name() + "." + C->Name();
}

// With an ancestor the declared default plays no part: if the default is 0 and the ancestor holds
// 5, a value of 0 is written, because leaving it out would let the 5 stand. Likewise a string,
// method or reference that the ancestor has and this instance lacks is written as an empty text or
// vaNil. An ordinal with neither ancestor nor default is always written, unless Stored says no.
void TWriter::WriteProperty(TPersistent* Instance, TPersistent* Ancestor, const TPropInfo& Prop,
                            const std::string& Prefix, int Depth) {
    if (Prop.Stored && !Prop.Stored(*Instance)) return;
    const std::string name = Prefix + Prop.Name;
    switch (Prop.Kind) {
    case TPropKind::Integer: case TPropKind::Boolean: case TPropKind::Enum: case TPropKind::Set: {
        std::int64_t v = Prop.GetOrd(*Instance);
        if (Ancestor ? v == Prop.GetOrd(*Ancestor) : (Prop.Default && v == *Prop.Default)) return;
        return WriteOrdinal(Prop, v, name);
    }
    case TPropKind::String: {
        std::string v = Prop.GetStr(*Instance);
        if (Ancestor ? v == Prop.GetStr(*Ancestor) : v.empty()) return;
        WriteStr(name);
        return WriteText(v);
    }
    case TPropKind::Method: {
        std::string v = Prop.GetMethod(*Instance);
        if (Ancestor ? v == Prop.GetMethod(*Ancestor) : v.empty()) return;
        WriteStr(name);
        return v.empty() ? WriteValue(vaNil) : WriteIdent(v);
    }
    case TPropKind::Component: {
        auto* c = dynamic_cast<TComponent*>(Prop.GetObj(*Instance));
        std::string v = c ? ReferenceName(c, FRoot) : std::string();
        auto* a = Ancestor ? dynamic_cast<TComponent*>(Prop.GetObj(*Ancestor)) : nullptr;
        if (Ancestor ? (a ? ReferenceName(a, FRootAncestor) : std::string()) == v : v.empty()) return;
        WriteStr(name);
        return v.empty() ? WriteValue(vaNil) : WriteIdent(v);
    }
    case TPropKind::Class: {
        TPersistent* sub = Prop.GetObj(*Instance);
        if (!sub) return;
        TPersistent* subAncestor = Ancestor ? Prop.GetObj(*Ancestor) : nullptr;
        // A sub-object gets no header or end mark of its own; its properties join the owner's list
        // under dotted names such as "Font.Size". If the ancestor has no such sub-object, they are
        // compared with defaults.
        return WriteProperties(sub, subAncestor, name + ".", Depth + 1);
    }
    }
}

// The property's name and its ordinal value as its kind stores it. Every kind has its case: a new
// ordinal kind is not written as some other kind's value.
void TWriter::WriteOrdinal(const TPropInfo& Prop, std::int64_t Value, const std::string& Name) {
    switch (Prop.Kind) {
    case TPropKind::Integer: {
        WriteStr(Name);
        std::string ident;
        // A named constant is preferred; if the lookup does not know the value, the plain number
        // is written.
        if (Prop.IntToIdent && Prop.IntToIdent(Value, ident)) return WriteIdent(ident);
        return WriteInteger(Value);
    }
    case TPropKind::Boolean: WriteStr(Name); return WriteBoolean(Value != 0);
    case TPropKind::Enum:
        WriteStr(Name);
        if (Value < 0 || Value >= static_cast<std::int64_t>(Prop.Names.size()))
            throw EWriteError(Format("Value %lld of %s has no name", (long long)Value, Name));
        return WriteIdent(Prop.Names[static_cast<std::size_t>(Value)]);
    case TPropKind::Set:
        WriteStr(Name);
        WriteValue(vaSet);
        // Bit i stands for Names[i]: with three names, the value 5 (binary 101) writes the first
        // and the third. The bound of 64 keeps the shift within the width of the value. No count
        // is stored, so the final WriteStr marks the end of the names.
        for (std::size_t i = 0; i < Prop.Names.size() && i < 64; ++i)
            if (static_cast<std::uint64_t>(Value) >> i & 1) WriteStr(Prop.Names[i]);
        return WriteStr("");
    case TPropKind::String: case TPropKind::Class: case TPropKind::Component: case TPropKind::Method: break;
    }
    throw EWriteError(Format("%s is not an ordinal property", Name));
}

void WriteComponentToStream(TStream& Stream, TComponent* Root) {
    TWriter writer(Stream);
    writer.WriteRootComponent(Root);
}
