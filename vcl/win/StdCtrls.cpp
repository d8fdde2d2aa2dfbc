#include "vcl/win/StdCtrls.h"

#include <algorithm>
#include <utility>

#include "vcl/win/Forms.h"
#include "vcl/win/Handles.h"
#include "vcl/win/WinApi.h"

namespace {

const std::vector<std::string> AlignmentNames{"taLeftJustify", "taRightJustify", "taCenter"};
} // namespace

// ---- TLabel

const TClassInfo& TLabel::StaticClass() {
    using L = TLabel;
    static const TClassInfo info = [] {
        TClassBuilder<L> b("TLabel", TGraphicControl::StaticClass());
        b.Creatable().Enum("Alignment", AlignmentNames, [](const L& l) { return int(l.Alignment()); },
                           [](L& l, std::int64_t v) { l.SetAlignment(TAlignment(v)); }, 0);
        publish::Align(b);
        b.Boolean("AutoSize", [](const L& l) { return l.AutoSize(); }, [](L& l, std::int64_t v) { l.SetAutoSize(v != 0); },
                  true);
        publish::Caption(b);
        publish::Color(b, clBtnFace);
        publish::Font(b);
        publish::ParentColor(b, true);
        publish::ParentFont(b);
        b.Boolean("ShowAccelChar", [](const L& l) { return l.ShowAccelChar(); },
                  [](L& l, std::int64_t v) { l.SetShowAccelChar(v != 0); }, true)
            .Boolean("Transparent", [](const L& l) { return l.Transparent(); },
                     [](L& l, std::int64_t v) { l.SetTransparent(v != 0); }, false);
        publish::Visible(b, true);
        b.Boolean("WordWrap", [](const L& l) { return l.WordWrap(); }, [](L& l, std::int64_t v) { l.SetWordWrap(v != 0); },
                  false);
        publish::MouseEvents(b);
        return b.Build();
    }();
    return info;
}

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 65, 17);
    SetColor(clBtnFace);
    SetParentColor(true);
}

UINT TLabel::TextFormat() const {
    UINT format = DT_EXPANDTABS | DrawTextBiDiModeFlagsReadingOnly();
    if (FWordWrap) format |= DT_WORDBREAK;
    if (!FShowAccelChar) format |= DT_NOPREFIX;
    if (FAlignment == taRightJustify) format |= DT_RIGHT;
    else if (FAlignment == taCenter) format |= DT_CENTER;
    return format;
}

void TLabel::Paint() {
    TCanvas* canvas = Canvas();
    if (!FTransparent) {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(ClientRect());
    }
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->Assign(Font());
    if (!Enabled()) canvas->Font()->SetColor(clGrayText);
    TRect r = ClientRect();
    canvas->DrawText(GetText(), r, TextFormat());
}

// DrawTextA clips the glyphs to the label, but not the lines it draws itself: an accelerator's
// underscore, or the line of an underlined or struck-out font, can reach past it.
bool TLabel::PaintsInside() const {
    const TFontStyles style = Font()->Style();
    return !style.Contains(fsUnderline) && !style.Contains(fsStrikeOut) &&
           (!FShowAccelChar || GetText().find('&') == std::string::npos);
}

void TLabel::AdjustBounds() {
    if (!FAutoSize || ComponentState().Contains(csLoading)) return;
    TCanvas* canvas = Canvas();
    canvas->Font()->Assign(Font());
    TRect r = Rect(0, 0, FWordWrap ? Width() : 0, 0);
    const std::string text = GetText().empty() ? " " : GetText();  // an empty label keeps a line's height
    canvas->DrawText(text, r, TextFormat() | DT_CALCRECT);
    ControlCanvas()->FreeHandle();
    const int width = FWordWrap ? Width() : r.Right;
    // A right-aligned label grows to the left, a centred one both ways.
    int left = Left();
    if (!FWordWrap && FAlignment == taRightJustify) left += Width() - width;
    else if (!FWordWrap && FAlignment == taCenter) left += (Width() - width) / 2;
    SetBounds(left, Top(), width, r.Bottom);
}

void TLabel::Loaded() {
    TGraphicControl::Loaded();
    AdjustBounds();
}

