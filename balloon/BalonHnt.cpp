#include "balloon/BalonHnt.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

#include "balloon/BalloonGeometry.h"
#include "vcl/ScopeExit.h"
#include "vcl/win/Application.h"
#include "vcl/win/Forms.h"
#include "vcl/win/Packages.h"
#include "vcl/win/WinApi.h"

using namespace balloon_geometry;

namespace {

// How the body text is laid out, measured and drawn alike: words wrapped, tabs at their stops.
constexpr UINT BodyTextFormat = DT_NOPREFIX | DT_WORDBREAK | DT_EXPANDTABS;

// How often a balloon whose click handler still runs asks again to be freed.
constexpr DWORD ClickRetryMs = 10;

constexpr const char* BitmapNames[] = {"BALOONHINT_INFO", "BALOONHINT_WARNING", "BALOONHINT_ERROR"};

// What the window draws at its top left for each icon kind: one of its bitmaps (Bitmap indexes
// BitmapNames, and the window's images in that order), the caller's icon, or nothing. No default: a
// new kind is a -Wswitch error here.
enum class TDrawnIcon : std::uint8_t { Bitmap, UserIcon, Nothing };
struct TDrawnIconUse {
    TDrawnIcon Shows;
    std::size_t Bitmap = 0;
};
constexpr TDrawnIconUse DrawnIcon(TBalloonHintFlags Kind) {
    switch (Kind) {
    case bhfInfo: return {TDrawnIcon::Bitmap, 0};
    case bhfWarning: return {TDrawnIcon::Bitmap, 1};
    case bhfError: return {TDrawnIcon::Bitmap, 2};
    case bhfNone: return {TDrawnIcon::Nothing};
    case bhfUser: return {TDrawnIcon::UserIcon};
    }
    return {TDrawnIcon::Nothing};
}
// Every kind's bitmap is one the module holds (every value of the kind's byte is asked).
static_assert([] {
    for (int kind = 0; kind <= UINT8_MAX; ++kind) {
        const TDrawnIconUse use = DrawnIcon(static_cast<TBalloonHintFlags>(kind));
        if (use.Shows == TDrawnIcon::Bitmap && use.Bitmap >= std::size(BitmapNames)) return false;
    }
    return true;
}());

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

// The desktop less the taskbar and other bars: the tray of the shells that need a drawn balloon is
// always on the primary monitor, whose work area this is.
RECT WorkArea() {
    RECT r{};
    if (!win::SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0) || r.right <= r.left || r.bottom <= r.top)
        r = {0, 0, win::GetSystemMetrics(SM_CXSCREEN), win::GetSystemMetrics(SM_CYSCREEN)};
    return r;
}

// The DPI the balloon's window is drawn at on the monitor under Point: that monitor's own for a thread
// aware of each monitor's DPI, otherwise the DPI the process's GDI draws at (the system's; 96 for a
// program Windows scales as a bitmap). Found by name: older systems lack the calls.
int BalloonDpiAt(POINT Point) {
    using TThreadContext = void*(WINAPI*)();
    using TAwareness = int(WINAPI*)(void*);
    constexpr int PerMonitorAware = 2;  // DPI_AWARENESS_PER_MONITOR_AWARE
    HMODULE user = win::GetModuleHandleA("user32.dll");
    auto context = reinterpret_cast<TThreadContext>(reinterpret_cast<void*>(win::GetProcAddress(user, "GetThreadDpiAwarenessContext")));
    auto awareness = reinterpret_cast<TAwareness>(reinterpret_cast<void*>(win::GetProcAddress(user, "GetAwarenessFromDpiAwarenessContext")));
    if (context && awareness && awareness(context()) == PerMonitorAware) {
        UINT x = 0, y = 0;  // MDT_EFFECTIVE_DPI (0): the DPI the user chose for that monitor
        if (SUCCEEDED(win::GetDpiForMonitor(win::MonitorFromPoint(Point, MONITOR_DEFAULTTONEAREST), 0, &x, &y)) && y > 0)
            return static_cast<int>(y);
    }
    const HDC screen = win::GetDC(nullptr);
    const int dpi = screen ? win::GetDeviceCaps(screen, LOGPIXELSY) : DesignDpi;
    if (screen) win::ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : DesignDpi;
}

