/// \file
/// The drawn balloon tip: TBalloonHintWindow, a hint window in the shape of a speech balloon, and
/// TBalloonHint, the one-shot thread that shows one for a while beside a point on the screen.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "balloon/BalloonGeometry.h"
#include "balloon/BalloonRequest.h"
#include "vcl/win/HintWindow.h"
#include "vcl/win/ExtCtrls.h"
#include "vcl/win/Handles.h"
#include "vcl/win/Threads.h"
#include "vcl/win/WinApi.h"

/// Where the tail sits: on the bottom edge below the body (the usual place) or on the top edge above
/// it, with the right edge of its tip at column TipX of the window; TipX UsualTip puts the tip
/// TipInsetRight pixels in from the window's right edge (the sizes are in balloon/BalloonGeometry.h).
/// With Side Left or Right the tail is on that edge instead, beside the body, its tip's lower edge at
/// row TipY of the window (UsualTip: TipInsetRight rows up from the bottom); TipX and OnTop are not
/// read then. Tips are held clear of the body's rounded corners.
enum class TBalloonTailSide : std::uint8_t { None, Left, Right };
/// One balloon's tail: the edge it is on and where its tip is, in pixels of the window (see TBalloonTailSide).
struct TBalloonTail {
    static constexpr int UsualTip = INT32_MIN;  ///< for TipX or TipY: the tip TipInsetRight in from the right or bottom edge
    int TipX = UsualTip;  ///< top or bottom edge: the column of the tip's right edge, or UsualTip
    bool OnTop = false;  ///< top or bottom edge: true puts the tail on the top edge, above the body
    TBalloonTailSide Side = TBalloonTailSide::None;  ///< None: the top or bottom edge; Left, Right: that side edge
    int TipY = UsualTip;  ///< side edge: the row of the tip's lower edge, or UsualTip
};

/// What a caller hands CalcHintRect and ActivateHintData besides the text (by address; may be null).
/// CalcHintRect measures with Title and Flags alone; the tail does not change the size.
struct TBalloonHintData {
    std::string Title;  ///< the bold title beside the icon (UTF-8; empty: none)
    TBalloonHintFlags Flags = bhfInfo;  ///< the icon kind drawn at the top left
    TBalloonTail Tail;  ///< where the tail goes (ActivateHintData; CalcHintRect ignores it)
};


/// Where a balloon of Size goes so that its tail's tip reaches (X, Y + TipBelowPoint) (the right edge of the tip's
/// last pixel, as a thread's X and Y say) while its body stays inside Work: above the point with the
/// tail on the bottom edge when there is room, else below it with the tail on the top edge, moved
/// sideways as far as the work area needs. A point left or right of Work (an icon on a vertical
/// taskbar) gets the tail on that side edge, at Work's edge, its tip on the row Y + TipIntoIcon (the
/// icon's middle); the window is then TailHeight wider and TailHeight lower than Size.
struct TBalloonPlacement {
    RECT Window;  ///< the window's rectangle, in screen pixels
    TBalloonTail Tail;  ///< the tail that reaches the point, for TBalloonHintData::Tail
};
/// Every size at Dpi (balloon/BalloonGeometry.h's TBalloonMetrics).
TBalloonPlacement PlaceBalloon(SIZE Size, int X, int Y, const RECT& Work, int Dpi = balloon_geometry::DesignDpi);

/// DT_WORDBREAK breaks lines between words only: a word wider than Width is cut here into pieces that
/// fit, one to a line. Measured with Canvas's font.
std::string BreakLongWords(TCanvas* Canvas, const std::string& Text, int Width);

/// A borderless pop-up clipped to a rounded body with a tail at its lower right, TipInsetRight pixels
/// in from the right edge (or where the data's Tail puts it); the icon at its top left, the bold title
/// beside it, the wrapped text below (all TailHeight rows lower when the tail is on the top edge).
/// Every size is a constant of balloon/BalloonGeometry.h.
class TBalloonHintWindow : public THintWindow {
    VCL_CLASS(TBalloonHintWindow)
public:
    explicit TBalloonHintWindow(TComponent* AOwner);  ///< a hidden window owned by AOwner (null: the caller frees it), at 96 DPI
    ~TBalloonHintWindow() override;

