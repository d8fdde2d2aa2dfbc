/// \file
/// The drawn balloon's shape and layout in pixels: its window (outline and painting), its size
/// calculation, its placement beside a point and the tray component that names the point all read
/// these, so the tail and the body are changed here and nowhere else.
#pragma once

namespace balloon_geometry {

// ---- the outline

/// The body is a rectangle with corners rounded by an ellipse this wide and high.
constexpr int CornerDiameter = 11;
/// The rows the tail adds below the body (or above it when the tail is on the top edge).
constexpr int TailHeight = 15;
/// The tail's width where it joins the body; it narrows to a one-pixel tip on the window's edge.
constexpr int TailBaseWidth = 17;
/// The usual tip: the right edge of its pixel this far in from the window's right edge.
constexpr int TipInsetRight = 15;
/// How far the tip may go: its pixel clear of the rounded corners on either side.
constexpr int MinTipX = 7;
constexpr int MinTipInsetRight = 6;  ///< the same from the right edge

// ---- what is painted on the body (rows counted from the body's top)

///@{
/// The icon's top left corner.
constexpr int IconLeft = 10, IconTop = 10;
///@}
constexpr int IconSide = 16;  ///< the kind bitmaps' size, and a user icon's
constexpr int TitleLeft = 32;  ///< where the title starts
constexpr int TitleRightMargin = 16;  ///< room right of the title
constexpr int TitleCentreRow = 18;  ///< the title's middle row (beside the icon)
constexpr int TextLeft = 12;  ///< where the text's lines start
constexpr int TextRightMargin = 14;  ///< room right of the text
/// The text starts this far below a row of the font's height, which the title takes.
constexpr int TextBelowTitleRow = 22;
constexpr int TextBottomMargin = 17;  ///< room below the text

// ---- size

/// The window is this much wider than its wrapped text.
constexpr int TextPadding = TextLeft + TextRightMargin;
/// And this much higher than its text and one title row.
constexpr int VerticalPadding = TextBelowTitleRow + TextBottomMargin + TailHeight;
/// The text wraps this much inside the width the caller allows (THintWindow's MaxWidth).
constexpr int WrapMargin = 20;
/// So the widest window for a given width allowed is this much wider than it.
constexpr int WidestBeyondAllowed = TextPadding - WrapMargin;

// ---- placement

/// The tip's last row lies this many rows below the point the balloon is shown at.
constexpr int TipBelowPoint = 4;
/// The tray icon's square is 20 pixels wide: the tip points at its middle column.
constexpr int TipIntoIcon = 10;

// ---- the sizes above at another DPI

/// The DPI the sizes above are given at; at this DPI nothing is scaled.
constexpr int DesignDpi = 96;
/// Value pixels at DesignDpi, at Dpi (greater than 0): rounded to the nearest pixel.
constexpr int ScaledToDpi(int Value, int Dpi) { return (Value * Dpi + DesignDpi / 2) / DesignDpi; }

/// Every size above, at one DPI (the monitor's the balloon opens on).
struct TBalloonMetrics {
    /// Every size at Dpi (greater than 0; DesignDpi when not given), each scaled with ScaledToDpi; the
    /// paddings and WidestBeyondAllowed are summed from the scaled sizes, as above.
    explicit constexpr TBalloonMetrics(int Dpi = DesignDpi)
        : CornerDiameter(ScaledToDpi(balloon_geometry::CornerDiameter, Dpi)),
          TailHeight(ScaledToDpi(balloon_geometry::TailHeight, Dpi)),
          TailBaseWidth(ScaledToDpi(balloon_geometry::TailBaseWidth, Dpi)),
          TipInsetRight(ScaledToDpi(balloon_geometry::TipInsetRight, Dpi)),
          MinTipX(ScaledToDpi(balloon_geometry::MinTipX, Dpi)),
          MinTipInsetRight(ScaledToDpi(balloon_geometry::MinTipInsetRight, Dpi)),
          IconLeft(ScaledToDpi(balloon_geometry::IconLeft, Dpi)), IconTop(ScaledToDpi(balloon_geometry::IconTop, Dpi)),
          IconSide(ScaledToDpi(balloon_geometry::IconSide, Dpi)), TitleLeft(ScaledToDpi(balloon_geometry::TitleLeft, Dpi)),
          TitleRightMargin(ScaledToDpi(balloon_geometry::TitleRightMargin, Dpi)),
          TitleCentreRow(ScaledToDpi(balloon_geometry::TitleCentreRow, Dpi)),
          TextLeft(ScaledToDpi(balloon_geometry::TextLeft, Dpi)),
          TextRightMargin(ScaledToDpi(balloon_geometry::TextRightMargin, Dpi)),
          TextBelowTitleRow(ScaledToDpi(balloon_geometry::TextBelowTitleRow, Dpi)),
          TextBottomMargin(ScaledToDpi(balloon_geometry::TextBottomMargin, Dpi)),
          TextPadding(TextLeft + TextRightMargin), VerticalPadding(TextBelowTitleRow + TextBottomMargin + TailHeight),
          WrapMargin(ScaledToDpi(balloon_geometry::WrapMargin, Dpi)), WidestBeyondAllowed(TextPadding - WrapMargin),
          TipBelowPoint(ScaledToDpi(balloon_geometry::TipBelowPoint, Dpi)),
          TipIntoIcon(ScaledToDpi(balloon_geometry::TipIntoIcon, Dpi)) {}
    ///@{
    /// The size of the same name above, in pixels at the DPI the metrics were made for.
    int CornerDiameter, TailHeight, TailBaseWidth, TipInsetRight, MinTipX, MinTipInsetRight;
    int IconLeft, IconTop, IconSide, TitleLeft, TitleRightMargin, TitleCentreRow;
    int TextLeft, TextRightMargin, TextBelowTitleRow, TextBottomMargin, TextPadding, VerticalPadding;
    int WrapMargin, WidestBeyondAllowed, TipBelowPoint, TipIntoIcon;
    ///@}
};
static_assert(TBalloonMetrics().TailHeight == TailHeight && TBalloonMetrics().VerticalPadding == VerticalPadding,
              "at the design DPI nothing is scaled");

} // namespace balloon_geometry
