#include "vcl/win/ComCtrls.h"

#include "vcl/win/Handles.h"
#include "vcl/win/StoredUnits.h"
#include "vcl/win/WinApi.h"

namespace {
const std::vector<std::string> EdgeStyleNames{"esNone", "esRaised", "esLowered"};
} // namespace

const TClassInfo& TToolBar::StaticClass() {
    using T = TToolBar;
    static const TClassInfo info = [] {
        TClassBuilder<T> b("TToolBar", TCustomControl::StaticClass());
        b.Creatable();
        publish::Align(b, alTop);
        b.Boolean("AutoSize", [](const T& t) { return t.AutoSize(); }, [](T& t, std::int64_t v) { t.SetAutoSize(v != 0); },
                  false);
        publish::Caption(b);
        publish::Color(b, clBtnFace);
        b.Set("EdgeBorders", {"ebLeft", "ebTop", "ebRight", "ebBottom"},
              [](const T& t) { return t.EdgeBorders().Value(); },
              [](T& t, std::int64_t v) { t.SetEdgeBorders(TEdgeBorders::FromBits(std::uint8_t(v))); },
              TEdgeBorders{ebTop}.Value())
            .Enum("EdgeInner", EdgeStyleNames, [](const T& t) { return int(t.EdgeInner()); },
                  [](T& t, std::int64_t v) { t.SetEdgeInner(TEdgeStyle(v)); }, int(esRaised))
            .Enum("EdgeOuter", EdgeStyleNames, [](const T& t) { return int(t.EdgeOuter()); },
                  [](T& t, std::int64_t v) { t.SetEdgeOuter(TEdgeStyle(v)); }, int(esLowered))
            .Boolean("Flat", [](const T& t) { return t.Flat(); }, [](T& t, std::int64_t v) { t.SetFlat(v != 0); }, false);
        publish::Font(b);
        b.Integer("Indent", [](const T& t) { return StoredLength(t.Indent()); }, [](T& t, std::int64_t v) { t.SetIndent(int(v)); }, 0);
        publish::ParentColor(b, false);
        publish::ParentFont(b);
        b.Boolean("ShowCaptions", [](const T& t) { return t.ShowCaptions(); },
                  [](T& t, std::int64_t v) { t.SetShowCaptions(v != 0); }, false);
        publish::Visible(b, true);
        publish::MouseEvents(b);
        return b.Build();
    }();
    return info;
}

TToolBar::TToolBar(TComponent* AOwner) : TCustomControl(AOwner) {
    SetBounds(0, 0, 150, 29);
    SetColor(clBtnFace);
    SetAlign(alTop);
}

// Each edge is a line per bevel that is drawn.
int TToolBar::EdgeWidth() const { return (FEdgeInner != esNone) + (FEdgeOuter != esNone); }

void TToolBar::FrameChanged() {
    if (HandleAllocated())
        win::SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                          SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    ArrangeButtons();
}

void TToolBar::SetEdgeBorders(TEdgeBorders Value) {
    FEdgeBorders = Value;
    FrameChanged();
}
void TToolBar::SetEdgeInner(TEdgeStyle Value) {
    FEdgeInner = Value;
    FrameChanged();
}
void TToolBar::SetEdgeOuter(TEdgeStyle Value) {
    FEdgeOuter = Value;
    FrameChanged();
}
void TToolBar::SetIndent(int Value) {
    FIndent = Value;
    ArrangeButtons();
}
void TToolBar::SetAutoSize(bool Value) {
    FAutoSize = Value;
    ArrangeButtons();
}

void TToolBar::ChangeScale(int M, int D) {
    FIndent = ::MulDiv(FIndent, M, D);
    TCustomControl::ChangeScale(M, D);
}

void TToolBar::Loaded() {
    TCustomControl::Loaded();
    ArrangeButtons();
}

void TToolBar::ArrangeButtons() {
    if (FArranging || ComponentState().Contains(csLoading)) return;
    TFlagScope busy(FArranging);
    int x = FIndent, bottom = 0;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (!c->Visible()) continue;
        c->SetBounds(x, c->Top(), c->Width(), c->Height());
        x += c->Width();
        bottom = std::max(bottom, c->Top() + c->Height());
    }
    if (!FAutoSize || !bottom) return;
    const int edge = EdgeWidth();
    const int frame = (FEdgeBorders.Contains(ebTop) ? edge : 0) + (FEdgeBorders.Contains(ebBottom) ? edge : 0);
    SetHeight(bottom + frame);
}

void TToolBar::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_NCCALCSIZE: return WMNCCalcSize(Message);
    case WM_NCPAINT: return WMNCPaint(Message);
    default: return TCustomControl::WndProc(Message);
    }
}

// The edges take their width from the client area's sides.
void TToolBar::WMNCCalcSize(TMessage& Message) {
    const int edge = EdgeWidth();
    auto* r = reinterpret_cast<RECT*>(Message.LParam);  // the first rectangle of either form
    if (FEdgeBorders.Contains(ebLeft)) r->left += edge;
    if (FEdgeBorders.Contains(ebTop)) r->top += edge;
    if (FEdgeBorders.Contains(ebRight)) r->right -= edge;
    if (FEdgeBorders.Contains(ebBottom)) r->bottom -= edge;
    Message.Result = 0;
}

void TToolBar::WMNCPaint(TMessage& Message) {
    win::unique_hdc_window dc = win::unique_hdc_window::Whole(Message.Wnd);
    RECT r{0, 0, Width(), Height()};
    UINT sides = (FEdgeBorders.Contains(ebLeft) ? BF_LEFT : 0) | (FEdgeBorders.Contains(ebTop) ? BF_TOP : 0) |
                 (FEdgeBorders.Contains(ebRight) ? BF_RIGHT : 0) | (FEdgeBorders.Contains(ebBottom) ? BF_BOTTOM : 0);
    UINT kind = (FEdgeOuter == esRaised ? BDR_RAISEDOUTER : FEdgeOuter == esLowered ? BDR_SUNKENOUTER : 0) |
                (FEdgeInner == esRaised ? BDR_RAISEDINNER : FEdgeInner == esLowered ? BDR_SUNKENINNER : 0);
    if (kind && sides) win::DrawEdge(dc.get(), &r, kind, sides);
    Message.Result = 0;
}

namespace {
// Registered last: the class entries above use this file's name tables, made in order.
const bool Registered = [] {
    RegisterClass(TToolBar::StaticClass());
    return true;
}();
} // namespace
