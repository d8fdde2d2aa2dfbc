// Controls: TControl (bounds, text, colour, font, mouse, drag and drop) and the published properties
// that kinds of control share. TWinControl (a real child or pop-up window, made on first use of
// Handle), TGraphicControl (drawn by its parent) and TCustomControl (a window with a canvas and
// Paint) are in WinControl.h, which this header brings along; THintWindow is in HintWindow.h.
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/MouseEvents.h"
#include "vcl/ScopeExit.h"
#include "vcl/Types.h"
#include "vcl/win/Cursors.h"
#include "vcl/win/Graphics.h"
#include "vcl/win/Handles.h"
#include "vcl/win/MessageWindow.h"
#include "vcl/win/WindowClass.h"

// Posted to a form that Release (or caFree) frees once the messages before it have run.
constexpr UINT WM_VCL_RELEASE = WM_USER + 0x101;

class TControl;
class TWinControl;
class TCustomForm;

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

// The bounds of Control as they are written: a form's own position as it is, its size from its
// client size in stored units plus the frame the form's window has at the stored DPI
// (TStoredUnitsScope, Forms.h); outside a scope, the bounds.
TRect StoredBounds(const TControl& Control);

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
    // Whether a press of Key (VK_RETURN, VK_ESCAPE) on its form clicks this control; HasFocus: the
    // control has the focus. A push button answers (TButton), so a form needs no knowledge of it.
    virtual bool ClickedByDialogKey(WORD Key, bool HasFocus) const { return false; }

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

// Code that includes this header uses the window controls too; they come along for it.
#include "vcl/win/WinControl.h"  // IWYU pragma: export
