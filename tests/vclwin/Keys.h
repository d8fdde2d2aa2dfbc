// Keys as the keyboard hands them to the window with the focus: posted, so they pass through the
// application's message loop and TranslateMessage as typed keys do.
#pragma once
#include <windows.h>

#include "Pump.h"

// A key pressed and released; a letter key ('L') also types its small letter.
inline void PressKey(WORD Vk) {
    HWND focus = ::GetFocus();
    ::PostMessageA(focus, WM_KEYDOWN, Vk, 1);
    ::PostMessageA(focus, WM_KEYUP, Vk, 0xC0000001);
    Application->ProcessMessages();
}

// Alt held with a letter key: the system key, which TranslateMessage turns into WM_SYSCHAR.
inline void PressAltKey(WORD Vk) {
    HWND focus = ::GetFocus();
    constexpr LPARAM altDown = 1 << 29;
    ::PostMessageA(focus, WM_SYSKEYDOWN, Vk, 1 | altDown);
    ::PostMessageA(focus, WM_SYSKEYUP, Vk, 0xC0000001 | altDown);
    Application->ProcessMessages();
}

// A character as it arrives (a capital letter needs Shift, which posted keys do not carry).
inline void TypeChar(char C) {
    ::PostMessageA(::GetFocus(), WM_CHAR, static_cast<unsigned char>(C), 1);
    Application->ProcessMessages();
}
