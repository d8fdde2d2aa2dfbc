// Extra controls: the panel, the image control (a holder of a picture, drawn on its parent) and
// the timer.
#pragma once
#include <memory>

#include "vcl/win/Controls.h"

enum class TBevelCut : std::uint8_t { bvNone, bvLowered, bvRaised, bvSpace };
using enum TBevelCut;

// Draws a frame Width pixels wide just inside R and moves R inside it.
void Frame3D(TCanvas* Canvas, TRect& R, TColor TopLeft, TColor BottomRight, int Width);

// A window that holds controls, framed by an outer and an inner bevel, with a centred caption.
class TPanel : public TCustomControl {
    VCL_CLASS(TPanel)
public:
    explicit TPanel(TComponent* AOwner);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut Value);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int Value);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int Value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);

protected:
    void Paint() override;
    void WndProc(TMessage& Message) override;

private:
    TBevelCut FBevelInner = bvNone;
    TBevelCut FBevelOuter = bvRaised;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
    TAlignment FAlignment = taCenter;
};

// Shows its picture at its top-left (or centred, or stretched). Transparent leaves a bitmap's
// background colour undrawn, so the parent shows through; icons are drawn with their own mask.
class TImage : public TGraphicControl {
    VCL_CLASS(TImage)
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;

    TPicture* Picture() { return FPicture.get(); }
    const TPicture* Picture() const { return FPicture.get(); }
    void SetPicture(const TPicture* Value) { FPicture->Assign(Value); }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);

protected:
    void Paint() override;
    bool PaintsInside() const override;

private:
    void PictureChanged();
    TRect PictureRect() const;  // where Paint draws the graphic
    std::unique_ptr<TPicture> FPicture;
    bool FTransparent = false;
    bool FCenter = false;
    bool FStretch = false;
};

// Calls OnTimer every Interval milliseconds while Enabled, from a real system timer on a hidden
// window of its own; the timer stops when the component goes.
class TTimer : public TComponent {
    VCL_CLASS(TTimer)
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    unsigned Interval() const { return FInterval; }
    void SetInterval(unsigned Value);
    TNotifyEvent OnTimer;

protected:
    virtual void Timer() { OnTimer(this); }

private:
    void UpdateTimer();
    void WndProc(TMessage& Message);
    win::unique_allocated_hwnd FWindow;
    bool FEnabled = true;
    unsigned FInterval = 1000;
    bool FRunning = false;
};
