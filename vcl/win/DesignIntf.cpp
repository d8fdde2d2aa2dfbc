#include "vcl/win/DesignIntf.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <tuple>

#include "vcl/win/EditCtrls.h"
#include "vcl/win/ExtCtrls.h"
#include "vcl/win/Menus.h"
#include "vcl/win/Packages.h"
#include "vcl/win/StdCtrls.h"

// ---- TPropertyEditor

TPropertyEditor::TPropertyEditor(IDesigner* Designer, std::vector<TPersistent*> Components, const TPropInfo& Prop)
    : FComponents(std::move(Components)), FDesigner(Designer), FProp(&Prop) {
    if (FComponents.empty()) throw EPropertyError("A property editor needs a component");
}

const TPropertyEditorClass& TPropertyEditor::EditorClass() {
    static const TPropertyEditorClass Class{
        "TPropertyEditor", [](IDesigner* D, std::vector<TPersistent*> C, const TPropInfo& P) {
            return std::make_unique<TPropertyEditor>(D, std::move(C), P);
        }};
    return Class;
}

namespace {
[[noreturn]] void InvalidValue(const std::string& Value) {
    throw EPropertyError(Format("Invalid property value \"%s\"", Value));
}

// An integer property's value from its text: one of its value names (clBtnFace) or a number that
// lies in the range of the property's type.
std::int64_t ParseInteger(const TPropInfo& Prop, const std::string& Value) {
    std::int64_t v;
    if (Prop.IdentToInt && Prop.IdentToInt(Value, v)) return v;
    if (Value.empty() || Value.size() > 20) InvalidValue(Value);
    char* end = nullptr;
    errno = 0;
    v = std::strtoll(Value.c_str(), &end, 10);
    if (*end || errno == ERANGE) InvalidValue(Value);
    if (v < Prop.MinValue || v > Prop.MaxValue)
        throw EPropertyError(Format("Value %s is out of the range of %s (%lld to %lld)", Value, Prop.Name,
                                    static_cast<long long>(Prop.MinValue), static_cast<long long>(Prop.MaxValue)));
    return v;
}

std::string IntegerText(const TPropInfo& Prop, std::int64_t Value) {
    std::string name;
    if (Prop.IntToIdent && Prop.IntToIdent(Value, name)) return name;
    return IntToStr(Value);
}

std::string SetText(const TPropInfo& Prop, std::int64_t Bits) {
    std::string out = "[";
    for (std::size_t i = 0; i < Prop.Names.size(); ++i) {
        if (!(Bits & (std::int64_t{1} << i))) continue;
        if (out.size() > 1) out += ',';
        out += Prop.Names[i];
    }
    return out + "]";
}
} // namespace

TPropertyAttributes TPropertyEditor::GetAttributes() { return {paMultiSelect, paRevertable}; }

std::string TPropertyEditor::GetValue() { return ""; }

std::vector<std::string> TPropertyEditor::GetValues() { return {}; }

void TPropertyEditor::SetValue(const std::string&) {
    throw EPropertyError(Format("Property %s cannot be set from text", FProp->Name));
}

void TPropertyEditor::Edit() {}

TPersistent* TPropertyEditor::GetComponent(int Index) const {
    if (Index < 0 || Index >= PropCount()) throw EListError(Format(SConst::SListIndexError, Index));
    return FComponents[Index];
}

std::int64_t TPropertyEditor::GetOrdValue() const {
    if (FProp->GetOrd) return FProp->GetOrd(*GetComponent());
    return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(GetObjValue()));
}

void TPropertyEditor::SetOrdValue(std::int64_t Value) {
    if (!FProp->SetOrd) return SetObjValue(reinterpret_cast<TPersistent*>(static_cast<std::intptr_t>(Value)));
    // A setter may refuse or adjust the value (Animated stays False without icons): only a value
    // that really changed makes the form modified.
    bool changed = !FProp->GetOrd;
    for (TPersistent* c : FComponents) {
        const std::int64_t before = changed ? 0 : FProp->GetOrd(*c);
        FProp->SetOrd(*c, Value);
        changed = changed || FProp->GetOrd(*c) != before;
    }
    if (changed) Modified();
}

