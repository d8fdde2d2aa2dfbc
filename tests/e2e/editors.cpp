// Opens the design-time editors as a designer does, for the e2e test: the icon list editor on the
// Icons of a tray component, then the about box of a component that publishes an About property.
// With --log FILE it writes a line per step: where the dialogs' controls are on the screen (so the
// test clicks what the program measured), what they show, and what the editors did.
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "design/LumivorReg.h"
#include "design/ZolvaAbout.h"
#include "design/ZolvaIconListEdit.h"
#include "iconlist/ZolvaIconList.h"
#include "package/LumivorPkg.h"
#include "tray/Lumivor.h"
#include "vcl/win/Application.h"
#include "vcl/win/Buttons.h"
#include "vcl/win/DesignIntf.h"
#include "vcl/win/ExtCtrls.h"
#include "vcl/win/Forms.h"
#include "vcl/win/StdCtrls.h"

namespace {

std::unique_ptr<std::FILE, int (*)(std::FILE*)> LogFile(nullptr, std::fclose);
void Log(const std::string& Line) {
    if (!LogFile) return;
    std::fprintf(LogFile.get(), "%s\n", Line.c_str());
    std::fflush(LogFile.get());
}

// NAME LEFT TOP WIDTH HEIGHT, in screen coordinates.
void LogRect(const std::string& Name, const TControl& Control) {
    TPoint p = Control.ClientToScreen({0, 0});
    Log(Format("rect %s %d %d %d %d", Name, p.X, p.Y, Control.Width(), Control.Height()));
}

// The icons of a list as the sizes of their icon file images, which tell the fixtures apart.
std::string ListText(const TZolvaIconList& List) {
    std::string out;
    for (int i = 0; i < List.GetCount(); ++i) {
        const TIcon* icon = List.Get(i);
        out += (i ? " " : "") + std::to_string(icon ? icon->Image().size() : 0);
    }
    return out.empty() ? "(empty)" : out;
}

struct TLoggingDesigner : IDesigner {
    void Modified() override { Log("designer modified"); }
};

// A tray component with an About entry, as a derived component class may publish one.
class TAboutTray : public TLumivor {
    VCL_CLASS(TAboutTray)
public:
    using TLumivor::TLumivor;
};

const TClassInfo& TAboutTray::StaticClass() {
    static const TClassInfo info =
        TClassBuilder<TAboutTray>("TAboutTray", TLumivor::StaticClass())
            .Object("About", TZolvaAbout::StaticClass(), [](const TAboutTray&) -> TPersistent* { return nullptr; })
            .Build();
    return info;
}

// Waits, inside the modal loop, for the dialog of class T to be shown, then reports it once. The
// timer must live until the dialog has closed.
template <class T> std::unique_ptr<TTimer> WhenShown(void (*Report)(T&)) {
    auto timer = std::make_unique<TTimer>(nullptr);
    timer->SetInterval(100);
    TTimer* t = timer.get();
    timer->OnTimer = [t, Report](TObject*) {
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (auto* form = dynamic_cast<T*>(Screen->Forms(i)); form && form->Showing()) {
                t->SetEnabled(false);
                Report(*form);
                return;
            }
    };
    return timer;
}

// Logs "focus NAME" whenever the keyboard focus moves to another control of Form ("(none)" while
// it is elsewhere), so the test knows where Tab has put it. The timer is the form's and goes with it.
void WatchFocus(TCustomForm& Form) {
    auto* timer = new TTimer(&Form);
    timer->SetInterval(50);
    auto last = std::make_shared<std::string>();
    timer->OnTimer = [&Form, last](TObject*) {
        TWinControl* focused = Form.FocusedControl();
        const std::string name = focused ? focused->Name() : "(none)";
        if (name == *last) return;
        *last = name;
        Log("focus " + name);
    };
}

void ReportIconListDialog(TZolvaIconListDialog& Dialog) {
    Log("dialog " + Dialog.Caption());
    LogRect("dialog", Dialog);
    LogRect("bLoad", *Dialog.bLoad);
    LogRect("bOk", *Dialog.bOk);
    LogRect("bCancel", *Dialog.bCancel);
    LogRect("pHolder", *Dialog.pHolder);
    // Every key the strip hears is followed by where the selection and the strip are.
    TKeyEvent stripKeys = Dialog.pHolder->OnKeyDown;
    Dialog.pHolder->OnKeyDown = [&Dialog, stripKeys](TObject* Sender, WORD& Key) {
        stripKeys(Sender, Key);
        Log(Format("selected %d top %d", Dialog.SelectedIndex(), Dialog.TopIndex()));
    };
    WatchFocus(Dialog);
    for (int n = 0; n < TZolvaIconListDialog::SlotCount; ++n)
        LogRect(Format("iImage%d", n), *static_cast<TControl*>(Dialog.FindComponent(Format("iImage%d", n))));
    // Reported again whenever the working list changes, so the test knows when a load has landed.
    auto* list = Dialog.IconList();
    list->OnChange = [&Dialog, list](TObject* Sender) {
        Dialog.ListChanged(Sender);
        Log("working " + ListText(*list) + Format(" selected %d", Dialog.SelectedIndex()));
    };
    // The selection as it moves, so the test sees whether the strip scrolls by itself.
    auto* selection = new TTimer(&Dialog);  // goes with the dialog
    selection->SetInterval(50);
    selection->OnTimer = [&Dialog, last = -1](TObject*) mutable {
        if (Dialog.SelectedIndex() == last) return;
        last = Dialog.SelectedIndex();
        Log(Format("selected %d", last));
    };
    Log("shown icons");
}

void ReportAboutDialog(TZolvaAboutDialog& Dialog) {
    Log("about caption " + Dialog.Caption());
    Log("about name " + Dialog.lComponentName->Caption());
    Log("about version " + Dialog.lVersion->Caption());
    Log("about homepage " + Dialog.lComponentHomepage->Caption());
    Log("about maker " + Dialog.lZolvaHomepage->Caption());
    LogRect("about", Dialog);
    LogRect("bOK", *Dialog.bOK);
    // The colour the box fills its face with, RRGGBB: the test waits for it on screen before it
    // takes the picture that the closed box is compared with.
    const COLORREF face = ColorToRGB(Dialog.Color());
    Log(Format("about face %02X%02X%02X", GetRValue(face), GetGValue(face), GetBValue(face)));
    WatchFocus(Dialog);
    Log("shown about");
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--log") LogFile.reset(std::fopen(argv[i + 1], "wb"));
    try {
        TLinkedUnits units(LumivorUnitTable());
        Application->Initialize();
        LumivorReg::Register();  // what the designer does when it installs the package
        TLoggingDesigner designer;
        // The designer's own window, small in a corner: the editors come up over it and hand the
        // keyboard back to it when they close, as they do in a designer.
        std::unique_ptr<TForm> host(New<TForm>(nullptr));
        host->SetName("host");
        host->SetCaption("Designer");
        host->SetBounds(0, 0, 200, 60);
        host->Show();
        auto logForeground = [&host] {
            Log(std::string("foreground ") + (::GetForegroundWindow() == host->Handle() ? "host" : "elsewhere"));
        };

        TLumivor tray(nullptr);
        tray.SetName("Tray1");
        tray.SetActive(false);  // the editors are the subject here, not the tray
        auto icons = CreatePropertyEditor(&designer, {&tray}, *tray.ClassType().FindProp("Icons"));
        Log("icons editor " + std::string(icons->GetValue()));
        auto iconsShown = WhenShown<TZolvaIconListDialog>(ReportIconListDialog);
        icons->Edit();
        Log("icons " + ListText(*tray.Icons()));
        Log("icons value " + icons->GetValue());
        logForeground();

        TAboutTray about(nullptr);
        about.SetName("AboutTray1");
        about.SetActive(false);
        auto aboutEditor = CreatePropertyEditor(&designer, {&about}, *about.ClassType().FindProp("About"));
        Log("about value " + aboutEditor->GetValue());
        auto aboutShown = WhenShown<TZolvaAboutDialog>(ReportAboutDialog);
        aboutEditor->Edit();
        Log("about closed");
        logForeground();
    } catch (const std::exception& e) {
        Log(std::string("error ") + e.what());
        return 1;
    }
    Log("done");
    return 0;
}
