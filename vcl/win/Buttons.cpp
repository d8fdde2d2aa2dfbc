#include "vcl/win/Buttons.h"

#include <algorithm>

#include "vcl/win/StoredUnits.h"
#include "vcl/win/WinApi.h"

const TClassInfo& TSpeedButton::StaticClass() {
    using S = TSpeedButton;
    static const TClassInfo info = [] {
        TClassBuilder<S> b("TSpeedButton", TGraphicControl::StaticClass());
        b.Creatable();
        publish::Caption(b);
        b.Boolean("Flat", [](const S& s) { return s.Flat(); }, [](S& s, std::int64_t v) { s.SetFlat(v != 0); }, false);
        publish::Font(b);
        b.Object("Glyph", TBitmap::StaticClass(), [](const S& s) { return const_cast<TBitmap*>(s.Glyph()); })
            .Enum("Layout", {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"},
                  [](const S& s) { return int(s.Layout()); },
                  [](S& s, std::int64_t v) { s.SetLayout(TButtonLayout(v)); }, int(blGlyphLeft))
            .Integer("Margin", [](const S& s) { return s.Margin() < 0 ? s.Margin() : StoredLength(s.Margin()); },
                     [](S& s, std::int64_t v) { s.SetMargin(int(v)); }, -1)
            .Integer("NumGlyphs", [](const S& s) { return s.NumGlyphs(); },
                     [](S& s, std::int64_t v) { s.SetNumGlyphs(int(v)); }, 1);
        publish::ParentFont(b);
        b.Integer("Spacing", [](const S& s) { return StoredLength(s.Spacing()); },
                  [](S& s, std::int64_t v) { s.SetSpacing(int(v)); }, 4);
        publish::Visible(b, true);
        publish::MouseEvents(b);
        return b.Build();
    }();
    return info;
}

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), FGlyph(std::make_unique<TBitmap>()) {
    SetBounds(0, 0, 23, 22);
    SetColor(clBtnFace);
    SetParentColor(true);
    FGlyph->OnChange = [this](TObject*) { Invalidate(); };
}

TSpeedButton::~TSpeedButton() { FGlyph->OnChange.Clear(); }

void TSpeedButton::SetNumGlyphs(int Value) {
    FNumGlyphs = std::clamp(Value, 1, 4);
    Invalidate();
}
void TSpeedButton::SetFlat(bool Value) {
    FFlat = Value;
    Invalidate();
}
void TSpeedButton::SetLayout(TButtonLayout Value) {
    FLayout = Value;
    Invalidate();
}
void TSpeedButton::SetSpacing(int Value) {
    FSpacing = Value;
    Invalidate();
}
void TSpeedButton::SetMargin(int Value) {
    FMargin = Value;
    Invalidate();
}

int TSpeedButton::GlyphWidth() const { return FGlyph->Empty() ? 0 : FGlyph->Width() / FNumGlyphs; }

void TSpeedButton::ChangeScale(int M, int D) {
    TGraphicControl::ChangeScale(M, D);
    FSpacing = ::MulDiv(FSpacing, M, D);
    if (FMargin > 0) FMargin = ::MulDiv(FMargin, M, D);
}

// The glyph's images are drawn at 96 DPI: at the button's DPI they are stretched to match.
void TSpeedButton::Layout(TRect& GlyphRect, TRect& TextRect) {
    const int gw = DpiScaled(GlyphWidth()), gh = FGlyph->Empty() ? 0 : DpiScaled(FGlyph->Height());
    const std::string text = GetText();
    TRect t{};
    if (!text.empty()) {
        Canvas()->Font()->Assign(Font());
        Canvas()->DrawText(text, t, DT_CALCRECT | DT_SINGLELINE);
    }
    const int tw = t.Width(), th = t.Height();
    const int spacing = gw && tw ? FSpacing : 0;
    const bool vertical = FLayout == blGlyphTop || FLayout == blGlyphBottom;
    const int extent = vertical ? Height() : Width();
    const int total = (vertical ? gh + th : gw + tw) + spacing;
    const int start = FMargin < 0 ? (extent - total) / 2 : FMargin;
    const bool glyphFirst = FLayout == blGlyphLeft || FLayout == blGlyphTop;
    const int glyphAt = glyphFirst ? start : start + (vertical ? th : tw) + spacing;
    const int textAt = glyphFirst ? start + (vertical ? gh : gw) + spacing : start;
    if (vertical) {
        GlyphRect = Bounds((Width() - gw) / 2, glyphAt, gw, gh);
        TextRect = Bounds((Width() - tw) / 2, textAt, tw, th);
    } else {
        GlyphRect = Bounds(glyphAt, (Height() - gh) / 2, gw, gh);
        TextRect = Bounds(textAt, (Height() - th) / 2, tw, th);
    }
}

void TSpeedButton::Paint() {
    TCanvas* canvas = Canvas();
    RECT frame = ToRECT(ClientRect());
    if (FPressed) win::DrawEdge(canvas->Handle(), &frame, BDR_SUNKENOUTER | (FFlat ? 0 : BDR_SUNKENINNER), BF_RECT);
    else if (!FFlat) win::DrawEdge(canvas->Handle(), &frame, EDGE_RAISED, BF_RECT | BF_SOFT);
    else if (FMouseInControl && Enabled()) win::DrawEdge(canvas->Handle(), &frame, BDR_RAISEDINNER, BF_RECT);
    TRect glyph, text;
    Layout(glyph, text);
    const int shift = FPressed ? 1 : 0;
    if (!FGlyph->Empty()) {
        int index = 0;
        if (!Enabled() && FNumGlyphs > 1) index = 1;
        else if (FPressed && FNumGlyphs > 2) index = 2;
        const COLORREF transparent = ColorToRGB(FGlyph->TransparentColor());
        HDC dc = canvas->Handle();
        win::unique_hdc source(win::CreateCompatibleDC(dc));
        win::TSelectGuard select(source.get(), FGlyph->Handle());
        const int width = GlyphWidth(), height = FGlyph->Height();
        win::GdiTransparentBlt(dc, glyph.Left + shift, glyph.Top + shift, glyph.Width(), glyph.Height(), source.get(),
                               index * width, 0, width, height, transparent);
    }
    const std::string caption = GetText();
    if (caption.empty()) return;
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->Assign(Font());
    if (!Enabled()) canvas->Font()->SetColor(clGrayText);
    TRect r = Bounds(text.Left + shift, text.Top + shift, text.Width(), text.Height());
    canvas->DrawText(caption, r, DT_SINGLELINE | DT_CENTER | DrawTextBiDiModeFlagsReadingOnly());
}

bool TSpeedButton::DialogChar(char Key) {
    if (!IsAccel(Key, GetText())) return false;
    Click();
    return true;
}

void TSpeedButton::MouseEnter() {
    FMouseInControl = true;
    if (FFlat) Invalidate();
}

void TSpeedButton::MouseLeave() {
    FMouseInControl = false;
    if (FFlat) Invalidate();
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft && Enabled()) {
        FPressed = true;
        Invalidate();
    }
    TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft && FPressed) {
        FPressed = false;
        Invalidate();
    }
    TGraphicControl::MouseUp(Button, Shift, X, Y);
}

namespace {
// Registered last: the class entries above use this file's name tables, made in order.
const bool Registered = [] {
    RegisterClass(TSpeedButton::StaticClass());
    return true;
}();
} // namespace
