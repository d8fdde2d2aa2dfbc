// The mouse on the form under design, in its real window: a press picks, Shift+click adds and
// takes away, a drag moves the selection on the grid and drops it into the panel under the
// pointer, a grab handle sizes, a band selects, and a component chosen on the palette is dropped
// where the form is clicked, into the panel there. Each drag is one step to undo.
#include <gtest/gtest.h>

#include <windows.h>

#include "apps/designer/FormSurface.h"
#include "vcl/win/ExtCtrls.h"
#include "vcl/win/Handles.h"
#include "vcl/Streams.h"
#include "vcl/win/StdCtrls.h"
#include "vcl/win/WinApi.h"

namespace {

std::string R(const TRect& r) { return Format("%d,%d,%d,%d", r.Left, r.Top, r.Right, r.Bottom); }

constexpr const char* SurfaceForm =
    "object Form1: TForm1\r\n  Left = 40\r\n  Top = 40\r\n  ClientWidth = 400\r\n  ClientHeight = 300\r\n"
    "  object Panel1: TPanel\r\n    Left = 200\r\n    Top = 16\r\n    Width = 160\r\n    Height = 120\r\n  end\r\n"
    "  object Button1: TButton\r\n    Left = 16\r\n    Top = 16\r\n    Width = 80\r\n    Height = 24\r\n  end\r\n"
    "  object Button2: TButton\r\n    Left = 16\r\n    Top = 64\r\n    Width = 80\r\n    Height = 24\r\n  end\r\nend\r\n";

class FormSurface : public ::testing::Test {
protected:
    void SetUp() override {
        D.OnFormReplaced = [this] { S.Attach(); };
        D.OnModified = [this] { S.Refresh(); };
        D.OnSelectionChanged = [this] { S.Refresh(); };
        S.ChosenClass = [this] { return Chosen; };
        S.OnDropped = [this] { Chosen = nullptr; };
        D.LoadFromText(SurfaceForm);
    }
    void Send(UINT Msg, TPoint P, WPARAM Keys = 0) {
        ::SendMessageA(D.Root()->Handle(), Msg, Keys, MAKELPARAM(P.X, P.Y));
    }
    void DragFrom(TPoint From, TPoint To, WPARAM Keys = 0) {
        Send(WM_LBUTTONDOWN, From, MK_LBUTTON | Keys);
        Send(WM_MOUSEMOVE, {(From.X + To.X) / 2, (From.Y + To.Y) / 2}, MK_LBUTTON | Keys);
        Send(WM_MOUSEMOVE, To, MK_LBUTTON | Keys);
        Send(WM_LBUTTONUP, To, Keys);
    }
    TControl* C(const char* Name) { return dynamic_cast<TControl*>(D.Root()->FindComponent(Name)); }
    TPoint Inside(const char* Name, int X = 10, int Y = 10) {
        const TRect r = S.InForm(*C(Name));
        return {r.Left + X, r.Top + Y};
    }
    TFormDesigner D;
    TFormSurface S{D};
    const TClassInfo* Chosen = nullptr;
};

TEST_F(FormSurface, APressPicksShiftClickAddsAndTakesAwayAndTheFreeFaceSelectsTheForm) {
    Send(WM_LBUTTONDOWN, Inside("Button1"), MK_LBUTTON);
    Send(WM_LBUTTONUP, Inside("Button1"));
    EXPECT_EQ(D.Selection(), C("Button1"));
    Send(WM_LBUTTONDOWN, Inside("Button2"), MK_LBUTTON | MK_SHIFT);
    Send(WM_LBUTTONUP, Inside("Button2"), MK_SHIFT);
    EXPECT_EQ(D.Selected().size(), 2u);
    Send(WM_LBUTTONDOWN, Inside("Button1"), MK_LBUTTON | MK_SHIFT);
    Send(WM_LBUTTONUP, Inside("Button1"), MK_SHIFT);
    EXPECT_EQ(D.Selected(), std::vector<TComponent*>{C("Button2")});
    Send(WM_LBUTTONDOWN, {150, 250}, MK_LBUTTON);
    Send(WM_LBUTTONUP, {150, 250});
    EXPECT_EQ(D.Selection(), D.Root());
    EXPECT_EQ(D.UndoCount(), 0u) << "picking is no edit";
}

TEST_F(FormSurface, ADragMovesTheSelectionOnTheGridAsOneStep) {
    D.SelectMany({C("Button1"), C("Button2")});
    DragFrom(Inside("Button1"), {Inside("Button1").X + 21, Inside("Button1").Y + 5});
    EXPECT_EQ(C("Button1")->Left(), 40) << "16 + 21 snapped to the grid";
    EXPECT_EQ(C("Button1")->Top(), 24);
    EXPECT_EQ(C("Button2")->Left(), 40) << "moved beside the first";
    EXPECT_EQ(C("Button2")->Top(), 72);
    EXPECT_EQ(D.UndoCount(), 1u);
    D.Undo();
    EXPECT_EQ(C("Button2")->Left(), 16);
    // A press without a drag moves nothing.
    DragFrom(Inside("Button1"), {Inside("Button1").X + 1, Inside("Button1").Y + 1});
    EXPECT_EQ(C("Button1")->Left(), 16);
    EXPECT_EQ(D.UndoCount(), 0u);
}

TEST_F(FormSurface, DroppedOnAPanelTheControlGoesIntoIt) {
    D.Select(C("Button2"));
    const TPoint into = Inside("Panel1", 40, 50);
    DragFrom(Inside("Button2"), into);  // away from its grab handles
    EXPECT_EQ(C("Button2")->Parent(), C("Panel1"));
    const TRect r = S.InForm(*C("Button2"));
    EXPECT_LE(std::abs(r.Left - (into.X - 10)), DesignGrid) << "where it was dropped";
    EXPECT_LE(std::abs(r.Top - (into.Y - 10)), DesignGrid);
    EXPECT_EQ(D.UndoCount(), 1u);
    D.Undo();
    EXPECT_EQ(C("Button2")->Parent(), D.Root());
}

TEST_F(FormSurface, AGrabHandleSizesTheControlAndABandSelectsWhatItTouches) {
    D.Select(C("Button1"));
    const TRect r = S.InForm(*C("Button1"));
    const TRect handle = GrabHandleRect(r, TGrabHandle::ghRightBottom, 96);
    const TPoint at{(handle.Left + handle.Right) / 2, (handle.Top + handle.Bottom) / 2};
    DragFrom(at, {at.X + 30, at.Y + 10});
    EXPECT_EQ(C("Button1")->Width(), 112) << "the right edge at 128, on the grid";
    EXPECT_EQ(C("Button1")->Height(), 32);
    EXPECT_EQ(C("Button1")->Left(), 16);
    EXPECT_EQ(D.UndoCount(), 1u);
    // From the free face across both buttons, not the panel.
    DragFrom({4, 200}, {30, 30});
    EXPECT_EQ(D.Selected(), (std::vector<TComponent*>{C("Button1"), C("Button2")}));
}

TEST_F(FormSurface, AComponentChosenOnThePaletteIsDroppedWhereTheFormIsClicked) {
    Chosen = &TCheckBox::StaticClass();
    const TPoint at = Inside("Panel1", 21, 37);
    Send(WM_LBUTTONDOWN, at, MK_LBUTTON);
    Send(WM_LBUTTONUP, at);
    TControl* box = C("CheckBox1");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Parent(), C("Panel1"));
    EXPECT_EQ(box->Left(), 24);
    EXPECT_EQ(box->Top(), 40);
    EXPECT_EQ(D.Selection(), box);
    EXPECT_EQ(Chosen, nullptr) << "the palette is back at the arrow";
    // Into the panel also while the panel is the selection (as right after it was sized), a control
    // of a window of its own or not.
    for (const TClassInfo* cls : {&TLabel::StaticClass(), &TButton::StaticClass()}) {
        D.Select(C("Panel1"));
        Chosen = cls;
        Send(WM_LBUTTONDOWN, Inside("Panel1", 60, 70), MK_LBUTTON);
        Send(WM_LBUTTONUP, Inside("Panel1", 60, 70));
        TControl* made = dynamic_cast<TControl*>(D.Selection());
        ASSERT_NE(made, nullptr) << cls->Name;
        EXPECT_EQ(made->ClassName(), cls->Name);
        EXPECT_EQ(made->Parent(), C("Panel1")) << cls->Name;
    }
}