TPersistent* TPropertyEditor::GetObjValue() const {
    if (!FProp->GetObj) throw EPropertyError(Format("Property %s holds no object", FProp->Name));
    return FProp->GetObj(*GetComponent());
}

void TPropertyEditor::SetObjValue(TPersistent* Value) {
    if (!FProp->GetObj) throw EPropertyError(Format("Property %s holds no object", FProp->Name));
    // A reference is its object's address; a sub-object's contents are not compared, so taking
    // them always counts as a change.
    bool changed = FProp->Kind != TPropKind::Component;
    for (TPersistent* c : FComponents) {
        TPersistent* before = FProp->GetObj(*c);
        if (FProp->SetObj) {
            FProp->SetObj(*c, Value);
        } else if (TPersistent* owned = FProp->GetObj(*c); owned && Value && owned != Value) {
            owned->Assign(Value);
        } else if (owned && !Value) {
            throw EPropertyError(Format("Property %s cannot be cleared", FProp->Name));
        }
        changed = changed || FProp->GetObj(*c) != before;
    }
    if (changed) Modified();
}

void TPropertyEditor::SetStrValue(const std::string& Value) {
    if (!FProp->SetStr) throw EPropertyError(Format("Property %s is no string", FProp->Name));
    bool changed = !FProp->GetStr;
    for (TPersistent* c : FComponents) {
        const std::string before = changed ? std::string() : FProp->GetStr(*c);
        FProp->SetStr(*c, Value);
        changed = changed || FProp->GetStr(*c) != before;
    }
    if (changed) Modified();
}

void TPropertyEditor::Modified() {
    if (FDesigner) FDesigner->Modified();
}

// ---- the editors of the property kinds

namespace {
// What a list of values to choose from adds to the base attributes.
TPropertyAttributes ValueListAttributes() { return TPropertyAttributes{paMultiSelect, paRevertable, paValueList, paSortList}; }
TPropertyAttributes ReadOnlyAttributes() { return TPropertyAttributes{paMultiSelect, paRevertable, paReadOnly}; }

// The owner of the first component, among whose components a reference is found.
TComponent* ReferenceRoot(TPersistent* First) {
    auto* first = dynamic_cast<TComponent*>(First);
    return first ? first->Owner() : nullptr;
}
} // namespace

std::string TIntegerProperty::GetValue() { return IntegerText(GetPropInfo(), GetOrdValue()); }

void TIntegerProperty::SetValue(const std::string& Value) { SetOrdValue(ParseInteger(GetPropInfo(), Value)); }

TPropertyAttributes TBoolProperty::GetAttributes() { return ValueListAttributes(); }

std::string TBoolProperty::GetValue() { return GetOrdValue() ? "True" : "False"; }

void TBoolProperty::SetValue(const std::string& Value) {
    if (SameText(Value, "True")) return SetOrdValue(1);
    if (SameText(Value, "False")) return SetOrdValue(0);
    InvalidValue(Value);
}

std::vector<std::string> TBoolProperty::GetValues() { return {"False", "True"}; }

TPropertyAttributes TEnumProperty::GetAttributes() { return ValueListAttributes(); }

std::string TEnumProperty::GetValue() {
    const std::vector<std::string>& names = GetPropInfo().Names;
    const std::int64_t v = GetOrdValue();
    return v >= 0 && v < static_cast<std::int64_t>(names.size()) ? names[static_cast<std::size_t>(v)] : IntToStr(v);
}

void TEnumProperty::SetValue(const std::string& Value) {
    const std::vector<std::string>& names = GetPropInfo().Names;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (SameText(names[i], Value)) return SetOrdValue(static_cast<std::int64_t>(i));
    InvalidValue(Value);
}

std::vector<std::string> TEnumProperty::GetValues() { return GetPropInfo().Names; }

TPropertyAttributes TSetProperty::GetAttributes() { return ReadOnlyAttributes(); }

std::string TSetProperty::GetValue() { return SetText(GetPropInfo(), GetOrdValue()); }

std::string TStringProperty::GetValue() { return GetPropInfo().GetStr(*GetComponent()); }

