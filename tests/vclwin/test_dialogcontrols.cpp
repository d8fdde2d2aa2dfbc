// The controls a dialog is built from, read from a text form as the design-time dialogs are, and
// driven through their windows: clicks, keys, the scroll bar, hints, images, the timer and the file
// chooser. Their drag and drop is tested in test_dialogdrags.cpp.
#include <gtest/gtest.h>

#include <windows.h>

#include <cderr.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "DialogFixtures.h"
#include "vcl/win/Buttons.h"
#include "vcl/win/ComCtrls.h"
#include "vcl/win/Dialogs.h"
#include "vcl/win/ExtCtrls.h"
#include "vcl/win/Forms.h"
#include "vcl/win/StdCtrls.h"
#include "vcl/win/WinApi.h"

namespace {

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
    EXPECT_NEAR((r.left + r.right) / 2, ::GetSystemMetrics(SM_CXSCREEN) / 2, 1) << "centred on the screen";
    // The dialog as the user sees it, kept for people to look at.
    WindowPixel(wnd, 0, 0);
    TBitmap shot;
    shot.SetSize(form->ClientWidth(), form->ClientHeight());
    HDC dc = ::GetDC(wnd);
    ::BitBlt(shot.Canvas()->Handle(), 0, 0, shot.Width(), shot.Height(), dc, 0, 0, SRCCOPY);
    ::ReleaseDC(wnd, dc);
    shot.SaveToFile("controls-dialog.bmp");
    EXPECT_EQ(COLORREF(shot.Canvas()->Pixel(10, 41 + 10)), ColorToRGB(clBtnShadow)) << "slot 0's bevel";
    EXPECT_NEAR((r.top + r.bottom) / 2, ::GetSystemMetrics(SM_CYSCREEN) / 2, 1);
}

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
             TButton* cancel = f.Find<TButton>("bCancel");
             cancel->SetFocus();
             ::SendMessageA(cancel->Handle(), WM_KEYDOWN, VK_RETURN, 0);
         },
         mrCancel},
        {"close box", [](TDlgForm& f) { ::SendMessageA(f.Handle(), WM_CLOSE, 0, 0); }, mrCancel},
    };
    for (const Case& c : cases) {
        auto form = ReadDialog();
        TDlgForm* f = form.get();
        PostCall([f, &c] { c.Act(*f); });
        EXPECT_EQ(ShowModalWithin(*form), c.Expected) << c.What;
        EXPECT_FALSE(::IsWindowVisible(form->Handle())) << c.What;
    }
}

TEST(DialogControls, ScrollBarMovesByItsStepsAndReportsEveryChange) {
    auto form = ReadDialog();
    auto* bar = form->Find<TScrollBar>("sbIcons");
    HWND parent = form->Find<TPanel>("Panel1")->Handle();
    auto scroll = [&](int code) {
        ::SendMessageA(parent, WM_HSCROLL, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(bar->Handle()));
    };
    scroll(SB_PAGERIGHT);
    scroll(SB_LINERIGHT);
    scroll(SB_PAGERIGHT);  // 11 is past the end
    scroll(SB_LINELEFT);
    scroll(SB_LEFT);
    {
        win::TScopedCall track(win::Calls().GetScrollInfo, [](HWND w, int which, LPSCROLLINFO si) {
            BOOL ok = win::RealCalls().GetScrollInfo(w, which, si);
            if (si->fMask & SIF_TRACKPOS) si->nTrackPos = 7;  // where the user holds the thumb
            return ok;
        });
        scroll(SB_THUMBTRACK);
    }
    bar->SetPosition(7);  // no change, no report
    bar->SetMax(3);       // brings the position into the new range
    std::vector<std::string> expected{"change 5", "change 6", "change 10", "change 9", "change 0", "change 7",
                                      "change 3"};
    EXPECT_EQ(form->Events, expected);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    ::GetScrollInfo(bar->Handle(), SB_CTL, &si);
    EXPECT_EQ(si.nPos, 3);
    EXPECT_EQ(si.nMax, 3);
    EXPECT_THROW(bar->SetParams(0, 5, 4), EInvalidOperation);
}

