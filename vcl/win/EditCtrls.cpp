/*
 * Wraps the system's EDIT and COMBOBOX windows: CreateParams picks the window class and styles,
 * and WndProc turns the notifications that arrive as CN_COMMAND into events. The combo box holds
 * its texts and chosen index in FItems and FItemIndex, so it can be filled before it has a window.
 * CreateWnd copies them into the window, which from then on answers for the selection.
 */
#include "vcl/win/EditCtrls.h"

#include "vcl/win/WinApi.h"

win::TWindowClass& win::EditWindowClass() {
    static win::TWindowClass cls("TEdit", "EDIT");
    return cls;
}
win::TWindowClass& win::ComboBoxWindowClass() {
    static win::TWindowClass cls("TComboBox", "COMBOBOX");
    return cls;
}

namespace {
constexpr int ComboListHeight = 200;  // the window's height includes its dropped-down list
} // namespace

// ---- TEdit

const TClassInfo& TEdit::StaticClass() {
    static const TClassInfo info = [] {
        TClassBuilder<TEdit> b("TEdit", TWinControl::StaticClass());
        b.Creatable();
        publish::Font(b);
        publish::Caption(b, "Text");
        publish::Visible(b, true);
        return b.Build();
    }();
    return info;
}

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 121, 21);
    SetColor(clWindow);
}

void TEdit::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    Params.Style |= WS_TABSTOP | ES_AUTOHSCROLL;
    Params.ExStyle |= WS_EX_CLIENTEDGE;
    Params.WindowClass = &win::EditWindowClass();
}

void TEdit::SelectAll() {
    // From the end back to the start: the caret sits at the start, so a long text shows its beginning.
    if (HandleAllocated())
        win::SendMessageA(Handle(), EM_SETSEL, static_cast<WPARAM>(win::GetWindowTextLengthA(Handle())), 0);
}

void TEdit::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        // The base class fills Result first; the flag is then added to its answer. LParam is null
        // when the question is not about one message, and Tab is not claimed, so it still moves
        // the focus.
        TWinControl::WndProc(Message);
        if (OnKeyDown)
            if (auto* msg = reinterpret_cast<const MSG*>(Message.LParam);
                msg && msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
                Message.Result |= DLGC_WANTALLKEYS;
        return;
    case WM_CHAR:
        // Return and Escape have been handled as keys; the edit box would only beep at them.
        if (Message.WParam == '\r' || Message.WParam == 27) return;
        break;
    case CN_COMMAND:
        if (HIWORD(Message.WParam) == EN_CHANGE) OnChange(this);
        else if (HIWORD(Message.WParam) == EN_KILLFOCUS) OnExit(this);
        return;
    default: break;
    }
    TWinControl::WndProc(Message);
}

// ---- TComboBox

const TClassInfo& TComboBox::StaticClass() {
    static const TClassInfo info =
        TClassBuilder<TComboBox>("TComboBox", TWinControl::StaticClass()).Creatable().Build();
    return info;
}

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 145, 21);
    SetColor(clWindow);
}

void TComboBox::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    // CBS_SORT is not among the styles added, because an index from the window is used directly as
    // an index into FItems.
    Params.Style |= WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
    Params.Height = ComboListHeight;
    Params.WindowClass = &win::ComboBoxWindowClass();
}

void TComboBox::CreateWnd() {
    TWinControl::CreateWnd();
    FillWindow();
}

void TComboBox::FillWindow() {
    HWND wnd = Handle();
    win::SendMessageA(wnd, CB_RESETCONTENT, 0, 0);
    for (const std::string& item : FItems) win::SendMessageA(wnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    // Emptying the list also drops the selection, so it is set last, once the items are there. An
    // FItemIndex of -1 selects nothing.
    win::SendMessageA(wnd, CB_SETCURSEL, static_cast<WPARAM>(FItemIndex), 0);
}

void TComboBox::SetItems(const std::vector<std::string>& Items) {
    FItems = Items;
    FItemIndex = -1;
    if (HandleAllocated()) FillWindow();
}

int TComboBox::ItemIndex() const {
    if (!HandleAllocated()) return FItemIndex;
    // CB_GETCURSEL answers CB_ERR, which is -1, when nothing is selected: the same value
    // FItemIndex uses for none.
    return static_cast<int>(win::SendMessageA(Handle(), CB_GETCURSEL, 0, 0));
}

void TComboBox::SetItemIndex(int Index) {
    // With three items, -1 to 2 are accepted. The size is cast to int because an unsigned
    // comparison would turn -1 into a huge number.
    if (Index < -1 || Index >= static_cast<int>(FItems.size())) TList::Error(Index);
    FItemIndex = Index;
    // CB_SETCURSEL sends no CBN_SELCHANGE, so a selection made from code does not raise OnSelect.
    if (HandleAllocated()) win::SendMessageA(Handle(), CB_SETCURSEL, static_cast<WPARAM>(Index), 0);
}

std::string TComboBox::SelectedText() const {
    int i = ItemIndex();
    return i >= 0 && i < static_cast<int>(FItems.size()) ? FItems[static_cast<std::size_t>(i)] : std::string();
}

void TComboBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // Once the window exists, a height of 21 asked for here is passed on as 200; otherwise moving
    // the control would shrink the room for its list.
    TWinControl::SetBounds(ALeft, ATop, AWidth, HandleAllocated() ? ComboListHeight : AHeight);
}

void TComboBox::DropDown() { win::SendMessageA(Handle(), CB_SHOWDROPDOWN, TRUE, 0); }

void TComboBox::WndProc(TMessage& Message) {
    if (Message.Msg == CN_COMMAND) {
        const WORD code = HIWORD(Message.WParam);
        // Chosen: from the open list, or with the arrow keys while it is closed.
        const bool closed = !win::SendMessageA(Handle(), CB_GETDROPPEDSTATE, 0, 0);
        if (code == CBN_SELENDOK || (code == CBN_SELCHANGE && closed)) {
            // Stored before the event, so the field already agrees with the window when the
            // handler runs.
            FItemIndex = ItemIndex();
            OnSelect(this);
        } else if (code == CBN_KILLFOCUS) {
            OnExit(this);
        }
        return;
    }
    TWinControl::WndProc(Message);
}

namespace {
// Registered last, as the other controls' files do, for form files and the designer's palette.
const bool Registered = [] {
    RegisterClass(TEdit::StaticClass());
    RegisterClass(TComboBox::StaticClass());
    return true;
}();
} // namespace
