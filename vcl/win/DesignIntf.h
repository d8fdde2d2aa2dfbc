// The designer interface: property editors, and the registry of palette components and editors
// that packages fill from their Register routines and a design-time host reads.
//
// Every registration remembers the module that holds the registered class (found from the
// class's address), and the registry subscribes to the package loader's unload hook, which
// withdraws a module's registrations before its code is unmapped.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/Set.h"

VCL_EXCEPTION(EPropertyError, Exception);

// What the inspector offers for a property.
enum class TPropertyAttribute {
    paValueList,      // GetValues lists the values to choose from
    paSubProperties,  // the value has properties of its own to show below it
    paDialog,         // Edit opens a dialog: the inspector shows a "..." button
    paMultiSelect,    // shown when several components are selected
    paAutoUpdate,     // SetValue after every keystroke, not only on Enter
    paSortList,       // the value list is shown sorted
    paReadOnly,       // the value text cannot be typed over
    paRevertable,     // the property can be set back to its inherited value
};
using enum TPropertyAttribute;
using TPropertyAttributes = TSet<TPropertyAttribute>;

// The host side of a property editor: told when an editor has changed the component under design,
// so the host can mark the form unsaved and refresh its views.
class IDesigner {
public:
    virtual ~IDesigner() = default;
    virtual void Modified() = 0;
};

class TPropertyEditor;

// A property editor class as registrations name it: its name and how to make one.
struct TPropertyEditorClass {
    using TFactory = std::unique_ptr<TPropertyEditor> (*)(IDesigner* Designer, std::vector<TPersistent*> Components,
                                                         const TPropInfo& Prop);
    std::string Name;
    TFactory Create;
};

// Inside an editor class E derived from Base: inherits Base's constructor and declares E's class
// entry, EditorClass(), which registrations name.
#define VCL_PROPERTY_EDITOR(E, Base)                                                                    \
public:                                                                                                 \
    using Base::Base;                                                                                   \
    static const TPropertyEditorClass& EditorClass() {                                                  \
        static const TPropertyEditorClass Class{                                                        \
            #E, [](IDesigner* D, std::vector<TPersistent*> C, const TPropInfo& P) -> std::unique_ptr<TPropertyEditor> { \
                return std::make_unique<E>(D, std::move(C), P);                                         \
            }};                                                                                         \
        return Class;                                                                                   \
    }

// Edits one published property of the selected components (all of one class for this property).
// The base class knows no kind: it shows nothing and takes no text. The editors below serve the
// kinds by default (DefaultEditorClass); a registered editor derives from one of them.
class TPropertyEditor {
public:
    TPropertyEditor(IDesigner* Designer, std::vector<TPersistent*> Components, const TPropInfo& Prop);
    virtual ~TPropertyEditor() = default;
    TPropertyEditor(const TPropertyEditor&) = delete;
    TPropertyEditor& operator=(const TPropertyEditor&) = delete;
    static const TPropertyEditorClass& EditorClass();

    virtual TPropertyAttributes GetAttributes();
    // The value of the first component as the inspector shows it.
    virtual std::string GetValue();
    // Sets the value of every component from its text and tells the designer; raises EPropertyError
    // for a text that is no value of the property.
    virtual void SetValue(const std::string& Value);
    // The values offered when GetAttributes holds paValueList.
    virtual std::vector<std::string> GetValues();
    // Runs the editor's dialog (paDialog); the base class does nothing.
    virtual void Edit();

    TPersistent* GetComponent(int Index = 0) const;
    int PropCount() const { return static_cast<int>(FComponents.size()); }
    std::string GetName() const { return FProp->Name; }
    const TPropInfo& GetPropInfo() const { return *FProp; }
    IDesigner* Designer() const { return FDesigner; }

    // Ordinal value of the first component. For a class-typed property it is the sub-object's
    // address, as the class library passes objects through ordinal values.
    std::int64_t GetOrdValue() const;
    // Sets every component's value and tells the designer when a value changed (an ordinal or a
    // string read back as before is no change). A class-typed property without a setter of its own
    // takes the object's contents with Assign, as an owned sub-object's setter does.
    void SetOrdValue(std::int64_t Value);
    TPersistent* GetObjValue() const;
    void SetObjValue(TPersistent* Value);
    void SetStrValue(const std::string& Value);

    // The "form modified" notification: tells the designer, when there is one.
    void Modified();

private:
    std::vector<TPersistent*> FComponents;
    IDesigner* FDesigner;
    const TPropInfo* FProp;
};

// A number, or one of the names the property gives values (clBtnFace), within its type's range.
class TIntegerProperty : public TPropertyEditor {
    VCL_PROPERTY_EDITOR(TIntegerProperty, TPropertyEditor)
    std::string GetValue() override;
    void SetValue(const std::string& Value) override;
};

// False or True, chosen from a list.
class TBoolProperty : public TPropertyEditor {
    VCL_PROPERTY_EDITOR(TBoolProperty, TPropertyEditor)
    TPropertyAttributes GetAttributes() override;
    std::string GetValue() override;
    void SetValue(const std::string& Value) override;
    std::vector<std::string> GetValues() override;
};

