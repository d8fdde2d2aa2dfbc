// Controls: TControl (bounds, text, colour, font, mouse, drag and drop), TWinControl (a real child
// or pop-up window, made on first use of Handle), TGraphicControl (drawn by its parent), TCustomControl
// (a window with a canvas and Paint). THintWindow is in HintWindow.h.
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/MouseEvents.h"
#include "vcl/ScopeExit.h"
#include "vcl/Types.h"
#include "vcl/win/Graphics.h"
#include "vcl/win/Handles.h"
#include "vcl/win/MessageWindow.h"
#include "vcl/win/WindowClass.h"

// Posted to a form that Release (or caFree) frees once the messages before it have run.
constexpr UINT WM_VCL_RELEASE = WM_USER + 0x101;

class TControl;
class TWinControl;
class TCustomForm;

// Cursors, numbered as the class library numbers them; 0 is the class's own.
using TCursor = int;
inline constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
                         crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11,
                         crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15, crMultiDrag = -16,
                         crNo = -18, crAppStart = -19, crHelp = -20, crHandPoint = -21, crSizeAll = -22;
HCURSOR CursorHandle(TCursor Cursor);  // the system's cursor for it; crDrag and crNoDrop are system ones too
bool IdentToCursor(const std::string& Ident, std::int64_t& Cursor);
bool CursorToIdent(std::int64_t Cursor, std::string& Ident);

// Messages a parent hands back to the child control that sent them (CN_COMMAND for WM_COMMAND...).
inline constexpr UINT CN_BASE = 0xBC00;
inline constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND, CN_NOTIFY = CN_BASE + WM_NOTIFY,
                      CN_HSCROLL = CN_BASE + WM_HSCROLL, CN_VSCROLL = CN_BASE + WM_VSCROLL,
                      CN_CTLCOLORSTATIC = CN_BASE + WM_CTLCOLORSTATIC, CN_CTLCOLORBTN = CN_BASE + WM_CTLCOLORBTN,
                      CN_CTLCOLORSCROLLBAR = CN_BASE + WM_CTLCOLORSCROLLBAR;

// The client-area mouse messages, which a control hears in its own coordinates.
inline bool IsMouseMessage(UINT Msg) { return Msg >= WM_MOUSEFIRST && Msg <= WM_MBUTTONDBLCLK; }

// What CreateParams fills before the window is made.
struct TCreateParams {
    std::string Caption;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
    HWND WndParent = nullptr;  // the parent of a child window, the owner of a pop-up
    HMENU Id = nullptr;        // a child's identifier
    win::TWindowClass* WindowClass = &win::ControlWindowClass();
};

// Where a control sits in its parent: stacked along an edge, or filling what the others leave.
enum class TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient };
using enum TAlign;

enum class TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };
using enum TAlignment;

enum class TDragState { dsDragEnter, dsDragLeave, dsDragMove };
using enum TDragState;
// Accept arrives preset to true: a control with a drag-over handler accepts unless it says no.
using TDragOverEvent = TEvent<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = TEvent<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TEndDragEvent = TEvent<void(TObject* Sender, TObject* Target, int X, int Y)>;
// A key pressed in a control; a handler that sets Key to 0 keeps it from the control.
using TKeyEvent = TEvent<void(TObject* Sender, WORD& Key)>;

// Whether Key is the accelerator of Caption: the character after a single '&' ("&&" shows one
// '&'), in either case.
bool IsAccel(char Key, const std::string& Caption);

// The canvas of a control. Outside painting it fetches a DC of its own: its window's, or its
// parent's with the origin moved onto the control, or a memory DC for measuring before any window
// exists. While the control paints, a TBorrowedDC lends it the paint DC, which it never frees.
class TControlCanvas : public TCanvas {
public:
    explicit TControlCanvas(TControl& Control) : FControl(Control) {}
    ~TControlCanvas() override;
    void FreeHandle() override;  // gives a DC it fetched itself back to its window

    // Draws on DC, which the caller owns, until the end of the scope.
    class TBorrowedDC {
    public:
        TBorrowedDC(TControlCanvas& Canvas, HDC DC);
        TBorrowedDC(const TBorrowedDC&) = delete;
        TBorrowedDC& operator=(const TBorrowedDC&) = delete;
        ~TBorrowedDC() { FCanvas.SetHandle(nullptr); }

