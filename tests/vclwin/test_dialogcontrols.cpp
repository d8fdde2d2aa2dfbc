// The controls a dialog is built from, read from a text form as the design-time dialogs are, and
// driven through their windows: clicks, keys, the scroll bar, hints, images, the timer and the file
// chooser. Their drag and drop is tested in test_dialogdrags.cpp.
#include <gtest/gtest.h>

#include <windows.h>

#include <cderr.h>

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "DialogFixtures.h"
#include "Pump.h"
#include "vcl/win/Buttons.h"
#include "vcl/win/ComCtrls.h"
#include "vcl/win/Dialogs.h"
#include "vcl/win/ExtCtrls.h"
#include "vcl/win/Forms.h"
#include "vcl/win/Handles.h"
#include "vcl/win/StdCtrls.h"
#include "vcl/win/WinApi.h"

namespace {

// Reads the dialog once and checks it in two stages: window styles and control properties before
// it is shown, then its place on the screen and its pixels after. Later cases in this group rely
// on the same named controls, so a change to the text form shows up here first.
TEST(DialogControls, ReadFromTheTextFormWithTheirLayout) {
    auto form = ReadDialog();
    HWND wnd = form->Handle();
    const LONG style = ::GetWindowLongA(wnd, GWL_STYLE), ex = ::GetWindowLongA(wnd, GWL_EXSTYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) << "a dialog frame, the system menu only";
    EXPECT_TRUE(ex & WS_EX_DLGMODALFRAME);
    EXPECT_EQ(form->ClientWidth(), 396);
    EXPECT_EQ(form->ClientHeight(), 194);

    auto* tools = form->Find<TToolBar>("tbTools");
    // The toolbar and the three panels below it tile the client area from top to bottom without a
    // gap: 41 + 59 + 17 + 77 = 194, the client height checked above. Changing one height moves
    // every band under it, and the last one takes what is left.
    EXPECT_EQ(tools->BoundsRect(), Bounds(0, 0, 396, 41)) << "along the top, as high as its buttons and edges";
    EXPECT_EQ(tools->ClientHeight(), 37) << "the edges lie outside the client area";
    EXPECT_EQ(form->Find<TSpeedButton>("bDelete")->Left(), 70) << "lined up from the indent";
    EXPECT_EQ(form->Find<TPanel>("pHolder")->BoundsRect(), Bounds(0, 41, 396, 59));
    EXPECT_EQ(form->Find<TPanel>("Panel1")->BoundsRect(), Bounds(0, 100, 396, 17));
    EXPECT_EQ(form->Find<TPanel>("pHelpers")->BoundsRect(), Bounds(0, 117, 396, 77)) << "fills the rest";
    EXPECT_EQ(form->Find<TImage>("iImage1")->Parent(), form->Find<TPanel>("pHolder1"));
    auto* bar = form->Find<TScrollBar>("sbIcons");
    EXPECT_FALSE(::GetWindowLongA(bar->Handle(), GWL_STYLE) & SBS_VERT);
    EXPECT_EQ(bar->LargeChange(), 5);
    EXPECT_FALSE(form->Find<TTimer>("timDragMove")->Enabled());
    EXPECT_TRUE(form->Find<TButton>("bOk")->Default());
    EXPECT_EQ(form->Find<TButton>("bCancel")->ModalResult(), mrCancel);
    EXPECT_TRUE(::GetWindowLongA(form->Find<TButton>("bOk")->Handle(), GWL_STYLE) & BS_DEFPUSHBUTTON);
    auto* link = form->Find<TLabel>("lLink");
    EXPECT_EQ(link->Cursor(), crHandPoint);
    EXPECT_EQ(link->Hint(), "Home");
    EXPECT_TRUE(link->ShowHint());
    EXPECT_EQ(link->Font()->Color(), clBlue);

    form->Find<TSpeedButton>("bLoad")->SetGlyph(TwoGlyphs().get());
    form->Show();
    RECT r{};
    ::GetWindowRect(wnd, &r);
    // Both halves are integer divisions, so an odd width can put the two middles one pixel apart;
    // hence the tolerance of 1.
    EXPECT_NEAR((r.left + r.right) / 2, ::GetSystemMetrics(SM_CXSCREEN) / 2, 1) << "centred on the screen";
    // The dialog as the user sees it, kept for people to look at.
    WindowPixel(wnd, 0, 0);
    TBitmap shot;
    // The bitmap gets its size before the copy, because BitBlt clips to the destination and would
    // copy nothing into an empty one. The DC from GetDC starts at the client area, so the caption
    // and frame are not in the picture.
    shot.SetSize(form->ClientWidth(), form->ClientHeight());
    HDC dc = ::GetDC(wnd);
    ::BitBlt(shot.Canvas()->Handle(), 0, 0, shot.Width(), shot.Height(), dc, 0, 0, SRCCOPY);
    ::ReleaseDC(wnd, dc);
    shot.SaveToFile("controls-dialog.bmp");
    // The 41 is the height of the toolbar, so the point lies 10 pixels down inside the holder
    // panel, on the dark edge of the first slot.
    EXPECT_EQ(COLORREF(shot.Canvas()->Pixel(10, 41 + 10)), ColorToRGB(clBtnShadow)) << "slot 0's bevel";
    EXPECT_NEAR((r.top + r.bottom) / 2, ::GetSystemMetrics(SM_CYSCREEN) / 2, 1);
}

// Each case names one way of closing the dialog and the modal result it must give. What serves
// only to label a failure.
TEST(DialogControls, EnterAndEscapeCloseTheModalDialogThroughItsButtons) {
    struct Case {
        const char* What;
        std::function<void(TDlgForm&)> Act;
        TModalResult Expected;
    };
    const Case cases[] = {
        {"click OK", [](TDlgForm& f) { ::SendMessageA(f.Find<TButton>("bOk")->Handle(), BM_CLICK, 0, 0); }, mrOk},
        {"Enter", [](TDlgForm& f) { ::SendMessageA(f.Handle(), WM_KEYDOWN, VK_RETURN, 0); }, mrOk},
        {"Esc", [](TDlgForm& f) { ::SendMessageA(f.Handle(), WM_KEYDOWN, VK_ESCAPE, 0); }, mrCancel},
        {"Enter on the focused Cancel",
         [](TDlgForm& f) {
             // The focus has to move first: with the focus on Cancel, Enter must press that button
             // and give mrCancel, where the plain Enter case above gives the default button's
             // mrOk.
             TButton* cancel = f.Find<TButton>("bCancel");
             cancel->SetFocus();
             ::SendMessageA(cancel->Handle(), WM_KEYDOWN, VK_RETURN, 0);
         },
         mrCancel},
        {"close box", [](TDlgForm& f) { ::SendMessageA(f.Handle(), WM_CLOSE, 0, 0); }, mrCancel},
    };
    for (const Case& c : cases) {
        // A fresh form for each case, so that neither the focus nor a modal result left by one
        // case can decide the next.
        auto form = ReadDialog();
        TDlgForm* f = form.get();
        // The action is posted before the modal loop starts, since ShowModalWithin does not return
        // until the dialog closes; the loop itself then delivers the call. The captured pointer
        // and reference stay valid because the form and the table both outlive that loop.
        PostCall([f, &c] { c.Act(*f); });
        EXPECT_EQ(ShowModalWithin(*form), c.Expected) << c.What;
        EXPECT_FALSE(::IsWindowVisible(form->Handle())) << c.What;
    }
}

// The numbers follow from the room left for the thumb. With length 396, arrows of 17 and a thumb
// of 17, the thumb can travel 396 - 2 * 17 - 17 = 345 pixels. Position 5 of 0 to 10 gives 345 * 5
// / 10 = 172, rounded down, and 17 + 172 = 189. The end gives 17 + 345 = 362. A length of 50
// leaves 16 pixels between the arrows, too few for the thumb. The span from INT_MIN to INT_MAX
// does not fit in an int, so that row also guards the arithmetic against overflow.
TEST(ScrollBarLayout, PartsLieWhereThePositionPutsThem) {
    struct TCase {
        const char* What;
        int Length, Min, Max, Position;
        int Arrow, ThumbStart, ThumbLength;
    } cases[] = {
        {"at the start", 396, 0, 10, 0, 17, 17, 17},
        {"at the end", 396, 0, 10, 10, 17, 362, 17},
        {"half way, rounded down", 396, 0, 10, 5, 17, 189, 17},
        {"a range that starts below zero", 396, -5, 5, 0, 17, 189, 17},
        {"an empty range: arrows only", 396, 3, 3, 3, 17, 0, 0},
        {"no room for the thumb", 50, 0, 10, 4, 17, 0, 0},
        {"shorter than two arrows: they share it", 20, 0, 10, 4, 10, 0, 0},
        {"the whole int range", 396, INT_MIN, INT_MAX, INT_MAX, 17, 362, 17},
    };
    for (const TCase& c : cases) {
        const TScrollBarLayout l = TScrollBarLayout::Of(c.Length, 17, 17, c.Min, c.Max, c.Position);
        EXPECT_EQ(l.Arrow, c.Arrow) << c.What;
        EXPECT_EQ(l.ThumbLength, c.ThumbLength) << c.What;
        // Without a thumb its start means nothing, so the zero in those rows is a filler and is
        // not compared.
        if (c.ThumbLength) {
            EXPECT_EQ(l.ThumbStart, c.ThumbStart) << c.What;
        }
    }
    const TScrollBarLayout l = TScrollBarLayout::Of(396, 17, 17, 0, 10, 5);
    using P = TScrollBarLayout;
    // Each boundary is tested from both sides, as every part includes its first pixel and excludes
    // the one after its last. The thumb from 189 with length 17 covers 189 to 205, so 206 already
    // belongs to the page after it, and 396 lies off the bar.
    const std::pair<int, P::TPart> parts[] = {{-1, P::sbpNone},       {0, P::sbpLessArrow}, {16, P::sbpLessArrow},
                                              {17, P::sbpLessPage},   {188, P::sbpLessPage}, {189, P::sbpThumb},
                                              {205, P::sbpThumb},     {206, P::sbpMorePage}, {378, P::sbpMorePage},
                                              {379, P::sbpMoreArrow}, {395, P::sbpMoreArrow}, {396, P::sbpNone}};
    for (auto [at, part] : parts) EXPECT_EQ(l.PartAt(at), part) << "at " << at;
    // Where the thumb is put for a position takes the thumb back to that position.
    for (int p = 0; p <= 10; ++p)
        EXPECT_EQ(l.PositionFor(TScrollBarLayout::Of(396, 17, 17, 0, 10, p).ThumbStart, 0, 10), p) << p;
    EXPECT_EQ(l.PositionFor(-500, 0, 10), 0) << "dragged past the start";
    EXPECT_EQ(l.PositionFor(5000, 0, 10), 10) << "dragged past the end";
}

// The mouse on the bar's window, at the places its layout gives. The pointer goes there too: the
// moves Windows reports while the bar holds the mouse come from where it really is.
struct TBarMouse {
    // A reference only: the form that owns the bar must outlive this helper.
    TScrollBar& Bar;
    HWND Wnd() const { return Bar.Handle(); }
    // Has a side effect besides building the message coordinates: it moves the real pointer. As it
    // is evaluated as an argument, the pointer is in place before the message is sent. Along is in
    // client pixels, and the height is taken at the middle of the bar.
    LPARAM At(int Along) const {
        POINT p{Along, Bar.Height() / 2};
        ::ClientToScreen(Wnd(), &p);
        ::SetCursorPos(p.x, p.y);
        return MAKELPARAM(Along, Bar.Height() / 2);
    }
    void Down(int Along) const { ::SendMessageA(Wnd(), WM_LBUTTONDOWN, MK_LBUTTON, At(Along)); }
    void Move(int Along) const { ::SendMessageA(Wnd(), WM_MOUSEMOVE, MK_LBUTTON, At(Along)); }
    void Up(int Along) const { ::SendMessageA(Wnd(), WM_LBUTTONUP, 0, At(Along)); }
    void Click(int Along) const {
        Down(Along);
        Up(Along);
    }
    // Reads the layout as it is now, so a value kept from before a change of position, range or
    // size no longer points at the thumb.
    int ThumbMiddle() const {
        const TScrollBarLayout l = Bar.Layout();
        return l.ThumbStart + l.ThumbLength / 2;
    }
    // Takes the thumb by its middle and lets it go where Position puts it.
    void DragThumbTo(int Position) const {
        // The grab offset is kept through the drag so that the thumb's start, not the pointer,
        // lands on the wanted place. On a bar 396 long and 17 high with range 0 to 10, position 7
        // puts the thumb at 17 + 241 = 258, and with a grab of 8 the mouse goes to 266. Both ends
        // are worked out before the press, while the layout still shows the old position.
        const int from = ThumbMiddle(), grab = from - Bar.Layout().ThumbStart;
        const int to = TScrollBarLayout::Of(Bar.Width(), Bar.Height(), Bar.Layout().ThumbLength, Bar.Min(), Bar.Max(),
                                            Position).ThumbStart + grab;
        Down(from);
        Move(to);
        Up(to);
    }
};

TEST(DialogControls, ScrollBarMovesByItsStepsAndReportsEveryChange) {
    auto form = ReadDialog();
    form->Show();
    auto* bar = form->Find<TScrollBar>("sbIcons");
    const TBarMouse mouse{*bar};
    const int length = bar->Width();
    // With a page of 5 the position runs 0, 5, 6, then 6 + 5 = 11 is cut to 10, and the first
    // arrow takes it to 9. A drag reports once here, because the single move already brings the
    // thumb to its goal and the release there changes nothing.
    mouse.Click(length - 60);  // the track after the thumb: a page
    mouse.Click(length - 5);   // the arrow at the end: a line
    mouse.Click(length - 60);  // 11 is past the end
    mouse.Click(5);            // the arrow at the start
    mouse.DragThumbTo(0);
    mouse.DragThumbTo(7);
    bar->SetPosition(7);  // no change, no report
    // The position is 7 at this point, above the new maximum, so it is brought down to 3 and that
    // counts as a change to report.
    bar->SetMax(3);       // brings the position into the new range
    std::vector<std::string> expected{"change 5", "change 6", "change 10", "change 9", "change 0", "change 7",
                                      "change 3"};
    EXPECT_EQ(form->Events, expected);
    EXPECT_EQ(win::GetCapture(), nullptr) << "every release gives the mouse back";
    // The arguments are position, minimum and maximum: a minimum of 5 above a maximum of 4 is
    // refused. Equal bounds are allowed and give a bar without a thumb.
    EXPECT_THROW(bar->SetParams(0, 5, 4), EInvalidOperation);
}

TEST(DialogControls, ScrollBarHeldRepeatsUntilReleasedOrTheMouseIsTaken) {
    auto form = ReadDialog();
    form->Show();
    auto* bar = form->Find<TScrollBar>("sbIcons");
    const TBarMouse mouse{*bar};
    const int arrow = bar->Width() - 5;
    mouse.Down(arrow);
    EXPECT_EQ(win::GetCapture(), bar->Handle());
    // The repeat needs messages to be pumped, so waiting any other way would see only the single
    // step of the press itself.
    EXPECT_TRUE(PumpUntil([&] { return bar->Position() >= 3; })) << "a held arrow steps again and again";
    mouse.Up(arrow);
    const int released = bar->Position();
    // A condition that stays false turns PumpUntil into a plain wait that still delivers messages,
    // so a repeat that was left running would show itself here.
    PumpUntil([] { return false; }, 400);
    EXPECT_EQ(bar->Position(), released) << "no step after the release";

    // Off the arrow the repeat pauses; the mouse taken by another window ends it for good.
    bar->SetPosition(0);
    // The press steps from 0 to 1 at once. The move that follows takes the mouse off the arrow
    // before the first repeat is due, which is why 1 is the expected value for the rest of this
    // test.
    mouse.Down(arrow);
    mouse.Move(bar->Width() / 2);
    PumpUntil([] { return false; }, 400);
    EXPECT_EQ(bar->Position(), 1) << "only the press stepped while the mouse was off the arrow";
    // Setting the capture elsewhere makes Windows tell the bar that it has lost the mouse. The
    // move back onto the arrow is then sent straight to the bar; if it still thought the arrow was
    // held, the steps would start again.
    win::SetCapture(form->Handle());
    mouse.Move(arrow);
    PumpUntil([] { return false; }, 400);
    EXPECT_EQ(bar->Position(), 1) << "the held arrow let go when the capture went";
    win::ReleaseCapture();

    // A drag of the thumb ends the same way: later moves move nothing.
    mouse.Down(mouse.ThumbMiddle());
    win::SetCapture(form->Handle());
    // This place is far beyond the thumb at position 1, so a drag that was still alive would
    // change the position clearly.
    mouse.Move(bar->Width() - 30);
    EXPECT_EQ(bar->Position(), 1);
    win::ReleaseCapture();

    bar->SetEnabled(false);
    // Windows keeps real mouse input from a disabled window, but a message sent directly still
    // arrives, so here the bar itself has to ignore the press.
    mouse.Click(arrow);
    EXPECT_EQ(bar->Position(), 1) << "a disabled bar takes no press";
}

// A new position shows at once, drawn straight into the window: no paint round, and the thumb's
// pixels are already in its new place.
TEST(DialogControls, ScrollBarDrawsANewPositionAtOnce) {
    auto form = ReadDialog();
    form->Show();
    auto* bar = form->Find<TScrollBar>("sbIcons");
    // The first painting must be over before the counting starts. Otherwise a paint left from Show
    // would leave an update area behind and spoil the checks below.
    PumpUntil([&] { return !::GetUpdateRect(bar->Handle(), nullptr, FALSE); });
    const TBarMouse mouse{*bar};
    const int oldMiddle = mouse.ThumbMiddle();
    int paints = 0;
    // The replacement counts and then calls the real BeginPaint. It has to pass the call on,
    // because BeginPaint is what clears the update area; without that WM_PAINT would come again
    // and again.
    win::TScopedCall count(win::Calls().BeginPaint, [&](HWND w, LPPAINTSTRUCT ps) {
        ++paints;
        return win::RealCalls().BeginPaint(w, ps);
    });
    bar->SetPosition(10);
    const int newMiddle = mouse.ThumbMiddle();
    // No message is pumped between the new position and this check, so an invalidated area would
    // still be waiting and would be seen.
    EXPECT_FALSE(::GetUpdateRect(bar->Handle(), nullptr, FALSE)) << "nothing left for WM_PAINT";
    EXPECT_EQ(paints, 0);
    // The thumb is the face colour throughout; the track shows the highlight every other pixel.
    auto dc = win::unique_hdc_window::Client(bar->Handle());
    // Looks at a block of two by two pixels, since in the dithered track a single pixel may happen
    // to have the face colour. Such a block in the track holds a highlight pixel wherever it
    // starts, so only the thumb passes.
    auto facesOnly = [&](int x) {
        const int y = bar->Height() / 2;
        for (int dx = 0; dx < 2; ++dx)
            for (int dy = 0; dy < 2; ++dy)
                if (::GetPixel(dc.get(), x + dx, y + dy) != ::GetSysColor(COLOR_3DFACE)) return false;
        return true;
    };
    EXPECT_TRUE(facesOnly(newMiddle)) << "the thumb at " << newMiddle;
    EXPECT_FALSE(facesOnly(oldMiddle)) << "the track where the thumb was, at " << oldMiddle;
}

// The pixels of Area of a window as they are now, row by row.
std::vector<COLORREF> Pixels(HWND Wnd, const RECT& Area) {
    auto dc = win::unique_hdc_window::Client(Wnd);
    std::vector<COLORREF> pixels;
    for (int y = Area.top; y < Area.bottom; ++y)
        for (int x = Area.left; x < Area.right; ++x) pixels.push_back(::GetPixel(dc.get(), x, y));
    return pixels;
}

// What a window shows in Area once all of it is painted again.
std::vector<COLORREF> RepaintedPixels(HWND Wnd, const RECT& Area) {
    ::RedrawWindow(Wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // RDW_UPDATENOW has the painting done before RedrawWindow returns, so the pixels read here are
    // the finished ones. What was on the window before is lost, so callers must read it first.
    return Pixels(Wnd, Area);
}

// A raised edge of the given size as Windows draws it, row by row.
std::vector<COLORREF> RaisedEdgePixels(HWND Like, int Width, int Height) {
    // The window lends only its colour format, so that the reference pixels can be compared with
    // those read from it.
    auto screen = win::unique_hdc_window::Client(Like);
    win::unique_hdc dc(::CreateCompatibleDC(screen.get()));
    // The bitmap is made from the window's DC, not from the memory DC: a new memory DC holds a
    // monochrome bitmap, and one compatible with it would have no colours.
    win::unique_hgdiobj bitmap(::CreateCompatibleBitmap(screen.get(), Width, Height));
    // Declared after the bitmap and the DC, so it is destroyed first and takes the bitmap out of
    // the DC before either is deleted. GDI does not delete a bitmap that is still selected.
    win::TSelectGuard selected(dc.get(), bitmap.get());
    RECT r{0, 0, Width, Height};
    ::DrawEdge(dc.get(), &r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) pixels.push_back(::GetPixel(dc.get(), x, y));
    return pixels;
}

// Wherever the thumb goes, by a line, a page, to either end or after a new range or thickness, the
// bar shows what painting it whole shows: the track where the thumb was is drawn again, and the
// thumb is Windows' raised edge at the thumb's size.
TEST(DialogControls, ScrollBarAtANewPositionShowsWhatAWholePaintShows) {
    auto form = ReadDialog();
    form->Show();
    auto* bar = form->Find<TScrollBar>("sbIcons");
    // A wide range makes the small steps tiny. With 345 pixels of travel, as on a bar 396 long and
    // 17 high, positions 1 and 2 of 200 put the thumb only 1 and 3 pixels from the arrow, so the
    // old and new thumb overlap almost wholly and only a thin strip of track must be redrawn.
    bar->SetMax(200);
    struct TCase {
        int Position, Max, Height;
    };
    // The rows build on each other, since the position carries over from one to the next. Each
    // position differs from the one in the row above, which the check that the picture changed
    // depends on; keep that when adding rows.
    const TCase cases[] = {{1, 200, 17}, {2, 200, 17}, {1, 200, 17}, {50, 200, 17}, {200, 200, 17}, {0, 200, 17},
                           {3, 5, 17},   {4, 5, 17},   {3, 5, 12},   {1, 5, 12},    {0, 0, 12},    {5, 5, 12}};
    for (const TCase& c : cases) {
        bar->SetHeight(c.Height);
        // Changes only the range and keeps the position, so that the step under test is the
        // SetPosition further down.
        bar->SetParams(bar->Position(), 0, c.Max);
        PumpUntil([&] { return !::GetUpdateRect(bar->Handle(), nullptr, FALSE); });
        const RECT whole{0, 0, bar->Width(), bar->Height()};
        const std::vector<COLORREF> before = RepaintedPixels(bar->Handle(), whole);
        bar->SetPosition(c.Position);
        // Taken into a variable before the repaint in the next check, which would overwrite any
        // trace left behind by the quick drawing.
        const std::vector<COLORREF> shown = Pixels(bar->Handle(), whole);
        EXPECT_EQ(shown, RepaintedPixels(bar->Handle(), whole)) << "at " << c.Position << " of " << c.Max;
        // With the range 0 to 0 there is no thumb, so there is no move to see and no edge to
        // compare.
        if (c.Max == 0) continue;
        EXPECT_NE(shown, before) << "the thumb moved to " << c.Position;
        const TScrollBarLayout l = bar->Layout();
        EXPECT_EQ(Pixels(bar->Handle(), {l.ThumbStart, 0, l.ThumbStart + l.ThumbLength, bar->Height()}),
                  RaisedEdgePixels(bar->Handle(), l.ThumbLength, bar->Height()))
            << "the thumb at " << c.Position << " of " << c.Max << ", " << c.Height << " high";
    }
}

// A label of fixed size whose text changes shows the new text alone, the old one gone wherever it
// reached, for each alignment, with ampersands, several lines or none, in a font changed while the
// old text showed, painted at once or by WM_PAINT.
TEST(DialogControls, AFixedSizeLabelsNewTextLeavesNothingOfTheOld) {
    auto form = ReadDialog();
    form->Show();
    auto* panel = form->Find<TPanel>("pHelpers");
    struct TCase {
        const char* Label;
        TAlignment Alignment;
        const char* From;
        const char* To;
        bool AtOnce;
        std::function<void(TLabel&)> Then{};  // changes how the old text shows before the new one comes
    };
    // The row that enlarges the font stands last because the change is not undone; rows for the
    // same label after it would be drawn in the larger font.
    const TCase cases[] = {
        {"CntLabel", taRightJustify, "123456", "7", false}, {"CntLabel", taRightJustify, "7", "888888", true},
        {"CntLabel", taLeftJustify, "123456", "7", true},   {"CntLabel", taCenter, "123456", "7", false},
        {"CntLabel", taRightJustify, "a&b&&c", "", true},   {"lWrap", taLeftJustify, "Some words that need lines", "x", true},
        {"lWrap", taRightJustify, "x", "Some more words on more lines", false},
        {"CntLabel", taLeftJustify, "88", "", true, [](TLabel& l) { l.Font()->SetSize(16); }},
    };
    for (const TCase& c : cases) {
        auto* label = form->Find<TLabel>(c.Label);
        label->SetAlignment(c.Alignment);
        label->SetCaption(c.From);
        // The label draws in the window of its panel, so its bounds are already in the coordinates
        // from which the pixels are read.
        const RECT area = ToRECT(label->BoundsRect());
        if (c.Then) {
            // Puts the old text on the window in its old font before the change, so that what the
            // change itself leaves behind is part of the test.
            RepaintedPixels(panel->Handle(), area);
            c.Then(*label);
        }
        const std::vector<COLORREF> before = RepaintedPixels(panel->Handle(), area);
        if (c.AtOnce) {
            // The guard lives to the end of this block. Nothing here asks for WM_PAINT, unlike the
            // other branch, so the pixels read afterwards are those the caption change drew by
            // itself.
            TWinControl::TPaintAtOnce atOnce(*panel);
            label->SetCaption(c.To);
        } else {
            label->SetCaption(c.To);
            ::UpdateWindow(panel->Handle());
        }
        const std::vector<COLORREF> shown = Pixels(panel->Handle(), area);
        const std::string what = std::string(c.Label) + " from '" + c.From + "' to '" + c.To + "'";
        // Keeps the next check from passing emptily: had the old and new text looked alike,
        // leftovers could not be noticed.
        EXPECT_NE(shown, before) << what;
        EXPECT_EQ(shown, RepaintedPixels(panel->Handle(), area)) << what;
    }
}

TEST(DialogControls, LabelsSizeAndDrawTheirText) {
    auto form = ReadDialog();
    form->Show();
    auto* count = form->Find<TLabel>("lCount");
    TCanvas* canvas = count->Canvas();
    // The canvas must carry the label's own font while it measures, or the widths would belong to
    // another font; it is set again for the link below.
    canvas->Font()->Assign(count->Font());
    const int width = canvas->TextWidth("Number of Icons:  ");
    EXPECT_EQ(count->Width(), width) << "auto size fits the text";
    EXPECT_EQ(count->Height(), canvas->TextHeight("N"));
    auto* link = form->Find<TLabel>("lLink");
    canvas->Font()->Assign(link->Font());
    EXPECT_EQ(link->GetText(), "a&&b&c");
    EXPECT_EQ(link->Width(), canvas->TextWidth("a&&b&c")) << "ampersands shown as they are";
    auto* wrap = form->Find<TLabel>("lWrap");
    EXPECT_EQ(wrap->BoundsRect(), Bounds(160, 5, 60, 60)) << "fixed size";
    canvas->FreeHandle();

    // The right-aligned value ends at the label's right edge; the wrapped text takes several lines.
    HWND helpers = form->Find<TPanel>("pHelpers")->Handle();
    const COLORREF face = ColorToRGB(clBtnFace);
    // Counts the pixel rows of the rectangle that hold at least one pixel unlike the panel's face,
    // with x1 and y1 left out. A row stops at its first such pixel, so the result tells how many
    // rows have ink, not how much.
    auto inked = [&](int x0, int x1, int y0, int y1) {
        int rows = 0;
        for (int y = y0; y < y1; ++y) {
            bool any = false;
            for (int x = x0; x < x1 && !any; ++x) any = WindowPixel(helpers, x, y) != face;
            rows += any;
        }
        return rows;
    };
    EXPECT_GT(inked(140, 157, 12, 25), 0) << "digits at the right";
    EXPECT_EQ(inked(118, 130, 12, 25), 0) << "nothing at the left";
    // The wrapped label spans 5 to 65 from top to bottom. Starting one text height and 2 pixels
    // below its top skips the first line, so ink found here must come from a further one.
    EXPECT_GT(inked(160, 220, 5 + count->Height() + 2, 65), 0) << "a second line of words";

    // The hand cursor over the link, and its click.
    std::vector<HCURSOR> set;
    win::TScopedCall cursor(win::Calls().SetCursor, [&](HCURSOR c) {
        set.push_back(c);
        return win::RealCalls().SetCursor(c);
    });
    // The link has no window of its own: the panel gets the messages, in its own coordinates, and
    // finds the label under the point.
    POINT over{link->Left() + 2, link->Top() + 2};
    ::ClientToScreen(helpers, &over);
    ::SetCursorPos(over.x, over.y);
    ::SendMessageA(helpers, WM_SETCURSOR, reinterpret_cast<WPARAM>(helpers), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // Fatal on purpose, as back() on an empty vector is undefined.
    ASSERT_FALSE(set.empty());
    EXPECT_EQ(set.back(), ::LoadCursorA(nullptr, IDC_HAND));
    ::SendMessageA(helpers, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(link->Left() + 2, link->Top() + 2));
    ::SendMessageA(helpers, WM_LBUTTONUP, 0, MAKELPARAM(link->Left() + 2, link->Top() + 2));
    EXPECT_EQ(form->Events, std::vector<std::string>{"link"});
}

// Carries the wanted text into the enumeration callback and the window found back out, through the
// single LPARAM that Windows passes along.
struct THintSearch {
    std::string Text;
    HWND Found = nullptr;
};
BOOL CALLBACK MatchHint(HWND Wnd, LPARAM Search) {
    auto* f = reinterpret_cast<THintSearch*>(Search);
    char text[64] = {}, cls[64] = {};
    ::GetWindowTextA(Wnd, text, sizeof text);
    ::GetClassNameA(Wnd, cls, sizeof cls);
    // The class name is only compared at its start, so a longer name beginning the same way
    // matches too. The enumeration goes on after a match, so with several matching windows the
    // last one is returned.
    if (::IsWindowVisible(Wnd) && (f->Text.empty() || f->Text == text) && std::string(cls).rfind("THintWindow", 0) == 0)
        f->Found = Wnd;
    return TRUE;
}
// The visible hint window of this thread showing Text (any text when empty), or null.
HWND ShownHint(const std::string& Text) {
    THintSearch search{Text};
    ::EnumThreadWindows(::GetCurrentThreadId(), MatchHint, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

TEST(DialogControls, RestingMouseShowsTheShortHint) {
    auto form = ReadDialog();
    // The part before the bar is the short hint. The searches below compare the whole window text
    // with it, so a hint window showing the long part as well would not be found.
    form->Find<TLabel>("lLink")->SetHint("Home|The maker's home page");
    form->Show();
    ::SetForegroundWindow(form->Handle());
    HWND helpers = form->Find<TPanel>("pHelpers")->Handle();
    auto restOn = [&](TControl* c) {
        POINT p{c->Left() + 2, c->Top() + 2};
        ::ClientToScreen(helpers, &p);
        ::SetCursorPos(p.x, p.y);
        ::SendMessageA(helpers, WM_MOUSEMOVE, 0, MAKELPARAM(c->Left() + 2, c->Top() + 2));
    };
    restOn(form->Find<TLabel>("lLink"));
    ASSERT_TRUE(PumpUntil([] { return ShownHint("Home") != nullptr; }, 3000)) << "the short hint, after a pause";
    RECT r{};
    ::GetWindowRect(ShownHint("Home"), &r);
    POINT cursor{};
    ::GetCursorPos(&cursor);
    EXPECT_GT(r.top, cursor.y) << "below the cursor";
    ::SendMessageA(ShownHint("Home"), WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
    EXPECT_NE(ShownHint("Home"), nullptr) << "a hint window has no hint of its own to replace it";
    restOn(form->Find<TLabel>("lCount"));
    EXPECT_TRUE(PumpUntil([] { return ShownHint("Home") == nullptr; }, 3000)) << "gone when the mouse leaves";
    // Waits on after the first hint has gone, to give a wrong hint for the second label time to
    // appear. The search with an empty text then accepts any hint window.
    PumpUntil([] { return false; }, 800);
    EXPECT_EQ(ShownHint(""), nullptr) << "a control without ShowHint shows none";
}

TEST(DialogControls, SpeedButtonShowsItsGlyphAboveItsCaptionAndClicks) {
    auto form = ReadDialog();
    auto* load = form->Find<TSpeedButton>("bLoad");
    load->SetGlyph(TwoGlyphs().get());
    form->Show();
    TRect glyph, text;
    load->Layout(glyph, text);
    EXPECT_EQ(glyph.Width(), 16);
    // The button is 66 wide and 35 high, so the glyph starts at (66 - 16) / 2 = 25. The glyph and
    // caption are centred as one block: with text 13 high, for instance, the glyph's top is (35 -
    // 29) / 2 = 3.
    EXPECT_EQ(glyph.Left, (66 - 16) / 2);
    EXPECT_EQ(text.Top, glyph.Bottom) << "the caption right below the glyph, no spacing";
    EXPECT_EQ(glyph.Top, (35 - (16 + text.Height())) / 2) << "glyph and caption centred together";
    HWND bar = form->Find<TToolBar>("tbTools")->Handle();
    // The layout is relative to the button, but the button is drawn in the toolbar's window and
    // clicked through it, so its own position is added. The point is the middle of the glyph.
    const int cx = load->Left() + glyph.Left + 8, cy = load->Top() + glyph.Top + 8;
    EXPECT_EQ(WindowPixel(bar, cx, cy), RGB(255, 0, 0));
    EXPECT_EQ(WindowPixel(bar, load->Left() + glyph.Left + 1, cy), ColorToRGB(clBtnFace)) << "no magenta";
    auto click = [&] {
        ::SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cx, cy));
        ::SendMessageA(bar, WM_LBUTTONUP, 0, MAKELPARAM(cx, cy));
    };
    click();
    EXPECT_EQ(form->Events, std::vector<std::string>{"load"});
    load->SetEnabled(false);
    EXPECT_EQ(WindowPixel(bar, cx, cy), RGB(0, 0, 255)) << "the disabled image";
    click();
    EXPECT_EQ(form->Events.size(), 1u) << "a disabled button does not click";

    // A flat button shows its frame while the mouse is over it.
    auto* del = form->Find<TSpeedButton>("bDelete");
    // The top left corner pixel belongs to the frame: it has the face colour at rest and the
    // highlight while the frame shows.
    const int dx = del->Left(), dy = del->Top();
    EXPECT_EQ(WindowPixel(bar, dx, dy), ColorToRGB(clBtnFace));
    ::SendMessageA(bar, WM_MOUSEMOVE, 0, MAKELPARAM(dx + 10, dy + 10));
    EXPECT_EQ(WindowPixel(bar, dx, dy), ColorToRGB(clBtnHighlight));
    ::SendMessageA(bar, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(WindowPixel(bar, dx, dy), ColorToRGB(clBtnFace));
}

TEST(DialogControls, PanelsDrawTheirBevelAndTakeTheirParentsColour) {
    auto form = ReadDialog();
    form->Show();
    auto* slot = form->Find<TPanel>("pHolder0");
    HWND wnd = slot->Handle();
    EXPECT_EQ(WindowPixel(wnd, 0, 0), ColorToRGB(clBtnShadow)) << "lowered: dark at the top left";
    // The slot is 40 pixels square, so 39 is its last row and column.
    EXPECT_EQ(WindowPixel(wnd, 39, 39), ColorToRGB(clBtnHighlight)) << "light at the bottom right";
    EXPECT_EQ(WindowPixel(wnd, 2, 2), ColorToRGB(clBtnFace));
    slot->SetColor(clActiveCaption);
    EXPECT_EQ(WindowPixel(wnd, 2, 2), ColorToRGB(clActiveCaption));
    EXPECT_EQ(WindowPixel(wnd, 20, 20), ColorToRGB(clActiveCaption)) << "an empty image shows the panel";
    // Setting a colour on the slot ended its following of the parent, so the holder's change must
    // not reach it. Turning ParentColor on again drops the own colour and takes the holder's
    // present white at once.
    form->Find<TPanel>("pHolder")->SetColor(clWhite);
    EXPECT_EQ(WindowPixel(wnd, 2, 2), ColorToRGB(clActiveCaption)) << "an own colour stays";
    slot->SetParentColor(true);
    EXPECT_EQ(slot->Color(), clWhite);
    EXPECT_EQ(WindowPixel(wnd, 2, 2), RGB(255, 255, 255));
}

// An image control shows the icon's image that suits its size, at that image's size.
TEST(DialogControls, AnImageShowsTheIconImageForItsSize) {
    const COLORREF navy = RGB(0, 0, 0x80), blue = RGB(0, 0, 0xFF), black = RGB(0, 0, 0);
    const COLORREF face = ColorToRGB(clBtnFace);
    struct {
        const char* File;
        bool Center, Stretch;
        // Relative to the image control, which is 32 pixels square. A 16-pixel icon centred in it
        // starts at (32 - 16) / 2 = 8 and ends at 23, so x = 23 meets its black edge and x = 4 the
        // bare panel.
        POINT At;
        COLORREF Colour;
        const char* What;
    } cases[] = {
        {"multi48.ico", false, false, {16, 16}, navy, "the 32-pixel image of a 48/32/16 icon"},
        {"multi48.ico", false, false, {31, 16}, black, "its right edge, not the middle of the 48-pixel one"},
        {"multi16.ico", false, false, {24, 24}, navy, "the 32-pixel image of a 16/32 icon, not the small one"},
        {"multi16.ico", false, false, {31, 16}, black, "to the image's edge"},
        {"multi.ico", false, false, {16, 16}, navy, "a first image that fits"},
        {"multi48.ico", false, true, {16, 16}, navy, "stretched to the same size"},
        {"icon16_4bpp.ico", false, false, {8, 8}, blue, "a small-only icon at its own size"},
        {"icon16_4bpp.ico", false, false, {24, 24}, face, "not enlarged"},
        {"icon16_4bpp.ico", true, false, {23, 16}, black, "centred: its right edge"},
        {"icon16_4bpp.ico", true, false, {4, 16}, face, "centred: nothing at the left"},
    };
    auto form = ReadDialog();
    form->Show();
    auto* image = form->Find<TImage>("iImage0");
    HWND slot = form->Find<TPanel>("pHolder0")->Handle();
    for (const auto& c : cases) {
        SCOPED_TRACE(Format("%s: %s", c.File, c.What));
        TIcon icon;
        icon.LoadFromFile(std::string(LUMIVOR_TEST_DATA) + "/icons/" + c.File);
        // One control serves all the rows, so both switches are set each time; otherwise the
        // stretch or centring of an earlier row would carry over.
        image->SetCenter(c.Center);
        image->SetStretch(c.Stretch);
        image->Picture()->Assign(&icon);
        EXPECT_EQ(WindowPixel(slot, image->Left() + c.At.x, image->Top() + c.At.y), c.Colour);
    }
}

// A picture larger than its image control, at its corner or centred, shows only inside the control.
TEST(DialogControls, AnImageCutsAPictureLargerThanItselfAtItsBounds) {
    auto form = ReadDialog();
    form->Show();
    auto* image = form->Find<TImage>("iImage0");
    auto* slot = form->Find<TPanel>("pHolder0");
    // The control covers 12 to 27 each way. At its corner the 40-pixel picture would reach 51,
    // spilling to the right and below; centred it starts at 12 + (16 - 40) / 2 = 0 and would spill
    // on all four sides. The four outside points lie just beyond each edge, in reach of one spill
    // or the other.
    image->SetBounds(12, 12, 16, 16);
    TBitmap red;
    red.SetSize(40, 40);
    red.Canvas()->Brush()->SetColor(clRed);
    red.Canvas()->FillRect(Rect(0, 0, 40, 40));
    image->Picture()->Assign(&red);
    for (bool centre : {false, true}) {
        image->SetCenter(centre);
        EXPECT_EQ(WindowPixel(slot->Handle(), 20, 20), RGB(255, 0, 0)) << "centred " << centre;
        for (POINT outside : {POINT{30, 20}, POINT{20, 30}, POINT{10, 20}, POINT{20, 10}})
            EXPECT_EQ(WindowPixel(slot->Handle(), outside.x, outside.y), ColorToRGB(clBtnFace))
                << "centred " << centre << " at " << outside.x << "," << outside.y;
    }
}

TEST(TTimer, TicksWhileEnabledOnARealTimer) {
    auto form = ReadDialog();
    auto* timer = form->Find<TTimer>("timDragMove");
    EXPECT_EQ(timer->Interval(), 20u);
    timer->SetEnabled(true);
    ASSERT_TRUE(PumpUntil([&] { return form->Ticks >= 3; }, 5000));
    timer->SetEnabled(false);
    const int ticks = form->Ticks;
    // More than seven intervals of 20 ms pass here, enough for a timer that was still running to
    // tick.
    PumpUntil([] { return false; }, 150);
    EXPECT_EQ(form->Ticks, ticks) << "stopped";
    // SetTimer reports failure by returning 0, and enabling the timer must turn that into an
    // exception instead of leaving a timer that silently does not tick.
    win::TScopedCall refuse(win::Calls().SetTimer, [](HWND, UINT_PTR, UINT, TIMERPROC) -> UINT_PTR { return 0; });
    EXPECT_THROW(timer->SetEnabled(true), EOutOfResources);
}

TEST(TOpenPictureDialog, AsksTheSystemDialogAndReturnsTheChosenFiles) {
    EXPECT_EQ(GraphicFilter(TIcon::StaticClass()), "Icons (*.ico)|*.ico");
    EXPECT_EQ(GraphicExtension(TIcon::StaticClass()), "ico");
    TOpenPictureDialog dialog(nullptr);
    EXPECT_EQ(dialog.Filter(), "All (*.bmp;*.ico)|*.bmp;*.ico|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico");
    dialog.SetTitle("Load Icons");
    dialog.SetOptions(TOpenOptions::FromBits(0x244));
    EXPECT_TRUE(dialog.Options().Contains(ofAllowMultiSelect) && dialog.Options().Contains(ofFileMustExist) &&
                dialog.Options().Contains(ofHideReadOnly));
    dialog.SetFilter(GraphicFilter(TIcon::StaticClass()));
    dialog.SetDefaultExt(GraphicExtension(TIcon::StaticClass()));

    // The size goes with the bytes because the answers hold NULs inside; a string function would
    // stop at the first one.
    struct Answer {
        const char* Bytes;
        std::size_t Size;
        BOOL Ok;
        DWORD Error;
    };
    // Both replacements below hold this by reference, so assigning a new answer sets what the next
    // Execute meets.
    Answer answer{};
    OPENFILENAMEA seen{};
    std::string filter;
    win::TScopedCall call(win::Calls().GetOpenFileNameA, [&](LPOPENFILENAMEA ofn) {
        // Copies the structure but not the texts it points to, so the title and extension read
        // later must still be alive then. The filter is copied out during the call itself.
        seen = *ofn;
        filter.assign(ofn->lpstrFilter, ofn->lpstrFilter + 22);
        std::memcpy(ofn->lpstrFile, answer.Bytes, answer.Size);
        return answer.Ok;
    });
    // Replaced together with the dialog call: the real function would know nothing of a dialog
    // that was not really shown.
    win::TScopedCall error(win::Calls().CommDlgExtendedError, [&] { return answer.Error; });

    // The form of a multiple choice: the folder first, then the bare names, closed by an extra
    // NUL. The size is 9 + 6 + 6 bytes plus the literal's own NUL, 22 in all, and that last one
    // closes the list.
    answer = {"C:\\icons\0b.ico\0a.ico\0", 22, TRUE, 0};
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Files(), (std::vector<std::string>{"C:\\icons\\b.ico", "C:\\icons\\a.ico"}))
        << "in the dialog's order";
    EXPECT_EQ(dialog.FileName(), "C:\\icons\\b.ico");
    // OFN_EXPLORER matters with multiple selection: without it Windows gives the old style list,
    // parted by spaces, and not the NUL-parted one read here.
    EXPECT_EQ(seen.Flags & (OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER),
              DWORD(OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER));
    EXPECT_STREQ(seen.lpstrTitle, "Load Icons");
    EXPECT_STREQ(seen.lpstrDefExt, "ico");
    // The bars of the filter have become NULs, with an empty string ending the list. The length is
    // given because a string made from the literal alone would end after the first part.
    EXPECT_EQ(filter, std::string("Icons (*.ico)\0*.ico\0\0", 22));

    // A single choice comes as one full path with no folder before it, so the first entry must not
    // be taken for a folder.
    answer = {"C:\\one.ico\0", 12, TRUE, 0};
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Files(), std::vector<std::string>{"C:\\one.ico"});
    // Cancelling and failing both return FALSE and differ only in the extended error: 0 makes
    // Execute return false, while a real error code makes it throw.
    answer = {"", 1, FALSE, 0};
    EXPECT_FALSE(dialog.Execute()) << "cancelled";
    answer = {"", 1, FALSE, FNERR_BUFFERTOOSMALL};
    EXPECT_THROW(dialog.Execute(), EInvalidOperation);
}

} // namespace
