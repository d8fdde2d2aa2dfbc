/*
 * Turns the tagged bytes of a binary form into live components. ReadRootComponent checks the
 * signature and the root's header, then ReadComponentBody reads a property list and a child list
 * and recurses through ReadComponent for each child. Property names are resolved through the
 * class's type information and values go to its setters; names unknown there are offered to
 * DefineProperties. References to components are queued in FFixups and set after the whole tree is
 * read, and Loaded runs last. Errors carry the position taken before the bad item was read.
 */
#include "vcl/Reader.h"

#include <algorithm>
#include <any>
#include <cfloat>
#include <cstring>
#include <iterator>
#include <memory>

#include "vcl/TypInfo.h"
#include "vcl/Utf8.h"

// ReadFloat copies ten stored bytes straight into a long double, which gives the right value only
// where that type has the x87 format's 64-bit significand.
static_assert(LDBL_MANT_DIG == 64, "form files store x87 extended floats; long double must be one");

// ---- primitives

int TFormLines::LineAt(std::int64_t Offset) const {
    auto after = std::upper_bound(FStarts.begin(), FStarts.end(), Offset,
                                  [](std::int64_t At, const TStart& s) { return At < s.Offset; });
    return after == FStarts.begin() ? 0 : std::prev(after)->Line;
}

std::string TReader::Where(std::int64_t At) const {
    if (int line = FLines ? FLines->LineAt(At) : 0) return Format("on line %d", line);
    return Format("at offset %lld", static_cast<long long>(At));
}

void TReader::Error(const std::string& What, std::int64_t At) {
    throw EReadError(What + " " + Where(At));
}

void TReader::EnterNesting(std::int64_t At) {
    if (++FDepth > MaxFormNesting) {
        // Nested has not built its guard yet when this raises, so nobody else would take the level
        // back.
        --FDepth;
        Error(Format("Form nested deeper than %d levels", MaxFormNesting), At);
    }
}

void TReader::ReadBytes(void* Buffer, std::int64_t Count) {
    // Bytes that the stream holds in memory are there: one call, no position or size to ask.
    if (auto view = FStream.ReadView(Count); !view.empty()) {
        std::memcpy(Buffer, view.data(), view.size());
        return;
    }
    // Taken before the read, so the message points at the start of the item that is cut short. The
    // length is checked before anything is consumed.
    std::int64_t at = Offset();
    if (Count < 0 || Count > FStream.Remaining()) Error("Unexpected end of the form", at);
    FStream.ReadBuffer(Buffer, Count);
}

void TReader::ReadSignature() {
    char sig[4];
    std::int64_t at = Offset();
    ReadBytes(sig, 4);
    if (std::memcmp(sig, FormSignature, 4) != 0) Error(SConst::SInvalidImage, at);
}

// The prefix is optional and is known by its high four bits. A byte 0xF2 gives Flags 2; a byte
// 0x07 is already the length of a seven-letter class name, so it is put back for the ReadStr that
// follows.
void TReader::ReadPrefix(std::uint8_t& Flags, std::int64_t& ChildPos) {
    Flags = 0;
    ChildPos = -1;
    std::int64_t at = Offset();
    std::uint8_t b;
    ReadBytes(&b, 1);
    if ((b & 0xF0) != 0xF0) {
        FStream.Seek(-1, soCurrent);
        return;
    }
    Flags = b & 0x0F;
    if (Flags & ~(ffInherited | ffChildPos | ffInline)) Error(Format("Invalid component flags %d", Flags), at);
    // The position is stored as an ordinary integer value with its own value code, hence ReadInt64
    // and not raw bytes.
    if (Flags & ffChildPos) ChildPos = ReadInt64();
}

TValueType TReader::ReadValue() {
    std::int64_t at = Offset();
    std::uint8_t b;
    ReadBytes(&b, 1);
    // Refused before the cast, so callers that switch on the result never see a number above the
    // last known code.
    if (b > vaLastValue) Error(Format("Invalid value type %d", b), at);
    return static_cast<TValueType>(b);
}

