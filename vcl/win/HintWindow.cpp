#include "vcl/win/HintWindow.h"

#include <memory>

#include "vcl/win/Application.h"
#include "vcl/win/PointerTracking.h"
#include "vcl/win/WinApi.h"

namespace {

constexpr int HintMaxWidth = 300;

// A control's short hint, in a hint window below the cursor.
TControl* ShowPointerHint(const std::string& Text) {
    auto hint = std::make_unique<THintWindow>(Application);
    TRect r = hint->CalcHintRect(HintMaxWidth, Text, nullptr);
    POINT p{};
    win::GetCursorPos(&p);
    const int y = p.y + win::GetSystemMetrics(SM_CYCURSOR) / 2 + 4;
    hint->ActivateHint(Bounds(p.x, y, r.Width(), r.Height()), Text);
    return hint.release();
}

const bool Registered = [] {
    RegisterClass(THintWindow::StaticClass());
    SetPointerHintShower(ShowPointerHint);
    return true;
}();
} // namespace

const TClassInfo& THintWindow::StaticClass() {
    static const TClassInfo info = TClassBuilder<THintWindow>("THintWindow", TCustomControl::StaticClass()).Build();
    return info;
}

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
    SetVisible(false);
    SetColor(clInfoBk);
    SetParentFont(false);
    Canvas()->Font()->Assign(Font());
}

void THintWindow::CreateParams(TCreateParams& Params) {
    TCustomControl::CreateParams(Params);
    Params.Style = WS_POPUP | WS_BORDER;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    // Owned by the application's window, so that no taskbar gives the hint a button of its own.
    Params.WndParent = Application->Handle();
    Params.WindowClass = &win::HintWindowClass();
}

TRect THintWindow::CalcHintRect(int MaxWidth, const std::string& HintText, void*) {
    TRect r = Rect(0, 0, MaxWidth, 0);
    Canvas()->Font()->Assign(Font());
    Canvas()->DrawText(HintText, r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX |
                                        DrawTextBiDiModeFlagsReadingOnly());
    r.Right += 6;
    r.Bottom += 2;
    return r;
}

void THintWindow::ActivateHint(const TRect& Rect, const std::string& HintText) {
    SetText(HintText);
    UpdateBoundsRect(Rect);
    win::SetWindowPos(Handle(), HWND_TOPMOST, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(),
                      SWP_SHOWWINDOW | SWP_NOACTIVATE);
    UpdateBounds();
    SetVisible(true);
    Invalidate();
}

void THintWindow::ActivateHintData(const TRect& Rect, const std::string& HintText, void*) {
    ActivateHint(Rect, HintText);
}

void THintWindow::Paint() {
    TRect r = ClientRect();
    r.Left += 2;
    r.Top += 2;
    Canvas()->Font()->SetColor(clInfoText);
    Canvas()->Brush()->SetStyle(bsClear);
    Canvas()->DrawText(GetText(), r, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK | DrawTextBiDiModeFlagsReadingOnly());
}
