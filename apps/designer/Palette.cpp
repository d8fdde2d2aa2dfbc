/*
 * Lists the registered component classes page by page as a row of self-drawn buttons and keeps the
 * one chosen. Reload and a change of tab both end in ShowPage, which hands the page's classes to
 * SetClasses; that rebuilds the images and tooltips and asks for a repaint. Painting, mouse
 * presses and tooltips take their rectangles from ButtonRect, so they agree on where a button is.
 * Button 0 is the arrow, so button i stands for class i - 1, and a null choice means the arrow.
 */
#include "apps/designer/Palette.h"

#include <algorithm>
#include <cctype>

#include <commctrl.h>

#include "vcl/win/Packages.h"
#include "vcl/win/WinApi.h"

// Looks for the resource before loading it, so that a class without a bitmap gives null; Paint
// then draws letters from the class name instead.
std::unique_ptr<TBitmap> PaletteImage(const TClassInfo& Class) {
    std::string name = Class.Name;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    if (!FindResourceModule(name, RT_BITMAP)) return nullptr;
    auto image = std::make_unique<TBitmap>();
    image->SetHandle(LoadBitmapResource(name));
    return image;
}

// ---- TPaletteButtons

TPaletteButtons::TPaletteButtons(TComponent* AOwner) : TCustomControl(AOwner) { SetColor(clBtnFace); }

TPaletteButtons::~TPaletteButtons() = default;

void TPaletteButtons::SetClasses(const std::vector<const TClassInfo*>& Classes) {
    FClasses = Classes;
    FImages.clear();
    // One entry per class, null ones included: Paint reads FImages and FClasses with the same
    // index.
    for (const TClassInfo* c : FClasses) FImages.push_back(PaletteImage(*c));
    // The choice survives a change of page only if the new page has the class too; otherwise the
    // arrow is chosen again, without a call of OnChoose.
    if (std::find(FClasses.begin(), FClasses.end(), FChosen) == FClasses.end()) FChosen = nullptr;
    MakeTips();
    Invalidate();
}