// The module that holds this unit's code and, beside it, the balloon's bitmaps.
HINSTANCE OwnModule() { return ModuleOfAddress(&CloseAtExit); }

} // namespace

// ---- TBalloonHintWindow

const TClassInfo& TBalloonHintWindow::StaticClass() {
    static const TClassInfo info =
        TClassBuilder<TBalloonHintWindow>("TBalloonHintWindow", THintWindow::StaticClass()).Build();
    return info;
}

TBalloonHintWindow::TBalloonHintWindow(TComponent* AOwner) : THintWindow(AOwner), FDesignFontHeight(Font()->Height()) {
    static_assert(std::size(BitmapNames) == BitmapCount, "one image per bitmap");
    for (auto& image : FImages) {
        image = std::make_unique<TImage>(nullptr);
        image->SetTransparent(true);
    }
}

TBalloonHintWindow::~TBalloonHintWindow() {
    for (std::size_t i = BitmapCount; i-- > 0;) FImages[i].reset();
}

void TBalloonHintWindow::SetDpi(int Dpi) {
    FDpi = Dpi > 0 ? Dpi : DesignDpi;
    // The font's height is in pixels at the design DPI: as many points at this one.
    Font()->SetHeight(FDpi == DesignDpi ? FDesignFontHeight : ::MulDiv(FDesignFontHeight, FDpi, DesignDpi));
    Canvas()->Font()->Assign(Font());
}

TImage* TBalloonHintWindow::Image(TBalloonHintFlags Kind) const {
    const TDrawnIconUse use = DrawnIcon(Kind);
    const std::size_t index = use.Shows == TDrawnIcon::Bitmap ? use.Bitmap : 0;
    TImage* image = FImages[index].get();
    // Loaded when first asked for: a balloon draws one of the three, and showing it fast matters.
    TBitmap* bitmap = image->Picture()->Bitmap();
    if (bitmap->Empty()) {
        bitmap->SetHandle(win::LoadBitmapA(OwnModule(), BitmapNames[index]));
        image->SetTransparent(true);
    }
    return image;
}

void TBalloonHintWindow::CreateParams(TCreateParams& Params) {
    THintWindow::CreateParams(Params);
    Params.Style = WS_POPUP;  // no border, no caption: the region and the painted frame are the outline
}

void TBalloonHintWindow::WndProc(TMessage& Message) {
    bool answered = true;
    switch (Message.Msg) {
    case WM_NCPAINT: break;  // nothing outside the client area is drawn
    case WM_MOUSEACTIVATE: Message.Result = MA_NOACTIVATE; break;  // a click leaves the focus where it was
    case WM_LBUTTONDOWN: answered = WMLButtonDown(); break;
    default: answered = false; break;
    }
    if (!answered) THintWindow::WndProc(Message);
}

bool TBalloonHintWindow::WMLButtonDown() {
    if (!OnClick) return false;
    // Hidden at once, so the balloon goes with the click; its thread frees the window later.
    win::ShowWindow(Handle(), SW_HIDE);
    // A handler that runs the messages (a message box) may let the balloon's end come meanwhile;
    // that end waits until the handler has returned.
    ++FInClick;
    TScopeExit leave([this] { --FInClick; });
    OnClick();
    return true;
}

void TBalloonHintWindow::TakeData(const void* AData) {
    FTitle.clear();
    FFlags = bhfInfo;
    FTail = TBalloonTail{};
    if (auto* data = static_cast<const TBalloonHintData*>(AData)) {
        FTitle = data->Title;
        FFlags = data->Flags;
        FTail = data->Tail;
    }
}

int TBalloonHintWindow::BodyTop() const { return FTail.Side == TBalloonTailSide::None && FTail.OnTop ? Metrics().TailHeight : 0; }
int TBalloonHintWindow::BodyLeft() const { return FTail.Side == TBalloonTailSide::Left ? Metrics().TailHeight : 0; }