    /// The window's size in pixels (at the origin) for HintText wrapped WrapMargin inside MaxWidth, a long
    /// word cut, with the title row of AData (a TBalloonHintData*, or null: no title, bhfInfo).
    TRect CalcHintRect(int MaxWidth, const std::string& HintText, void* AData) override;
    void ActivateHint(const TRect& Rect, const std::string& HintText) override;  ///< ActivateHintData with no data
    /// Shows the window at Rect (screen pixels, as CalcHintRect sized it) with HintText, clipped to the
    /// outline; AData's title, kind and tail are drawn (null: none, bhfInfo, the usual tail).
    void ActivateHintData(const TRect& Rect, const std::string& HintText, void* AData) override;

    /// HintText cut so that CalcHintRect(MaxWidth, ..., AData) is at most MaxHeight high: whole lines
    /// kept, the last shown ending in "..." as a tooltip's does; HintText itself when it fits. At
    /// least one line is kept however small MaxHeight is.
    std::string FitToHeight(int MaxWidth, const std::string& HintText, void* AData, int MaxHeight);
    /// The DPI the window's sizes and font are at (the monitor's it opens on); 96, the design DPI,
    /// until set. Set before CalcHintRect: the font's height is scaled from its height at 96.
    void SetDpi(int Dpi);
    int Dpi() const { return FDpi; }  ///< the DPI SetDpi set (a value of 0 or less sets 96)
    balloon_geometry::TBalloonMetrics Metrics() const { return balloon_geometry::TBalloonMetrics(FDpi); }  ///< every size at Dpi
    const std::string& Title() const { return FTitle; }  ///< the title the last CalcHintRect or ActivateHintData was given
    TBalloonHintFlags Flags() const { return FFlags; }  ///< the icon kind they were given
    /// The outline the frame is painted along; null before the first ActivateHintData.
    HRGN FrameRegion() const { return FFrameRegion.get(); }
    /// The holder of the bitmap drawn for Kind (bhfInfo for a kind without a bitmap), its bitmap loaded
    /// from this module's resources on first use.
    TImage* Image(TBalloonHintFlags Kind) const;
    /// The icon drawn for bhfUser (the caller's; it outlives the window); none draws no icon.
    void SetUserIcon(TIcon* Icon) { FUserIcon = Icon; }
    /// The options the balloon was asked with that the drawn balloon takes (tray/BalloonOptionTable.h
    /// says which); set before ActivateHintData. Empty by default.
    void SetOptions(TBalloonOptions Options) { FOptions = Options; }
    TBalloonOptions Options() const { return FOptions; }  ///< the options SetOptions set
    /// Called on the GUI thread when the balloon is clicked; the window hides itself first.
    std::function<void()> OnClick;
    /// True while OnClick runs: the window must not be freed then (its procedure is on the stack).
    bool InClick() const { return FInClick > 0; }
    const TBalloonTail& Tail() const { return FTail; }  ///< the tail they were given (the usual one without data)
    ///@{
    /// How far the body, and everything painted on it, lies below the window's top and right of its
    /// left edge: TailHeight where the tail is on that edge, else 0.
    int BodyTop() const;
    int BodyLeft() const;
    ///@}

protected:
    void CreateParams(TCreateParams& Params) override;  ///< a pop-up without border or caption: the region is the outline
    void Paint() override;  ///< the frame along the outline, the icon, the bold title and the wrapped text
    /// Draws nothing outside the client area and takes no activation from a click; a left click with
    /// OnClick set hides the window and runs OnClick.
    void WndProc(TMessage& Message) override;

private:
    void TakeData(const void* AData);
    bool WMLButtonDown();  // with OnClick set: hides the window, runs OnClick and answers the click
    win::unique_hrgn NewOutline(int W, int H) const;
    win::unique_hrgn NewTail(int W, int H) const;

    /// The window region goes to the system with SetWindowRgn; this copy is kept for the frame.
    win::unique_hrgn FFrameRegion;
    static constexpr std::size_t BitmapCount = 3;  ///< the module's balloon bitmaps: info, warning, error
    std::unique_ptr<TImage> FImages[BitmapCount];  ///< their holders, in that order
    std::string FTitle;
    TBalloonHintFlags FFlags = bhfInfo;
    TBalloonTail FTail;
    TIcon* FUserIcon = nullptr;
    TBalloonOptions FOptions;
    int FInClick = 0;
    int FDpi = balloon_geometry::DesignDpi;
    int FDesignFontHeight;
};

