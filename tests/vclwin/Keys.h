// Keys as the keyboard hands them to the window with the focus: posted, so they pass through the
// application's message loop and TranslateMessage as typed keys do.
#pragma once
#include <windows.h>

#include "Pump.h"
#include "vcl/win/Controls.h"

// Gives Control the keyboard as a user's click would. Its window is brought to the front first:
// keys go nowhere while none of the program's windows is active, and a window shown a moment ago
// can still lose the activation to the X server's late focus news of an earlier one, so the focus
// has to stay put for a while before the keys start.
inline bool FocusOn(TWinControl& Control) {
    const HWND top = ::GetAncestor(Control.Handle(), GA_ROOT);
    auto focused = [&] {
        if (::GetForegroundWindow() != top) ::SetForegroundWindow(top);
        if (::GetFocus() != Control.Handle()) ::SetFocus(Control.Handle());
        return ::GetFocus() == Control.Handle();
    };
    if (!PumpUntil(focused, 5000)) return false;
    PumpUntil([] { return false; }, 100);
    return PumpUntil(focused, 5000);
}

// The window a typed key goes to: the one with the focus. Under load the X server's late focus news
// of a window gone can leave the program with no active window at all; a user's keys would then
// go to the window they last typed into, so that window is brought back first.
inline HWND KeyTarget() {
    static HWND last = nullptr;
    if (!::GetFocus() && last && ::IsWindowVisible(last) && ::IsWindowEnabled(last)) {
        const HWND top = ::GetAncestor(last, GA_ROOT);
        PumpUntil([&] {
            ::SetForegroundWindow(top);
            ::SetFocus(last);
            return ::GetFocus() != nullptr;
        }, 2000);
    }
    if (HWND focus = ::GetFocus()) last = focus;
    return ::GetFocus();
}

// A key pressed and released; a letter key ('L') also types its small letter.
inline void PressKey(WORD Vk) {
    HWND focus = KeyTarget();
    ::PostMessageA(focus, WM_KEYDOWN, Vk, 1);
    ::PostMessageA(focus, WM_KEYUP, Vk, 0xC0000001);
    Application->ProcessMessages();
}

// Alt held with a letter key: the system key, which TranslateMessage turns into WM_SYSCHAR.
inline void PressAltKey(WORD Vk) {
    HWND focus = KeyTarget();
    constexpr LPARAM altDown = 1 << 29;
    ::PostMessageA(focus, WM_SYSKEYDOWN, Vk, 1 | altDown);
    ::PostMessageA(focus, WM_SYSKEYUP, Vk, 0xC0000001 | altDown);
    Application->ProcessMessages();
}

// A character as it arrives (a capital letter needs Shift, which posted keys do not carry).
inline void TypeChar(char C) {
    ::PostMessageA(KeyTarget(), WM_CHAR, static_cast<unsigned char>(C), 1);
    Application->ProcessMessages();
}
