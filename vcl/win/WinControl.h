// TWinControl, a control with a window of its own, and the two kinds built on a window: TGraphicControl
// (drawn on its parent's window) and TCustomControl (a window with a canvas). TControl is in Controls.h.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "vcl/win/Controls.h"

// A control with a window of its own. The window is made on first use of Handle (or when its
// parent's is made), from CreateParams; it goes when the control does, through its RAII owner.
class TWinControl : public TControl {
    VCL_CLASS(TWinControl)
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    HWND Handle() const;  // made on first use; raises EOSError when Windows refuses
    bool HandleAllocated() const { return static_cast<bool>(FHandle); }
    void HandleNeeded() const { Handle(); }

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int Index) const;
    // The topmost visible child at P (client coordinates), or null.
    TControl* ControlAtPos(TPoint P, bool AllowDisabled = false) const;
    // The control that owns a window of this library, or null.
    static TWinControl* FindControl(HWND Wnd);

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    TRect GetClientRect() const override;
    void Invalidate() override;
    void Update() override;
    void SetFocus();
    bool Focused() const;
    int Dpi() const override;
    void ChangeScale(int M, int D) override;  // and every child
    // Position among the siblings for the Tab key; -1 leaves the order in which they were made.
    int TabOrder() const { return FTabOrder; }
    void SetTabOrder(int Value);
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool Value);
    // Enter and Esc pressed in the control: true when the form used them (see TCustomForm).
    virtual bool DialogKey(WORD Key);
    // Offers Key to the visible, enabled children, in their order, until one takes it.
    bool DialogChar(char Key) override;
    // The window is shown and takes input: it and every parent up to its form are visible and enabled.
    bool CanFocus() const;
    // A stop of the Tab key: it can take the focus and has the tab-stop style.
    bool IsTabStop() const;
    // This control's windowed descendants, depth first, each parent's children in tab order.
    void GetTabOrderList(std::vector<TWinControl*>& List) const;

    TKeyEvent OnKeyDown;  // a key pressed while the control has the focus
    void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;
    void WndProc(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;

    TBrush* Brush() { return &FBrush; }
    // Puts the aligned children in their places in the client area.
    void AlignControls();
    void Loaded() override;
    // Asks for Area of the client (null: all of it) to be painted again; what the controls'
    // Invalidate comes to.
    void InvalidateArea(const RECT* Area);

    // While one lives, what is invalidated in the control's window is kept, and painted at once
    // through a window DC when the last one ends, instead of by a WM_PAINT round: for changes the
    // user must see at once without that round's cost (under Wine about a millisecond per window,
    // where drawing a small control takes some microseconds). The control must outlive it.
    class TPaintAtOnce {
    public:
        explicit TPaintAtOnce(TWinControl& Control);
        ~TPaintAtOnce();
        TPaintAtOnce(const TPaintAtOnce&) = delete;
        TPaintAtOnce& operator=(const TPaintAtOnce&) = delete;

    private:
        TWinControl& FControl;
    };

protected:
    virtual void CreateParams(TCreateParams& Params);
    virtual void CreateWnd();      // makes the window from CreateParams
    virtual void CreateHandle();   // CreateWnd, then the children's windows
    void DestroyHandle();
    // Painting of a window of this library: the background in Color, PaintWindow, then the
    // graphic children in their order.
    virtual void PaintWindow(HDC DC) {}
    void PaintControls(HDC DC);
    void PaintHandler();
    void UpdateBounds();  // reads the window's bounds back
    bool OwnPainted() const;  // a window of our own class, not a system control's
    void TextChanged() override;
    void ColorChanged() override;
    void FontChanged() override;
    void VisibleChanged() override;
    void EnabledChanged() override;
    void BoundsChanged() override;
    // A key pressed in the control, before the window's own handling; Key 0 stops it there.
    virtual void KeyDown(WORD& Key) { OnKeyDown(this, Key); }
    // Whether the mouse over this window counts for mouse-over and hints.
    virtual bool TracksPointer() const { return true; }

private:
    friend class TControl;
    void InsertControl(TControl* Control);
    void RemoveControl(TControl* Control);
    bool RouteMouseToChild(TMessage& Message);
    void FocusOnPress();
    void MainWndProc(TMessage& Message);
    // The handlers WndProc dispatches to; those returning bool say whether they answered the
    // message themselves (true) or leave it to DefaultHandler.
    void WMWindowPosChanged();
    void WMSize();
    bool WMEraseBkgnd(TMessage& Message);
    bool WMPaint();
    bool WMNCHitTest(TMessage& Message);
    bool WMSetFocus(TMessage& Message);
    void WMKillFocus();
    bool WMSetCursor(TMessage& Message);
    bool WMSetText(TMessage& Message);
    bool ReflectToChild(TMessage& Message, HWND Child);
    bool WMKeyDown(TMessage& Message);
    void WMCancelMode(TMessage& Message);
    void WMCaptureChanged(TMessage& Message);
    void WMNCDestroy(TMessage& Message);
    bool WMMouse(TMessage& Message);

    mutable win::unique_class_hwnd FHandle;
    mutable bool FCreating = false;
    win::TWindowClass* FWindowClass = nullptr;
    std::vector<TControl*> FControls;
    TControl* FMouseControl = nullptr;  // the graphic child that has the mouse captured
    bool FAligning = false;
    int FTabOrder = -1;
    bool FTabStop = false;
    void ApplyTabOrder();
    std::vector<TWinControl*> ChildrenInTabOrder() const;
    void PaintKeptArea();
    TBrush FBrush;
    bool FHasFocus = false;    // between the window's WM_SETFOCUS and WM_KILLFOCUS
    int FPaintAtOnce = 0;      // the TPaintAtOnce scopes alive
    bool FAreaKept = false;    // something was invalidated in them
    RECT FKeptArea{};          // the bounds of what was
};

// A control drawn on its parent's window by Paint, on a canvas the parent's paint DC backs.
class TGraphicControl : public TControl {
    VCL_CLASS(TGraphicControl)
public:
    explicit TGraphicControl(TComponent* AOwner);
    TCanvas* Canvas() { return ControlCanvas(); }

protected:
    friend class TWinControl;
    virtual void Paint() {}
    // Paint draws inside the control's bounds only and leaves the DC as it found it, apart from
    // what the control's canvas gives back: the parent then paints it without a clip and a saved
    // DC of its own, each a costly call under Wine.
    virtual bool PaintsInside() const { return false; }
};

// A window of its own with a canvas and Paint.
class TCustomControl : public TWinControl {
    VCL_CLASS(TCustomControl)
public:
    explicit TCustomControl(TComponent* AOwner);
    TCanvas* Canvas() { return ControlCanvas(); }

protected:
    virtual void Paint() {}
    void PaintWindow(HDC DC) override;
};
