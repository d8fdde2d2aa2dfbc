#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "ControlFixtures.h"
#include "tests/support/IconBytes.h"
#include "vcl/Writer.h"
#include "vcl/win/Controls.h"
#include "vcl/win/HintWindow.h"
#include "vcl/win/Buttons.h"
#include "vcl/win/ExtCtrls.h"
#include "vcl/win/StdCtrls.h"
#include "vcl/win/Forms.h"
#include "vcl/win/Handles.h"
#include "vcl/win/WinApi.h"

namespace {

// A window of its own that records what reaches its handler and can answer WM_NCPAINT itself.
class TTestBox : public TCustomControl {
    VCL_CLASS(TTestBox)
public:
    explicit TTestBox(TComponent* AOwner) : TCustomControl(AOwner) {}
    std::vector<UINT> Seen;
    HWND FirstWnd = nullptr;
    bool OwnNCPaint = false;
    int NCPaints = 0;

protected:
    void WndProc(TMessage& Message) override {
        if (Seen.empty()) FirstWnd = Message.Wnd;
        Seen.push_back(Message.Msg);
        if (Message.Msg == WM_NCPAINT && OwnNCPaint) {
            ++NCPaints;  // neither the base nor the system paints the frame
            return;
        }
        TCustomControl::WndProc(Message);
    }
};

// A drawn control that fills itself with its colour.
class TTestShape : public TGraphicControl {
    VCL_CLASS(TTestShape)
public:
    explicit TTestShape(TComponent* AOwner) : TGraphicControl(AOwner) { SetColor(clRed); }

protected:
    void Paint() override {
        Canvas()->Brush()->SetColor(Color());
        Canvas()->FillRect(ClientRect());
    }
};

const TClassInfo& TTestBox::StaticClass() {
    static const TClassInfo info = [] {
        TClassBuilder<TTestBox> b("TTestBox", TCustomControl::StaticClass());
        b.Creatable();
        publish::Caption(b);
        publish::Color(b, clWindow);
        publish::Font(b);
        publish::ParentFont(b);
        publish::Visible(b, true);
        publish::MouseEvents(b);
        return b.Build();
    }();
    return info;
}

const TClassInfo& TTestShape::StaticClass() {
    static const TClassInfo info = [] {
        TClassBuilder<TTestShape> b("TTestShape", TGraphicControl::StaticClass());
        b.Creatable();
        publish::Color(b, clRed);
        publish::Font(b);
        publish::ParentFont(b);
        publish::Visible(b, true);
        return b.Build();
    }();
    return info;
}

const bool Registered = [] {
    RegisterClass(TTestBox::StaticClass());
    RegisterClass(TTestShape::StaticClass());
    return true;
}();

RECT RectInParent(HWND Wnd) {
    RECT r{};
    ::GetWindowRect(Wnd, &r);
    ::MapWindowPoints(nullptr, ::GetParent(Wnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

TEST(TWinControl, WindowMadeOnFirstUseWithBoundsTextAndParent) {
    std::unique_ptr<TForm> form(New<TForm>(nullptr));
    auto* box = new TTestBox(form.get());
    box->SetBounds(10, 20, 100, 50);
    box->SetText("abc");
    EXPECT_FALSE(box->HandleAllocated()) << "no window before it is needed";
    EXPECT_EQ(box->GetText(), "abc");
    box->SetParent(form.get());
    ASSERT_TRUE(box->HandleAllocated()) << "a child of a form with a window gets its own";
    HWND wnd = box->Handle();
    EXPECT_TRUE(::IsChild(form->Handle(), wnd));
    ASSERT_FALSE(box->Seen.empty());
    EXPECT_EQ(box->Seen.front(), UINT(WM_NCCREATE)) << "the handler hears the window from its first message";
    EXPECT_EQ(box->FirstWnd, wnd) << "the message record carries the window";
    RECT r = RectInParent(wnd);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 110);
    EXPECT_EQ(r.bottom, 70);
    char text[16] = {};
    ::GetWindowTextA(wnd, text, sizeof text);
    EXPECT_STREQ(text, "abc");

    box->SetBounds(5, 6, 70, 30);
    r = RectInParent(wnd);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.right - r.left, 70);
    ::SetWindowPos(wnd, nullptr, 7, 8, 60, 25, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(box->BoundsRect(), Bounds(7, 8, 60, 25)) << "bounds follow a move made by Windows";
    EXPECT_EQ(box->ClientRect(), Rect(0, 0, 60, 25));

    box->UpdateBoundsRect(Rect(1, 2, 41, 22));
    EXPECT_EQ(box->Width(), 40);
    EXPECT_EQ(box->Height(), 20);
    EXPECT_EQ(box->Left(), 1);
    r = RectInParent(wnd);
    EXPECT_EQ(r.right - r.left, 60) << "recording the bounds moves nothing";

    delete box;
    EXPECT_FALSE(::IsWindow(wnd)) << "the window goes with its control";
    EXPECT_EQ(form->ControlCount(), 0);
}

TEST(TWinControl, ParentTakesItsChildrenAlong) {
    auto* form = New<TForm>(nullptr);
    auto* outer = new TTestBox(nullptr);
    auto* inner = new TTestBox(nullptr);
    outer->SetBounds(0, 0, 80, 80);
    inner->SetBounds(5, 5, 20, 20);
    inner->SetParent(outer);
    EXPECT_FALSE(inner->HandleAllocated()) << "a parent without a window makes none for its child";
    outer->SetParent(form);
    ASSERT_TRUE(inner->HandleAllocated()) << "the parent's window brings its children's";
    HWND innerWnd = inner->Handle();
    EXPECT_EQ(::GetParent(innerWnd), outer->Handle());
    bool innerGone = false;
    struct TWatch : TComponent {
        bool* Gone;
        TWatch(TControl* Watched, bool* G) : TComponent(nullptr), Gone(G) { Watched->FreeNotification(this); }
        void Notification(TComponent*, TOperation Op) override {
            if (Op == opRemove) *Gone = true;
        }
    } watch(inner, &innerGone);
    delete form;
    EXPECT_TRUE(innerGone) << "children are freed with their parent even when nobody owns them";
    EXPECT_FALSE(::IsWindow(innerWnd));
    TTestBox a(nullptr);
    auto* b = new TTestBox(nullptr);
    b->SetParent(&a);
    EXPECT_THROW(a.SetParent(b), EInvalidOperation) << "no control is its own ancestor";
}

TEST(TWinControl, DerivedClassAnswersTheFrameMessage) {
    std::unique_ptr<TForm> form(New<TForm>(nullptr));
    auto* box = new TTestBox(form.get());
    box->SetBounds(0, 0, 50, 50);
    box->OwnNCPaint = true;
    box->SetParent(form.get());
    form->Show();
    ::SetWindowLongA(box->Handle(), GWL_STYLE, ::GetWindowLongA(box->Handle(), GWL_STYLE) | WS_BORDER);
    ::SetWindowPos(box->Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    ::RedrawWindow(box->Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_GT(box->NCPaints, 0);
}

TEST(TCanvas, GivesTheDCBackAsItFoundIt) {
    TMemoryCanvasDC m(20, 20, RGB(255, 255, 255));
    HDC dc = m.DC();
    const HGDIOBJ font0 = ::GetCurrentObject(dc, OBJ_FONT), brush0 = ::GetCurrentObject(dc, OBJ_BRUSH);
    const COLORREF text0 = ::GetTextColor(dc), bk0 = ::GetBkColor(dc);
    const int mode0 = ::GetBkMode(dc);
    for (bool destroyWhileAttached : {false, true}) {
        auto canvas = std::make_unique<TCanvas>();
        canvas->SetHandle(dc);
        canvas->Font()->SetColor(clRed);
        HFONT first = canvas->Font()->Handle();
        EXPECT_EQ(::GetCurrentObject(dc, OBJ_FONT), first);
        canvas->Font()->SetStyle(TFontStyles{fsBold});
        HFONT bold = canvas->Font()->Handle();
        EXPECT_EQ(::GetCurrentObject(dc, OBJ_FONT), bold) << "a changed font is selected at once";
        EXPECT_EQ(::GetObjectType(first), 0u) << "and the old one is freed";
        canvas->Brush()->SetColor(clBlue);
        canvas->Brush()->SetStyle(bsClear);
        canvas->TextOut(0, 0, "W");
        EXPECT_EQ(::GetTextColor(dc), RGB(255, 0, 0));
        EXPECT_EQ(::GetBkMode(dc), TRANSPARENT);
        if (destroyWhileAttached) canvas.reset();
        else canvas->SetHandle(nullptr);
        EXPECT_EQ(::GetCurrentObject(dc, OBJ_FONT), font0) << destroyWhileAttached;
        EXPECT_EQ(::GetCurrentObject(dc, OBJ_BRUSH), brush0) << destroyWhileAttached;
        EXPECT_EQ(::GetTextColor(dc), text0);
        EXPECT_EQ(::GetBkColor(dc), bk0);
        EXPECT_EQ(::GetBkMode(dc), mode0);
    }
}

// A control's canvas gives every DC it fetches back to the window it came from (its own, or its
// parent's for a drawn control): when it is freed, and when the control goes.
TEST(TControlCanvas, GivesEveryWindowDCBackToItsWindow) {
    std::vector<std::pair<HWND, HDC>> fetched, released;
    win::TScopedCall get(win::Calls().GetDC, [&](HWND Wnd) {
        HDC dc = win::RealCalls().GetDC(Wnd);
        fetched.emplace_back(Wnd, dc);
        return dc;
    });
    win::TScopedCall release(win::Calls().ReleaseDC, [&](HWND Wnd, HDC DC) {
        released.emplace_back(Wnd, DC);
        return win::RealCalls().ReleaseDC(Wnd, DC);
    });
    std::unique_ptr<TForm> form(New<TForm>(nullptr));
    auto* box = new TTestBox(form.get());
    box->SetBounds(0, 0, 60, 40);
    box->SetParent(form.get());
    auto* shape = new TTestShape(form.get());
    shape->SetBounds(5, 5, 10, 10);
    shape->SetParent(box);
    form->Show();
    const HWND boxWnd = box->Handle();
    struct TCase {
        const char* Name;
        TControl* Control;
        TCanvas* Canvas;
        bool DeleteControl;  // or free the canvas's DC by hand
    } cases[] = {
        {"box, freed", box, box->Canvas(), false},
        {"shape, freed", shape, shape->Canvas(), false},
        {"shape, deleted", shape, shape->Canvas(), true},
        {"box, deleted", box, box->Canvas(), true},
    };
    for (const TCase& c : cases) {
        fetched.clear();
        released.clear();
        HDC dc = c.Canvas->Handle();
        ASSERT_EQ(fetched.size(), 1u) << c.Name;
        EXPECT_EQ(fetched[0], std::make_pair(boxWnd, dc)) << c.Name;
        if (c.DeleteControl) delete c.Control;
        else c.Canvas->FreeHandle();
        EXPECT_EQ(std::count(released.begin(), released.end(), fetched[0]), 1) << c.Name;
    }
}

// A paint that fails still ends: every BeginPaint has its EndPaint, and no canvas keeps the
// paint DC once the paint is over.
TEST(TWinControl, FailedPaintEndsAndNoCanvasKeepsThePaintDC) {
    struct TFailingBox : TTestBox {
        using TTestBox::TTestBox;
        bool Fail = false;
        void Paint() override {
            if (Fail) throw EInvalidOperation("box paint failed");
        }
    };
    struct TFailingShape : TTestShape {
        using TTestShape::TTestShape;
        bool Fail = false;
        void Paint() override {
            if (Fail) throw EInvalidOperation("shape paint failed");
            TTestShape::Paint();
        }
    };
    std::vector<HWND> begun, ended;
    win::TScopedCall begin(win::Calls().BeginPaint, [&](HWND Wnd, LPPAINTSTRUCT PS) {
        begun.push_back(Wnd);
        return win::RealCalls().BeginPaint(Wnd, PS);
    });
    win::TScopedCall end(win::Calls().EndPaint, [&](HWND Wnd, const PAINTSTRUCT* PS) {
        ended.push_back(Wnd);
        return win::RealCalls().EndPaint(Wnd, PS);
    });
    std::vector<std::string> reports;
    win::TScopedCall box(win::Calls().MessageBoxA, [&](HWND, LPCSTR Text, LPCSTR, UINT) {
        reports.emplace_back(Text);
        return IDOK;
    });
    std::unique_ptr<TForm> form(New<TForm>(nullptr));
    auto* failingBox = new TFailingBox(form.get());
    failingBox->SetBounds(0, 0, 60, 40);
    failingBox->SetParent(form.get());
    auto* shape = new TFailingShape(form.get());
    shape->SetBounds(5, 5, 10, 10);
    shape->SetParent(failingBox);
    form->Show();
    Application->ProcessMessages();
    for (bool* fail : {&failingBox->Fail, &shape->Fail}) {
        *fail = true;
        begun.clear();
        ended.clear();
        reports.clear();
        ::RedrawWindow(failingBox->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        *fail = false;
        EXPECT_EQ(reports.size(), 1u) << "the failure is reported";
        EXPECT_EQ(std::count(begun.begin(), begun.end(), failingBox->Handle()), 1);
        EXPECT_EQ(ended, begun);
        EXPECT_FALSE(failingBox->Canvas()->HandleAllocated());
        EXPECT_FALSE(shape->Canvas()->HandleAllocated());
    }
}

// Changes made while a TPaintAtOnce lives are painted when it ends, through a window DC: no paint
// round, nothing left invalid, the new colours already in the window. Without one, a change is
// left to WM_PAINT as before; a paint at once that fails leaves its area to WM_PAINT.
TEST(TWinControl, ChangesInAPaintAtOnceShowWhenItEndsWithoutAPaintRound) {
    struct TShape : TTestShape {
        using TTestShape::TTestShape;
        bool Fail = false;
        void Paint() override {
            if (Fail) throw EInvalidOperation("shape paint failed");
            TTestShape::Paint();
        }
    };
    std::unique_ptr<TForm> form(New<TForm>(nullptr));
    auto* box = new TTestBox(form.get());
    box->SetBounds(0, 0, 60, 40);
    box->SetColor(clWhite);
    box->SetParent(form.get());
    auto* shape = new TShape(form.get());
    shape->SetBounds(10, 10, 20, 20);
    shape->SetParent(box);
    form->Show();
    HWND wnd = box->Handle();
    ASSERT_TRUE(PumpUntil([&] { return !::GetUpdateRect(wnd, nullptr, FALSE); }));
    int paints = 0;
    win::TScopedCall count(win::Calls().BeginPaint, [&](HWND w, LPPAINTSTRUCT ps) {
        paints += w == wnd;
        return win::RealCalls().BeginPaint(w, ps);
    });
    auto pixel = [&](int x, int y) {
        auto dc = win::unique_hdc_window::Client(wnd);
        return ::GetPixel(dc.get(), x, y);
    };
    {
        TWinControl::TPaintAtOnce outer(*box);
        {
            TWinControl::TPaintAtOnce inner(*box);
            shape->SetColor(clBlue);
        }
        EXPECT_EQ(pixel(15, 15), RGB(255, 0, 0)) << "the inner end waits for the outer";
        box->SetColor(clBlack);
        EXPECT_FALSE(::GetUpdateRect(wnd, nullptr, FALSE)) << "nothing asked of Windows yet";
    }
    EXPECT_EQ(pixel(15, 15), RGB(0, 0, 255));
    EXPECT_EQ(pixel(50, 5), RGB(0, 0, 0));
    EXPECT_FALSE(::GetUpdateRect(wnd, nullptr, FALSE));
    EXPECT_EQ(paints, 0);

    shape->SetColor(clLime);
    EXPECT_TRUE(::GetUpdateRect(wnd, nullptr, FALSE)) << "outside one, a change waits for WM_PAINT";
    ASSERT_TRUE(PumpUntil([&] { return !::GetUpdateRect(wnd, nullptr, FALSE); }));
    EXPECT_EQ(pixel(15, 15), RGB(0, 255, 0));

    shape->Fail = true;
    {
        TWinControl::TPaintAtOnce failing(*box);
        shape->SetColor(clRed);
    }
    EXPECT_TRUE(::GetUpdateRect(wnd, nullptr, FALSE)) << "the failed paint's area is left to WM_PAINT";
    ::ValidateRect(wnd, nullptr);
}

// The text of a window of this library is the control's text, whoever set it: the program, or
// someone else through the window.
TEST(TWinControl, AnOwnWindowsTextIsTheControlsWhoeverSetsIt) {
    std::unique_ptr<TForm> form(New<TForm>(nullptr));
    auto* panel = new TPanel(form.get());
    panel->SetParent(form.get());
    panel->SetCaption("mine");
    form->Show();
    char text[32] = {};
    ::GetWindowTextA(panel->Handle(), text, sizeof text);
    EXPECT_STREQ(text, "mine");
    ::SetWindowTextA(panel->Handle(), "theirs");
    EXPECT_EQ(panel->GetText(), "theirs");
    ::SendMessageA(panel->Handle(), WM_SETTEXT, 0, 0);
    EXPECT_EQ(panel->GetText(), "");
    panel->SetCaption("mine again");
    ::GetWindowTextA(panel->Handle(), text, sizeof text);
    EXPECT_STREQ(text, "mine again");
}

// The control knows its focus from its focus messages, without asking Windows each time.
TEST(TWinControl, FocusedFollowsTheFocusMessages) {
    std::unique_ptr<TForm> form(New<TForm>(nullptr));
    auto* first = new TTestBox(form.get());
    auto* second = new TTestBox(form.get());
    first->SetParent(form.get());
    second->SetParent(form.get());
    second->SetLeft(100);
    form->Show();
    first->SetFocus();
    EXPECT_TRUE(first->Focused());
    EXPECT_FALSE(second->Focused());
    second->SetFocus();
    EXPECT_FALSE(first->Focused());
    EXPECT_TRUE(second->Focused());
    EXPECT_EQ(::GetFocus(), second->Handle());
    form->Hide();
    EXPECT_FALSE(second->Focused()) << "a hidden form's control lost the focus";
}

// A paint gives the canvas the control's font each time; the same font keeps its handle.
TEST(TFont, AssigningTheSameFontKeepsItsHandle) {
    TFont a, b;
    b.SetName("Tahoma");
    b.SetSize(9);
    a.Assign(&b);
    HFONT first = a.Handle();
    a.Assign(&b);
    EXPECT_EQ(a.Handle(), first);
    b.SetStyle(TFontStyles{fsBold});
    a.Assign(&b);
    EXPECT_NE(a.Handle(), first) << "another font, another handle";
    EXPECT_EQ(a.Style(), TFontStyles{fsBold});
}

TEST(TCanvas, MeasuresInItsFont) {
    TMemoryCanvasDC m(20, 20, 0);
    TCanvas canvas;
    canvas.SetHandle(m.DC());
    canvas.Font()->SetSize(8);
    EXPECT_EQ(canvas.Font()->Height(), -11);
    const int plain = canvas.TextWidth("Hello, world"), plainHeight = canvas.TextHeight("X");
    canvas.Font()->SetStyle(TFontStyles{fsBold});
    EXPECT_GT(canvas.TextWidth("Hello, world"), plain);
    canvas.Font()->SetHeight(-22);
    EXPECT_GT(canvas.TextHeight("X"), plainHeight);
    SIZE expected{};
    ::GetTextExtentPoint32A(m.DC(), "Hello", 5, &expected);
    EXPECT_EQ(canvas.TextWidth("Hello"), expected.cx);
    canvas.SetHandle(nullptr);
}

TEST(Colors, SystemColoursAsTheClassLibraryWritesThem) {
    EXPECT_EQ(static_cast<std::uint32_t>(clInfoBk), 0x80000018u);
    EXPECT_EQ(static_cast<std::uint32_t>(clInfoText), 0x80000017u);
    EXPECT_EQ(static_cast<std::uint32_t>(clBtnFace), 0x8000000Fu);
    EXPECT_EQ(ColorToRGB(clInfoBk), ::GetSysColor(COLOR_INFOBK));
    EXPECT_EQ(ColorToRGB(clBtnFace), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(ColorToRGB(clRed), RGB(255, 0, 0));
    std::int64_t v = 0;
    std::string name;
    EXPECT_TRUE(IdentToColor("clinfobk", v));
    EXPECT_EQ(v, clInfoBk);
    EXPECT_TRUE(ColorToIdent(clActiveCaption, name));
    EXPECT_EQ(name, "clActiveCaption");
    EXPECT_FALSE(ColorToIdent(0x123456, name));
    EXPECT_EQ(Screen->Width(), ::GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(Screen->Height(), ::GetSystemMetrics(SM_CYSCREEN));
}

// A 4x4 bitmap: magenta background, one red pixel at (1, 1).
std::unique_ptr<TBitmap> MagentaBitmap() {
    auto b = std::make_unique<TBitmap>();
    b->SetSize(4, 4);
    b->Canvas()->Brush()->SetColor(clFuchsia);
    b->Canvas()->FillRect(Rect(0, 0, 4, 4));
    b->Canvas()->Brush()->SetColor(clRed);
    b->Canvas()->FillRect(Rect(1, 1, 2, 2));
    return b;
}

TEST(TBitmap, TransparentDrawLeavesOutTheBackgroundColour) {
    auto bitmap = MagentaBitmap();
    EXPECT_EQ(bitmap->TransparentColor(), clFuchsia) << "the bottom-left pixel";
    for (bool transparent : {false, true}) {
        TMemoryCanvasDC m(8, 8, RGB(255, 255, 255));
        bitmap->SetTransparent(transparent);
        TCanvas canvas;
        canvas.SetHandle(m.DC());
        canvas.Draw(2, 2, bitmap.get());
        canvas.SetHandle(nullptr);
        EXPECT_EQ(m.Pixel(3, 3), RGB(255, 0, 0)) << transparent;
        EXPECT_EQ(m.Pixel(2, 2), transparent ? RGB(255, 255, 255) : RGB(255, 0, 255)) << transparent;
        EXPECT_EQ(m.Pixel(5, 5), transparent ? RGB(255, 255, 255) : RGB(255, 0, 255)) << transparent;
        EXPECT_EQ(m.Pixel(6, 6), RGB(255, 255, 255)) << "nothing outside the bitmap";
    }
}

TEST(TBitmap, CopiesKeepThePixelsAndPicturesHoldBitmaps) {
    auto bitmap = MagentaBitmap();
    TMemoryStream file;
    bitmap->SaveToStream(file);
    file.SetPosition(0);
    TBitmap loaded;
    loaded.LoadFromStream(file);
    EXPECT_EQ(loaded.Width(), 4);
    EXPECT_EQ(loaded.Canvas()->Pixel(1, 1), clRed);
    EXPECT_EQ(loaded.Canvas()->Pixel(0, 3), clFuchsia);

    TPicture picture;
    int changes = 0;
    picture.OnChange = [&](TObject*) { ++changes; };
    picture.Assign(bitmap.get());
    ASSERT_NE(picture.Graphic(), bitmap.get()) << "the picture holds a copy";
    EXPECT_EQ(picture.Bitmap()->Canvas()->Pixel(1, 1), clRed);
    EXPECT_EQ(picture.Width(), 4);
    EXPECT_GT(changes, 0);
    picture.Assign(nullptr);
    EXPECT_EQ(picture.Graphic(), nullptr);

    TMemoryStream junk;
    junk.WriteBuffer("BMxx", 4);
    junk.SetPosition(0);
    EXPECT_THROW(loaded.LoadFromStream(junk), Exception);

    // Headers that would have the pixels read from beyond the bytes that came.
    struct TDamage {
        const char* What;
        void (*Apply)(BITMAPINFOHEADER&);
    } damages[] = {
        {"a header larger than its place", [](BITMAPINFOHEADER& h) { h.biSize = 0x7FFFFFF0; }},
        {"an 8-bit image without room for its colours", [](BITMAPINFOHEADER& h) { h.biBitCount = 8; }},
        {"a compression whose size is not checked", [](BITMAPINFOHEADER& h) { h.biCompression = BI_RLE8; }},
        {"a depth it does not size", [](BITMAPINFOHEADER& h) { h.biBitCount = 16; }},
    };
    TMemoryStream good;
    bitmap->SaveToStream(good);
    for (const TDamage& d : damages) {
        SCOPED_TRACE(d.What);
        std::vector<std::uint8_t> bytes(static_cast<const std::uint8_t*>(good.Memory()),
                                        static_cast<const std::uint8_t*>(good.Memory()) + good.Size());
        d.Apply(*reinterpret_cast<BITMAPINFOHEADER*>(bytes.data() + sizeof(BITMAPFILEHEADER)));
        TMemoryStream damaged;
        damaged.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        damaged.SetPosition(0);
        EXPECT_THROW(loaded.LoadFromStream(damaged), EInvalidGraphic);
    }
}

TEST(TImage, HoldsABitmapDrawnWithoutItsBackground) {
    for (bool transparentFirst : {false, true}) {
        TImage image(nullptr);
        if (transparentFirst) image.SetTransparent(true);
        image.Picture()->Bitmap()->SetHandle(MagentaBitmap()->ReleaseHandle());
        if (!transparentFirst) image.SetTransparent(true);
        EXPECT_TRUE(image.Picture()->Bitmap()->Transparent()) << transparentFirst;
        TMemoryCanvasDC m(8, 8, RGB(255, 255, 255));
        TCanvas canvas;
        canvas.SetHandle(m.DC());
        canvas.Draw(2, 2, image.Picture()->Bitmap());
        canvas.SetHandle(nullptr);
        EXPECT_EQ(m.Pixel(2, 2), RGB(255, 255, 255)) << transparentFirst;
        EXPECT_EQ(m.Pixel(3, 3), RGB(255, 0, 0)) << transparentFirst;
    }
    // As a control on a parent: the parent's colour shows through the background.
    std::unique_ptr<TForm> form(New<TForm>(nullptr));
    auto* box = new TTestBox(form.get());
    box->SetBounds(0, 0, 60, 60);
    box->SetColor(clWhite);
    box->SetParent(form.get());
    auto* image = new TImage(form.get());
    image->SetBounds(10, 10, 4, 4);
    image->Picture()->Assign(MagentaBitmap().get());
    image->SetParent(box);
    form->Show();
    EXPECT_EQ(WindowPixel(box->Handle(), 10, 10), RGB(255, 0, 255));
    image->SetTransparent(true);
    EXPECT_EQ(WindowPixel(box->Handle(), 10, 10), RGB(255, 255, 255));
    EXPECT_EQ(WindowPixel(box->Handle(), 11, 11), RGB(255, 0, 0));
    image->SetStretch(true);
    image->SetBounds(10, 10, 8, 8);
    EXPECT_EQ(WindowPixel(box->Handle(), 13, 13), RGB(255, 0, 0)) << "stretched to twice its size";
}

// A component written to the binary form and converted to text, as a form file holds it.
std::string WrittenAsText(TComponent* Root) {
    TMemoryStream binary, written;
    TWriter(binary).WriteRootComponent(Root);
    binary.SetPosition(0);
    ObjectBinaryToText(binary, written);
    return std::string(written.Bytes().begin(), written.Bytes().end());
}

TEST(TImage, PicturesAndGlyphsTravelThroughFormFilesAndIconsDrawAtTheirSize) {
    std::unique_ptr<TForm> form(New<TForm>(nullptr));
    auto* image = new TImage(form.get());
    image->SetName("Image1");
    image->SetParent(form.get());
    image->Picture()->Assign(MagentaBitmap().get());
    auto* button = new TSpeedButton(form.get());
    button->SetName("Button1");
    button->SetParent(form.get());
    button->SetGlyph(MagentaBitmap().get());
    auto* second = new TButton(form.get());
    second->SetName("Second");
    second->SetTabOrder(1);
    second->SetParent(form.get());
    auto* first = new TButton(form.get());
    first->SetName("First");
    first->SetTabOrder(0);
    first->SetParent(form.get());

    std::unique_ptr<TForm> copy(New<TForm>(nullptr));
    ReadTextForm(WrittenAsText(form.get()), copy.get());
    auto* image2 = dynamic_cast<TImage*>(copy->FindComponent("Image1"));
    auto* button2 = dynamic_cast<TSpeedButton*>(copy->FindComponent("Button1"));
    ASSERT_TRUE(image2 && button2);
    ASSERT_TRUE(dynamic_cast<TBitmap*>(image2->Picture()->Graphic()));
    EXPECT_EQ(image2->Picture()->Bitmap()->Canvas()->Pixel(1, 1), clRed);
    EXPECT_EQ(image2->Picture()->Bitmap()->Canvas()->Pixel(0, 0), clFuchsia);
    EXPECT_EQ(button2->Glyph()->Width(), 4);
    EXPECT_EQ(button2->Glyph()->Canvas()->Pixel(1, 1), clRed);
    HWND firstWnd = dynamic_cast<TButton*>(copy->FindComponent("First"))->Handle();
    EXPECT_EQ(::GetWindow(copy->Handle(), GW_CHILD), firstWnd) << "tab order 0 comes first";

    // A 16x16 icon drawn into a 32x32 slot fills it.
    TPicture picture;
    picture.Assign(testing_icons::SolidIcon(0xFF00FF00).get());
    TMemoryCanvasDC m(40, 40, RGB(255, 255, 255));
    TCanvas canvas;
    canvas.SetHandle(m.DC());
    canvas.StretchDraw(Bounds(4, 4, 32, 32), picture.Graphic());
    canvas.SetHandle(nullptr);
    EXPECT_EQ(m.Pixel(4, 4), RGB(0, 255, 0));
    EXPECT_EQ(m.Pixel(35, 35), RGB(0, 255, 0));
    EXPECT_EQ(m.Pixel(36, 36), RGB(255, 255, 255));
}

TEST(THintWindow, ShowsAtItsRectInItsColour) {
    THintWindow hint(nullptr);
    EXPECT_FALSE(hint.HandleAllocated()) << "hidden and windowless until shown";
    EXPECT_EQ(hint.Color(), clInfoBk);
    const std::string text = "A hint with a few words";
    TRect r = hint.CalcHintRect(400, text, nullptr);
    EXPECT_EQ(r.Left, 0);
    EXPECT_EQ(r.Top, 0);
    EXPECT_EQ(r.Right, hint.Canvas()->TextWidth(text) + 6);
    EXPECT_EQ(r.Bottom, hint.Canvas()->TextHeight(text) + 2);
    TRect narrow = hint.CalcHintRect(hint.Canvas()->TextWidth("A hint with"), text, nullptr);
    EXPECT_GT(narrow.Bottom, r.Bottom) << "a narrow width wraps the text";

    TRect at = Bounds(100, 120, r.Width() + 20, r.Height() + 10);
    hint.ActivateHint(at, text);
    HWND wnd = hint.Handle();
    EXPECT_TRUE(::IsWindowVisible(wnd));
    EXPECT_EQ(hint.GetText(), text);
    EXPECT_EQ(hint.Width(), at.Width());
    EXPECT_EQ(hint.Height(), at.Height());
    RECT w{};
    ::GetWindowRect(wnd, &w);
    EXPECT_EQ(ToTRect(w), at);
    EXPECT_TRUE(::GetWindowLongA(wnd, GWL_STYLE) & WS_POPUP);
    EXPECT_TRUE(::GetWindowLongA(wnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
    RECT client{};
    ::GetClientRect(wnd, &client);
    EXPECT_EQ(WindowPixel(wnd, client.right - 3, client.bottom - 3), ColorToRGB(clInfoBk));
    bool textDrawn = false;
    for (int x = 2; x < client.right && !textDrawn; ++x)
        for (int y = 2; y < client.bottom && !textDrawn; ++y)
            textDrawn = WindowPixel(wnd, x, y) == ColorToRGB(clInfoText);
    EXPECT_TRUE(textDrawn) << "the text in the hint text colour";
    hint.ReleaseHandle();
    EXPECT_FALSE(::IsWindow(wnd));
}

TEST(TGraphicControl, PaintedByItsParentWhereItIs) {
    std::unique_ptr<TForm> form(New<TForm>(nullptr));
    form->SetBounds(50, 50, 200, 150);
    auto* box = new TTestBox(form.get());
    box->SetBounds(0, 0, 100, 60);
    box->SetColor(clWhite);
    box->SetParent(form.get());
    auto* shape = new TTestShape(form.get());
    shape->SetBounds(10, 10, 20, 20);
    shape->SetParent(box);
    form->Show();
    HWND wnd = box->Handle();
    EXPECT_EQ(WindowPixel(wnd, 15, 15), RGB(255, 0, 0));
    EXPECT_EQ(WindowPixel(wnd, 5, 5), RGB(255, 255, 255)) << "the parent's own colour around it";
    shape->SetLeft(40);
    EXPECT_EQ(WindowPixel(wnd, 15, 15), RGB(255, 255, 255)) << "the old place is painted again";
    EXPECT_EQ(WindowPixel(wnd, 45, 15), RGB(255, 0, 0));
    shape->Hide();
    EXPECT_EQ(WindowPixel(wnd, 45, 15), RGB(255, 255, 255));
    shape->Show();

    // Mouse messages over it reach it in its own coordinates; a press and release make a click.
    std::vector<std::string> events;
    shape->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState, int x, int y) {
        events.push_back(Format("down %d %d,%d", int(b), x, y));
    };
    shape->OnMouseUp = [&](TObject*, TMouseButton b, TShiftState, int x, int y) {
        events.push_back(Format("up %d %d,%d", int(b), x, y));
    };
    shape->OnClick = [&](TObject*) { events.push_back("click"); };
    box->OnClick = [&](TObject*) { events.push_back("box click"); };
    ::SendMessageA(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(45, 12));
    EXPECT_EQ(::GetCapture(), wnd) << "the parent holds the mouse for it";
    ::SendMessageA(wnd, WM_LBUTTONUP, 0, MAKELPARAM(47, 13));
    ::SendMessageA(wnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(45, 12));
    ::SendMessageA(wnd, WM_RBUTTONUP, 0, MAKELPARAM(45, 12));
    ::SendMessageA(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(80, 40));
    ::SendMessageA(wnd, WM_LBUTTONUP, 0, MAKELPARAM(80, 40));
    std::vector<std::string> expected{"down 0 5,2", "up 0 7,3", "click", "down 1 5,2", "up 1 5,2", "box click"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(::GetCapture(), nullptr);
}

// A form of a box holding a shape, each property written in the text form.
const char* const kBoxAndShapeForm =
    "object TestForm: TForm\n"
    "  Caption = 'Read'\n"
    "  ClientWidth = 200\n"
    "  ClientHeight = 100\n"
    "  object Box1: TTestBox\n"
    "    Left = 8\n"
    "    Top = 9\n"
    "    Width = 120\n"
    "    Height = 60\n"
    "    Cursor = crHandPoint\n"
    "    Hint = 'tip'\n"
    "    ShowHint = True\n"
    "    Caption = 'box'\n"
    "    Color = clInfoBk\n"
    "    Font.Charset = DEFAULT_CHARSET\n"
    "    Font.Color = clRed\n"
    "    Font.Height = -13\n"
    "    Font.Name = 'Arial'\n"
    "    Font.Style = [fsBold]\n"
    "    ParentFont = False\n"
    "    object Shape1: TTestShape\n"
    "      Left = 4\n"
    "      Top = 5\n"
    "      Width = 6\n"
    "      Height = 7\n"
    "      Enabled = False\n"
    "      Visible = False\n"
    "    end\n"
    "  end\n"
    "end\n";

TEST(TControl, ReadFromAndWrittenToTextForms) {
    std::unique_ptr<TForm> form(New<TForm>(nullptr));
    ReadTextForm(kBoxAndShapeForm, form.get());
    auto* box = dynamic_cast<TTestBox*>(form->FindComponent("Box1"));
    auto* shape = dynamic_cast<TTestShape*>(form->FindComponent("Shape1"));
    ASSERT_TRUE(box && shape);
    EXPECT_EQ(box->Parent(), form.get());
    EXPECT_EQ(shape->Parent(), box);
    ASSERT_TRUE(box->HandleAllocated());
    EXPECT_EQ(::GetParent(box->Handle()), form->Handle());
    EXPECT_EQ(box->BoundsRect(), Bounds(8, 9, 120, 60));
    EXPECT_EQ(box->Cursor(), crHandPoint);
    EXPECT_EQ(box->Hint(), "tip");
    EXPECT_TRUE(box->ShowHint());
    EXPECT_EQ(box->GetText(), "box");
    EXPECT_EQ(box->Color(), clInfoBk);
    EXPECT_EQ(box->Font()->Name(), "Arial");
    EXPECT_EQ(box->Font()->Height(), -13);
    EXPECT_EQ(box->Font()->Color(), clRed);
    EXPECT_TRUE(box->Font()->Style().Contains(fsBold));
    EXPECT_FALSE(box->ParentFont());
    EXPECT_TRUE(shape->ParentFont());
    EXPECT_EQ(shape->Font()->Name(), "Arial") << "a child follows its parent's font";
    EXPECT_FALSE(shape->Visible());
    EXPECT_FALSE(shape->Enabled());
    EXPECT_EQ(form->ClientWidth(), 200);
    EXPECT_EQ(form->Caption(), "Read");

    const std::string out = WrittenAsText(form.get());
    for (const char* line : {"    Color = clInfoBk", "    Cursor = crHandPoint", "    Font.Style = [fsBold]",
                             "    Font.Color = clRed", "    object Shape1: TTestShape", "      Visible = False"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    EXPECT_EQ(out.find("Shape1"), out.rfind("Shape1")) << "each control is written once, under its parent";
    EXPECT_LT(out.find("object Box1"), out.find("object Shape1"));

    std::unique_ptr<TForm> bad(New<TForm>(nullptr));
    EXPECT_THROW(ReadTextForm("object F: TForm\n  Color = clNoSuchColour\nend\n", bad.get()), EReadError);
}

} // namespace

namespace {

// The controls of a form under design look as they do in the running program (they stay enabled)
// but take no input: Windows hands a press on one to the form, and the keyboard stays with the form.
TEST(TWinControl, ControlsOfAFormUnderDesignLetPressesThroughToTheFormAndKeepNoFocus) {
    std::unique_ptr<TForm> form(::New<TForm>(nullptr));
    form->SetBounds(40, 40, 300, 160);
    auto* button = new TButton(form.get());
    button->SetBounds(10, 10, 100, 25);
    button->SetParent(form.get());
    auto* box = new TTestBox(form.get());
    box->SetBounds(10, 50, 100, 40);
    box->SetParent(form.get());
    form->Show();
    for (bool designing : {false, true}) {
        SCOPED_TRACE(designing ? "designing" : "running");
        form->SetDesigning(designing);
        for (TWinControl* c : {static_cast<TWinControl*>(button), static_cast<TWinControl*>(box)}) {
            EXPECT_TRUE(::IsWindowEnabled(c->Handle()));
            const TPoint p = c->ClientToScreen({c->Width() / 2, c->Height() / 2});
            EXPECT_EQ(::WindowFromPoint({p.X, p.Y}), designing ? form->Handle() : c->Handle());
            ::SetFocus(c->Handle());
            EXPECT_EQ(::GetFocus(), designing ? form->Handle() : c->Handle());
        }
    }
}

} // namespace
