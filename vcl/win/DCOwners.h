// Owners of the DCs that are given back to their window rather than deleted: a window's DC
// (GetDC or GetWindowDC, returned with ReleaseDC) and the DC of a paint (BeginPaint, EndPaint).
#pragma once
#include <windows.h>

#include <utility>

#include "vcl/win/WinApi.h"

namespace win {

// A DC fetched from a window, given back to that window when the owner goes.
class unique_hdc_window {
public:
    unique_hdc_window() = default;
    static unique_hdc_window Client(HWND Wnd) { return unique_hdc_window(Wnd, win::GetDC(Wnd)); }
    static unique_hdc_window Whole(HWND Wnd) { return unique_hdc_window(Wnd, ::GetWindowDC(Wnd)); }  // frame too
    // The client area with the child windows in it not clipped away: to draw over them.
    static unique_hdc_window OverChildren(HWND Wnd) {
        return unique_hdc_window(Wnd, ::GetDCEx(Wnd, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS));
    }
    unique_hdc_window(const unique_hdc_window&) = delete;
    unique_hdc_window& operator=(const unique_hdc_window&) = delete;
    unique_hdc_window(unique_hdc_window&& o) noexcept
        : FWnd(std::exchange(o.FWnd, nullptr)), FDC(std::exchange(o.FDC, nullptr)) {}
    unique_hdc_window& operator=(unique_hdc_window&& o) noexcept {
        if (this != &o) {
            reset();
            FWnd = std::exchange(o.FWnd, nullptr);
            FDC = std::exchange(o.FDC, nullptr);
        }
        return *this;
    }
    ~unique_hdc_window() { reset(); }

    HDC get() const { return FDC; }
    explicit operator bool() const { return FDC != nullptr; }
    void reset() {
        if (FDC) win::ReleaseDC(FWnd, FDC);
        FWnd = nullptr;
        FDC = nullptr;
    }

private:
    unique_hdc_window(HWND Wnd, HDC DC) : FWnd(Wnd), FDC(DC) {}
    HWND FWnd = nullptr;
    HDC FDC = nullptr;
};

// The paint of a window from BeginPaint to EndPaint. It stays where it was made: EndPaint wants
// the very record BeginPaint filled.
class unique_hdc_paint {
public:
    explicit unique_hdc_paint(HWND Wnd) : FWnd(Wnd), FDC(win::BeginPaint(Wnd, &FPaint)) {}
    unique_hdc_paint(const unique_hdc_paint&) = delete;
    unique_hdc_paint& operator=(const unique_hdc_paint&) = delete;
    ~unique_hdc_paint() { win::EndPaint(FWnd, &FPaint); }

    HDC get() const { return FDC; }
    const PAINTSTRUCT& Paint() const { return FPaint; }

private:
    HWND FWnd;
    PAINTSTRUCT FPaint{};
    HDC FDC;
};

} // namespace win