void TStringProperty::SetValue(const std::string& Value) { SetStrValue(Value); }

TPropertyAttributes TComponentProperty::GetAttributes() { return ValueListAttributes(); }

std::string TComponentProperty::GetValue() {
    auto* ref = dynamic_cast<TComponent*>(GetObjValue());
    return ref ? ref->Name() : "";
}

void TComponentProperty::SetValue(const std::string& Value) {
    if (Value.empty()) return SetObjValue(nullptr);
    TComponent* root = ReferenceRoot(GetComponent());
    TComponent* ref = root ? root->FindComponent(Value) : nullptr;
    if (!ref || !ref->InheritsFrom(*GetPropInfo().PropClass)) InvalidValue(Value);
    SetObjValue(ref);
}

std::vector<std::string> TComponentProperty::GetValues() {
    std::vector<std::string> names;
    if (TComponent* root = ReferenceRoot(GetComponent()))
        for (int i = 0; i < root->ComponentCount(); ++i) {
            TComponent* c = root->Components(i);
            if (c->InheritsFrom(*GetPropInfo().PropClass) && !c->Name().empty()) names.push_back(c->Name());
        }
    return names;
}

TPropertyAttributes TMethodProperty::GetAttributes() { return ReadOnlyAttributes(); }

std::string TMethodProperty::GetValue() { return GetPropInfo().GetMethod(*GetComponent()); }

TPropertyAttributes TClassProperty::GetAttributes() { return {paMultiSelect, paSubProperties, paReadOnly}; }

std::string TClassProperty::GetValue() {
    TPersistent* o = GetObjValue();
    return "(" + (o ? o->ClassName() : GetPropInfo().PropClass->Name) + ")";
}

const TPropertyEditorClass& DefaultEditorClass(TPropKind Kind) {
    switch (Kind) {
    case TPropKind::Integer: return TIntegerProperty::EditorClass();
    case TPropKind::Boolean: return TBoolProperty::EditorClass();
    case TPropKind::String: return TStringProperty::EditorClass();
    case TPropKind::Enum: return TEnumProperty::EditorClass();
    case TPropKind::Set: return TSetProperty::EditorClass();
    case TPropKind::Class: return TClassProperty::EditorClass();
    case TPropKind::Component: return TComponentProperty::EditorClass();
    case TPropKind::Method: return TMethodProperty::EditorClass();
    }
    return TPropertyEditor::EditorClass();
}

// ---- registry

namespace {
struct TPaletteEntry {
    std::string Page;
    const TClassInfo* Class;
    HMODULE Module;
};

struct TDesignRegistry {
    std::mutex Lock;
    std::vector<TPaletteEntry> Palette;
    std::vector<TPropertyEditorRegistration> Editors;
};
TDesignRegistry& Registry() {
    static TDesignRegistry r;
    return r;
}

// Steps from Class up to Ancestor, or -1 when Class does not derive from it.
int Distance(const TClassInfo* Class, const TClassInfo& Ancestor) {
    int steps = 0;
    for (const TClassInfo* c = Class; c; c = c->Parent, ++steps)
        if (c == &Ancestor) return steps;
    return -1;
}

bool References(const TPropertyEditorRegistration& r, HMODULE Module) {
    return r.Module == Module || ModuleOfAddress(r.PropertyType) == Module ||
           (r.ComponentClass && ModuleOfAddress(r.ComponentClass) == Module);
}
} // namespace

void RegisterComponents(const std::string& Page, const std::vector<const TClassInfo*>& Classes) {
    if (Page.empty()) throw EPropertyError("A palette page needs a name");
    TDesignRegistry& r = Registry();
    std::lock_guard g(r.Lock);
    for (const TClassInfo* c : Classes) {
        if (!c || !c->Create) throw EPropertyError("Only component classes go on the palette");
        // A package registered twice must not show its components twice.
        if (std::any_of(r.Palette.begin(), r.Palette.end(), [&](const TPaletteEntry& e) { return e.Page == Page && e.Class == c; }))
            continue;
        r.Palette.push_back({Page, c, ModuleOfAddress(c)});
    }
}