// Non-visual components at places of their own, as other designers' form files keep them: read
// and written back byte for byte, their tiles there, moved by the keyboard and by a tile's drag
// as one step each; a component without a place is laid out and gets one once dragged.
TEST_F(FormSurface, NonVisualComponentsKeepThePlacesTheirFileGivesAndWhereTheyAreDragged) {
    std::string original;
    {
        TFileStream in(LUMIVOR_PLACES_FORM, fmOpenRead);
        original.resize(static_cast<std::size_t>(in.Size()));
        in.ReadBuffer(original.data(), in.Size());
    }
    D.LoadFromText(original);
    EXPECT_TRUE(D.SaveToText() == original) << D.SaveToText();
    TComponent* timer = D.Root()->FindComponent("Timer1");
    EXPECT_EQ(R(S.BoxRect(timer)), "48,24,76,52");
    EXPECT_EQ(R(S.BoxRect(D.Root()->FindComponent("PopupMenu1"))), "312,200,340,228");
    EXPECT_FALSE(D.Root()->FindComponent("Timer2")->HasDesignPos()) << "laid out, nothing stored";
    D.SelectMany({timer, D.Root()->FindComponent("Button1")});
    D.MoveSelection(1, 2);
    EXPECT_EQ(R(S.BoxRect(timer)), "49,26,77,54");
    EXPECT_EQ(C("Button1")->Left(), 17);
    EXPECT_NE(D.SaveToText().find("    Left = 49\r\n    Top = 26\r\n  end"), std::string::npos);
    D.Undo();
    EXPECT_TRUE(D.SaveToText() == original);
    // A tile dragged by the mouse: its component keeps the place, written to the file.
    TComponent* laid = D.Root()->FindComponent("Timer2");
    const TRect box = S.BoxRect(laid);
    D.Select(nullptr);
    HWND tile = ::ChildWindowFromPointEx(D.Root()->Handle(), {box.Left + 4, box.Top + 4}, CWP_SKIPINVISIBLE);
    ASSERT_NE(tile, D.Root()->Handle());
    ::SendMessageA(tile, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
    ::SendMessageA(tile, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 30));
    ::SendMessageA(tile, WM_LBUTTONUP, 0, MAKELPARAM(20, 10));  // the same point: the tile went with it
    ASSERT_TRUE(laid->HasDesignPos());
    EXPECT_EQ(laid->DesignLeft(), box.Left + 30);
    EXPECT_EQ(laid->DesignTop(), box.Top + 20);
    EXPECT_NE(D.SaveToText().find(Format("  object Timer2: TTimer\r\n    Left = %d\r\n", box.Left + 30)), std::string::npos);
    EXPECT_EQ(D.Selection(), laid);
}