TRect TBalloonHintWindow::CalcHintRect(int MaxWidth, const std::string& HintText, void* AData) {
    TakeData(AData);
    const TBalloonMetrics g = Metrics();
    TCanvas* canvas = Canvas();
    canvas->Font()->Assign(Font());
    RECT r{0, 0, MaxWidth - g.WrapMargin, 0};
    // Measured up to the first NUL, as the window's text will be drawn; an empty text is measured too
    // (a length of 0 would leave the rectangle as it was, the full wrap width).
    const std::string text = BreakLongWords(canvas, HintText, r.right);
    win::DrawTextA(canvas->Handle(), text.c_str(), -1, &r,
                   DT_CALCRECT | BodyTextFormat | DrawTextBiDiModeFlagsReadingOnly());
    const TFontStyles style = canvas->Font()->Style();
    canvas->Font()->SetStyle(style + fsBold);
    const int titleWidth = g.TitleLeft + canvas->TextWidth(FTitle) + g.TitleRightMargin - g.TextPadding;
    canvas->Font()->SetStyle(style);
    if (titleWidth > r.right) r.right = titleWidth;
    r.right += g.TextPadding;
    r.bottom += g.VerticalPadding + canvas->TextHeight("X");
    return ToTRect(r);
}

std::string TBalloonHintWindow::FitToHeight(int MaxWidth, const std::string& HintText, void* AData, int MaxHeight) {
    if (CalcHintRect(MaxWidth, HintText, AData).Height() <= MaxHeight) return HintText;
    // The places a cut may go: character boundaries.
    std::vector<std::size_t> cuts;
    for (const char* p = HintText.c_str(); *p; p = ::CharNextA(p)) cuts.push_back(p - HintText.c_str());
    auto cutAt = [&](std::size_t Index) {
        std::string text = HintText.substr(0, cuts[Index]);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
            text.pop_back();
        return text + "...";
    };
    // The longest cut that fits; the height grows with the length, so halving finds it.
    std::size_t fits = 0, tooLong = cuts.size();
    while (tooLong - fits > 1) {
        const std::size_t mid = (fits + tooLong) / 2;
        (CalcHintRect(MaxWidth, cutAt(mid), AData).Height() <= MaxHeight ? fits : tooLong) = mid;
    }
    std::string text = cutAt(fits);
    CalcHintRect(MaxWidth, text, AData);  // the title and kind as the caller's data says
    return text;
}

void TBalloonHintWindow::ActivateHint(const TRect& Rect, const std::string& HintText) {
    ActivateHintData(Rect, HintText, nullptr);
}

// The tail, TailBaseWidth pixels wide where it joins the body's last (or first) row or column and
// narrowing to its tip on the window's edge. It slants away from the body's nearer corner: left of
// (above) its tip usually, right of (below) it when the tip is too close to that end for the slant.
win::unique_hrgn TBalloonHintWindow::NewTail(int W, int H) const {
    const TBalloonMetrics g = Metrics();
    const bool side = FTail.Side != TBalloonTailSide::None;
    const int length = side ? H : W;  // the edge the tail is on
    const int wanted = side ? FTail.TipY : FTail.TipX;
    const int tip = std::clamp(wanted == TBalloonTail::UsualTip ? length - g.TipInsetRight : wanted, g.MinTipX,
                               std::max(g.MinTipX, length - g.MinTipInsetRight));
    const bool slantsBack = tip - g.TailBaseWidth >= g.MinTipX - 1;  // its far end as clear of the corner as a tip
    // Across the edge: from the tail's base on the body to its tip on the window's edge.
    const bool nearEdge = side ? FTail.Side == TBalloonTailSide::Left : FTail.OnTop;
    const int span = side ? W : H;
    const int base = nearEdge ? g.TailHeight + 1 : span - g.TailHeight - 1, end = nearEdge ? 0 : span;
    // Along the edge, then across it; swapped into (x, y) for a tail on a side edge.
    const POINT along[4] = {slantsBack ? POINT{tip, base} : POINT{tip - 1, base},
                            slantsBack ? POINT{tip, end} : POINT{tip - 1, end},
                            slantsBack ? POINT{tip - 1, end} : POINT{tip, end},
                            slantsBack ? POINT{tip - g.TailBaseWidth, base} : POINT{tip + g.TailBaseWidth - 1, base}};
    POINT tail[4];
    for (int i = 0; i < 4; ++i) tail[i] = side ? POINT{along[i].y, along[i].x} : along[i];
    return win::unique_hrgn(win::CreatePolygonRgn(tail, 4, ALTERNATE));
}