TValueType TReader::NextValue() {
    // Goes through ReadValue, so even a peek raises on an unknown code or at the end of the
    // stream.
    TValueType v = ReadValue();
    FStream.Seek(-1, soCurrent);
    return v;
}

// A raw peek: in a list of components the next byte may be a header prefix, not a value code.
bool TReader::EndOfList() {
    std::uint8_t b;
    ReadBytes(&b, 1);
    FStream.Seek(-1, soCurrent);
    return b == 0;
}

void TReader::ReadListBegin() {
    std::int64_t at = Offset();
    if (ReadValue() != vaList) Error("List expected", at);
}

void TReader::ReadListEnd() {
    std::int64_t at = Offset();
    if (ReadValue() != vaNull) Error("End of list expected", at);
}

std::string TReader::ReadStr() {
    std::uint8_t n;
    ReadBytes(&n, 1);
    std::string s(n, '\0');
    ReadBytes(s.data(), n);
    return s;
}

// Consumes the value code and then as many bytes as it announces. Narrow values are widened with
// their sign: a vaInt8 byte 0xFF gives -1, not 255.
std::int64_t TReader::ReadInt64() {
    std::int64_t at = Offset();
    std::uint8_t b[8];
    switch (ReadValue()) {
    case vaInt8: ReadBytes(b, 1); return static_cast<std::int8_t>(b[0]);
    case vaInt16: ReadBytes(b, 2); return LittleEndian<std::int16_t>(b);
    case vaInt32: ReadBytes(b, 4); return LittleEndian<std::int32_t>(b);
    case vaInt64: ReadBytes(b, 8); return LittleEndian<std::int64_t>(b);
    default: Error("Integer expected", at);
    }
}

std::int32_t TReader::ReadInteger() {
    std::int64_t at = Offset();
    // Any stored width is accepted, since the value decides and not its code: 5 stored as vaInt64
    // passes, 2147483648 does not fit and raises.
    std::int64_t v = ReadInt64();
    if (v < INT32_MIN || v > INT32_MAX) Error("Integer out of range", at);
    return static_cast<std::int32_t>(v);
}

bool TReader::ReadBoolean() {
    std::int64_t at = Offset();
    switch (ReadValue()) {
    case vaTrue: return true;
    case vaFalse: return false;
    default: Error("Boolean expected", at);
    }
}

std::string TReader::ReadLongBytes() {
    std::int64_t at = Offset();
    std::uint8_t b[4];
    ReadBytes(b, 4);
    auto n = LittleEndian<std::uint32_t>(b);
    // Checked before the string is allocated; otherwise a damaged length could ask for up to 4
    // GiB.
    if (n > FStream.Remaining()) Error(Format("Length %u runs past the end of the form", n), at);
    std::string s(n, '\0');
    ReadBytes(s.data(), n);
    return s;
}

std::u16string TReader::ReadWideString() {
    std::int64_t at = Offset();
    std::uint8_t b[4];
    ReadBytes(b, 4);
    auto n = LittleEndian<std::uint32_t>(b);
    // n counts 16-bit units. The doubling is done in 64 bits because in 32 bits a length of
    // 0x80000000 would wrap to 0 and pass the check.
    if (std::int64_t(n) * 2 > FStream.Remaining()) Error(Format("Length %u runs past the end of the form", n), at);
    std::u16string s(n, u'\0');
    for (char16_t& c : s) {
        ReadBytes(b, 2);
        c = LittleEndian<std::uint16_t>(b);
    }
    return s;
}

// An 8-bit string of a form file is UTF-8 when it reads as such (Lazarus's forms, and ours); any
// other is the Western ANSI code page of an older form.
static std::string Text8(std::string Bytes) {
    // Plain ASCII is valid UTF-8 and passes unchanged. The bytes 63 61 66 E9 are not valid,
    // because E9 needs bytes after it, so they are converted from the code page and read as
    // "café".
    return utf8::IsValid(Bytes) ? Bytes : utf8::FromCp1252(Bytes);
}

