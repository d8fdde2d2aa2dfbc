#include "balloon/BalonHnt.h"

#include <map>
#include <mutex>
#include <vector>

#include "vcl/win/Application.h"
#include "vcl/win/Forms.h"
#include "vcl/win/Packages.h"
#include "vcl/win/WinApi.h"

namespace {

constexpr const char* BitmapNames[] = {"BALOONHINT_INFO", "BALOONHINT_WARNING", "BALOONHINT_ERROR"};

// The balloon threads alive now, each with a handle of its own to wait on after it has freed itself.
struct TLiveBalloons {
    std::mutex Lock;
    std::map<TBalloonHint*, std::shared_ptr<win::unique_kernel_handle>> Threads;
};
TLiveBalloons& Live() {
    static TLiveBalloons live;
    return live;
}

// Balloons left when this module's statics go (a program that never finalized its units) are closed
// then; made after Live(), so it goes first.
struct TCloseAtExit {
    TCloseAtExit() { Live(); }
    ~TCloseAtExit() { CloseBalloonHints(); }
} CloseAtExit;

// The module that holds this unit's code and, beside it, the balloon's bitmaps.
HINSTANCE OwnModule() { return ModuleOfAddress(&CloseAtExit); }

} // namespace

// ---- TBalloonHintWindow

const TClassInfo& TBalloonHintWindow::StaticClass() {
    static const TClassInfo info =
        TClassBuilder<TBalloonHintWindow>("TBalloonHintWindow", THintWindow::StaticClass()).Build();
    return info;
}

TBalloonHintWindow::TBalloonHintWindow(TComponent* AOwner) : THintWindow(AOwner) {
    std::unique_ptr<TImage>* images[] = {&FInfoImage, &FWarningImage, &FErrorImage};
    for (int i = 0; i < 3; ++i) {
        auto image = std::make_unique<TImage>(nullptr);
        image->Picture()->Bitmap()->SetHandle(win::LoadBitmapA(OwnModule(), BitmapNames[i]));
        image->SetTransparent(true);
        *images[i] = std::move(image);
    }
}

TBalloonHintWindow::~TBalloonHintWindow() {
    FErrorImage.reset();
    FWarningImage.reset();
    FInfoImage.reset();
}

TImage* TBalloonHintWindow::Image(TBalloonHintFlags Kind) const {
    switch (Kind) {
    case bhfWarning: return FWarningImage.get();
    case bhfError: return FErrorImage.get();
    default: return FInfoImage.get();
    }
}

void TBalloonHintWindow::CreateParams(TCreateParams& Params) {
    THintWindow::CreateParams(Params);
    Params.Style = WS_POPUP;  // no border, no caption: the region and the painted frame are the outline
}

void TBalloonHintWindow::WndProc(TMessage& Message) {
    if (Message.Msg == WM_NCPAINT) return;  // nothing outside the client area is drawn
    THintWindow::WndProc(Message);
}

void TBalloonHintWindow::TakeData(const void* AData) {
    FTitle.clear();
    FFlags = bhfInfo;
    if (auto* data = static_cast<const TBalloonHintData*>(AData)) {
        FTitle = data->Title;
        FFlags = data->Flags;
    }
}

TRect TBalloonHintWindow::CalcHintRect(int MaxWidth, const std::string& HintText, void* AData) {
    TakeData(AData);
    TCanvas* canvas = Canvas();
    canvas->Font()->Assign(Font());
    TRect r = Rect(0, 0, MaxWidth - 20, 0);
    // Measured up to the first NUL, as the window's text will be drawn.
    canvas->DrawText(HintText.c_str(), r,
                     DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK | DrawTextBiDiModeFlagsReadingOnly());
    const TFontStyles style = canvas->Font()->Style();
    canvas->Font()->SetStyle(style + fsBold);
    const int titleWidth = canvas->TextWidth(FTitle) + 22;
    canvas->Font()->SetStyle(style);
    if (titleWidth > r.Right) r.Right = titleWidth;
    r.Right += 26;
    r.Bottom += 34 + canvas->TextHeight("X") + 20;
    return r;
}

void TBalloonHintWindow::ActivateHint(const TRect& Rect, const std::string& HintText) {
    ActivateHintData(Rect, HintText, nullptr);
}

// The body, a rectangle with corners rounded by an 11 x 11 ellipse, and below it at the right the
// tail, 17 pixels wide where it joins the body's last row and narrowing to its tip on the window's
// bottom edge, 15 pixels in from the right.
win::unique_hrgn TBalloonHintWindow::NewOutline(int W, int H) const {
    win::unique_hrgn body(win::CreateRoundRectRgn(0, 0, W, H - 15, 11, 11));
    const POINT tail[4] = {{W - 15, H - 16}, {W - 15, H}, {W - 16, H}, {W - 32, H - 16}};
    win::unique_hrgn tailRegion(win::CreatePolygonRgn(tail, 4, ALTERNATE));
    win::unique_hrgn outline(win::CreateRectRgn(0, 0, W, H));
    win::CombineRgn(outline.get(), body.get(), tailRegion.get(), RGN_OR);
    return outline;
}