// The body, a rectangle with rounded corners, and beside it the tail.
win::unique_hrgn TBalloonHintWindow::NewOutline(int W, int H) const {
    const TBalloonMetrics g = Metrics();
    const int left = BodyLeft(), top = BodyTop();
    const bool side = FTail.Side != TBalloonTailSide::None;
    const int bodyW = side ? W - g.TailHeight : W, bodyH = side ? H : H - g.TailHeight;
    win::unique_hrgn body(win::CreateRoundRectRgn(left, top, left + bodyW, top + bodyH, g.CornerDiameter, g.CornerDiameter));
    win::unique_hrgn tailRegion = NewTail(W, H);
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
    const TBalloonMetrics g = Metrics();
    TCanvas* canvas = Canvas();
    const int textHeight = canvas->TextHeight("X");
    const int top = BodyTop(), left = BodyLeft();
    if (FFrameRegion) {
        const TColor saved = canvas->Brush()->Color();
        canvas->Brush()->SetColor(clBlack);
        win::FrameRgn(canvas->Handle(), FFrameRegion.get(), canvas->Brush()->Handle(), 1, 1);
        canvas->Brush()->SetColor(saved);
    }
    switch (DrawnIcon(FFlags).Shows) {
    case TDrawnIcon::UserIcon:
        if (FUserIcon && !FUserIcon->Empty())
            win::DrawIconEx(canvas->Handle(), left + g.IconLeft, top + g.IconTop, FUserIcon->Handle(), g.IconSide, g.IconSide, 0, nullptr, DI_NORMAL);
        break;
    case TDrawnIcon::Bitmap:
        canvas->StretchDraw(Bounds(left + g.IconLeft, top + g.IconTop, g.IconSide, g.IconSide), Image(FFlags)->Picture()->Graphic());
        break;
    case TDrawnIcon::Nothing: break;
    }
    RECT text = ToRECT(ClientRect());
    // The body's width: the window's less a tail on a side edge.
    const int bodyWidth = Width() - (FTail.Side == TBalloonTailSide::None ? 0 : g.TailHeight);
    text.right = left + bodyWidth;
    text.left += left + g.TextLeft;
    text.top += top + textHeight + g.TextBelowTitleRow;
    canvas->Font()->SetColor(clInfoText);
    canvas->Brush()->SetColor(clInfoBk);
    // Long words are cut as CalcHintRect cut them: at the width it made room for.
    const std::string body = BreakLongWords(canvas, GetText(), bodyWidth - g.TextPadding);
    win::DrawTextA(canvas->Handle(), body.c_str(), -1, &text,
                   BodyTextFormat | DrawTextBiDiModeFlagsReadingOnly());
    const TFontStyles style = canvas->Font()->Style();
    canvas->Font()->SetStyle(style + fsBold);
    canvas->TextOut(left + g.TitleLeft, top + g.TitleCentreRow - canvas->TextHeight(FTitle) / 2, FTitle);
    canvas->Font()->SetStyle(style);
}

// ---- placing and wrapping

namespace {
// Beside a point left or right of the work area: the tail on that side, its tip at the work area's
// edge on the icon's middle row, which lies TipInsetRight rows above the body's bottom where there
// is room; the body inside the work area.
TBalloonPlacement PlaceBeside(SIZE Size, int X, int Y, const RECT& Work, const TBalloonMetrics& g) {
    const int w = Size.cx + g.TailHeight, h = Size.cy - g.TailHeight;
    TBalloonPlacement p{};
    p.Tail.Side = X < Work.left ? TBalloonTailSide::Left : TBalloonTailSide::Right;
    const int left = p.Tail.Side == TBalloonTailSide::Left ? Work.left : Work.right - w;
    const int tipBottom = Y + g.TipIntoIcon + 1;  // the lower edge of the tip's row
    const int top = std::max<int>(Work.top, std::min<int>(tipBottom + g.TipInsetRight - h, Work.bottom - h));
    p.Tail.TipY = tipBottom - top;
    p.Window = {left, top, left + w, top + h};
    return p;
}
} // namespace

