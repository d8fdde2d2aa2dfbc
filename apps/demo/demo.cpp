// The demo tray application: its main form, read from a form-file resource, holds a tray icon with
// a hint, animation frames and a context menu, buttons to try the component with, a line with its
// state and the events it received. With --log FILE it writes a line per event; with --form FILE
// it reads its main form from that form file (text or binary) instead of the resource; with --balloon it
// shows a balloon tip beside the icon at start (from a form file: its caption and the tray icon's
// hint after the "|"), and with --drawn too its balloons are the component's own drawn ones, as on a
// shell that cannot draw balloons; with --version4 the component asks the shell for its version-4
// callbacks (selections, the context menu at the shell's point). On a light taskbar the icon is a dark
// one, on a dark taskbar a light one, switched as the user switches (OnTaskbarThemeChange).
#include <windows.h>

#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/EventLog.h"
#include "package/LumivorPkg.h"
#include "tray/Lumivor.h"
#include "vcl/FormText.h"
#include "vcl/Reader.h"
#include "vcl/win/Application.h"
#include "vcl/win/Forms.h"
#include "vcl/win/Menus.h"
#include "vcl/Streams.h"
#include "vcl/win/ResourceStream.h"
#include "vcl/win/StdCtrls.h"
#include "vcl/win/WinApi.h"

namespace {

TEventLog Log;

const char* ButtonName(TMouseButton b) { return b == mbLeft ? "mbLeft" : b == mbRight ? "mbRight" : "mbMiddle"; }

std::string ShiftText(TShiftState s) {
    static const char* names[] = {"ssShift", "ssAlt", "ssCtrl", "ssLeft", "ssRight", "ssMiddle", "ssDouble"};
    std::string out = "[";
    for (int i = 0; i < 7; ++i)
        if (s.Contains(static_cast<TShiftStateItem>(i))) out += (out.size() > 1 ? "," : "") + std::string(names[i]);
    return out + "]";
}

// With --log, the places of the popup menu's items once it is on screen ("menuitem POSITION LEFT
// TOP RIGHT BOTTOM", screen coordinates), so that a test aims at them whatever fonts the machine has.
// The menu's own loop runs the timer; the menu window belongs to this thread.
BOOL CALLBACK FindShownMenu(HWND Wnd, LPARAM Found) {
    char cls[16] = "";
    GetClassNameA(Wnd, cls, sizeof cls);
    if (std::strcmp(cls, "#32768") != 0 || !IsWindowVisible(Wnd)) return TRUE;
    *reinterpret_cast<HWND*>(Found) = Wnd;
    return FALSE;
}

void CALLBACK LogMenuItems(HWND, UINT, UINT_PTR Timer, DWORD) {
    HWND menuWindow = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindShownMenu, reinterpret_cast<LPARAM>(&menuWindow));
    if (!menuWindow) return;  // not shown yet: the timer comes again
    KillTimer(nullptr, Timer);
    auto menu = reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
        RECT r{};
        if (GetMenuItemRect(nullptr, menu, static_cast<UINT>(i), &r))
            Log.Line(Format("menuitem %d %d %d %d %d", i, int(r.left), int(r.top), int(r.right), int(r.bottom)));
        char text[256] = "";
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        Log.Line(Format("menutext %d %s", i, text));
    }
}

// The form as a designer saved it: converted to the binary form in memory, then read.
void ReadFormFile(const std::string& FileName, TComponent* Root) {
    try {
        TFileStream file(FileName, fmOpenRead);
        TMemoryStream binary;
        TFormLines lines;
        FormFileToBinary(file, binary, &lines);
        binary.SetPosition(0);
        ReadComponentFromStream(binary, Root, &lines);
    } catch (const Exception&) {
        RaiseInFormFile(FileName);
    }
}

} // namespace

class TMainForm : public TForm {
    VCL_CLASS(TMainForm)
public:
    using TForm::TForm;
    TLumivor* Tray1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TLabel* lState = nullptr;
    TButton* bStartAnimation = nullptr;
    TButton* bStopAnimation = nullptr;
    TButton* bHideApplication = nullptr;
    TButton* bInfoBalloon = nullptr;
    TButton* bWarningBalloon = nullptr;
    TButton* bErrorBalloon = nullptr;
    TButton* bOwnIconBalloon = nullptr;
    TButton* bHideBalloon = nullptr;
    TLabel* lEventsTitle = nullptr;
    TLabel* lEvents = nullptr;