// A designer and its surface with every window at Dpi, the form read from Text.
struct TDesignAtDpi {
    TDesignAtDpi(UINT Dpi, const std::string& Text)
        : Monitor(win::Calls().GetDpiForWindow, [Dpi](HWND) { return Dpi; }) {
        Designer.OnFormReplaced = [this] { Surface.Attach(); };
        Designer.OnModified = [this] { Surface.Refresh(); };
        Designer.LoadFromText(Text);
    }
    win::TScopedCall<UINT(HWND)> Monitor;
    TFormDesigner Designer;
    TFormSurface Surface{Designer};
};

// The tiles at the DPI of the form under design: a form of 96 DPI shown at 144 lays its tiles out
// 1.5 times as large from its scaled client area and shows a stored place scaled, while a tile
// dragged or moved by keys keeps its place in the form file's units; nothing moves at 96.
TEST(FormSurfaceDpi, TilesAreLaidOutAndPlacedAtTheFormsDpi) {
    struct TCase {
        UINT Dpi;
        TRect Tile, Box;  // Timer1's tile and its palette image, in the form's client coordinates
        TRect Placed;     // the palette image of Timer2, stored at 48, 24
        TPoint Dragged;   // Timer1's stored place once its tile is dragged by 30, 20
        TPoint Moved;     // Timer2's once moved by 3, 3 pixels as shown
    } cases[] = {{96, Bounds(8, 240, 80, 52), Bounds(34, 243, 28, 28), Bounds(48, 24, 28, 28), {64, 263}, {51, 27}},
                 {144, Bounds(12, 360, 120, 78), Bounds(51, 365, 42, 42), Bounds(72, 36, 42, 42), {54, 257}, {50, 26}},
                 {192, Bounds(16, 480, 160, 104), Bounds(68, 486, 56, 56), Bounds(96, 48, 56, 56), {49, 253}, {50, 26}}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Dpi);
        TDesignAtDpi design(c.Dpi, "object Form1: TForm1\r\n  Left = 40\r\n  Top = 40\r\n  ClientWidth = 400\r\n"
                                   "  ClientHeight = 300\r\n  object Timer1: TTimer\r\n  end\r\n  object Timer2: TTimer\r\n"
                                   "    Left = 48\r\n    Top = 24\r\n  end\r\nend\r\n");
        TFormDesigner& d = design.Designer;
        TFormSurface& s = design.Surface;
        TComponent* timer = d.Root()->FindComponent("Timer1");
        TComponent* placed = d.Root()->FindComponent("Timer2");
        ASSERT_EQ(d.Root()->ClientHeight(), ::MulDiv(300, int(c.Dpi), 96));
        EXPECT_EQ(R(s.BoxRect(timer)), R(c.Box));
        EXPECT_EQ(R(s.BoxRect(placed)), R(c.Placed));
        HWND tile = ::ChildWindowFromPointEx(d.Root()->Handle(), {c.Box.Left + 4, c.Box.Top + 4}, CWP_SKIPINVISIBLE);
        ASSERT_NE(tile, d.Root()->Handle());
        RECT w{};
        ::GetWindowRect(tile, &w);
        ::MapWindowPoints(nullptr, d.Root()->Handle(), reinterpret_cast<POINT*>(&w), 2);
        EXPECT_EQ(R(TRect{w.left, w.top, w.right, w.bottom}), R(c.Tile));
        ::SendMessageA(tile, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
        ::SendMessageA(tile, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 30));
        ::SendMessageA(tile, WM_LBUTTONUP, 0, MAKELPARAM(20, 10));
        EXPECT_EQ(timer->DesignLeft(), c.Dragged.X);
        EXPECT_EQ(timer->DesignTop(), c.Dragged.Y);
        d.Select(placed);
        d.MoveSelection(3, 3);
        EXPECT_EQ(placed->DesignLeft(), c.Moved.X);
        EXPECT_EQ(placed->DesignTop(), c.Moved.Y);
    }
}

