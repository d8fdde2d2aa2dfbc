/*
 * Puts an About entry in the property inspector and fills in the box it opens. The inspector asks
 * the property editor for its text and attributes, and Edit then creates the dialog. The dialog's
 * constructor loads the form image, whose names are tied to members by the table in StaticClass,
 * and FormCreate then puts the component's details into the loaded captions.
 */
#include "design/ZolvaAbout.h"

#include <memory>

#include "utils/ZolvaUtils.h"
#include "vcl/win/ResourceStream.h"
#include "vcl/win/StdCtrls.h"

namespace {
const char* const NamePlaceholder = "%COMPONENTNAME%";
const char* const VersionPlaceholder = "%COMPONENTVERSION%";
// Built once from the header's constant, so a version of "1.3" gives "Version 1.3".
const std::string VersionText = std::string("Version ") + ZolvaAbout::ComponentVersion;

// Caption := Replace(Caption, OldText, NewText), on a control or the form itself.
void ReplaceCaption(TControl& Control, const char* OldText, const char* NewText) {
    Control.SetCaption(Replace(Control.Caption(), OldText, NewText));
}
} // namespace

// ---- TZolvaAbout

const TClassInfo& TZolvaAbout::StaticClass() {
    static const TClassInfo info = TClassBuilder<TZolvaAbout>("TZolvaAbout", TObject::StaticClass()).Build();
    return info;
}

// ---- TZolvaAboutProperty

void TZolvaAboutProperty::Edit() {
    // The dialog has no owner component, so the unique_ptr alone frees it, also when ShowModal
    // throws.
    std::unique_ptr<TZolvaAboutDialog> dialog(New<TZolvaAboutDialog>(nullptr));
    dialog->ShowModal();
}

TPropertyAttributes TZolvaAboutProperty::GetAttributes() { return {paDialog}; }

// The property's value is not read, so a null one shows the same text.
std::string TZolvaAboutProperty::GetValue() { return VersionText; }

// ---- TZolvaAboutDialog

TZolvaAboutDialog::TZolvaAboutDialog(TComponent* AOwner) : TForm(AOwner) {
    ReadComponentRes("TZOLVAABOUTDIALOG", this);
}

void TZolvaAboutDialog::FormCreate(TObject*) {
    // The form's own caption may hold both placeholders, so the second call works on the result of
    // the first: "v%COMPONENTVERSION%" ends as "v1.3".
    ReplaceCaption(*this, NamePlaceholder, ZolvaAbout::ComponentName);
    ReplaceCaption(*this, VersionPlaceholder, ZolvaAbout::ComponentVersion);
    ReplaceCaption(*lVersion, VersionPlaceholder, ZolvaAbout::ComponentVersion);
    ReplaceCaption(*lComponentName, NamePlaceholder, ZolvaAbout::ComponentName);
    ReplaceCaption(*lDescription, NamePlaceholder, ZolvaAbout::ComponentName);
    // This caption is overwritten whole, so whatever text the form image gives it is lost.
    lComponentHomepage->SetCaption(ZolvaAbout::ComponentHomepage);
}

// Both links open the maker's address that lZolvaHomepage shows, whichever was clicked.
void TZolvaAboutDialog::lComponentHomepageClick(TObject*) { FileShellOpen(lZolvaHomepage->Caption()); }

const TClassInfo& TZolvaAboutDialog::StaticClass() {
    using C = TZolvaAboutDialog;
    // The strings are the names used in the form image; renaming a control or handler there means
    // changing its string here too.
    static const TClassInfo info = TClassBuilder<C>("TZolvaAboutDialog", TForm::StaticClass())
                                       .Field<TLabel, &C::lZolva>("lZolva")
                                       .Field<TLabel, &C::lComponentName>("lComponentName")
                                       .Field<TLabel, &C::lVersion>("lVersion")
                                       .Field<TLabel, &C::lComponentHomepage>("lComponentHomepage")
                                       .Field<TLabel, &C::lDescription>("lDescription")
                                       .Field<TButton, &C::bOK>("bOK")
                                       .Field<TLabel, &C::lZolvaHomepage>("lZolvaHomepage")
                                       .Handler<TNotifyEvent, &C::FormCreate>("FormCreate")
                                       .Handler<TNotifyEvent, &C::lComponentHomepageClick>("lComponentHomepageClick")
                                       .Build();
    return info;
}
