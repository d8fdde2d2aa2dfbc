// The controls a dialog is built from, read from a text form as the design-time dialogs are, and
// driven through their windows: clicks, keys, the scroll bar, the mouse for drag and drop.
#include <gtest/gtest.h>

#include <windows.h>

#include <cderr.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "ControlFixtures.h"
#include "vcl/win/Buttons.h"
#include "vcl/win/ComCtrls.h"
#include "vcl/win/Dialogs.h"
#include "vcl/win/ExtCtrls.h"
#include "vcl/win/Forms.h"
#include "vcl/win/StdCtrls.h"
#include "vcl/win/WinApi.h"

namespace {

const char* const DialogText = R"(object DlgForm: TDlgForm
  Left = 10
  Top = 10
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Dialog'
  ClientHeight = 194
  ClientWidth = 396
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  Position = poScreenCenter
  PixelsPerInch = 96
  TextHeight = 13
  object tbTools: TToolBar
    Left = 0
    Top = 0
    Width = 396
    Height = 41
    AutoSize = True
    EdgeBorders = [ebTop, ebBottom]
    Indent = 4
    ShowCaptions = True
    object bLoad: TSpeedButton
      Left = 4
      Top = 2
      Width = 66
      Height = 35
      Caption = '&Load'
      Flat = True
      Layout = blGlyphTop
      NumGlyphs = 2
      Spacing = 0
      OnClick = bLoadClick
    end
    object bDelete: TSpeedButton
      Left = 70
      Top = 2
      Width = 66
      Height = 35
      Caption = '&Delete'
      Flat = True
      Layout = blGlyphTop
      Spacing = 0
    end
  end
  object pHolder: TPanel
    Left = 0
    Top = 41
    Width = 396
    Height = 59
    Align = alTop
    BevelInner = bvLowered
    BevelOuter = bvNone
    OnDragOver = pHolderDragOver
    object pHolder0: TPanel
      Left = 10
      Top = 10
      Width = 40
      Height = 40
      BevelInner = bvLowered
      BevelOuter = bvNone
      OnMouseDown = ImageMouseDown
      object iImage0: TImage
        Left = 4
        Top = 4
        Width = 32
        Height = 32
        OnDragDrop = ImageDragDrop
        OnDragOver = ImageDragOver
        OnMouseDown = ImageMouseDown
      end
    end
    object pHolder1: TPanel
      Left = 58
      Top = 10
      Width = 40
      Height = 40
      BevelInner = bvLowered
      BevelOuter = bvNone
      OnMouseDown = ImageMouseDown
      object iImage1: TImage
        Left = 4
        Top = 4
        Width = 32
        Height = 32
        OnDragDrop = ImageDragDrop
        OnDragOver = ImageDragOver
        OnMouseDown = ImageMouseDown
      end
    end
  end
  object Panel1: TPanel
    Left = 0
    Top = 100
    Width = 396
    Height = 17
    Align = alTop
    BevelOuter = bvNone
    object sbIcons: TScrollBar
      Left = 0
      Top = 0
      Width = 396
      Height = 17
      LargeChange = 5
      Max = 10
      OnChange = sbIconsChange
    end
  end
  object pHelpers: TPanel
    Left = 0
    Top = 117
    Width = 396
    Height = 77
    Align = alClient
    BevelOuter = bvNone
    object lCount: TLabel
      Left = 9
      Top = 12
      Caption = 'Number of Icons:  '
    end
    object CntLabel: TLabel
      Left = 118
      Top = 12
      Width = 39
      Height = 13
      Alignment = taRightJustify
      AutoSize = False
      Caption = '10'
    end
    object lLink: TLabel
      Left = 9
      Top = 40
      Cursor = crHandPoint
      Hint = 'Home'
      Caption = 'a&&b&c'
      Font.Color = clBlue
      Font.Style = [fsUnderline]
      ParentFont = False
      ShowAccelChar = False
      ShowHint = True
      OnClick = lLinkClick
    end
    object lWrap: TLabel
      Left = 160
      Top = 5
      Width = 60
      Height = 60
      AutoSize = False
      WordWrap = True
      Caption = 'Some words that need more than one line'
    end
    object bOk: TButton
      Left = 316
      Top = 5
      Width = 75
      Height = 25
      Caption = 'OK'
      Default = True
      ModalResult = 1
    end
    object bCancel: TButton
      Left = 316
      Top = 34
      Width = 77
      Height = 24
      Cancel = True
      Caption = 'Cancel'
      ModalResult = 2
    end
  end
  object timDragMove: TTimer
    Enabled = False
    Interval = 20
    OnTimer = timDragMoveTimer
  end
end
)";