void TBalloonHintWindow::ActivateHintData(const TRect& Rect, const std::string& HintText, void* AData) {
    TakeData(AData);
    SetColor(clInfoBk);
    UpdateBoundsRect(Rect);
    const int w = Width(), h = Height();
    win::unique_hrgn region = NewOutline(w, h);
    FFrameRegion = NewOutline(w, h);  // the previous one is freed here
    // Once the window has taken its region the system owns it.
    if (win::SetWindowRgn(Handle(), region.get(), FALSE)) region.release();
    THintWindow::ActivateHint(Rect, HintText);
}

void TBalloonHintWindow::Paint() {
    TCanvas* canvas = Canvas();
    const int textHeight = canvas->TextHeight("X");
    if (FFrameRegion) {
        const TColor saved = canvas->Brush()->Color();
        canvas->Brush()->SetColor(clBlack);
        win::FrameRgn(canvas->Handle(), FFrameRegion.get(), canvas->Brush()->Handle(), 1, 1);
        canvas->Brush()->SetColor(saved);
    }
    canvas->Draw(10, 10, Image(FFlags)->Picture()->Graphic());
    TRect text = ClientRect();
    text.Left += 12;
    text.Top += 2 + textHeight + 20;
    canvas->Font()->SetColor(clInfoText);
    canvas->Brush()->SetColor(clInfoBk);
    canvas->DrawText(GetText(), text, DT_NOPREFIX | DT_WORDBREAK | DrawTextBiDiModeFlagsReadingOnly());
    const TFontStyles style = canvas->Font()->Style();
    canvas->Font()->SetStyle(style + fsBold);
    canvas->TextOut(32, 18 - canvas->TextHeight(FTitle) / 2, FTitle);
    canvas->Font()->SetStyle(style);
}

// ---- TBalloonHint

TBalloonHint::TBalloonHint() : TThread(true), FClose(::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    if (!FClose) throw EOutOfResources("Cannot create the balloon's event");
    SetFreeOnTerminate(true);
    HANDLE copy = nullptr;
    if (!::DuplicateHandle(::GetCurrentProcess(), Handle(), ::GetCurrentProcess(), &copy, SYNCHRONIZE, FALSE, 0))
        throw EThread("Cannot hold the balloon's thread");
    auto held = std::make_shared<win::unique_kernel_handle>(copy);
    std::lock_guard g(Live().Lock);
    Live().Threads[this] = std::move(held);
}

TBalloonHint::~TBalloonHint() {
    std::lock_guard g(Live().Lock);
    Live().Threads.erase(this);
}

void TBalloonHint::Execute() {
    try {
        Synchronize([this] { CreateWin(); });
        if (FCreateRan) Wait();
    } catch (...) {
        // Refused (the application is ending) or failed: whatever was made still goes below.
    }
    try {
        Synchronize([this] { DestroyWin(); });
    } catch (...) {
        // Nobody runs synchronized calls any more. A window that exists is the GUI thread's to free:
        // CloseBalloonHints does that there, then lets this thread end.
        if (FCreateRan) win::WaitForSingleObject(FClose.get(), INFINITE);
    }
}

// Sleeps until Duration milliseconds have passed since the window was shown, by the tick counter
// (its wrap does no harm: the difference is taken in 32 bits), or until the balloon is closed.
void TBalloonHint::Wait() {
    const DWORD start = win::GetTickCount();
    for (;;) {
        const auto elapsed = static_cast<std::int32_t>(win::GetTickCount() - start);
        if (!(Duration > elapsed)) return;
        const auto remaining = static_cast<DWORD>(std::int64_t(Duration) - elapsed);
        if (win::WaitForSingleObject(FClose.get(), remaining) == WAIT_OBJECT_0) return;
    }
}

void TBalloonHint::CreateWin() {
    FCreateRan = true;
    if (FClosed) return;
    TBalloonHintData data;
    FWindow = std::make_unique<TBalloonHintWindow>(nullptr);
    data.Title = Title;
    data.Flags = Flags;
    RECT r = ToRECT(FWindow->CalcHintRect(Screen->Width(), Text, &data));
    win::OffsetRect(&r, X - (r.right - r.left) + 15, Y - (r.bottom - r.top) + 4);
    FWindow->ActivateHintData(ToTRect(r), Text, &data);
    FWindow->Refresh();
}

void TBalloonHint::DestroyWin() { FWindow.reset(); }

void CloseBalloonHints() {
    std::vector<std::shared_ptr<win::unique_kernel_handle>> threads;
    {
        std::lock_guard g(Live().Lock);
        // Windows are freed on the thread they belong to, and only that thread runs what the balloon
        // threads still synchronize.
        if (Live().Threads.empty() || !OnGuiThread()) return;
        for (auto& [balloon, handle] : Live().Threads) {
            balloon->FClosed = true;
            balloon->FWindow.reset();
            ::SetEvent(balloon->FClose.get());
            while (balloon->Suspended()) balloon->Resume();  // one never shown ends at once
            threads.push_back(handle);
        }
    }
    for (auto& handle : threads) TThread::WaitForHandle(handle->get());
}

int BalloonHintCount() {
    std::lock_guard g(Live().Lock);
    return static_cast<int>(Live().Threads.size());
}
