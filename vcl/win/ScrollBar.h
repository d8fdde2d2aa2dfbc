// The scroll bar, drawn by the library: its layout along its length, its painting and the mouse.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>

#include "vcl/win/Handles.h"
#include "vcl/win/Handles.h"
#include "vcl/win/WinControl.h"

enum class TScrollBarKind : std::uint8_t { sbHorizontal, sbVertical };
using enum TScrollBarKind;

// Where the parts of a scroll bar lie along its length: the arrow at each end, the track between
// them and the thumb in the track at the position's share of the range. Across its thickness
// every part fills the bar.
struct TScrollBarLayout {
    enum TPart : std::uint8_t { sbpNone, sbpLessArrow, sbpLessPage, sbpThumb, sbpMorePage, sbpMoreArrow };
    int Length = 0, Arrow = 0, ThumbStart = 0, ThumbLength = 0;  // ThumbLength 0: no thumb
    // Length and thickness in pixels, the thumb's wanted length, and the range and position.
    static TScrollBarLayout Of(int Length, int Thickness, int ThumbWanted, int Min, int Max, int Position);
    TPart PartAt(int Along) const;
    // The position that puts the thumb's start at ThumbAt, kept in Min..Max.
    int PositionFor(int ThumbAt, int Min, int Max) const;
    int TrackLength() const { return Length - 2 * Arrow; }
};

// A scroll bar with the range Min..Max, drawn by the library: a step of its position repaints just
// the track at once (a system scroll bar redraws itself whole, under Wine's theme ten milliseconds a
// step). The mouse works it as Windows' own: an arrow steps by SmallChange and a press in the track
// by LargeChange, both repeating while held, and the thumb is dragged. It takes no focus: the
// control it scrolls keeps the keyboard. Every change of Position, by the user or by the program
// (a new range included), calls OnChange.
class TScrollBar : public TCustomControl {
    VCL_CLASS(TScrollBar)
public:
    explicit TScrollBar(TComponent* AOwner);
    TScrollBarKind Kind() const { return FKind; }
    void SetKind(TScrollBarKind Value);
    int Min() const { return FMin; }
    int Max() const { return FMax; }
    int Position() const { return FPosition; }
    void SetMin(int Value) { SetParams(FPosition, Value, FMax); }
    void SetMax(int Value) { SetParams(FPosition, FMin, Value); }
    void SetPosition(int Value) { SetParams(Value, FMin, FMax); }
    // Sets all three; raises EInvalidOperation when Min > Max. The position is kept in range.
    void SetParams(int APosition, int AMin, int AMax);
    int SmallChange() const { return FSmallChange; }
    void SetSmallChange(int Value) { FSmallChange = Value; }
    int LargeChange() const { return FLargeChange; }
    void SetLargeChange(int Value) { FLargeChange = Value; }
    TScrollBarLayout Layout() const;
    TNotifyEvent OnChange;

protected:
    void Paint() override;
    void WndProc(TMessage& Message) override;
    void EnabledChanged() override;
    virtual void Change() { OnChange(this); }

private:
    static constexpr UINT_PTR RepeatTimer = 0x5342;
    int Along(LPARAM Point) const;  // a mouse point's distance from the bar's start
    void Press(int At);
    void Repeat();
    void Drag(int At);
    void EndTracking();
    void DoPart(TScrollBarLayout::TPart Part);
    void DrawArrows(HDC DC);
    void DrawTrack(HDC DC, int From, int To);
    void DrawTrackNow(const TScrollBarLayout& Before);
    RECT PartRect(int From, int To) const;  // a stretch along the bar, across its whole thickness
    TScrollBarKind FKind = sbHorizontal;
    int FMin = 0, FMax = 100, FPosition = 0;
    int FSmallChange = 1, FLargeChange = 1;
    TScrollBarLayout::TPart FTracking = TScrollBarLayout::sbpNone;  // the part held down
    int FGrab = 0;             // where in the thumb it was taken, while it is dragged
    int FPointer = 0;          // where the held mouse is along the bar
    bool FArrowDown = false;   // the held arrow drawn pressed: the mouse is still on it
    win::unique_hgdiobj FTrackPattern;  // made on the first paint; the brush's bits
    win::unique_hgdiobj FTrackBrush;
    // The raised thumb as DrawEdge draws it, kept for its size and colours: copying it is a fraction
    // of drawing the edge again at every step.
    struct TThumbImage {
        win::unique_hgdiobj Bitmap;
        win::unique_hdc DC;
        std::unique_ptr<win::TSelectGuard> Selected;  // given back before the DC goes
        SIZE Size{};
        COLORREF Colours[5]{};
    };
    void DrawThumb(HDC DC, RECT Thumb);
    TThumbImage FThumb;
};