/// How a balloon is ended before its time, from any thread: the first reason given is the one its
/// close reports. Shared by the balloon thread and whoever may end it, so it outlives either.
class TBalloonHintControl {
public:
    TBalloonHintControl();
    /// True when this call ended the balloon (no earlier close had).
    bool Close(TBalloonCloseReason Reason);
    bool Closing() const { return FClosing; }  ///< true once Close has been called
    TBalloonCloseReason Reason() const { return FReason; }  ///< the first Close's reason; bcrTimedOut before one
    HANDLE Event() const { return FEvent.get(); }  ///< a manual-reset event the first Close sets, to wait on; owned here

private:
    win::unique_kernel_handle FEvent;
    std::atomic<bool> FClosing{false};
    std::atomic<TBalloonCloseReason> FReason{bcrTimedOut};
};

/// What a balloon tells whoever asked for it, on the GUI thread: it is on screen, it was clicked (the
/// close follows), it went away and why. Not called for balloons closed because the program ends.
struct TBalloonHintEvents {
    std::function<void()> OnShow;  ///< the window is on screen
    std::function<void()> OnClick;  ///< the user clicked it; OnClose with bcrClosedByUser follows
    std::function<void(TBalloonCloseReason)> OnClose;  ///< the window is gone: bcrTimedOut, or the reason it was closed for
};

/// Shows one balloon: creates its window on the GUI thread, waits Duration milliseconds, frees the
/// window on the GUI thread, and frees itself. Made suspended; the creator sets the public fields and
/// calls Show, and must not touch the object after that. Shown from the GUI thread (as the tray
/// component does), the window is made there at once, before Show returns, and the thread only waits
/// and has it freed: a balloon costs no wait for a thread to start or a synchronized call to run.
class TBalloonHint : public TThread {
public:
    TBalloonHint();
    ~TBalloonHint() override;
    void Show();  ///< starts the balloon; the object is its thread's from then on

    std::string Title;  ///< the bold title (UTF-8; empty: none)
    std::string Text;  ///< the text (UTF-8), wrapped, cut with "..." where the work area is too low for it
    std::int32_t Duration = 10000;  ///< milliseconds on screen, from when it shows; 0 or less closes it at once
    TBalloonHintFlags Flags = bhfInfo;  ///< the icon kind
    TBalloonOptions Options;  ///< the options its window takes (TBalloonHintWindow::SetOptions)
    std::int32_t X = 0;  ///< the column the tail's tip reaches (screen pixels)
    std::int32_t Y = 0;  ///< TipBelowPoint rows above the tail's tip (screen pixels)
    std::unique_ptr<TIcon> UserIcon;  ///< drawn for bhfUser; none: no icon
    TBalloonHintEvents Events;  ///< what the balloon reports, on the GUI thread
    /// Ends the balloon early; safe to keep and use after the thread has gone.
    std::shared_ptr<TBalloonHintControl> Control() const { return FControl; }

protected:
    /// The thread: has the window made on the GUI thread (unless Show made it), waits Duration or until
    /// Control closes it, and has the window freed there.
    void Execute() override;

private:
    friend void CloseBalloonHints();
    void CreateWin();
    void DestroyWin();
    void Wait();

    /// Touched on the GUI thread only: CreateWin, DestroyWin and CloseBalloonHints run there.
    std::unique_ptr<TBalloonHintWindow> FWindow;
    bool FClosed = false;
    bool FCreateRan = false;  // written on the GUI thread, read by the worker after Synchronize returns
    bool FDestroyLater = false;  // likewise: DestroyWin found the window inside its click handler
    bool FCreateFailed = false;  // likewise: CreateWin raised an error
    DWORD FShownAt = 0;          // the tick count when CreateWin returned, where the wait starts
    std::shared_ptr<TBalloonHintControl> FControl;  // its event is set when the balloon must go before its time
};

/// Closes every balloon still showing and waits until their threads have ended. Runs on the GUI thread
/// when the unit shuts down (the application ends, or the package is unloaded), so that no balloon
/// outlives the class library and no balloon thread runs code of an unloaded module.
void CloseBalloonHints();
/// How many balloon threads are alive now.
int BalloonHintCount();