    private:
        TControlCanvas& FCanvas;
    };

protected:
    void CreateHandle() override;

private:
    TControl& FControl;
    win::unique_hdc_window FWindowDC;  // the control's window's DC, or its parent's
    win::unique_hdc FMemoryDC;         // for measuring before any window exists
};

class TControl : public TComponent {
    VCL_CLASS(TControl)
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* Value);
    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* Value) override;

    // Bounds in the parent's client coordinates (a top-level window's in screen coordinates).
    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);
    // Records R as the bounds without moving anything: Width and Height are R's right after.
    void UpdateBoundsRect(const TRect& R);
    virtual TRect GetClientRect() const;  // (0, 0, client width, client height)
    TRect ClientRect() const { return GetClientRect(); }
    int ClientWidth() const { return GetClientRect().Right; }
    int ClientHeight() const { return GetClientRect().Bottom; }
    void SetClientWidth(int Value) { SetWidth(FWidth - ClientWidth() + Value); }
    void SetClientHeight(int Value) { SetHeight(FHeight - ClientHeight() + Value); }
    TPoint ClientToScreen(TPoint P) const;
    TPoint ScreenToClient(TPoint P) const;

    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible here and in every parent up to a top-level window.
    bool Showing() const;
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);

    std::string GetText() const;
    void SetText(const std::string& Value);
    std::string Caption() const { return GetText(); }
    void SetCaption(const std::string& Value) { SetText(Value); }

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);  // clears ParentColor
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    TFont* Font() { return &FFont; }
    const TFont* Font() const { return &FFont; }
    void SetFont(const TFont* Value) { FFont.Assign(Value); }  // clears ParentFont
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);

    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& Value) { FHint = Value; }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value) { FShowHint = Value; }
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value) { FCursor = Value; }
    TCursor DragCursor() const { return FDragCursor; }
    void SetDragCursor(TCursor Value) { FDragCursor = Value; }

    // The DPI the control is laid out at: its form's, or its window's for a window of its own
    // without a parent, else the system's.
    virtual int Dpi() const;
    // Value, a size given at 96 DPI (a margin, a glyph), in pixels at the control's DPI.
    int DpiScaled(int Value) const { return ::MulDiv(Value, Dpi(), 96); }
    // Scales the control by M/D, as a form does that is shown at M DPI and was laid out at D: its
    // bounds, and its font unless that follows the parent's. A control with sizes of its own
    // (a bar's button size) scales them too.
    virtual void ChangeScale(int M, int D);

    // Asks for the control's area to be painted again: soon (Invalidate), now (Update), both.
    virtual void Invalidate();
    virtual void Update();
    void Repaint() { Invalidate(); Update(); }
    void Refresh() { Repaint(); }
    // The reading-order flag for DrawTextA: this library reads left to right, so 0.
    UINT DrawTextBiDiModeFlagsReadingOnly() const { return 0; }

    // Hands a message straight to the control's WndProc and returns its result.
    LRESULT Perform(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
    // The message handler; a derived class handles its messages and passes on the rest.
    virtual void WndProc(TMessage& Message);
    virtual void DefaultHandler(TMessage& Message) { Message.Result = 0; }

    // Starts dragging this control: at once, or when the mouse has moved Threshold pixels (-1: the
    // system's drag distance) with the button held. The mouse is captured until the drag ends.
    void BeginDrag(bool Immediate, int Threshold = -1);
    void EndDrag(bool Drop);
    bool Dragging() const;
    // A drag of any control is on: its keys (Esc ends it) are not the dialog's.
    static bool AnyDragging();

    virtual void Click();
    // A letter the form offers to its controls (typed with Alt, or alone where the focused control
    // takes no characters): true when it is this control's accelerator and the control acted on it.
    virtual bool DialogChar(char Key) { return false; }

    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDrag;

    // The drag-and-drop and mouse machinery (called by the library; overridable).
    virtual void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
    virtual void DragDrop(TObject* Source, int X, int Y);
    virtual void DoEndDrag(TObject* Target, int X, int Y);

protected:
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    // Whether a press and release of the left button in the control is its Click; a system
    // control that reports its own clicks says no.
    virtual bool ClickOnMouseUp() const { return true; }
    // The mouse came over the control, or left it.
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    // Hooks for what a change means to a kind of control.
    virtual void BoundsChanged() {}
    virtual void TextChanged() { Invalidate(); }
    virtual void ColorChanged() { Invalidate(); }
    virtual void FontChanged() { Invalidate(); }
    virtual void VisibleChanged();
    virtual void EnabledChanged() { Invalidate(); }
    // A parent's colour or font changed: a control that follows its parent takes it.
    virtual void ParentColorChanged();
    virtual void ParentFontChanged();

    TControlCanvas* ControlCanvas() { return FControlCanvas.get(); }
    void SetControlCanvas(std::unique_ptr<TControlCanvas> Canvas) { FControlCanvas = std::move(Canvas); }

    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    std::string FText;
    bool FClicked = false;  // a left press that a release in the control turns into Click

private:
    friend class TWinControl;
    friend struct TMouseTracking;
    void HandleMouse(TMessage& Message);

    TWinControl* FParent = nullptr;
    TAlign FAlign = alNone;
    bool FVisible = true;
    bool FEnabled = true;
    TColor FColor = clWindow;
    bool FParentColor = false;
    TFont FFont;
    bool FParentFont = true;
    bool FFollowingParent = false;  // a font change that comes from the parent keeps ParentFont
    std::string FHint;
    bool FShowHint = false;
    TCursor FCursor = crDefault;
    TCursor FDragCursor = crDrag;
    std::unique_ptr<TControlCanvas> FControlCanvas;
};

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

