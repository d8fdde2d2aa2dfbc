// What the editor tests share: icon fixtures, and driving a dialog's controls with the mouse
// messages Windows would send them.
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "iconlist/ZolvaIconList.h"
#include "tests/vclwin/Pump.h"
#include "vcl/IconGraphic.h"
#include "vcl/win/Controls.h"
#include "vcl/win/WinApi.h"

inline std::string IconPath(const std::string& Name) { return std::string(LUMIVOR_TEST_DATA) + "/icons/" + Name; }

// Ten fixtures whose file images differ in size, so a list reads back as the sizes in order.
inline const std::vector<std::string>& IconFiles() {
    static const std::vector<std::string> files = {
        "icon16_1bpp.ico", "icon16_4bpp.ico", "icon16_8bpp.ico", "icon16_24bpp.ico", "icon16_32bpp.ico",
        "icon32_1bpp.ico", "icon32_4bpp.ico", "icon32_8bpp.ico", "icon32_24bpp.ico", "icon32_32bpp.ico"};
    return files;
}
inline std::unique_ptr<TIcon> LoadIcon(const std::string& Name) {
    auto icon = std::make_unique<TIcon>();
    icon->LoadFromFile(IconPath(Name));
    return icon;
}
inline int IconSize(int Fixture) { return static_cast<int>(LoadIcon(IconFiles()[Fixture])->Image().size()); }
// A list of the first Count fixtures.
inline void FillList(TZolvaIconList& List, int Count) {
    for (int i = 0; i < Count; ++i) List.Add(LoadIcon(IconFiles()[i]).get());
}
// The list as fixture numbers (-1 for an icon that is none of them).
inline std::vector<int> Fixtures(const TZolvaIconList& List) {
    std::vector<int> out;
    for (int i = 0; i < List.GetCount(); ++i) {
        int found = -1;
        for (int f = 0; f < static_cast<int>(IconFiles().size()); ++f)
            if (List.Get(i) && static_cast<int>(List.Get(i)->Image().size()) == IconSize(f)) found = f;
        out.push_back(found);
    }
    return out;
}

// While one lives, the real pointer's messages are dropped from this thread's queue. Windows
// reports a move from where the pointer stands whenever a window comes or goes under it, or late
// after the pointer was placed; one handled while a test waits for a timer would move the test's
// own drag to the pointer's place.
class TRealMouseMuted {
public:
    TRealMouseMuted() : FHook(::SetWindowsHookExA(WH_MOUSE, Drop, nullptr, ::GetCurrentThreadId())) {}
    ~TRealMouseMuted() {
        if (FHook) ::UnhookWindowsHookEx(FHook);
    }
    TRealMouseMuted(const TRealMouseMuted&) = delete;
    TRealMouseMuted& operator=(const TRealMouseMuted&) = delete;

private:
    static LRESULT CALLBACK Drop(int Code, WPARAM W, LPARAM L) {
        return Code == HC_ACTION ? 1 : ::CallNextHookEx(nullptr, Code, W, L);
    }
    HHOOK FHook;
};

// The real mouse as a control's window hears it: presses, moves and releases at points of a control,
// with the cursor where the message says (BeginDrag asks for it). Only these reach the windows.
class TMouse {
public:
    TMouse() : FCursor(win::Calls().GetCursorPos, [this](LPPOINT p) { *p = FAt; return TRUE; }) {}

    void Press(TControl& Control, int X, int Y) { Send(Control, X, Y, WM_LBUTTONDOWN, MK_LBUTTON); }
    void PressRight(TControl& Control, int X, int Y) { Send(Control, X, Y, WM_RBUTTONDOWN, MK_RBUTTON); }
    // Moves and releases go to the window that holds the mouse capture, as Windows sends them.
    void Move(TControl& Control, int X, int Y) { SendCaptured(Control, X, Y, WM_MOUSEMOVE, MK_LBUTTON); }
    void Release(TControl& Control, int X, int Y) { SendCaptured(Control, X, Y, WM_LBUTTONUP, 0); }
    void Click(TControl& Control, int X, int Y) {
        Press(Control, X, Y);
        Release(Control, X, Y);
    }

private:
    static HWND WindowOf(TControl& Control, POINT& P) {
        TControl* c = &Control;
        while (!dynamic_cast<TWinControl*>(c)) {
            P.x += c->Left();
            P.y += c->Top();
            c = c->Parent();
        }
        return static_cast<TWinControl*>(c)->Handle();
    }
    void Send(TControl& Control, int X, int Y, UINT Msg, WPARAM Keys) {
        POINT p{X, Y};
        HWND wnd = WindowOf(Control, p);
        FAt = p;
        ::ClientToScreen(wnd, &FAt);
        ::SendMessageA(wnd, Msg, Keys, MAKELPARAM(p.x, p.y));
    }
    void SendCaptured(TControl& Control, int X, int Y, UINT Msg, WPARAM Keys) {
        POINT p{X, Y};
        HWND wnd = WindowOf(Control, p);
        FAt = p;
        ::ClientToScreen(wnd, &FAt);
        HWND target = ::GetCapture() ? ::GetCapture() : wnd;
        POINT local = FAt;
        ::ScreenToClient(target, &local);
        ::SendMessageA(target, Msg, Keys, MAKELPARAM(local.x, local.y));
    }
    POINT FAt{};
    win::TScopedCall<BOOL(LPPOINT)> FCursor;
    TRealMouseMuted FMuted;
};