void RegisterStandardComponents() {
    RegisterComponents("Standard", {&TLabel::StaticClass(), &TButton::StaticClass(), &TEdit::StaticClass(),
                                    &TCheckBox::StaticClass(), &TPanel::StaticClass(), &TImage::StaticClass(),
                                    &TComboBox::StaticClass(), &TTimer::StaticClass(), &TPopupMenu::StaticClass()});
}

void RegisterPropertyEditor(const TClassInfo& PropertyType, const TClassInfo* ComponentClass,
                            const std::string& PropertyName, const TPropertyEditorClass& EditorClass) {
    TDesignRegistry& r = Registry();
    std::lock_guard g(r.Lock);
    // The same registration again changes nothing; above all it does not become "the later one".
    for (const TPropertyEditorRegistration& e : r.Editors)
        if (e.PropertyType == &PropertyType && e.ComponentClass == ComponentClass && e.PropertyName == PropertyName &&
            e.EditorClass == &EditorClass)
            return;
    r.Editors.push_back({&PropertyType, ComponentClass, PropertyName, &EditorClass, ModuleOfAddress(&EditorClass)});
}

std::vector<TPalettePage> PalettePages() {
    TDesignRegistry& r = Registry();
    std::lock_guard g(r.Lock);
    std::vector<TPalettePage> pages;
    for (const TPaletteEntry& e : r.Palette) {
        auto page = std::find_if(pages.begin(), pages.end(), [&](const TPalettePage& p) { return p.Name == e.Page; });
        if (page == pages.end()) page = pages.insert(pages.end(), {e.Page, {}});
        page->Classes.push_back(e.Class);
    }
    return pages;
}

std::vector<TPropertyEditorRegistration> PropertyEditorRegistrations() {
    TDesignRegistry& r = Registry();
    std::lock_guard g(r.Lock);
    return r.Editors;
}

const TPropertyEditorClass* FindPropertyEditor(const TClassInfo& ComponentClass, const TPropInfo& Prop) {
    if (!Prop.PropClass) return nullptr;
    TDesignRegistry& r = Registry();
    std::lock_guard g(r.Lock);
    const TPropertyEditorClass* best = nullptr;
    std::tuple<bool, int, int> bestRank;
    for (const TPropertyEditorRegistration& e : r.Editors) {
        int typeSteps = Distance(Prop.PropClass, *e.PropertyType);
        int classSteps = e.ComponentClass ? Distance(&ComponentClass, *e.ComponentClass) : 0;
        if (typeSteps < 0 || classSteps < 0) continue;
        if (!e.PropertyName.empty() && !SameText(e.PropertyName, Prop.Name)) continue;
        // Larger is more specific; "any class" ranks below every named class.
        std::tuple<bool, int, int> rank{!e.PropertyName.empty(), e.ComponentClass ? -classSteps : -1000000, -typeSteps};
        if (!best || rank >= bestRank) {  // >=: of equals, the later registration wins
            best = e.EditorClass;
            bestRank = rank;
        }
    }
    return best;
}

const TPropertyEditorClass& GetEditorClass(const TClassInfo& ComponentClass, const TPropInfo& Prop) {
    const TPropertyEditorClass* registered = FindPropertyEditor(ComponentClass, Prop);
    return registered ? *registered : DefaultEditorClass(Prop.Kind);
}

std::unique_ptr<TPropertyEditor> CreatePropertyEditor(IDesigner* Designer, std::vector<TPersistent*> Components,
                                                      const TPropInfo& Prop) {
    if (Components.empty()) throw EPropertyError("A property editor needs a component");
    return GetEditorClass(Components.front()->ClassType(), Prop).Create(Designer, std::move(Components), Prop);
}

void WithdrawDesignRegistrations(HMODULE Module) {
    TDesignRegistry& r = Registry();
    std::lock_guard g(r.Lock);
    std::erase_if(r.Palette, [&](const TPaletteEntry& e) { return e.Module == Module; });
    std::erase_if(r.Editors, [&](const TPropertyEditorRegistration& e) { return References(e, Module); });
}

namespace {
// The loader tells this registry of every package it unloads.
const TModuleUnloadSubscription DesignRegistryUnload(WithdrawDesignRegistrations);
} // namespace