TBalloonPlacement PlaceBalloon(SIZE Size, int X, int Y, const RECT& Work, int Dpi) {
    const TBalloonMetrics g(Dpi);
    if (X < Work.left || X > Work.right) return PlaceBeside(Size, X, Y, Work, g);
    const int w = Size.cx, h = Size.cy;
    const int bodyHeight = h - g.TailHeight;
    TBalloonPlacement p{};
    // Sideways: where the usual tail puts it, moved into the work area; a balloon wider than the work
    // area starts at its left edge.
    const int left = std::max<int>(Work.left, std::min<int>(X - (w - g.TipInsetRight), Work.right - w));
    p.Tail.TipX = X - left;
    // Above the point, the tip's last row on the tip's row; or below it, the tip's first row there.
    const int aboveTop = Y + g.TipBelowPoint - h, belowTop = Y + g.TipBelowPoint - 1;
    const bool fitsAbove = aboveTop >= Work.top && aboveTop + bodyHeight <= Work.bottom;
    const bool fitsBelow = belowTop + g.TailHeight >= Work.top && belowTop + h <= Work.bottom;
    int top = aboveTop;
    if (!fitsAbove) {
        // Without room on either side the balloon takes the side with more and keeps its body inside
        // the work area, its tail pointing that way.
        const bool below = fitsBelow || Work.bottom - (belowTop + g.TailHeight) > (Y + g.TipBelowPoint - g.TailHeight) - Work.top;
        p.Tail.OnTop = below;
        const int bodyTop = below ? belowTop + g.TailHeight : aboveTop;
        const int clamped = std::max<int>(Work.top, std::min<int>(bodyTop, Work.bottom - bodyHeight));
        top = clamped - (below ? g.TailHeight : 0);
    }
    p.Window = {left, top, left + w, top + h};
    return p;
}