    void Loaded() override {
        TForm::Loaded();
        ShowState();
    }

    // An event: into the log file and onto the form, newest last.
    void Note(const std::string& Text) {
        Log.Line(Text);
        FEvents.push_back(Text);
        if (FEvents.size() > MaxEventsShown) FEvents.pop_front();
        std::string shown;
        for (const std::string& e : FEvents) shown += (shown.empty() ? "" : "\r\n") + e;
        if (lEvents) lEvents->SetCaption(shown);
    }
    void ShowState() {
        if (!lState || !Tray1) return;
        lState->SetCaption(Format("Icon %s, animation %s, application %s", Tray1->Active() ? "in the tray" : "hidden",
                                  Tray1->GetAnimated() ? "running" : "stopped", FHidden ? "hidden" : "shown"));
    }

    void MouseEvent(const char* Name, TMouseButton Button, TShiftState Shift, int X, int Y) {
        Note(Format("%s %s %s %d,%d", Name, ButtonName(Button), ShiftText(Shift), X, Y));
    }
    void Tray1Click(TObject*, TMouseButton B, TShiftState S, int X, int Y) { MouseEvent("OnClick", B, S, X, Y); }
    void Tray1MouseDown(TObject*, TMouseButton B, TShiftState S, int X, int Y) { MouseEvent("OnMouseDown", B, S, X, Y); }
    void Tray1MouseUp(TObject*, TMouseButton B, TShiftState S, int X, int Y) { MouseEvent("OnMouseUp", B, S, X, Y); }
    void Tray1DblClick(TObject*) { Note("OnDblClick"); }
    void Tray1BalloonShow(TObject*) { Note("OnBalloonShow"); }
    void Tray1BalloonClick(TObject*) { Note("OnBalloonClick"); }
    void Tray1BalloonClose(TObject*, TBalloonCloseReason Reason) {
        static const char* names[] = {"timed out", "closed by the user", "replaced", "hidden", "icon removed"};
        Note(std::string("OnBalloonClose ") + names[static_cast<int>(Reason)]);
    }

    void Show1Click(TObject*) { Note("menu Show"); ShowApplication(); }
    void StartAnimation1Click(TObject*) { Note("menu Start animation"); Animate(true); }
    void StopAnimation1Click(TObject*) { Note("menu Stop animation"); Animate(false); }
    void HideApplication1Click(TObject*) { Note("menu Hide application"); HideApplication(); }
    void ShowApplication1Click(TObject*) { Note("menu Show application"); ShowApplication(); }
    void Exit1Click(TObject*) { Note("menu Exit"); Application->Terminate(); }

    void bStartAnimationClick(TObject*) { Note("button Start animation"); Animate(true); }
    void bStopAnimationClick(TObject*) { Note("button Stop animation"); Animate(false); }
    void bHideApplicationClick(TObject*) { Note("button Hide application"); HideApplication(); }
    void bInfoBalloonClick(TObject*) {
        Note("button Info balloon");
        Tray1->ShowBalloon("The icon can tell the user something without a window.", "Information", bhfInfo,
                           BalloonSeconds);
    }
    void bWarningBalloonClick(TObject*) {
        Note("button Warning balloon");
        Tray1->ShowBalloon("Something needs the user's attention.", "Warning", bhfWarning, BalloonSeconds);
    }
    void bErrorBalloonClick(TObject*) {
        Note("button Error balloon");
        Tray1->ShowBalloon("Something went wrong.", "Error", bhfError, BalloonSeconds);
    }
    // The first animation frame (red) as the balloon's icon, so that it differs from the tray's.
    void bOwnIconBalloonClick(TObject*) {
        Note("button Own icon balloon");
        TZolvaIconList* frames = Tray1->Icons();
        const TIcon* icon = frames && frames->GetCount() > 0 ? frames->Get(0) : Tray1->Icon();
        Tray1->ShowBalloon("A balloon with an icon of its own.", "Own icon", bhfUser, BalloonSeconds, {}, icon);
    }
    void bHideBalloonClick(TObject*) {
        Note("button Hide balloon");
        Tray1->HideBalloon();
    }

private:
    static constexpr std::size_t MaxEventsShown = 7;
    static constexpr std::int32_t BalloonSeconds = 10;
    void Animate(bool On) {
        Tray1->SetAnimated(On);
        ShowState();
    }
    void HideApplication() {
        Tray1->HideApplication();
        FHidden = true;
        ShowState();
    }
    void ShowApplication() {
        Tray1->ShowApplication();
        FHidden = false;
        ShowState();
    }
    std::deque<std::string> FEvents;
    bool FHidden = false;
};

