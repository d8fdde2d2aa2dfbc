// What the control tests share: reading a text form into a root, and reading back what a window
// shows (its pixels) once it has painted.
#pragma once
#include <windows.h>

#include <string>

#include "Pump.h"
#include "vcl/FormText.h"
#include "vcl/Reader.h"
#include "vcl/Streams.h"

inline void ReadTextForm(const std::string& Text, TComponent* Root) {
    TReadOnlyMemoryStream text(Text.data(), static_cast<std::int64_t>(Text.size()));
    TMemoryStream binary;
    ObjectTextToBinary(text, binary);
    binary.SetPosition(0);
    ReadComponentFromStream(binary, Root);
}

// The colour of a pixel of a window's client area after everything pending has painted.
inline COLORREF WindowPixel(HWND Wnd, int X, int Y) {
    ::UpdateWindow(Wnd);
    Application->ProcessMessages();
    HDC dc = ::GetDC(Wnd);
    COLORREF c = ::GetPixel(dc, X, Y);
    ::ReleaseDC(Wnd, dc);
    return c;
}

// A 24-bit memory bitmap selected into a DC of its own, filled with one colour.
class TMemoryCanvasDC {
public:
    TMemoryCanvasDC(int Width, int Height, COLORREF Fill) : FDC(::CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = Width;
        info.bmiHeader.biHeight = Height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        void* bits = nullptr;
        FBitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        FOld = ::SelectObject(FDC, FBitmap);
        HBRUSH brush = ::CreateSolidBrush(Fill);
        RECT r{0, 0, Width, Height};
        ::FillRect(FDC, &r, brush);
        ::DeleteObject(brush);
    }
    TMemoryCanvasDC(const TMemoryCanvasDC&) = delete;
    TMemoryCanvasDC& operator=(const TMemoryCanvasDC&) = delete;
    ~TMemoryCanvasDC() {
        ::SelectObject(FDC, FOld);
        ::DeleteObject(FBitmap);
        ::DeleteDC(FDC);
    }
    HDC DC() const { return FDC; }
    COLORREF Pixel(int X, int Y) const { return ::GetPixel(FDC, X, Y); }

private:
    HDC FDC;
    HBITMAP FBitmap = nullptr;
    HGDIOBJ FOld = nullptr;
};