// One of the enumeration's member names, chosen from a list.
class TEnumProperty : public TPropertyEditor {
    VCL_PROPERTY_EDITOR(TEnumProperty, TPropertyEditor)
    TPropertyAttributes GetAttributes() override;
    std::string GetValue() override;
    void SetValue(const std::string& Value) override;
    std::vector<std::string> GetValues() override;
};

// The members held, "[a,b]"; read only.
class TSetProperty : public TPropertyEditor {
    VCL_PROPERTY_EDITOR(TSetProperty, TPropertyEditor)
    TPropertyAttributes GetAttributes() override;
    std::string GetValue() override;
};

class TStringProperty : public TPropertyEditor {
    VCL_PROPERTY_EDITOR(TStringProperty, TPropertyEditor)
    std::string GetValue() override;
    void SetValue(const std::string& Value) override;
};

// A reference to a component by its name, among the components of the first one's owner.
class TComponentProperty : public TPropertyEditor {
    VCL_PROPERTY_EDITOR(TComponentProperty, TPropertyEditor)
    TPropertyAttributes GetAttributes() override;
    std::string GetValue() override;
    void SetValue(const std::string& Value) override;
    std::vector<std::string> GetValues() override;
};

// An event: the handler's method name; read only.
class TMethodProperty : public TPropertyEditor {
    VCL_PROPERTY_EDITOR(TMethodProperty, TPropertyEditor)
    TPropertyAttributes GetAttributes() override;
    std::string GetValue() override;
};

// The editor of class-typed (sub-object) properties: shows "(TClassName)" and the sub-object's own
// properties below it. Editors with a dialog derive from it.
class TClassProperty : public TPropertyEditor {
    VCL_PROPERTY_EDITOR(TClassProperty, TPropertyEditor)
    TPropertyAttributes GetAttributes() override;
    std::string GetValue() override;
};

// The editor class that serves a property of Kind when no registration fits: the one place that
// ties a property kind to its editor.
const TPropertyEditorClass& DefaultEditorClass(TPropKind Kind);

// ---- registration (what a package's Register calls)

// Puts Classes on the palette page Page, after those already there; a class already on that page
// stays where it is, so registering a package twice changes nothing.
void RegisterComponents(const std::string& Page, const std::vector<const TClassInfo*>& Classes);
// Edits published properties of type PropertyType (a class, or derived from it; for a property of
// another kind, the named type it was given with OfType), in ComponentClass or a class derived from
// it (null: any class), named PropertyName (empty: any name), with EditorClass. The same
// registration made again changes nothing.
void RegisterPropertyEditor(const TClassInfo& PropertyType, const TClassInfo* ComponentClass,
                            const std::string& PropertyName, const TPropertyEditorClass& EditorClass);

// Puts the class library's own controls and components on the palette page "Standard": label,
// button, edit box, check box, panel, image, drop-down list, timer and popup menu, for a
// design-time host to call once (again, it changes nothing). The classes live as long as the
// process, so nothing withdraws them.
void RegisterStandardComponents();

// ---- queries (what a design-time host reads)

struct TPalettePage {
    std::string Name;
    std::vector<const TClassInfo*> Classes;
};
// The palette: pages in the order they were first registered, classes in registration order.
std::vector<TPalettePage> PalettePages();

struct TPropertyEditorRegistration {
    const TClassInfo* PropertyType;
    const TClassInfo* ComponentClass;  // null: any
    std::string PropertyName;          // empty: any
    const TPropertyEditorClass* EditorClass;
    HMODULE Module;                    // the module holding the editor class
};
// Every property editor registration, in registration order.
std::vector<TPropertyEditorRegistration> PropertyEditorRegistrations();

// The registered editor for property Prop of ComponentClass, or null when none fits. The most
// specific fitting registration wins: one naming the property before one for any name, then the
// one whose component class is nearest to ComponentClass (any class counts as farthest), then the
// one whose property type is nearest to the property's; of equally specific ones the later wins.
const TPropertyEditorClass* FindPropertyEditor(const TClassInfo& ComponentClass, const TPropInfo& Prop);
// The editor class that serves Prop of ComponentClass: the registered one (FindPropertyEditor),
// otherwise the default for the property's kind. The inspector and CreatePropertyEditor both ask it.
const TPropertyEditorClass& GetEditorClass(const TClassInfo& ComponentClass, const TPropInfo& Prop);
// An editor of GetEditorClass's class for Prop of the Components (all of one class).
std::unique_ptr<TPropertyEditor> CreatePropertyEditor(IDesigner* Designer, std::vector<TPersistent*> Components,
                                                      const TPropInfo& Prop);

// Withdraws every palette and editor registration of classes that live in Module; the package
// loader's unload hook calls it before it unmaps a package.
void WithdrawDesignRegistrations(HMODULE Module);
