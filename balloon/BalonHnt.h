// The drawn balloon tip: TBalloonHintWindow, a hint window in the shape of a speech balloon, and
// TBalloonHint, the one-shot thread that shows one for a while beside a point on the screen.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "tray/BalloonHintFlags.h"
#include "vcl/win/Controls.h"
#include "vcl/win/ExtCtrls.h"
#include "vcl/win/Handles.h"
#include "vcl/win/Threads.h"

// What a caller hands CalcHintRect and ActivateHintData besides the text (by address; may be null).
struct TBalloonHintData {
    std::string Title;
    TBalloonHintFlags Flags = bhfInfo;
};

// A borderless pop-up clipped to a rounded body with a tail at its lower right, 15 pixels in from
// the right edge; the icon at (10, 10), the bold title beside it centred on row 18, the wrapped
// text below.
class TBalloonHintWindow : public THintWindow {
    VCL_CLASS(TBalloonHintWindow)
public:
    explicit TBalloonHintWindow(TComponent* AOwner);
    ~TBalloonHintWindow() override;

    TRect CalcHintRect(int MaxWidth, const std::string& HintText, void* AData) override;
    void ActivateHint(const TRect& Rect, const std::string& HintText) override;
    void ActivateHintData(const TRect& Rect, const std::string& HintText, void* AData) override;

    const std::string& Title() const { return FTitle; }
    TBalloonHintFlags Flags() const { return FFlags; }
    // The outline the frame is painted along; null before the first ActivateHintData.
    HRGN FrameRegion() const { return FFrameRegion.get(); }
    TImage* Image(TBalloonHintFlags Kind) const;

protected:
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
    void WndProc(TMessage& Message) override;

private:
    void TakeData(const void* AData);
    win::unique_hrgn NewOutline(int W, int H) const;

    // The window region goes to the system with SetWindowRgn; this copy is kept for the frame.
    win::unique_hrgn FFrameRegion;
    std::unique_ptr<TImage> FInfoImage;
    std::unique_ptr<TImage> FWarningImage;
    std::unique_ptr<TImage> FErrorImage;
    std::string FTitle;
    TBalloonHintFlags FFlags = bhfInfo;
};

// Shows one balloon: creates its window on the GUI thread, waits Duration milliseconds, frees the
// window on the GUI thread, and frees itself. Made suspended; the creator sets the public fields and
// calls Show, and must not touch the object after that.
class TBalloonHint : public TThread {
public:
    TBalloonHint();
    ~TBalloonHint() override;
    void Show() { Resume(); }

    std::string Title;
    std::string Text;
    std::int32_t Duration = 10000;
    TBalloonHintFlags Flags = bhfInfo;
    std::int32_t X = 0;  // the column the tail's tip reaches
    std::int32_t Y = 0;  // 4 rows above the tail's tip

protected:
    void Execute() override;

private:
    friend void CloseBalloonHints();
    void CreateWin();
    void DestroyWin();
    void Wait();

    // Touched on the GUI thread only: CreateWin, DestroyWin and CloseBalloonHints run there.
    std::unique_ptr<TBalloonHintWindow> FWindow;
    bool FClosed = false;
    bool FCreateRan = false;  // written on the GUI thread, read by the worker after Synchronize returns
    win::unique_kernel_handle FClose;  // set when the balloon must go before its time
};

// Closes every balloon still showing and waits until their threads have ended. Runs on the GUI thread
// when the unit shuts down (the application ends, or the package is unloaded), so that no balloon
// outlives the class library and no balloon thread runs code of an unloaded module.
void CloseBalloonHints();
// How many balloon threads are alive now.
int BalloonHintCount();