std::string TReader::ReadString() {
    std::int64_t at = Offset();
    switch (ReadValue()) {
    case vaString: return Text8(ReadStr());
    case vaLString: return Text8(ReadLongBytes());
    // The code itself states the encoding here, so there is no guessing as for the two 8-bit kinds
    // above.
    case vaUTF8String: return ReadLongBytes();
    case vaWString: return utf8::FromUtf16(ReadWideString());
    default: Error("String expected", at);
    }
}

std::string TReader::ReadIdent() {
    std::int64_t at = Offset();
    // True, False, nil and Null have codes of their own without a payload, so their text is
    // supplied here. A caller that accepts real identifiers only must test NextValue first, as
    // ReadEnumValue does.
    switch (ReadValue()) {
    case vaIdent: return ReadStr();
    case vaFalse: return "False";
    case vaTrue: return "True";
    case vaNil: return "nil";
    case vaNull: return "Null";
    default: Error("Identifier expected", at);
    }
}

namespace {
// A floating-point payload stored as the x86 machine's own bytes (Bytes of them: extended is 10).
template <class T, std::size_t Bytes = sizeof(T)> T ReadMachineFloat(TReader& Reader) {
    std::uint8_t b[Bytes];
    Reader.ReadBytes(b, Bytes);
    // Starts at zero because an extended fills only the first 10 bytes of a long double that may
    // take up more; the rest is padding.
    T v{};
    std::memcpy(&v, b, Bytes);
    return v;
}
} // namespace

long double TReader::ReadFloat() { return ReadMachineFloat<long double, 10>(*this); }
float TReader::ReadSingle() { return ReadMachineFloat<float>(*this); }
double TReader::ReadDouble() { return ReadMachineFloat<double>(*this); }

std::int64_t TReader::ReadCurrency() {
    std::uint8_t b[8];
    ReadBytes(b, 8);
    return LittleEndian<std::int64_t>(b);
}

std::vector<std::string> TReader::ReadSet() {
    std::vector<std::string> names;
    // The names have no count before them: an empty name, a single zero byte, ends the set. An
    // empty set is just that byte and gives an empty vector.
    for (std::string s = ReadStr(); !s.empty(); s = ReadStr()) names.push_back(std::move(s));
    return names;
}

std::uint32_t TReader::ReadBinarySize() {
    std::int64_t at = Offset();
    std::uint8_t b[4];
    ReadBytes(b, 4);
    auto n = LittleEndian<std::uint32_t>(b);
    // The stream is left on the first byte of the block, so a caller can read or seek exactly n
    // bytes from here.
    if (n > FStream.Remaining()) Error(Format("Binary length %u runs past the end of the form", n), at);
    return n;
}

// Must consume exactly what the matching read method would, or everything after it is read out of
// step. Lists and collections recurse, each under a nesting guard that limits how deep damaged
// input can drive the call stack.
void TReader::SkipValue() {
    std::int64_t at = Offset();
    TValueType v = ReadValue();
    switch (v) {
    case vaNull: case vaFalse: case vaTrue: case vaNil: return;
    case vaInt8: case vaInt16: case vaInt32: case vaInt64:
        // ReadInt64 wants to read the value code itself, so it is put back first.
        FStream.Seek(-1, soCurrent);
        ReadInt64();
        return;
    case vaExtended: ReadFloat(); return;
    case vaSingle: ReadSingle(); return;
    // All three have an 8-byte payload and the result is dropped, so one read serves them.
    case vaCurrency: case vaDate: case vaDouble: ReadDouble(); return;
    case vaString: case vaIdent: ReadStr(); return;
    case vaLString: case vaUTF8String: ReadLongBytes(); return;
    case vaWString: ReadWideString(); return;
    case vaSet: ReadSet(); return;
    case vaBinary: FStream.Seek(ReadBinarySize(), soCurrent); return;
    case vaList: {
        const auto nested = Nested(at);
        while (!EndOfList()) SkipValue();
        ReadListEnd();
        return;
    }
    case vaCollection: {
        const auto nested = Nested(at);
        while (!EndOfList()) {
            // An item may have an integer in front of its property list; it is passed over when
            // present.
            if (NextValue() != vaList) ReadInt64();
            ReadListBegin();
            while (!EndOfList()) {
                // Inside an item each property is a bare name followed by a value. A name is never
                // empty here, since a zero length byte is what EndOfList takes for the end.
                ReadStr();
                SkipValue();
            }
            ReadListEnd();
        }
        ReadListEnd();
        return;
    }
    }
}

