// The speed button: a drawn button with a glyph and a caption, as tool bars use it.
#pragma once
#include <memory>

#include "vcl/win/Controls.h"

enum class TButtonLayout : std::uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
using enum TButtonLayout;

// Glyph holds NumGlyphs images side by side: up, disabled, pressed. A disabled button shows the
// second when there is one. Flat buttons draw a frame only while the mouse is over them. The glyph's bottom-left colour
// is transparent.
class TSpeedButton : public TGraphicControl {
    VCL_CLASS(TSpeedButton)
public:
    explicit TSpeedButton(TComponent* AOwner);
    ~TSpeedButton() override;
    TBitmap* Glyph() { return FGlyph.get(); }
    const TBitmap* Glyph() const { return FGlyph.get(); }
    void SetGlyph(const TBitmap* Value) { FGlyph->Assign(Value); }
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int Value);
    bool Flat() const { return FFlat; }
    void SetFlat(bool Value);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout Value);
    int Spacing() const { return FSpacing; }  // between glyph and caption
    void SetSpacing(int Value);
    int Margin() const { return FMargin; }    // from the edge to the glyph; -1 centres
    void SetMargin(int Value);
    bool Pressed() const { return FPressed; }
    // Where Paint puts the glyph image and the caption, in client coordinates.
    void Layout(TRect& GlyphRect, TRect& TextRect);
    bool DialogChar(char Key) override;  // its accelerator clicks it, as a press and release would

    void ChangeScale(int M, int D) override;  // and Spacing and Margin

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseEnter() override;
    void MouseLeave() override;

private:
    int GlyphWidth() const;
    std::unique_ptr<TBitmap> FGlyph;
    int FNumGlyphs = 1;
    bool FFlat = false;
    TButtonLayout FLayout = blGlyphLeft;
    int FSpacing = 4;
    int FMargin = -1;
    bool FPressed = false;
    bool FMouseInControl = false;  // a flat button shows its frame while the mouse is over it
};