TEST(DialogControls, LabelsSizeAndDrawTheirText) {
    auto form = ReadDialog();
    form->Show();
    auto* count = form->Find<TLabel>("lCount");
    TCanvas* canvas = count->Canvas();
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
    EXPECT_GT(inked(160, 220, 5 + count->Height() + 2, 65), 0) << "a second line of words";

    // The hand cursor over the link, and its click.
    std::vector<HCURSOR> set;
    win::TScopedCall cursor(win::Calls().SetCursor, [&](HCURSOR c) {
        set.push_back(c);
        return win::RealCalls().SetCursor(c);
    });
    POINT over{link->Left() + 2, link->Top() + 2};
    ::ClientToScreen(helpers, &over);
    ::SetCursorPos(over.x, over.y);
    ::SendMessageA(helpers, WM_SETCURSOR, reinterpret_cast<WPARAM>(helpers), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    ASSERT_FALSE(set.empty());
    EXPECT_EQ(set.back(), ::LoadCursorA(nullptr, IDC_HAND));
    ::SendMessageA(helpers, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(link->Left() + 2, link->Top() + 2));
    ::SendMessageA(helpers, WM_LBUTTONUP, 0, MAKELPARAM(link->Left() + 2, link->Top() + 2));
    EXPECT_EQ(form->Events, std::vector<std::string>{"link"});
}

struct THintSearch {
    std::string Text;
    HWND Found = nullptr;
};
BOOL CALLBACK MatchHint(HWND Wnd, LPARAM Search) {
    auto* f = reinterpret_cast<THintSearch*>(Search);
    char text[64] = {}, cls[64] = {};
    ::GetWindowTextA(Wnd, text, sizeof text);
    ::GetClassNameA(Wnd, cls, sizeof cls);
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
    EXPECT_EQ(glyph.Left, (66 - 16) / 2);
    EXPECT_EQ(text.Top, glyph.Bottom) << "the caption right below the glyph, no spacing";
    EXPECT_EQ(glyph.Top, (35 - (16 + text.Height())) / 2) << "glyph and caption centred together";
    HWND bar = form->Find<TToolBar>("tbTools")->Handle();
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
    EXPECT_EQ(WindowPixel(wnd, 39, 39), ColorToRGB(clBtnHighlight)) << "light at the bottom right";
    EXPECT_EQ(WindowPixel(wnd, 2, 2), ColorToRGB(clBtnFace));
    slot->SetColor(clActiveCaption);
    EXPECT_EQ(WindowPixel(wnd, 2, 2), ColorToRGB(clActiveCaption));
    EXPECT_EQ(WindowPixel(wnd, 20, 20), ColorToRGB(clActiveCaption)) << "an empty image shows the panel";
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
        image->SetCenter(c.Center);
        image->SetStretch(c.Stretch);
        image->Picture()->Assign(&icon);
        EXPECT_EQ(WindowPixel(slot, image->Left() + c.At.x, image->Top() + c.At.y), c.Colour);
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
    PumpUntil([] { return false; }, 150);
    EXPECT_EQ(form->Ticks, ticks) << "stopped";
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

    struct Answer {
        const char* Bytes;
        std::size_t Size;
        BOOL Ok;
        DWORD Error;
    };
    Answer answer{};
    OPENFILENAMEA seen{};
    std::string filter;
    win::TScopedCall call(win::Calls().GetOpenFileNameA, [&](LPOPENFILENAMEA ofn) {
        seen = *ofn;
        filter.assign(ofn->lpstrFilter, ofn->lpstrFilter + 22);
        std::memcpy(ofn->lpstrFile, answer.Bytes, answer.Size);
        return answer.Ok;
    });
    win::TScopedCall error(win::Calls().CommDlgExtendedError, [&] { return answer.Error; });

    answer = {"C:\\icons\0b.ico\0a.ico\0", 22, TRUE, 0};
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Files(), (std::vector<std::string>{"C:\\icons\\b.ico", "C:\\icons\\a.ico"}))
        << "in the dialog's order";
    EXPECT_EQ(dialog.FileName(), "C:\\icons\\b.ico");
    EXPECT_EQ(seen.Flags & (OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER),
              DWORD(OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER));
    EXPECT_STREQ(seen.lpstrTitle, "Load Icons");
    EXPECT_STREQ(seen.lpstrDefExt, "ico");
    EXPECT_EQ(filter, std::string("Icons (*.ico)\0*.ico\0\0", 22));

    answer = {"C:\\one.ico\0", 12, TRUE, 0};
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.Files(), std::vector<std::string>{"C:\\one.ico"});
    answer = {"", 1, FALSE, 0};
    EXPECT_FALSE(dialog.Execute()) << "cancelled";
    answer = {"", 1, FALSE, FNERR_BUFFERTOOSMALL};
    EXPECT_THROW(dialog.Execute(), EInvalidOperation);
}

} // namespace