// ---- defined properties

void TReader::DefineProperty(const std::string& Name, const std::function<void(TReader&)>& ReadData,
                             const std::function<void(TWriter&)>&, bool) {
    // A component's DefineProperties offers all its names one after another; only the one matching
    // FPropName reads, and after that the rest fall through. A matching name without ReadData is
    // not claimed, so ReadPropPath reports the property as nonexistent.
    if (FPropFound || !ReadData || !SameText(Name, FPropName)) return;
    FPropFound = true;
    ReadData(*this);
}

void TReader::DefineIntegerProperty(const std::string& Name, const std::function<void(std::int32_t)>& ReadData,
                                    const std::function<std::int64_t()>& WriteData, bool HasData) {
    // Tested here because the lambda below is never empty and would hide a missing callback from
    // DefineProperty. Capturing ReadData by reference is enough, as the lambda is called before
    // DefineProperty returns.
    if (!ReadData) return;
    DefineProperty(Name, [&ReadData](TReader& R) { ReadData(R.ReadInteger()); }, {}, HasData);
}

void TReader::DefineBinaryProperty(const std::string& Name, const std::function<void(TStream&)>& ReadData,
                                   const std::function<void(TStream&)>&, bool) {
    if (FPropFound || !ReadData || !SameText(Name, FPropName)) return;
    FPropFound = true;
    std::int64_t at = Offset();
    if (ReadValue() != vaBinary) Error("Binary value expected", at);
    // The callback gets a copy of exactly the block: it can neither read past it nor leave the
    // form stream somewhere else. The size was checked against the bytes left before this.
    const std::int64_t size = ReadBinarySize();
    TMemoryStream block;
    block.SetSize(size);
    ReadBytes(block.Memory(), size);
    ReadData(block);
}

// ---- components

void TReader::ReadRootComponent(TComponent* Root) {
    FRoot = Root;
    FLoaded.clear();
    FFixups.clear();
    ReadSignature();
    std::int64_t at = Offset();
    std::uint8_t flags;
    std::int64_t pos;
    ReadPrefix(flags, pos);
    std::string className = ReadStr();
    std::string name = ReadStr();
    // Compared before Root is touched, so a form of another class leaves it as it was.
    if (!SameText(className, Root->ClassName()))
        Error(Format("The form holds a %s, not a %s", className, Root->ClassName()), at);
    Root->BeginLoading();
    FLoaded.push_back(Root);
    try {
        // A form stored without a name keeps the name Root already has.
        if (!name.empty()) Root->SetName(name);
    } catch (const EComponentError& e) {
        Error(e.Message(), at);
    }
    const auto nested = Nested(at);
    ReadComponentBody(Root);
    // Has to wait for the whole tree, because a property may name a component that is stored
    // further on. If a reference fails, Loaded is called on no component.
    FixupReferences();
    // Loaded only once every reference is in place, so a component may use the ones it holds.
    for (TComponent* c : FLoaded) c->Loaded();
}

// The layout is properties, a zero byte, children, a zero byte; a component with neither is just
// two zero bytes after its header. The first ReadListEnd must consume its zero, or the child loop
// would take it for its own end.
void TReader::ReadComponentBody(TComponent* Component) {
    while (!EndOfList()) ReadProperty(Component);
    ReadListEnd();
    while (!EndOfList()) ReadComponent(Component);
    ReadListEnd();
}