// The selected control's marks on a form shown at its DPI: the frame and the handles drawn at
// their scaled sizes around the scaled control, and a press on the far corner of a handle as drawn
// (outside the handle of 96 DPI) sizes the control; at 96 as ever.
TEST(FormSurfaceDpi, TheSelectionsFrameAndHandlesAreDrawnAndHitAtTheFormsDpi) {
    struct TCase {
        UINT Dpi;
        int Size, Gap, Out;  // a handle's side; the frame's free pixels and its outer edge
        TRect Sized;         // Button1 once its bottom-right handle is dragged by 30, 12
    } cases[] = {{96, 5, 1, 3, Bounds(16, 16, 112, 40)},
                 {144, 8, 2, 5, Bounds(24, 24, 152, 48)},
                 {192, 10, 2, 6, Bounds(32, 32, 192, 64)}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Dpi);
        TDesignAtDpi design(c.Dpi, SurfaceForm);
        TFormDesigner& d = design.Designer;
        TFormSurface& s = design.Surface;
        auto* button = dynamic_cast<TControl*>(d.Root()->FindComponent("Button1"));
        d.Select(button);
        const TRect b = s.InForm(*button);
        ASSERT_EQ(R(b), R(Bounds(::MulDiv(16, int(c.Dpi), 96), ::MulDiv(16, int(c.Dpi), 96),
                                 ::MulDiv(80, int(c.Dpi), 96), ::MulDiv(24, int(c.Dpi), 96))));

        // Drawn on white: the top edge's frame at a quarter of its width, clear of the handles.
        const int width = d.Root()->ClientWidth(), height = d.Root()->ClientHeight();
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(info.bmiHeader), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        win::unique_hgdiobj bitmap(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        win::unique_hdc dc(::CreateCompatibleDC(nullptr));
        ASSERT_TRUE(bitmap && dc);
        win::TSelectGuard select(dc.get(), bitmap.get());
        RECT all{0, 0, width, height};
        win::FillRect(dc.get(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        d.Root()->OnSurfaceOverlay(dc.get());
        const COLORREF mark = ::GetSysColor(COLOR_HIGHLIGHT), white = RGB(255, 255, 255);
        const auto at = [&](int X, int Y) { return ::GetPixel(dc.get(), X, Y); };
        const int x = b.Left + b.Width() / 4;
        EXPECT_EQ(at(x, b.Top - c.Gap), white) << "free beside the control";
        EXPECT_EQ(at(x, b.Top - c.Gap - 1), mark) << "the frame's inner line";
        EXPECT_EQ(at(x, b.Top - c.Out), mark) << "the frame's outer line";
        EXPECT_EQ(at(x, b.Top - c.Out - 1), white);
        const int half = c.Size / 2;  // the handle's square starts half its side before the corner
        const TRect handle = Bounds(b.Right - half, b.Bottom - half, c.Size, c.Size);
        EXPECT_EQ(at(handle.Left, handle.Top), mark);
        EXPECT_EQ(at(handle.Right - 1, handle.Bottom - 1), mark);
        EXPECT_EQ(at(handle.Left - 1, handle.Top), white) << "the control's face beside the handle";
        EXPECT_EQ(at(handle.Left, handle.Top - 1), white);

        const TPoint from{handle.Right - 1, handle.Bottom - 1};
        const auto send = [&](UINT Msg, TPoint P, WPARAM Keys) {
            ::SendMessageA(d.Root()->Handle(), Msg, Keys, MAKELPARAM(P.X, P.Y));
        };
        send(WM_LBUTTONDOWN, from, MK_LBUTTON);
        send(WM_MOUSEMOVE, {from.X + 30, from.Y + 12}, MK_LBUTTON);
        send(WM_LBUTTONUP, {from.X + 30, from.Y + 12}, 0);
        EXPECT_EQ(R(button->BoundsRect()), R(c.Sized));
        EXPECT_EQ(d.UndoCount(), 1u);
    }
}

} // namespace
