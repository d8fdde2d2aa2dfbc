// The unit ZolvaAbout: an About entry for a component in the designer's property inspector. The
// property's type is the empty class TZolvaAbout, its editor shows the version and opens the about
// box, TZolvaAboutDialog, read from the form image TZOLVAABOUTDIALOG.
#pragma once
#include <string>

#include "vcl/win/DesignIntf.h"
#include "vcl/win/Forms.h"

class TLabel;
class TButton;

// The type of an About property. The value object is never looked at: only the type matters, to
// find the editor.
class TZolvaAbout : public TObject {
    VCL_CLASS(TZolvaAbout)
};

class TZolvaAboutProperty : public TClassProperty {
    VCL_PROPERTY_EDITOR(TZolvaAboutProperty, TClassProperty)
public:
    void Edit() override;                       // shows the about box modally
    TPropertyAttributes GetAttributes() override;  // a dialog, nothing else
    std::string GetValue() override;            // the version, whatever the value
};

class TZolvaAboutDialog : public TForm {
    VCL_CLASS(TZolvaAboutDialog)
public:
    // Reads the form image; FormCreate runs when the dialog is made with New.
    explicit TZolvaAboutDialog(TComponent* AOwner);

    TLabel* lZolva = nullptr;
    TLabel* lComponentName = nullptr;
    TLabel* lVersion = nullptr;
    TLabel* lComponentHomepage = nullptr;
    TLabel* lDescription = nullptr;
    TButton* bOK = nullptr;
    TLabel* lZolvaHomepage = nullptr;

    void FormCreate(TObject* Sender);
    void lComponentHomepageClick(TObject* Sender);
};

namespace ZolvaAbout {
inline constexpr const char* ComponentName = "Lumivor";
inline constexpr const char* ComponentVersion = "1.3";
// The address lComponentHomepage shows once the dialog is made.
inline constexpr const char* ComponentHomepage = "https://zolva.example.org/lumivor/";
} // namespace ZolvaAbout