// A dialog whose handlers record what reaches them, as the design-time dialogs' do.
class TDlgForm : public TForm {
    VCL_CLASS(TDlgForm)
public:
    using TForm::TForm;
    std::vector<std::string> Events;
    bool StripAccepts = false;
    int Ticks = 0;

    void bLoadClick(TObject*) { Events.push_back("load"); }
    void lLinkClick(TObject*) { Events.push_back("link"); }
    void sbIconsChange(TObject* Sender) {
        Events.push_back(Format("change %d", static_cast<TScrollBar*>(Sender)->Position()));
    }
    void timDragMoveTimer(TObject*) { ++Ticks; }
    void ImageMouseDown(TObject* Sender, TMouseButton Button, TShiftState, int, int) {
        auto* c = static_cast<TControl*>(Sender);
        Events.push_back("press " + c->Name());
        if (Button == mbLeft && dynamic_cast<TImage*>(c)) c->BeginDrag(false, 5);
    }
    void ImageDragOver(TObject* Sender, TObject* Source, int, int, TDragState State, bool& Accept) {
        Events.push_back(Format("over %s from %s %d %s", static_cast<TComponent*>(Sender)->Name(),
                                static_cast<TComponent*>(Source)->Name(), int(State), Accept ? "yes" : "no"));
    }
    void ImageDragDrop(TObject* Sender, TObject* Source, int, int) {
        Events.push_back(Format("drop %s from %s", static_cast<TComponent*>(Sender)->Name(),
                                static_cast<TComponent*>(Source)->Name()));
    }
    void pHolderDragOver(TObject*, TObject*, int, int, TDragState, bool& Accept) {
        Events.push_back("strip");
        Accept = StripAccepts;
    }
    template <class T> T* Find(const std::string& Name) {
        auto* c = dynamic_cast<T*>(FindComponent(Name));
        if (!c) throw EComponentError("no " + Name);
        return c;
    }
};

const TClassInfo& TDlgForm::StaticClass() {
    using C = TDlgForm;
    static const TClassInfo info = TClassBuilder<C>("TDlgForm", TForm::StaticClass())
                                       .Creatable()
                                       .Handler<TNotifyEvent, &C::bLoadClick>("bLoadClick")
                                       .Handler<TNotifyEvent, &C::lLinkClick>("lLinkClick")
                                       .Handler<TNotifyEvent, &C::sbIconsChange>("sbIconsChange")
                                       .Handler<TNotifyEvent, &C::timDragMoveTimer>("timDragMoveTimer")
                                       .Handler<TMouseEvent, &C::ImageMouseDown>("ImageMouseDown")
                                       .Handler<TDragOverEvent, &C::ImageDragOver>("ImageDragOver")
                                       .Handler<TDragDropEvent, &C::ImageDragDrop>("ImageDragDrop")
                                       .Handler<TDragOverEvent, &C::pHolderDragOver>("pHolderDragOver")
                                       .Build();
    return info;
}