// A tooltip window with a tool per component button; made again for every page.
void TPaletteButtons::MakeTips() {
    FTips.reset();
    FTips.reset(win::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                                     win::LibraryInstance(), nullptr));
    if (!FTips) return;  // no tooltips is no reason to have no palette
    for (std::size_t i = 0; i < FClasses.size(); ++i) {
        const TRect r = ButtonRect(static_cast<int>(i) + 1);
        TTTOOLINFOA tool{};
        tool.cbSize = TTTOOLINFOA_V2_SIZE;  // the size every version of the common controls takes
        tool.uFlags = TTF_SUBCLASS;         // it watches the mouse over the buttons itself
        tool.hwnd = Handle();
        tool.uId = i + 1;
        tool.rect = {r.Left, r.Top, r.Right, r.Bottom};
        tool.lpszText = const_cast<char*>(FClasses[i]->Name.c_str());  // copied by the tooltip
        win::SendMessageA(FTips.get(), TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void TPaletteButtons::WndProc(TMessage& Message) {
    // The tooltip goes with its owner's window, now or already: never later through a stale handle.
    if (Message.Msg == WM_DESTROY && FTips) {
        // A tooltip window that still exists is destroyed here; for one already gone the handle is
        // only let go, so that it is not destroyed twice.
        if (win::IsWindow(FTips.get())) FTips.reset();
        else FTips.release();
    }
    TCustomControl::WndProc(Message);
}

void TPaletteButtons::SetChosen(const TClassInfo* Class) {
    if (Class == FChosen) return;
    FChosen = Class;
    Invalidate();
}

// The sizes are those at 96 DPI, scaled to the DPI the palette is laid out at.
TRect TPaletteButtons::ButtonRect(int Index) const {
    // Gap and side are scaled before they are multiplied, so the buttons all have the same width.
    // At 96 DPI they are 2 and 28, which puts buttons 0, 1 and 2 at x = 2, 32 and 62.
    const int gap = DpiScaled(2), side = DpiScaled(ButtonSize);
    return Bounds(gap + Index * (side + gap), gap, side, side);
}

void TPaletteButtons::Paint() {
    TCanvas* canvas = Canvas();
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(ClientRect());
    for (int i = 0; i < ButtonCount(); ++i) {
        const TRect r = ButtonRect(i);
        const TClassInfo* cls = i == 0 ? nullptr : FClasses[static_cast<std::size_t>(i - 1)];
        // With nothing chosen FChosen is null, as cls is for button 0, so the arrow is drawn
        // pressed.
        const bool down = cls == FChosen;
        RECT edge{r.Left, r.Top, r.Right, r.Bottom};
        win::DrawEdge(canvas->Handle(), &edge, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        const int shift = down ? 1 : 0;
        if (i == 0) {
            DrawArrow(Bounds(r.Left + DpiScaled(9) + shift, r.Top + DpiScaled(7) + shift, DpiScaled(10), DpiScaled(14)));
        } else if (TBitmap* image = FImages[static_cast<std::size_t>(i - 1)].get()) {
            const int inset = DpiScaled(2), side = DpiScaled(ImageSize);
            if (side == image->Width()) canvas->Draw(r.Left + inset + shift, r.Top + inset + shift, image);
            else canvas->StretchDraw(Bounds(r.Left + inset + shift, r.Top + inset + shift, side, side), image);
        } else {
            TRect text = r;
            canvas->Brush()->SetStyle(bsClear);
            // Skips the first character of the name: TButton shows as "Bu".
            canvas->DrawText(cls->Name.substr(1, 2), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            canvas->Brush()->SetStyle(bsSolid);
        }
    }
}

// The select arrow: a black pointer in R, drawn at 96 DPI in a 10 by 14 box and scaled with it.
void TPaletteButtons::DrawArrow(const TRect& R) {
    auto at = [&](int X, int Y) { return POINT{R.Left + DpiScaled(X), R.Top + DpiScaled(Y)}; };
    const POINT points[] = {at(0, 0), at(0, 11), at(3, 8), at(5, 13), at(7, 12), at(5, 7), at(9, 7)};
    HDC dc = Canvas()->Handle();
    win::TSelectGuard brush(dc, win::GetStockObject(BLACK_BRUSH));
    win::Polygon(dc, points, static_cast<int>(std::size(points)));
}

void TPaletteButtons::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    for (int i = 0; i < ButtonCount(); ++i) {
        if (!ButtonRect(i).Contains({X, Y})) continue;
        const TClassInfo* cls = i == 0 ? nullptr : FClasses[static_cast<std::size_t>(i - 1)];
        // A second press on the chosen button lets it go again.
        SetChosen(cls == FChosen ? nullptr : cls);
        // Runs for each left press on a button, also when the arrow is pressed while already
        // chosen; SetChosen by itself does not call it.
        OnChoose(this);
        return;
    }
}

// ---- TComponentPalette

TComponentPalette::TComponentPalette(TWinControl* Parent, const TRect& Bounds) {
    // Parent is the owner of both controls too, so plain pointers are enough here. The handler
    // keeps this, so the palette must stay where it is in memory while the tabs can call it.
    FTabs = new TTabControl(Parent);
    FTabs->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width(), 24);
    FTabs->SetParent(Parent);
    FTabs->OnChange = [this](TObject*) { ShowPage(); };
    FButtons = new TPaletteButtons(Parent);
    FButtons->SetBounds(Bounds.Left, Bounds.Top + 24, Bounds.Width(), Bounds.Height() - 24);
    FButtons->SetParent(Parent);
}

void TComponentPalette::Reload() {
    FPages = PalettePages();
    std::vector<std::string> names;
    for (const TPalettePage& p : FPages) names.push_back(p.Name);
    FTabs->SetTabs(names);
    ShowPage();
}

void TComponentPalette::ShowPage() {
    const int page = FTabs->TabIndex();
    // With no tab selected, or an index past the pages, the list is empty and only the arrow
    // remains.
    FButtons->SetClasses(page >= 0 && page < static_cast<int>(FPages.size()) ? FPages[static_cast<std::size_t>(page)].Classes
                                                                              : std::vector<const TClassInfo*>{});
    if (OnPageShown) OnPageShown();
}