const TClassInfo& TMainForm::StaticClass() {
    using C = TMainForm;
    static const TClassInfo info =
        TClassBuilder<C>("TMainForm", TForm::StaticClass())
            .Creatable()
            .Field<TLumivor, &C::Tray1>("Tray1")
            .Field<TPopupMenu, &C::PopupMenu1>("PopupMenu1")
            .Field<TLabel, &C::lState>("lState")
            .Field<TButton, &C::bStartAnimation>("bStartAnimation")
            .Field<TButton, &C::bStopAnimation>("bStopAnimation")
            .Field<TButton, &C::bHideApplication>("bHideApplication")
            .Field<TButton, &C::bInfoBalloon>("bInfoBalloon")
            .Field<TButton, &C::bWarningBalloon>("bWarningBalloon")
            .Field<TButton, &C::bErrorBalloon>("bErrorBalloon")
            .Field<TButton, &C::bOwnIconBalloon>("bOwnIconBalloon")
            .Field<TButton, &C::bHideBalloon>("bHideBalloon")
            .Field<TLabel, &C::lEventsTitle>("lEventsTitle")
            .Field<TLabel, &C::lEvents>("lEvents")
            .Handler<TMouseEvent, &C::Tray1Click>("Tray1Click")
            .Handler<TMouseEvent, &C::Tray1MouseDown>("Tray1MouseDown")
            .Handler<TMouseEvent, &C::Tray1MouseUp>("Tray1MouseUp")
            .Handler<TNotifyEvent, &C::Tray1DblClick>("Tray1DblClick")
            .Handler<TNotifyEvent, &C::Tray1BalloonShow>("Tray1BalloonShow")
            .Handler<TNotifyEvent, &C::Tray1BalloonClick>("Tray1BalloonClick")
            .Handler<TBalloonCloseEvent, &C::Tray1BalloonClose>("Tray1BalloonClose")
            .Handler<TNotifyEvent, &C::Show1Click>("Show1Click")
            .Handler<TNotifyEvent, &C::StartAnimation1Click>("StartAnimation1Click")
            .Handler<TNotifyEvent, &C::StopAnimation1Click>("StopAnimation1Click")
            .Handler<TNotifyEvent, &C::HideApplication1Click>("HideApplication1Click")
            .Handler<TNotifyEvent, &C::ShowApplication1Click>("ShowApplication1Click")
            .Handler<TNotifyEvent, &C::Exit1Click>("Exit1Click")
            .Handler<TNotifyEvent, &C::bStartAnimationClick>("bStartAnimationClick")
            .Handler<TNotifyEvent, &C::bStopAnimationClick>("bStopAnimationClick")
            .Handler<TNotifyEvent, &C::bHideApplicationClick>("bHideApplicationClick")
            .Handler<TNotifyEvent, &C::bInfoBalloonClick>("bInfoBalloonClick")
            .Handler<TNotifyEvent, &C::bWarningBalloonClick>("bWarningBalloonClick")
            .Handler<TNotifyEvent, &C::bErrorBalloonClick>("bErrorBalloonClick")
            .Handler<TNotifyEvent, &C::bOwnIconBalloonClick>("bOwnIconBalloonClick")
            .Handler<TNotifyEvent, &C::bHideBalloonClick>("bHideBalloonClick")
            .Build();
    return info;
}

// An icon of one colour (0xAARRGGBB), 16 x 16 pixels at 32 bits, made as an icon file's bytes.
std::unique_ptr<TIcon> PlainIcon(std::uint32_t Argb) {
    constexpr std::uint32_t Side = 16, Pixels = Side * Side * 4, Mask = Side * 4, ImageSize = 40 + Pixels + Mask;
    std::vector<std::uint8_t> b;
    auto put = [&b](std::uint32_t Value, int Bytes) {
        for (int i = 0; i < Bytes; ++i) b.push_back(static_cast<std::uint8_t>(Value >> (8 * i)));
    };
    put(0, 2), put(1, 2), put(1, 2);                                        // the directory: one icon
    put(Side, 1), put(Side, 1), put(0, 2), put(1, 2), put(32, 2), put(ImageSize, 4), put(22, 4);
    put(40, 4), put(Side, 4), put(Side * 2, 4), put(1, 2), put(32, 2);    // BITMAPINFOHEADER
    for (int i = 0; i < 5; ++i) put(i == 1 ? Pixels + Mask : 0, 4);
    put(0, 4);
    for (std::uint32_t i = 0; i < Side * Side; ++i) put(Argb, 4);
    b.insert(b.end(), Mask, 0);                                             // the mask: all opaque
    TReadOnlyMemoryStream stream(b.data(), static_cast<std::int64_t>(b.size()));
    auto icon = std::make_unique<TIcon>();
    icon->LoadFromStream(stream);
    return icon;
}