// 32x16: the first image red, the second (disabled) blue, on magenta.
std::unique_ptr<TBitmap> TwoGlyphs() {
    auto b = std::make_unique<TBitmap>();
    b->SetSize(32, 16);
    b->Canvas()->Brush()->SetColor(clFuchsia);
    b->Canvas()->FillRect(Rect(0, 0, 32, 16));
    b->Canvas()->Brush()->SetColor(clRed);
    b->Canvas()->FillRect(Rect(4, 4, 12, 12));
    b->Canvas()->Brush()->SetColor(clBlue);
    b->Canvas()->FillRect(Rect(20, 4, 28, 12));
    return b;
}

std::unique_ptr<TDlgForm> ReadDialog() {
    std::unique_ptr<TDlgForm> form(New<TDlgForm>(nullptr));
    ReadTextForm(DialogText, form.get());
    return form;
}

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

TEST(DialogControls, DragFromOneSlotImageToAnother) {
    auto form = ReadDialog();
    form->Show();
    ::SetForegroundWindow(form->Handle());
    auto* image0 = form->Find<TImage>("iImage0");
    auto* image1 = form->Find<TImage>("iImage1");
    HWND slot0 = form->Find<TPanel>("pHolder0")->Handle();
    // Points are sent in the coordinates of the window that holds the mouse.
    auto at = [&](TControl* c, int x, int y) {
        TPoint s = c->ClientToScreen({x, y});
        POINT p{s.X, s.Y};
        ::ScreenToClient(slot0, &p);
        return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
    };
    std::vector<HCURSOR> cursors;
    win::TScopedCall cursor(win::Calls().SetCursor, [&](HCURSOR c) {
        cursors.push_back(c);
        return win::RealCalls().SetCursor(c);
    });
    auto& events = form->Events;
    POINT start{};
    {
        TPoint s = image0->ClientToScreen({10, 10});
        start = {s.X, s.Y};
    }
    ::SetCursorPos(start.x, start.y);
    ::SendMessageA(slot0, WM_LBUTTONDOWN, MK_LBUTTON, at(image0, 10, 10));
    EXPECT_EQ(::GetCapture(), slot0) << "the mouse is held from the press";
    EXPECT_TRUE(image0->Dragging());
    ::SendMessageA(slot0, WM_MOUSEMOVE, MK_LBUTTON, at(image0, 13, 12));
    EXPECT_EQ(events, std::vector<std::string>{"press iImage0"}) << "3 pixels are below the threshold";
    ::SendMessageA(slot0, WM_MOUSEMOVE, MK_LBUTTON, at(image1, 10, 10));
    ::SendMessageA(slot0, WM_MOUSEMOVE, MK_LBUTTON, at(image1, 12, 10));
    ASSERT_FALSE(cursors.empty());
    EXPECT_EQ(cursors.back(), CursorHandle(crDrag)) << "an accepting target shows the drag cursor";
    form->StripAccepts = false;
    ::SendMessageA(slot0, WM_MOUSEMOVE, MK_LBUTTON, at(form->Find<TPanel>("pHolder"), 53, 5));
    EXPECT_EQ(cursors.back(), CursorHandle(crNoDrop)) << "the strip refuses";
    ::SendMessageA(slot0, WM_MOUSEMOVE, MK_LBUTTON, at(image1, 12, 12));
    ::SendMessageA(slot0, WM_LBUTTONUP, 0, at(image1, 12, 12));
    std::vector<std::string> expected{"press iImage0",
                                      "over iImage1 from iImage0 0 yes",
                                      "over iImage1 from iImage0 2 yes",
                                      "over iImage1 from iImage0 1 yes",
                                      "strip",
                                      "strip",  // left again
                                      "over iImage1 from iImage0 0 yes",
                                      "drop iImage1 from iImage0"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_FALSE(image0->Dragging());

    // Released before the threshold: no drag, nothing dropped.
    events.clear();
    ::SendMessageA(slot0, WM_LBUTTONDOWN, MK_LBUTTON, at(image0, 10, 10));
    ::SendMessageA(slot0, WM_LBUTTONUP, 0, at(image0, 11, 10));
    EXPECT_EQ(events, std::vector<std::string>{"press iImage0"});
    EXPECT_EQ(::GetCapture(), nullptr);
    // A press on the slot panel itself reaches the panel's handler.
    ::SendMessageA(slot0, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    ::SendMessageA(slot0, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
    EXPECT_EQ(events.back(), "press pHolder0");

    // A control freed while it is dragged lets the mouse go and is heard of no more.
    ::SendMessageA(slot0, WM_LBUTTONDOWN, MK_LBUTTON, at(image0, 10, 10));
    ASSERT_TRUE(image0->Dragging());
    LPARAM over1 = at(image1, 10, 10);
    delete image0;
    EXPECT_EQ(::GetCapture(), nullptr);
    events.clear();
    ::SendMessageA(slot0, WM_MOUSEMOVE, MK_LBUTTON, over1);
    ::SendMessageA(slot0, WM_LBUTTONUP, 0, over1);
    EXPECT_TRUE(events.empty());

    // The drag cursor is a cursor of its own: an outlined arrow over a sheet.
    TMemoryCanvasDC m(32, 32, RGB(0, 0, 255));
    ::DrawIconEx(m.DC(), 0, 0, CursorHandle(crDrag), 32, 32, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(m.Pixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(m.Pixel(3, 8), RGB(255, 255, 255));
    EXPECT_EQ(m.Pixel(15, 21), RGB(255, 255, 255));
    EXPECT_EQ(m.Pixel(25, 5), RGB(0, 0, 255)) << "transparent around it";
}

// A drag that loses the mouse or meets Esc is cancelled: the target hears the drag leave, nothing
// is dropped, and the dragged control hears the end with no target.
TEST(DialogControls, ADragEndsOnEscAndWhenTheMouseIsTaken) {
    auto form = ReadDialog();
    form->Show();
    auto* image0 = form->Find<TImage>("iImage0");
    auto* image1 = form->Find<TImage>("iImage1");
    HWND slot0 = form->Find<TPanel>("pHolder0")->Handle();
    auto at = [&](TControl* c, int x, int y) {
        TPoint s = c->ClientToScreen({x, y});
        POINT p{s.X, s.Y};
        ::ScreenToClient(slot0, &p);
        return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
    };
    auto& events = form->Events;
    image0->OnEndDrag = [&](TObject*, TObject* Target, int, int) { events.push_back(Target ? "end on target" : "end"); };
    struct {
        const char* Name;
        std::function<void()> End;
    } cases[] = {
        {"Esc", [&] { ::SendMessageA(slot0, WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"Esc to another control", [&] { ::SendMessageA(form->Find<TButton>("bOk")->Handle(), WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"the mouse taken", [&] { ::SetCapture(form->Handle()); }},
        {"the mouse let go", [&] { ::ReleaseCapture(); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TPoint s = image0->ClientToScreen({10, 10});
        ::SetCursorPos(s.X, s.Y);
        ::SendMessageA(slot0, WM_LBUTTONDOWN, MK_LBUTTON, at(image0, 10, 10));
        ::SendMessageA(slot0, WM_MOUSEMOVE, MK_LBUTTON, at(image1, 10, 10));
        ASSERT_TRUE(image0->Dragging());
        events.clear();
        c.End();
        EXPECT_FALSE(image0->Dragging());
        EXPECT_EQ(events, (std::vector<std::string>{"over iImage1 from iImage0 1 no", "end"}));
        if (::GetCapture()) ::ReleaseCapture();
        events.clear();
        ::SendMessageA(slot0, WM_LBUTTONUP, 0, at(image1, 10, 10));
        EXPECT_EQ(events, std::vector<std::string>{}) << "nothing is dropped after the end";
    }
    // With no drag on, Esc is the dialog's as before.
    events.clear();
    ::SendMessageA(slot0, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(form->ModalResult(), mrCancel);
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

const bool Registered = [] {
    RegisterClass(TDlgForm::StaticClass());
    return true;
}();

} // namespace