// Windows finds the control after a static text by the order of the windows; a label has no
// window, so its place is among its parent's children: just before the first windowed sibling
// made after it, or after the last control its parent holds.
bool TLabel::DialogChar(char Key) {
    TCustomForm* form = GetParentForm(this);
    if (!FShowAccelChar || !form || !IsAccel(Key, GetText())) return false;
    std::vector<TWinControl*> order;
    form->GetTabOrderList(order);
    TWinControl* parent = Parent();
    TWinControl* following = nullptr;
    bool after = false;
    for (int i = 0; i < parent->ControlCount() && !following; ++i) {
        TControl* c = parent->Controls(i);
        if (c == this) after = true;
        else if (after) following = dynamic_cast<TWinControl*>(c);
    }
    std::size_t start = 0;
    if (following) {
        start = static_cast<std::size_t>(std::find(order.begin(), order.end(), following) - order.begin());
    } else {
        start = parent == form ? order.size()
                               : static_cast<std::size_t>(std::find(order.begin(), order.end(), parent) - order.begin()) + 1;
        while (start < order.size() && win::IsChild(parent->Handle(), order[start]->Handle())) ++start;
    }
    for (std::size_t step = 0; step < order.size(); ++step) {
        TWinControl* c = order[(start + step) % order.size()];
        if (!c->IsTabStop()) continue;
        c->SetFocus();
        return true;
    }
    return false;
}

// A label that keeps its size changes only where its old and its new text fall: the area between
// them, and any control the label overlaps there, is not drawn again.
void TLabel::TextChanged() {
    const std::string previous = std::exchange(FPreviousText, GetText());
    if (FAutoSize || !Visible() || !Parent() || !Parent()->HandleAllocated()) {
        AdjustBounds();
        Invalidate();
        return;
    }
    const RECT before = FShownAreaKept ? FShownArea : TextArea(previous), after = TextArea(GetText());
    FShownArea = after;
    FShownAreaKept = true;
    RECT area{};
    ::UnionRect(&area, &before, &after);
    win::OffsetRect(&area, Left(), Top());
    Parent()->InvalidateArea(&area);
}

namespace {
// A DC to measure text in, made once: a screen DC for each measure is a trip to the window server.
HDC MeasuringDC() {
    static const win::unique_hdc dc(win::CreateCompatibleDC(nullptr));
    return dc.get();
}
} // namespace

// Where Paint draws Text within the label, widened for glyphs that reach past their advance
// (italics), clipped to the label. The whole label where it cannot be measured or where the
// reading order may move the text.
RECT TLabel::TextArea(const std::string& Text) {
    const RECT whole{0, 0, Width(), Height()};
    const UINT format = TextFormat();
    HDC dc = MeasuringDC();
    if (!dc || (format & DT_RTLREADING)) return whole;
    win::TSelectGuard font(dc, Font()->Handle());
    // One line with nothing for DrawTextA to interpret measures as its characters do, for less.
    const bool plain = !FWordWrap && Text.find_first_of("&\t\r\n") == std::string::npos;
    SIZE size{};
    int lineHeight = 0;
    if (plain) {
        if (!win::GetTextExtentPoint32A(dc, Text.c_str(), static_cast<int>(Text.size()), &size)) return whole;
        lineHeight = size.cy;
    } else {
        RECT r{0, 0, FWordWrap ? Width() : 0, 0};
        TEXTMETRICA metrics{};
        if (!win::DrawTextA(dc, Text.c_str(), static_cast<int>(Text.size()), &r, format | DT_CALCRECT) ||
            !win::GetTextMetricsA(dc, &metrics))
            return whole;
        size = {r.right - r.left, r.bottom - r.top};
        lineHeight = metrics.tmHeight;
    }
    const int width = size.cx, margin = lineHeight / 4 + 1;
    const int left = FAlignment == taRightJustify ? Width() - width : FAlignment == taCenter ? (Width() - width) / 2 : 0;
    const RECT text{left - margin, 0, left + width + margin, std::max<int>(size.cy, lineHeight) + margin};
    RECT area{};
    ::IntersectRect(&area, &text, &whole);
    return area;
}

// A change that repaints the whole label may move its text: the area kept for it is no longer known.
void TLabel::Invalidate() {
    FShownAreaKept = false;
    TGraphicControl::Invalidate();
}

void TLabel::FontChanged() {
    AdjustBounds();
    Invalidate();
}

void TLabel::SetAlignment(TAlignment Value) {
    if (Value == FAlignment) return;
    FAlignment = Value;
    Invalidate();
}

void TLabel::SetAutoSize(bool Value) {
    if (Value == FAutoSize) return;
    FAutoSize = Value;
    AdjustBounds();
}

void TLabel::SetWordWrap(bool Value) {
    if (Value == FWordWrap) return;
    FWordWrap = Value;
    AdjustBounds();
    Invalidate();
}

