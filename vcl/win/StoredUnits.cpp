#include "vcl/win/StoredUnits.h"

#include "vcl/SysUtils.h"
#include "vcl/win/Forms.h"

namespace {
struct TStoredUnits {
    const TControl* Root = nullptr;
    int Stored = 96, Layout = 96;  // the DPI written in, the DPI laid out at
    TRect RootBounds;
};
thread_local TStoredUnits* Current = nullptr;
thread_local TStoredUnits Units;

// A form's outer size at the DPI it is written in: the frame as Windows draws it at that DPI.
TRect RootBoundsAt(const TCustomForm& Form, int Dpi, int Layout) {
    RECT r{0, 0, ::MulDiv(Form.ClientWidth(), Dpi, Layout), ::MulDiv(Form.ClientHeight(), Dpi, Layout)};
    HWND wnd = Form.Handle();
    const DWORD style = DWORD(win::GetWindowLongA(wnd, GWL_STYLE)), exStyle = DWORD(win::GetWindowLongA(wnd, GWL_EXSTYLE));
    if (!win::AdjustWindowRectExForDpi(&r, style, FALSE, exStyle, UINT(Dpi))) return Form.BoundsRect();
    return Bounds(Form.Left(), Form.Top(), r.right - r.left, r.bottom - r.top);
}
} // namespace

TStoredUnitsScope::TStoredUnitsScope(const TCustomForm& Form) {
    if (Current) throw EInvalidOperation("A form is being written already");
    if (Form.PixelsPerInch() == Form.Dpi()) return;  // nothing to convert
    Units = {&Form, Form.PixelsPerInch(), Form.Dpi(), RootBoundsAt(Form, Form.PixelsPerInch(), Form.Dpi())};
    Current = &Units;
    FActive = true;
}

TStoredUnitsScope::~TStoredUnitsScope() {
    if (FActive) Current = nullptr;
}

int StoredLength(int Value) { return Current ? ::MulDiv(Value, Current->Stored, Current->Layout) : Value; }

TRect StoredBounds(const TControl& Control) {
    if (!Current) return Control.BoundsRect();
    if (&Control == Current->Root) return Current->RootBounds;
    return Bounds(StoredLength(Control.Left()), StoredLength(Control.Top()), StoredLength(Control.Width()),
                  StoredLength(Control.Height()));
}