// The icon that shows on the taskbar's theme: dark on a light taskbar, light on a dark one, the
// form's own where the theme is not known.
void ShowThemeIcon(TLumivor& Tray, const TIcon& FormIcon) {
    const TTaskbarTheme theme = Tray.TaskbarTheme();
    Log.Line(theme == ttLight ? "taskbar light" : theme == ttDark ? "taskbar dark" : "taskbar theme unknown");
    if (theme == ttUnknown) Tray.SetIcon(&FormIcon);
    else Tray.SetIcon(PlainIcon(theme == ttLight ? 0xFF202060 : 0xFFFFE080).get());
}

constexpr const char* BalloonTitle = "Lumivor demo";
constexpr const char* BalloonText = "The tray icon has something to say";

int main(int argc, char** argv) {
    std::string formFile;
    bool balloon = false, drawn = false, version4 = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--log" && i + 1 < argc) Log.Open(argv[++i]);
        else if (arg == "--form" && i + 1 < argc) formFile = argv[++i];
        else if (arg == "--balloon") balloon = true;
        else if (arg == "--drawn") drawn = true;
        else if (arg == "--version4") version4 = true;
    }
    // An old shell library (one without a version the component can read) has no balloons of its own.
    std::optional<win::TScopedCall<DWORD(LPCSTR, LPDWORD)>> oldShell;
    if (drawn) oldShell.emplace(win::Calls().GetFileVersionInfoSizeA, [](LPCSTR, LPDWORD) -> DWORD { return 0; });
    try {
        TLinkedUnits units(LumivorUnitTable());  // the package's units are linked in, not loaded
        Application->Initialize();
        Application->SetTitle("Lumivor demo");
        TMainForm* form = Application->CreateForm<TMainForm>();
        if (formFile.empty()) ReadComponentRes("TMAINFORM", form);
        else ReadFormFile(formFile, form);
        // A form file from elsewhere may hold no menu or tray icon.
        if (form->PopupMenu1) form->PopupMenu1->OnPopup = [](TObject*) { SetTimer(nullptr, 0, 20, LogMenuItems); };
        if (form->Tray1 && version4) {
            form->Tray1->SetNotifyVersion4(true);
            Log.Line(form->Tray1->ShellVersion4() ? "version 4" : "version 4 refused");
        }
        if (TLumivor* tray = form->Tray1) {
            auto formIcon = std::make_shared<TIcon>();
            formIcon->Assign(tray->Icon());
            tray->OnTaskbarThemeChange = [tray, formIcon](TObject*) { ShowThemeIcon(*tray, *formIcon); };
            if (tray->TaskbarTheme() != ttUnknown) ShowThemeIcon(*tray, *formIcon);
        }
        if (form->Tray1)
            Log.Line(Format("tray window %08X", unsigned(reinterpret_cast<UINT_PTR>(form->Tray1->WindowHandle()))));
        if (form->Tray1)
            Log.Line(form->Tray1->IconAdded() ? std::string("icon added")
                                              : "icon not added: " + form->Tray1->LastShellError());
        Log.Line("started");
        if (balloon && form->Tray1) {
            // A form of one's own says what its balloon says: the form's caption as the title,
            // the part of the icon's hint after its "|" as the text.
            std::string title = BalloonTitle, text = BalloonText, hint = form->Tray1->Hint();
            if (!formFile.empty() && hint.find('|') != std::string::npos) {
                title = form->Caption();
                text = hint.substr(hint.find('|') + 1);
            }
            form->Tray1->ShowBalloon(text, title, bhfWarning, 30);
            Log.Line(drawn ? "balloon drawn" : "balloon native");
        }
        Application->Run();
    } catch (const std::exception& e) {
        Log.Line(std::string("error ") + e.what());
        MessageBoxA(nullptr, e.what(), "Lumivor demo", MB_ICONERROR);
        return 1;
    }
    return 0;
}
