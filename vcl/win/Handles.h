// The owners of Windows handles, all of them: one owner per kind of handle, move-only, copying
// deleted. A kind is a handle type with the call that gives it back (a region is deleted, a window
// DC is released to its window, an allocated window is deallocated).
// The closers call Windows directly, so an owner may go while statics are destroyed, with two
// exceptions that go through the call table so that a test can count them: regions (every region
// of the drawn balloon is accounted for) and modules (a resource module is freed with its package).
// The DC owners give their DC back through the table too (ReleaseDC, EndPaint).
#pragma once
#include <windows.h>

#include <utility>

#include "vcl/win/WinApi.h"

void DeallocateHWnd(HWND Wnd);  // MessageWindow.h: destroys a window made by AllocateHWnd

namespace win {

/// Owns one handle of type H and gives it back with Close when it goes or is reset; Invalid is the
/// value that owns nothing.
template <class H, auto Close, H Invalid = H{}> class unique_handle {
public:
    unique_handle() = default;
    explicit unique_handle(H h) : FHandle(h) {}  ///< takes h over
    unique_handle(const unique_handle&) = delete;
    unique_handle& operator=(const unique_handle&) = delete;
    unique_handle(unique_handle&& o) noexcept : FHandle(o.release()) {}
    unique_handle& operator=(unique_handle&& o) noexcept {
        reset(o.release());
        return *this;
    }
    ~unique_handle() { reset(); }

    H get() const { return FHandle; }  ///< the handle, still owned
    explicit operator bool() const { return FHandle != Invalid; }
    H release() { return std::exchange(FHandle, Invalid); }  ///< the handle, no longer owned
    void reset(H h = Invalid) {  ///< gives the old handle back and owns h
        H old = std::exchange(FHandle, h);
        if (old != Invalid) Close(old);
    }

private:
    H FHandle = Invalid;
};

inline void CloseWindowHandle(HWND h) { ::DestroyWindow(h); }
inline void CloseAllocatedWindow(HWND h) { ::DeallocateHWnd(h); }
void CloseClassWindow(HWND h);  // TWindowClass::Destroy (WindowClass.cpp): unbinds, then destroys
inline void CloseIconHandle(HICON h) { ::DestroyIcon(h); }
inline void CloseCursorHandle(HCURSOR h) { ::DestroyCursor(h); }
inline void CloseGdiHandle(HGDIOBJ h) { ::DeleteObject(h); }
inline void CloseRegionHandle(HRGN h) { win::DeleteObject(h); }
inline void CloseMenuHandle(HMENU h) { ::DestroyMenu(h); }
inline void CloseKernelHandle(HANDLE h) { ::CloseHandle(h); }
inline void CloseGlobalHandle(HGLOBAL h) { ::GlobalFree(h); }
inline void CloseLibraryHandle(HMODULE h) { win::FreeLibrary(h); }
inline void CloseDCHandle(HDC h) { ::DeleteDC(h); }

using unique_hwnd = unique_handle<HWND, CloseWindowHandle>;  ///< a window made by CreateWindowEx
using unique_allocated_hwnd = unique_handle<HWND, CloseAllocatedWindow>;  ///< a window made by AllocateHWnd
using unique_class_hwnd = unique_handle<HWND, CloseClassWindow>;  ///< a window made by a TWindowClass
using unique_hicon = unique_handle<HICON, CloseIconHandle>;
using unique_hcursor = unique_handle<HCURSOR, CloseCursorHandle>;  ///< a cursor made by CreateCursor
using unique_hgdiobj = unique_handle<HGDIOBJ, CloseGdiHandle>;  ///< a pen, brush, font or bitmap
using unique_hrgn = unique_handle<HRGN, CloseRegionHandle>;
using unique_hmenu = unique_handle<HMENU, CloseMenuHandle>;
using unique_kernel_handle = unique_handle<HANDLE, CloseKernelHandle>;  ///< a thread, event or file
using unique_hglobal = unique_handle<HGLOBAL, CloseGlobalHandle>;  ///< a GlobalAlloc block
using unique_hmodule = unique_handle<HMODULE, CloseLibraryHandle>;  ///< a LoadLibrary reference
using unique_hdc = unique_handle<HDC, CloseDCHandle>;  ///< a DC made by CreateCompatibleDC; not GetDC's

/// Restores the object that was selected into a DC before this one.
class TSelectGuard {
public:
    TSelectGuard(HDC dc, HGDIOBJ obj) : FDC(dc), FOld(::SelectObject(dc, obj)) {}  ///< selects obj
    TSelectGuard(const TSelectGuard&) = delete;
    TSelectGuard& operator=(const TSelectGuard&) = delete;
    ~TSelectGuard() {
        if (FOld) ::SelectObject(FDC, FOld);
    }

private:
    HDC FDC;
    HGDIOBJ FOld;
};

/// A DC fetched from a window (GetDC, GetWindowDC, GetDCEx), given back to that window when the
/// owner goes.
class unique_hdc_window {
public:
    unique_hdc_window() = default;
    static unique_hdc_window Client(HWND Wnd) { return unique_hdc_window(Wnd, win::GetDC(Wnd)); }  ///< GetDC
    static unique_hdc_window Whole(HWND Wnd) { return unique_hdc_window(Wnd, ::GetWindowDC(Wnd)); }  ///< frame too
    /// The client area with the child windows in it not clipped away: to draw over them.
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
    void reset() {  ///< gives the DC back now
        if (FDC) win::ReleaseDC(FWnd, FDC);
        FWnd = nullptr;
        FDC = nullptr;
    }

private:
    unique_hdc_window(HWND Wnd, HDC DC) : FWnd(Wnd), FDC(DC) {}
    HWND FWnd = nullptr;
    HDC FDC = nullptr;
};

/// The paint of a window from BeginPaint to EndPaint. It stays where it was made: EndPaint wants
/// the very record BeginPaint filled.
class unique_hdc_paint {
public:
    explicit unique_hdc_paint(HWND Wnd) : FWnd(Wnd), FDC(win::BeginPaint(Wnd, &FPaint)) {}  ///< BeginPaint
    unique_hdc_paint(const unique_hdc_paint&) = delete;
    unique_hdc_paint& operator=(const unique_hdc_paint&) = delete;
    ~unique_hdc_paint() { win::EndPaint(FWnd, &FPaint); }

    HDC get() const { return FDC; }
    const PAINTSTRUCT& Paint() const { return FPaint; }  ///< the record BeginPaint filled

private:
    HWND FWnd;
    PAINTSTRUCT FPaint{};
    HDC FDC;
};

} // namespace win