void TReader::ReadComponent(TComponent* Parent) {
    std::int64_t at = Offset();
    // Held until this component's children are read too, so the depth counts the chain of parents:
    // the root is level 1, its child 2, a grandchild 3.
    const auto nested = Nested(at);
    std::uint8_t flags;
    std::int64_t pos;
    ReadPrefix(flags, pos);
    std::string className = ReadStr();
    std::string name = ReadStr();
    TComponent* c = CreateChild(className, name, flags, at);
    // A direct child of the root gets no parent call here. For deeper ones the parent is set
    // before the properties are read, so setters already see it.
    if (Parent != FRoot) c->SetParentComponent(Parent);
    c->BeginLoading();
    FLoaded.push_back(c);
    // What was read stays owned by the root also when reading fails later: the root frees it.
    ReadComponentBody(c);
}

TComponent* TReader::CreateChild(const std::string& ClassName, const std::string& Name, std::uint8_t Flags,
                                 std::int64_t At) {
    if (Flags & (ffInherited | ffInline)) {
        // An inherited component exists already: the ancestor form (or code) made it.
        TComponent* c = FRoot->FindComponent(Name);
        // A component of the right name but another class is refused as well, since the stored
        // properties belong to the stored class.
        if (!c || !SameText(c->ClassName(), ClassName))
            Error(Format("Ancestor for '%s' not found", Name), At);
        return c;
    }
    const TClassInfo* info = FindClass(ClassName);
    // A type of its own, not Error's EReadError, so that a caller can tell an unregistered class
    // from malformed data.
    if (!info) throw EClassNotFound(Format("Class %s not found %s", ClassName, Where(At)));
    if (!info->Create) Error(Format("Class %s cannot be created", ClassName), At);
    // Held by the unique_ptr until naming has succeeded: a refused name, such as a duplicate,
    // raises and the component is freed on the way out.
    std::unique_ptr<TComponent> c(info->Create(FRoot));
    try {
        c->SetName(Name);
    } catch (const EComponentError& e) {
        Error(e.Message(), At);
    }
    // When the root's class has a field of the component's name, it is pointed at the new
    // component, before any of the component's properties are read.
    if (const TFieldInfo* f = FRoot->ClassType().FindField(Name)) f->Set(*FRoot, c.get());
    return c.release();
}

void TReader::ReadProperty(TComponent* Component) {
    std::string path = ReadStr();
    // Gives for example "Button1.Font.Size", or the class name in front when the component has no
    // name. Children are read outside this method, so a child's error is not wrapped again by its
    // parent.
    std::string context = (Component->Name().empty() ? Component->ClassName() : Component->Name()) + "." + path;
    try {
        ReadPropPath(Component, path, context);
    } catch (const Exception& e) {
        // One message names the component and the property, whatever went wrong below.
        throw EReadError(Format("Error reading %s: %s", context, e.Message()));
    }
}

void TReader::ReadPropPath(TPersistent* Instance, const std::string& Path, const std::string& Context) {
    std::int64_t at = Offset();
    std::size_t start = 0;
    // Each segment before the last must be an object property that currently holds an object. For
    // "Font.Size" Instance moves to the Font object and "Size" is left as the last segment. An
    // unknown name, another kind and a null object all raise the same error.
    for (std::size_t dot; (dot = Path.find('.', start)) != std::string::npos; start = dot + 1) {
        std::string seg = Path.substr(start, dot - start);
        const TPropInfo* p = Instance->ClassType().FindProp(seg);
        TPersistent* sub = p && p->Kind == TPropKind::Class && p->GetObj ? p->GetObj(*Instance) : nullptr;
        if (!sub) Error(Format("Property %s does not exist", seg), at);
        Instance = sub;
    }
    std::string last = Path.substr(start);
    const TPropInfo* p = Instance->ClassType().FindProp(last);
    // An object property has no value of its own to assign, so when it comes last in the path it
    // goes to DefineProperties, like an unknown name.
    if (p && p->Kind != TPropKind::Class) return ReadPropValue(Instance, *p, Context);
    // FPropName and FPropFound are how the Define methods learn what is wanted and report that
    // they took it. Both must be set before DefineProperties is called, and the answer is copied
    // out before they are reset.
    FPropName = last;
    FPropFound = false;
    Instance->DefineProperties(*this);
    bool handled = FPropFound;
    FPropName.clear();
    FPropFound = true;  // nothing more to look for until the next property
    if (!handled) Error(Format("Property %s does not exist", last), at);
}

