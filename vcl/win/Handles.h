// Move-only owners of Windows handles, one alias per handle type; copying is deleted.
#pragma once
#include <windows.h>

#include <utility>

namespace win {

template <class H, auto Close, H Invalid = H{}> class unique_handle {
public:
    unique_handle() = default;
    explicit unique_handle(H h) : FHandle(h) {}
    unique_handle(const unique_handle&) = delete;
    unique_handle& operator=(const unique_handle&) = delete;
    unique_handle(unique_handle&& o) noexcept : FHandle(o.release()) {}
    unique_handle& operator=(unique_handle&& o) noexcept {
        reset(o.release());
        return *this;
    }
    ~unique_handle() { reset(); }

    H get() const { return FHandle; }
    explicit operator bool() const { return FHandle != Invalid; }
    H release() { return std::exchange(FHandle, Invalid); }
    void reset(H h = Invalid) {
        H old = std::exchange(FHandle, h);
        if (old != Invalid) Close(old);
    }

private:
    H FHandle = Invalid;
};

inline void CloseWindowHandle(HWND h) { ::DestroyWindow(h); }
inline void CloseIconHandle(HICON h) { ::DestroyIcon(h); }
inline void CloseGdiHandle(HGDIOBJ h) { ::DeleteObject(h); }
inline void CloseRegionHandle(HRGN h) { ::DeleteObject(h); }
inline void CloseMenuHandle(HMENU h) { ::DestroyMenu(h); }
inline void CloseKernelHandle(HANDLE h) { ::CloseHandle(h); }
inline void CloseLibraryHandle(HMODULE h) { ::FreeLibrary(h); }
inline void CloseDCHandle(HDC h) { ::DeleteDC(h); }

using unique_hwnd = unique_handle<HWND, CloseWindowHandle>;
using unique_hicon = unique_handle<HICON, CloseIconHandle>;
using unique_hgdiobj = unique_handle<HGDIOBJ, CloseGdiHandle>;
using unique_hrgn = unique_handle<HRGN, CloseRegionHandle>;
using unique_hmenu = unique_handle<HMENU, CloseMenuHandle>;
using unique_kernel_handle = unique_handle<HANDLE, CloseKernelHandle>;
using unique_hmodule = unique_handle<HMODULE, CloseLibraryHandle>;
using unique_hdc = unique_handle<HDC, CloseDCHandle>;  // a DC made by CreateCompatibleDC; not GetDC's

// Restores the object that was selected into a DC before this one.
class TSelectGuard {
public:
    TSelectGuard(HDC dc, HGDIOBJ obj) : FDC(dc), FOld(::SelectObject(dc, obj)) {}
    TSelectGuard(const TSelectGuard&) = delete;
    TSelectGuard& operator=(const TSelectGuard&) = delete;
    ~TSelectGuard() {
        if (FOld) ::SelectObject(FDC, FOld);
    }

private:
    HDC FDC;
    HGDIOBJ FOld;
};

} // namespace win