namespace {
// A piece of text on a line of its own, as the body text is drawn: tabs at their stops from the left.
int LineWidth(TCanvas* Canvas, const std::string& Text) {
    if (Text.find('\t') == std::string::npos) return Canvas->TextWidth(Text);
    RECT r{0, 0, 0, 0};
    win::DrawTextA(Canvas->Handle(), Text.c_str(), static_cast<int>(Text.size()), &r,
                   DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
    return r.right - r.left;
}
} // namespace

std::string BreakLongWords(TCanvas* Canvas, const std::string& Text, int Width) {
    // DrawText breaks lines at spaces and line ends; a tab belongs to the word around it (a run of
    // tabs would otherwise spill past the line as one unbreakable stretch).
    auto isSpace = [](char c) { return c == ' ' || c == '\r' || c == '\n'; };
    std::string out;
    out.reserve(Text.size());
    std::size_t i = 0;
    while (i < Text.size()) {
        if (isSpace(Text[i])) {
            out += Text[i++];
            continue;
        }
        std::size_t end = i;
        while (end < Text.size() && !isSpace(Text[end])) ++end;
        const std::string word = Text.substr(i, end - i);
        if (LineWidth(Canvas, word) <= Width) {
            out += word;
        } else {
            // Greedy pieces of whole characters, at least one each, so that a very narrow line still
            // makes progress.
            const char* p = word.c_str();
            while (*p) {
                const char* cut = ::CharNextA(p);
                while (*cut) {
                    const char* next = ::CharNextA(cut);
                    if (LineWidth(Canvas, std::string(p, next)) > Width) break;
                    cut = next;
                }
                out.append(p, cut);
                if (*cut) out += '\n';
                p = cut;
            }
        }
        i = end;
    }
    return out;
}

// ---- TBalloonHint

TBalloonHintControl::TBalloonHintControl() : FEvent(win::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    if (!FEvent) throw EOutOfResources("Cannot create the balloon's event");
}

bool TBalloonHintControl::Close(TBalloonCloseReason Reason) {
    if (FClosing.exchange(true)) return false;
    FReason = Reason;
    win::SetEvent(FEvent.get());
    return true;
}

TBalloonHint::TBalloonHint() : TThread(true), FControl(std::make_shared<TBalloonHintControl>()) {
    SetFreeOnTerminate(true);
    HANDLE copy = nullptr;
    if (!win::DuplicateHandle(win::GetCurrentProcess(), Handle(), win::GetCurrentProcess(), &copy, SYNCHRONIZE, FALSE, 0))
        throw EThread("Cannot hold the balloon's thread");
    auto held = std::make_shared<win::unique_kernel_handle>(copy);
    std::lock_guard g(Live().Lock);
    Live().Threads[this] = std::move(held);
}

TBalloonHint::~TBalloonHint() {
    std::lock_guard g(Live().Lock);
    Live().Threads.erase(this);
}

void TBalloonHint::Show() {
    // On the GUI thread of a running application the window is made here; the thread then starts
    // with it on screen (writes before Resume are seen by the thread).
    if (OnGuiThread() && !Application->Terminated()) {
        try {
            CreateWin();
        } catch (...) {
            FCreateFailed = true;  // as a failed synchronized CreateWin: whatever was made goes
        }
    }
    Resume();
}

void TBalloonHint::Execute() {
    try {
        if (!FCreateRan) Synchronize([this] { CreateWin(); });
        if (FCreateRan && !FCreateFailed) Wait();
    } catch (...) {
        // Refused (the application is ending) or failed: whatever was made still goes below.
    }
    try {
        Synchronize([this] { DestroyWin(); });
        // Rare: the click handler still runs on the GUI thread, nested; asked again shortly.
        while (FDestroyLater) {
            win::Sleep(ClickRetryMs);
            Synchronize([this] { DestroyWin(); });
        }
    } catch (...) {
        // Nobody runs synchronized calls any more. A window that exists is the GUI thread's to free:
        // CloseBalloonHints does that there, then lets this thread end.
        if (FCreateRan) win::WaitForSingleObject(FControl->Event(), INFINITE);
    }
}

// Sleeps until Duration milliseconds have passed since CreateWin showed the window, by the tick counter
// (its wrap does no harm: the difference is taken in 32 bits), or until the balloon is closed.
void TBalloonHint::Wait() {
    const DWORD start = FShownAt;
    for (;;) {
        const auto elapsed = static_cast<std::int32_t>(win::GetTickCount() - start);
        if (!(Duration > elapsed)) return;
        const auto remaining = static_cast<DWORD>(std::int64_t(Duration) - elapsed);
        if (win::WaitForSingleObject(FControl->Event(), remaining) == WAIT_OBJECT_0) return;
    }
}

void TBalloonHint::CreateWin() {
    FCreateRan = true;
    if (FClosed) return;
    TBalloonHintData data;
    FWindow = std::make_unique<TBalloonHintWindow>(nullptr);
    const int dpi = BalloonDpiAt({X, Y});
    FWindow->SetDpi(dpi);
    const TBalloonMetrics g(dpi);
    data.Title = Title;
    data.Flags = Flags;
    const RECT work = WorkArea();
    // The text wraps at the screen's width less WrapMargin, and at most so narrow that the body still
    // fits the work area; a longer title than that is cut at the edge.
    const int workWidth = work.right - work.left;
    const int maxWidth = std::min(Screen->Width(), workWidth - g.WidestBeyondAllowed);
    // And a text too long for the work area's height is cut, so that the whole window fits it.
    const std::string text = FWindow->FitToHeight(maxWidth, Text, &data, work.bottom - work.top);
    const TRect size = FWindow->CalcHintRect(maxWidth, text, &data);
    const SIZE s{std::min(size.Width(), workWidth), size.Height()};
    const TBalloonPlacement place = PlaceBalloon(s, X, Y, work, dpi);
    data.Tail = place.Tail;
    FWindow->SetUserIcon(UserIcon.get());
    FWindow->SetOptions(Options);
    FWindow->OnClick = [this] {
        if (FControl->Close(bcrClosedByUser) && Events.OnClick) Events.OnClick();
    };
    FWindow->ActivateHintData(ToTRect(place.Window), text, &data);
    FWindow->Refresh();
    FShownAt = win::GetTickCount();
    if (Events.OnShow) Events.OnShow();
}

void TBalloonHint::DestroyWin() {
    FDestroyLater = FWindow && FWindow->InClick();
    if (FDestroyLater) return;
    const bool shown = FWindow != nullptr;
    FWindow.reset();
    if (shown && !FClosed && Events.OnClose)
        Events.OnClose(FControl->Closing() ? FControl->Reason() : bcrTimedOut);
}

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
            win::SetEvent(balloon->FControl->Event());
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