std::int64_t TReader::ReadEnumValue(const TPropInfo& Prop) {
    std::int64_t at = Offset();
    // ReadIdent alone would also let True, nil or Null through as names.
    if (NextValue() != vaIdent) Error("Identifier expected", at);
    std::string id = ReadIdent();
    // The ordinal is the position in Names, so the third name gives 2.
    for (std::size_t i = 0; i < Prop.Names.size(); ++i)
        if (SameText(Prop.Names[i], id)) return static_cast<std::int64_t>(i);
    Error(Format("Invalid property value %s", id), at);
}

std::int64_t TReader::ReadSetValue(const TPropInfo& Prop) {
    std::int64_t at = Offset();
    if (ReadValue() != vaSet) Error("Set expected", at);
    std::uint64_t bits = 0;
    for (const std::string& n : ReadSet()) {
        std::size_t i = 0;
        while (i < Prop.Names.size() && !SameText(Prop.Names[i], n)) ++i;
        // Member i becomes bit i: the first and third names give 1 | 4 = 5. A repeated name
        // changes nothing and an empty set gives 0. Positions from 64 on are refused because the
        // mask has no bit for them and such a shift is undefined.
        if (i == Prop.Names.size() || i >= 64) Error(Format("Invalid set member %s", n), at);
        bits |= std::uint64_t{1} << i;
    }
    return static_cast<std::int64_t>(bits);
}

void TReader::ReadMethod(TPersistent* Instance, const TPropInfo& Prop) {
    std::int64_t at = Offset();
    TValueType v = NextValue();
    if (v == vaNil) {
        ReadValue();
        Prop.SetMethod(*Instance, "", std::any());  // no value: the event is cleared
        return;
    }
    if (v != vaIdent) Error("Method name expected", at);
    std::string name = ReadIdent();
    // Looked up in the root's class, not in Instance's: the handlers are methods of the form,
    // whichever component raises the event.
    const TMethodInfo* m = FRoot->ClassType().FindMethod(name);
    if (!m && FRoot->IsDesigning()) {
        // A form under design names handlers of its program's code, which the designer does not
        // hold: the name is kept, to be written back, and nothing is bound.
        Prop.SetMethod(*Instance, name, std::any());
        return;
    }
    if (!m) Error(Format("Method %s not found in %s", name, FRoot->ClassName()), at);
    try {
        // Hands over the name as the class declares it, which may differ in case from the stored
        // one. The bound method travels as std::any, and a wrong signature shows only when it is
        // cast, hence the catch.
        Prop.SetMethod(*Instance, m->Name, m->Bind(*FRoot));
    } catch (const std::bad_any_cast&) {
        Error(Format("Method %s does not fit the event", name), at);
    }
}