void TLabel::SetShowAccelChar(bool Value) {
    if (Value == FShowAccelChar) return;
    FShowAccelChar = Value;
    AdjustBounds();
    Invalidate();
}

void TLabel::SetTransparent(bool Value) {
    if (Value == FTransparent) return;
    FTransparent = Value;
    Invalidate();
}

// ---- TButton

const TClassInfo& TButton::StaticClass() {
    using B = TButton;
    static const TClassInfo info = [] {
        TClassBuilder<B> b("TButton", TWinControl::StaticClass());
        b.Creatable().Boolean("Cancel", [](const B& c) { return c.Cancel(); },
                              [](B& c, std::int64_t v) { c.SetCancel(v != 0); }, false);
        publish::Caption(b);
        b.Boolean("Default", [](const B& c) { return c.Default(); }, [](B& c, std::int64_t v) { c.SetDefault(v != 0); },
                  false);
        publish::Font(b);
        b.Integer("ModalResult", [](const B& c) { return c.ModalResult(); },
                  [](B& c, std::int64_t v) { c.SetModalResult(int(v)); }, mrNone)
            .Idents(
                [](const std::string& id, std::int64_t& v) {
                    static const char* names[] = {"mrNone", "mrOk", "mrCancel", "mrAbort", "mrRetry",
                                                  "mrIgnore", "mrYes", "mrNo"};
                    for (int i = 0; i < 8; ++i)
                        if (SameText(id, names[i])) {
                            v = i;
                            return true;
                        }
                    return false;
                },
                [](std::int64_t, std::string&) { return false; });
        publish::ParentFont(b);
        publish::Visible(b, true);
        publish::MouseEvents(b);
        return b.Build();
    }();
    return info;
}

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 75, 25);
    SetTabStop(true);
}

void TButton::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    Params.Style |= FDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    Params.WindowClass = &win::ButtonWindowClass();
}

void TButton::SetDefault(bool Value) {
    if (Value == FDefault) return;
    FDefault = Value;
    if (HandleAllocated())
        win::SendMessageA(Handle(), BM_SETSTYLE, Value ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void TButton::Click() {
    if (FModalResult != mrNone)
        if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
    TWinControl::Click();
}

bool TButton::DialogChar(char Key) {
    if (!IsAccel(Key, GetText()) || !CanFocus()) return false;
    Click();
    return true;
}

void TButton::WndProc(TMessage& Message) {
    if (Message.Msg == CN_COMMAND && HIWORD(Message.WParam) == BN_CLICKED) {
        Click();
        return;
    }
    TWinControl::WndProc(Message);
}

// ---- TCheckBox

const TClassInfo& TCheckBox::StaticClass() {
    using C = TCheckBox;
    static const TClassInfo info = [] {
        TClassBuilder<C> b("TCheckBox", TWinControl::StaticClass());
        b.Creatable();
        publish::Caption(b);
        b.Boolean("Checked", [](const C& c) { return c.Checked(); }, [](C& c, std::int64_t v) { c.SetChecked(v != 0); },
                  false);
        publish::Font(b);
        publish::ParentFont(b);
        publish::Visible(b, true);
        publish::MouseEvents(b);
        return b.Build();
    }();
    return info;
}

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 97, 17);
    SetTabStop(true);
}

void TCheckBox::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    Params.Style |= BS_AUTOCHECKBOX;
    Params.WindowClass = &win::ButtonWindowClass();
}

void TCheckBox::CreateWnd() {
    TWinControl::CreateWnd();
    win::SendMessageA(Handle(), BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool TCheckBox::Checked() const {
    if (!HandleAllocated()) return FChecked;
    return win::SendMessageA(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TCheckBox::SetChecked(bool Value) {
    FChecked = Value;
    if (HandleAllocated()) win::SendMessageA(Handle(), BM_SETCHECK, Value ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::WndProc(TMessage& Message) {
    if (Message.Msg == CN_COMMAND && HIWORD(Message.WParam) == BN_CLICKED) {
        FChecked = Checked();
        Click();
        return;
    }
    TWinControl::WndProc(Message);
}

namespace {
// Registered last: the class entries above use this file's name tables, made in order.
const bool Registered = [] {
    RegisterClass(TLabel::StaticClass());
    RegisterClass(TButton::StaticClass());
    RegisterClass(TCheckBox::StaticClass());
    RegisterClass(TScrollBar::StaticClass());
    return true;
}();
} // namespace