// Published properties that several kinds of control share, each with the default its kind uses.
namespace publish {
template <class C> void Caption(TClassBuilder<C>& B, const char* Name = "Caption") {
    B.String(Name, [](const C& c) { return c.GetText(); }, [](C& c, const std::string& v) { c.SetText(v); });
}
template <class C> void Color(TClassBuilder<C>& B, TColor Default) {
    B.Integer("Color", [](const C& c) { return c.Color(); }, [](C& c, std::int64_t v) { c.SetColor(TColor(v)); },
              Default)
        .Idents(IdentToColor, ColorToIdent)
        .Stored([](const C& c) { return !c.ParentColor(); });
}
template <class C> void Font(TClassBuilder<C>& B) {
    B.Object("Font", TFont::StaticClass(), [](const C& c) { return const_cast<TFont*>(c.Font()); })
        .Stored([](const C& c) { return !c.ParentFont(); });
}
template <class C> void ParentColor(TClassBuilder<C>& B, bool Default) {
    B.Boolean("ParentColor", [](const C& c) { return c.ParentColor(); },
              [](C& c, std::int64_t v) { c.SetParentColor(v != 0); }, Default);
}
template <class C> void ParentFont(TClassBuilder<C>& B) {
    B.Boolean("ParentFont", [](const C& c) { return c.ParentFont(); },
              [](C& c, std::int64_t v) { c.SetParentFont(v != 0); }, true);
}
template <class C> void Visible(TClassBuilder<C>& B, bool Default) {
    B.Boolean("Visible", [](const C& c) { return c.Visible(); }, [](C& c, std::int64_t v) { c.SetVisible(v != 0); },
              Default);
}
template <class C> void Align(TClassBuilder<C>& B, TAlign Default = alNone) {
    B.Enum("Align", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"},
           [](const C& c) { return int(c.Align()); }, [](C& c, std::int64_t v) { c.SetAlign(TAlign(v)); },
           int(Default));
}
// The mouse and drag events every visible kind of control publishes.
template <class C> void MouseEvents(TClassBuilder<C>& B) {
    B.template Event<TNotifyEvent>("OnClick", [](C& c) -> TNotifyEvent& { return c.OnClick; })
        .template Event<TDragDropEvent>("OnDragDrop", [](C& c) -> TDragDropEvent& { return c.OnDragDrop; })
        .template Event<TDragOverEvent>("OnDragOver", [](C& c) -> TDragOverEvent& { return c.OnDragOver; })
        .template Event<TEndDragEvent>("OnEndDrag", [](C& c) -> TEndDragEvent& { return c.OnEndDrag; })
        .template Event<TMouseEvent>("OnMouseDown", [](C& c) -> TMouseEvent& { return c.OnMouseDown; })
        .template Event<TMouseMoveEvent>("OnMouseMove", [](C& c) -> TMouseMoveEvent& { return c.OnMouseMove; })
        .template Event<TMouseEvent>("OnMouseUp", [](C& c) -> TMouseEvent& { return c.OnMouseUp; });
}
} // namespace publish