void TReader::ReadPropValue(TPersistent* Instance, const TPropInfo& Prop, const std::string& Context) {
    std::int64_t at = Offset();
    switch (Prop.Kind) {
    case TPropKind::Integer: {
        std::int64_t v;
        // Named constants are tried only if the property can translate them; otherwise an
        // identifier reaches ReadInt64 and raises "Integer expected".
        if (Prop.IdentToInt && NextValue() == vaIdent) {
            std::string id = ReadIdent();
            if (!Prop.IdentToInt(id, v)) Error(Format("Invalid property value %s", id), at);
        } else {
            v = ReadInt64();
        }
        // Applies to translated names as well as to numbers, and comes before the setter so that a
        // bad value never reaches the component.
        if (v < Prop.MinValue || v > Prop.MaxValue)
            Error(Format("Value %lld is out of the range of %s (%lld to %lld)", static_cast<long long>(v), Prop.Name,
                         static_cast<long long>(Prop.MinValue), static_cast<long long>(Prop.MaxValue)), at);
        Prop.SetOrd(*Instance, v);
        return;
    }
    case TPropKind::Boolean: Prop.SetOrd(*Instance, ReadBoolean() ? 1 : 0); return;
    case TPropKind::Enum: Prop.SetOrd(*Instance, ReadEnumValue(Prop)); return;
    case TPropKind::Set: Prop.SetOrd(*Instance, ReadSetValue(Prop)); return;
    case TPropKind::String: Prop.SetStr(*Instance, ReadString()); return;
    case TPropKind::Method: ReadMethod(Instance, Prop); return;
    case TPropKind::Component: {
        TValueType v = NextValue();
        if (v == vaNil) {
            ReadValue();
            Prop.SetObj(*Instance, nullptr);
        } else if (v == vaIdent) {
            // Only noted for now, since the target may not exist yet. Context and the position are
            // kept because by the time the reference is resolved the stream has moved on. A nil
            // needs no lookup and is set at once.
            FFixups.push_back({Instance, &Prop, ReadIdent(), Context, at});
        } else {
            Error("Component name expected", at);
        }
        return;
    }
    // ReadPropPath sends object properties elsewhere; the case keeps the switch complete.
    case TPropKind::Class: Error("Invalid property value", at);
    }
}

TComponent* TReader::FindReference(const std::string& Target) const {
    std::string name = Target;
    if (auto dot = Target.find('.'); dot != std::string::npos) {
        // "Form.Comp": only this form's own components can be found while it is read.
        if (!SameText(Target.substr(0, dot), FRoot->Name())) return nullptr;
        // Only the first dot separates the form from the component: "Form1.Edit1" looks for
        // "Edit1".
        name = Target.substr(dot + 1);
    }
    // The root is not among the components it owns, so a reference to the form itself has to be
    // matched separately.
    if (SameText(name, FRoot->Name())) return FRoot;
    return FRoot->FindComponent(name);
}

void TReader::FixupReferences() {
    // Taken out first, so the member list is already empty while setters run or if one raises.
    std::vector<TFixup> fixups = std::move(FFixups);
    FFixups.clear();
    for (const TFixup& f : fixups) {
        TComponent* c = FindReference(f.Target);
        // A component of an unsuitable class counts as unresolved too, so a setter never gets an
        // object of the wrong type. References before the failing one have already been set by
        // then.
        if (!c || !c->InheritsFrom(*f.Prop->PropClass)) {
            // Only a text form's line helps here: the offset of a name says little to a reader.
            std::string where = FLines ? " " + Where(f.At) : std::string();
            throw EReadError(Format("Error reading %s: Unresolved reference to %s%s", f.Context, f.Target, where));
        }
        f.Prop->SetObj(*f.Instance, c);
    }
}

void ReadComponentFromStream(TStream& Stream, TComponent* Root, const TFormLines* Lines) {
    // The reader lives only for this call, so Lines need not outlive it.
    TReader reader(Stream);
    reader.SetLines(Lines);
    reader.ReadRootComponent(Root);
}

void RaiseInFormFile(const std::string& FileName) {
    const std::string lead = FileName + ": ";
    try {
        // Raises the current exception again only to sort it by type in the handlers below. Called
        // with no exception being handled, this would end the program through std::terminate.
        throw;
    } catch (const EClassNotFound& e) {
        throw EClassNotFound(lead + e.Message());
    } catch (const EReadError& e) {
        throw EReadError(lead + e.Message());
    } catch (const EParserError& e) {
        throw EParserError(lead + e.Message());
    }
    // Anything else (a file that cannot be opened names itself already) goes on as it was.
    throw;
}
