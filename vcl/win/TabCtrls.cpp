#include "vcl/win/TabCtrls.h"

#include <commctrl.h>

#include "vcl/win/WinApi.h"

win::TWindowClass& win::TabWindowClass() {
    // The system's class is looked up when the first tab window is made, after LoadTabClass.
    static win::TWindowClass cls("TTabControl", WC_TABCONTROLA);
    return cls;
}

namespace {
// comctl32 on the first tab control, not at every program's start (1.1 MiB under Wine).
void LoadTabClass() {
    static const bool loaded = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES};
        return win::InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)loaded;  // without it, making the window reports the missing class
}
} // namespace

const TClassInfo& TTabControl::StaticClass() {
    static const TClassInfo info =
        TClassBuilder<TTabControl>("TTabControl", TWinControl::StaticClass()).Creatable().Build();
    return info;
}

TTabControl::TTabControl(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 289, 24);
    SetColor(clBtnFace);
}

void TTabControl::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    Params.Style |= WS_TABSTOP;
    LoadTabClass();
    Params.WindowClass = &win::TabWindowClass();
}

void TTabControl::CreateWnd() {
    TWinControl::CreateWnd();
    FillWindow();
}

void TTabControl::FillWindow() {
    HWND wnd = Handle();
    win::SendMessageA(wnd, TCM_DELETEALLITEMS, 0, 0);
    for (std::size_t i = 0; i < FTabs.size(); ++i) {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(FTabs[i].c_str());
        win::SendMessageA(wnd, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
    win::SendMessageA(wnd, TCM_SETCURSEL, static_cast<WPARAM>(FTabIndex), 0);
}

void TTabControl::SetTabs(const std::vector<std::string>& Tabs) {
    FTabs = Tabs;
    FTabIndex = Tabs.empty() ? -1 : 0;
    if (HandleAllocated()) FillWindow();
}

int TTabControl::TabIndex() const {
    if (!HandleAllocated()) return FTabIndex;
    return static_cast<int>(win::SendMessageA(Handle(), TCM_GETCURSEL, 0, 0));
}

void TTabControl::SetTabIndex(int Index) {
    if (Index < -1 || Index >= static_cast<int>(FTabs.size())) TList::Error(Index);
    FTabIndex = Index;
    if (HandleAllocated()) win::SendMessageA(Handle(), TCM_SETCURSEL, static_cast<WPARAM>(Index), 0);
}

TRect TTabControl::TabRect(int Index) const {
    RECT r{};
    win::SendMessageA(Handle(), TCM_GETITEMRECT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&r));
    return {r.left, r.top, r.right, r.bottom};
}

void TTabControl::WndProc(TMessage& Message) {
    if (Message.Msg == CN_NOTIFY) {
        if (reinterpret_cast<NMHDR*>(Message.LParam)->code == TCN_SELCHANGE) {
            FTabIndex = TabIndex();
            OnChange(this);
        }
        Message.Result = 0;
        return;
    }
    TWinControl::WndProc(Message);
}
