// The tool bar: a strip along its parent's top edge that lines its buttons up from Indent.
#pragma once
#include "vcl/win/Controls.h"

enum class TEdgeBorder : std::uint8_t { ebLeft, ebTop, ebRight, ebBottom };
using enum TEdgeBorder;
using TEdgeBorders = TSet<TEdgeBorder, std::uint8_t>;
enum class TEdgeStyle : std::uint8_t { esNone, esRaised, esLowered };
using enum TEdgeStyle;

// The edges are drawn outside the client area, so buttons sit inside them. With AutoSize the bar
// is as high as its tallest button and its edges.
class TToolBar : public TCustomControl {
    VCL_CLASS(TToolBar)
public:
    explicit TToolBar(TComponent* AOwner);
    TEdgeBorders EdgeBorders() const { return FEdgeBorders; }
    void SetEdgeBorders(TEdgeBorders Value);
    TEdgeStyle EdgeInner() const { return FEdgeInner; }
    void SetEdgeInner(TEdgeStyle Value);
    TEdgeStyle EdgeOuter() const { return FEdgeOuter; }
    void SetEdgeOuter(TEdgeStyle Value);
    int Indent() const { return FIndent; }
    void SetIndent(int Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool ShowCaptions() const { return FShowCaptions; }
    void SetShowCaptions(bool Value) { FShowCaptions = Value; }
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value) { FFlat = Value; }
    // Lines the visible children up from Indent, in their order, and sizes the bar.
    void ArrangeButtons();
    void Loaded() override;
    void ChangeScale(int M, int D) override;  // and Indent

protected:
    void WndProc(TMessage& Message) override;

private:
    int EdgeWidth() const;
    void WMNCCalcSize(TMessage& Message);  // the client area less the edges
    void WMNCPaint(TMessage& Message);     // the edges
    void FrameChanged();
    TEdgeBorders FEdgeBorders{ebTop};
    TEdgeStyle FEdgeInner = esRaised;
    TEdgeStyle FEdgeOuter = esLowered;
    int FIndent = 0;
    bool FAutoSize = false;
    bool FShowCaptions = false;
    bool FFlat = false;
    bool FArranging = false;
};
