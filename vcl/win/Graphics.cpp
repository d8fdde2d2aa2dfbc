#include "vcl/win/Graphics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "vcl/Filer.h"
#include "vcl/Streams.h"
#include "vcl/win/StoredUnits.h"
#include "vcl/win/WinApi.h"

// ---- colours

COLORREF ColorToRGB(TColor Color) {
    if (Color < 0) return win::GetSysColor(Color & 0xFF);
    return static_cast<COLORREF>(Color) & 0xFFFFFF;
}

namespace {
struct TColorName {
    TColor Color;
    const char* Name;
};
constexpr TColorName ColorNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clNone, "clNone"}, {clDefault, "clDefault"},
    {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"}, {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"}, {clMenu, "clMenu"}, {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"}, {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"}, {clActiveBorder, "clActiveBorder"}, {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"}, {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"}, {clBtnShadow, "clBtnShadow"}, {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"}, {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"}, {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"}, {clInfoBk, "clInfoBk"},
};
} // namespace

bool IdentToColor(const std::string& Ident, std::int64_t& Color) {
    for (const TColorName& c : ColorNames)
        if (SameText(Ident, c.Name)) {
            Color = c.Color;
            return true;
        }
    return false;
}

bool ColorToIdent(std::int64_t Color, std::string& Ident) {
    for (const TColorName& c : ColorNames)
        if (c.Color == Color) {
            Ident = c.Name;
            return true;
        }
    return false;
}

// ---- TFont

const TClassInfo& TFont::StaticClass() {
    using F = TFont;
    static const TClassInfo info = TClassBuilder<F>("TFont", TPersistent::StaticClass())
        .Integer("Charset", [](const F& f) { return f.Charset(); }, [](F& f, std::int64_t v) { f.SetCharset(int(v)); },
                 DEFAULT_CHARSET)
        .Idents([](const std::string& id, std::int64_t& v) {
                    if (SameText(id, "DEFAULT_CHARSET")) v = DEFAULT_CHARSET;
                    else if (SameText(id, "ANSI_CHARSET")) v = ANSI_CHARSET;
                    else if (SameText(id, "SYMBOL_CHARSET")) v = SYMBOL_CHARSET;
                    else return false;
                    return true;
                },
                [](std::int64_t v, std::string& id) {
                    if (v == DEFAULT_CHARSET) id = "DEFAULT_CHARSET";
                    else if (v == ANSI_CHARSET) id = "ANSI_CHARSET";
                    else if (v == SYMBOL_CHARSET) id = "SYMBOL_CHARSET";
                    else return false;
                    return true;
                })
        .Integer("Color", [](const F& f) { return f.Color(); }, [](F& f, std::int64_t v) { f.SetColor(TColor(v)); },
                 clWindowText)
        .Idents(IdentToColor, ColorToIdent)
        .Integer("Height", [](const F& f) { return StoredLength(f.Height()); },
                 [](F& f, std::int64_t v) { f.SetHeight(int(v)); })
        .Stored([](const F& f) { return !f.InPoints(); })
        .String("Name", [](const F& f) { return f.Name(); }, [](F& f, const std::string& v) { f.SetName(v); })
        .Integer("Size", [](const F& f) { return f.Size(); }, [](F& f, std::int64_t v) { f.SetSize(int(v)); })
        .Stored([](const F& f) { return f.InPoints(); })
        .Set("Style", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"},
             [](const F& f) { return f.Style().Value(); },
             [](F& f, std::int64_t v) { f.SetStyle(TFontStyles::FromBits(std::uint8_t(v))); }, 0)
        .Build();
    return info;
}

TFont::TFont() = default;
TFont::~TFont() = default;

void TFont::Changed() {
    auto old = std::move(FHandle);  // goes after the holders have selected the new font
    OnChange(this);
}

void TFont::Assign(const TPersistent* Source) {
    auto* f = dynamic_cast<const TFont*>(Source);
    if (!f) return TPersistent::Assign(Source);
    // The same font keeps its handle: a control's paint assigns its font to the canvas each time.
    if (f->FName == FName && f->FHeight == FHeight && f->FStyle == FStyle && f->FColor == FColor &&
        f->FCharset == FCharset && f->FPixelsPerInch == FPixelsPerInch && f->FInPoints == FInPoints)
        return;
    FName = f->FName;
    FHeight = f->FHeight;
    FPixelsPerInch = f->FPixelsPerInch;
    FInPoints = f->FInPoints;
    FStyle = f->FStyle;
    FColor = f->FColor;
    FCharset = f->FCharset;
    Changed();
}

void TFont::SetName(const std::string& Value) {
    if (Value == FName) return;
    FName = Value;
    Changed();
}
void TFont::SetHeight(int Value) {
    FInPoints = false;
    if (Value == FHeight) return;
    FHeight = Value;
    Changed();
}
int TFont::Size() const { return -::MulDiv(FHeight, 72, FPixelsPerInch); }
void TFont::SetSize(int Value) {
    SetHeight(-::MulDiv(Value, FPixelsPerInch, 72));
    FInPoints = true;
}
void TFont::SetPixelsPerInch(int Value) {
    if (Value <= 0 || Value == FPixelsPerInch) return;
    const int size = Size();
    FPixelsPerInch = Value;
    if (FInPoints) FHeight = -::MulDiv(size, FPixelsPerInch, 72);
    Changed();  // those that follow this font take the new DPI too
}

void TFont::ChangeScale(int M, int D) {
    if (M == D || D <= 0 || M <= 0) return;
    const int size = Size();
    FPixelsPerInch = ::MulDiv(FPixelsPerInch, M, D);
    FHeight = FInPoints ? -::MulDiv(size, FPixelsPerInch, 72) : ::MulDiv(FHeight, M, D);
    Changed();  // also where the height stays: those that follow this font take the new DPI
}
void TFont::SetStyle(TFontStyles Value) {
    if (Value == FStyle) return;
    FStyle = Value;
    Changed();
}
void TFont::SetColor(TColor Value) {
    if (Value == FColor) return;
    FColor = Value;
    Changed();
}
void TFont::SetCharset(int Value) {
    if (Value == FCharset) return;
    FCharset = Value;
    Changed();
}

HFONT TFont::Handle() {
    if (!FHandle) {
        LOGFONTA lf{};
        lf.lfHeight = FHeight;
        lf.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = FStyle.Contains(fsItalic);
        lf.lfUnderline = FStyle.Contains(fsUnderline);
        lf.lfStrikeOut = FStyle.Contains(fsStrikeOut);
        lf.lfCharSet = static_cast<BYTE>(FCharset);
        lf.lfQuality = DEFAULT_QUALITY;
        std::strncpy(lf.lfFaceName, FName.c_str(), LF_FACESIZE - 1);
        FHandle.reset(win::CreateFontIndirectA(&lf));
        if (!FHandle) throw EOutOfResources(Format("Cannot create the font %s", FName));
    }
    return static_cast<HFONT>(FHandle.get());
}

// ---- TBrush

const TClassInfo& TBrush::StaticClass() {
    using B = TBrush;
    static const TClassInfo info = TClassBuilder<B>("TBrush", TPersistent::StaticClass())
        .Integer("Color", [](const B& b) { return b.Color(); }, [](B& b, std::int64_t v) { b.SetColor(TColor(v)); },
                 clWhite)
        .Idents(IdentToColor, ColorToIdent)
        .Enum("Style", {"bsSolid", "bsClear"}, [](const B& b) { return int(b.Style()); },
              [](B& b, std::int64_t v) { b.SetStyle(TBrushStyle(v)); }, 0)
        .Build();
    return info;
}

TBrush::TBrush() = default;
TBrush::~TBrush() = default;

void TBrush::Changed() {
    auto old = std::move(FHandle);
    OnChange(this);
}

void TBrush::Assign(const TPersistent* Source) {
    auto* b = dynamic_cast<const TBrush*>(Source);
    if (!b) return TPersistent::Assign(Source);
    if (b->FColor == FColor && b->FStyle == FStyle) return;  // keeps its handle
    FColor = b->FColor;
    FStyle = b->FStyle;
    Changed();
}

void TBrush::SetColor(TColor Value) {
    if (Value == FColor) return;
    FColor = Value;
    Changed();
}

void TBrush::SetStyle(TBrushStyle Value) {
    if (Value == FStyle) return;
    FStyle = Value;
    Changed();
}

HBRUSH TBrush::Handle() {
    if (FStyle == bsClear) return static_cast<HBRUSH>(win::GetStockObject(NULL_BRUSH));
    if (!FHandle) {
        FHandle.reset(win::CreateSolidBrush(ColorToRGB(FColor)));
        if (!FHandle) throw EOutOfResources("Cannot create a brush");
    }
    return static_cast<HBRUSH>(FHandle.get());
}

// ---- TCanvas

// What the canvas changed in a DC, given back when it lets the DC go.
struct TCanvas::TDCState {
    HDC DC;
    win::TSelectGuard Font;
    win::TSelectGuard Brush;
    COLORREF TextColor;
    COLORREF BkColor;
    int BkMode;
    TDCState(HDC dc, HGDIOBJ font, HGDIOBJ brush)
        : DC(dc), Font(dc, font), Brush(dc, brush), TextColor(win::GetTextColor(dc)), BkColor(win::GetBkColor(dc)),
          BkMode(win::GetBkMode(dc)) {}
    TDCState(const TDCState&) = delete;
    TDCState& operator=(const TDCState&) = delete;
    ~TDCState() {
        win::SetTextColor(DC, TextColor);
        win::SetBkColor(DC, BkColor);
        win::SetBkMode(DC, BkMode);
    }
};

const TClassInfo& TCanvas::StaticClass() {
    static const TClassInfo info = TClassBuilder<TCanvas>("TCanvas", TPersistent::StaticClass()).Build();
    return info;
}

TCanvas::TCanvas() {
    FFont.OnChange = [this](TObject*) { Select(); };
    FBrush.OnChange = [this](TObject*) { Select(); };
}

TCanvas::~TCanvas() {
    // The state restores the DC while the font and brush it selected still exist.
    FState.reset();
}

HDC TCanvas::Handle() {
    if (!FHandle) CreateHandle();
    if (!FHandle) throw EInvalidOperation("Canvas does not allow drawing");
    return FHandle;
}

void TCanvas::SetHandle(HDC Value) {
    if (Value == FHandle) return;
    FState.reset();
    FHandle = Value;
    if (!Value) return;
    FState = std::make_unique<TDCState>(Value, FFont.Handle(), FBrush.Handle());  // selects them
    SelectColours();
}

// Puts the current font and brush, and the colours that go with them, into the DC.
void TCanvas::Select() {
    if (!FHandle) return;
    win::SelectObject(FHandle, FFont.Handle());
    win::SelectObject(FHandle, FBrush.Handle());
    SelectColours();
}

void TCanvas::SelectColours() {
    win::SetTextColor(FHandle, ColorToRGB(FFont.Color()));
    win::SetBkColor(FHandle, ColorToRGB(FBrush.Color()));
    win::SetBkMode(FHandle, FBrush.Style() == bsClear ? TRANSPARENT : OPAQUE);
}

SIZE TCanvas::TextExtent(const std::string& Text) {
    SIZE size{};
    win::GetTextExtentPoint32A(Handle(), Text.c_str(), static_cast<int>(Text.size()), &size);
    return size;
}

void TCanvas::TextOut(int X, int Y, const std::string& Text) {
    win::TextOutA(Handle(), X, Y, Text.c_str(), static_cast<int>(Text.size()));
}

int TCanvas::DrawText(const std::string& Text, TRect& R, UINT Format) {
    RECT r = ToRECT(R);
    int height = win::DrawTextA(Handle(), Text.c_str(), static_cast<int>(Text.size()), &r, Format);
    R = ToTRect(r);
    return height;
}

void TCanvas::FillRect(const TRect& R) {
    RECT r = ToRECT(R);
    win::FillRect(Handle(), &r, FBrush.Handle());
}

void TCanvas::FrameRect(const TRect& R) {
    RECT r = ToRECT(R);
    win::FrameRect(Handle(), &r, FBrush.Handle());
}

TColor TCanvas::Pixel(int X, int Y) { return static_cast<TColor>(win::GetPixel(Handle(), X, Y)); }

namespace {
// A memory DC with a bitmap selected, both released in the right order.
class TBitmapDC {
public:
    TBitmapDC(HDC Like, HBITMAP Bitmap) : FDC(win::CreateCompatibleDC(Like)), FSelect(FDC.get(), Bitmap) {}
    HDC Get() const { return FDC.get(); }

private:
    win::unique_hdc FDC;
    win::TSelectGuard FSelect;
};
} // namespace

void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
    if (auto* bitmap = dynamic_cast<TBitmap*>(Graphic)) return StretchDraw(Bounds(X, Y, bitmap->Width(), bitmap->Height()), Graphic);
    if (auto* icon = dynamic_cast<TIcon*>(Graphic)) return StretchDraw(Bounds(X, Y, icon->Width(), icon->Height()), Graphic);
}

void TCanvas::StretchDraw(const TRect& R, TGraphic* Graphic) {
    if (!Graphic || Graphic->Empty()) return;
    HDC dc = Handle();
    if (auto* bitmap = dynamic_cast<TBitmap*>(Graphic)) {
        // Read before the bitmap is selected below: it can be selected into one DC at a time.
        const COLORREF transparent = bitmap->Transparent() ? ColorToRGB(bitmap->TransparentColor()) : CLR_INVALID;
        TBitmapDC source(dc, bitmap->Handle());
        const int w = bitmap->Width(), h = bitmap->Height();
        if (bitmap->Transparent())
            win::GdiTransparentBlt(dc, R.Left, R.Top, R.Width(), R.Height(), source.Get(), 0, 0, w, h, transparent);
        else
            win::StretchBlt(dc, R.Left, R.Top, R.Width(), R.Height(), source.Get(), 0, 0, w, h, SRCCOPY);
    } else if (auto* icon = dynamic_cast<TIcon*>(Graphic)) {
        // The icon made for R's size: its image of that size, else the nearest larger one shrunk.
        icon->DrawAt(dc, R.Left, R.Top, R.Width(), R.Height());
    }
}

// ---- TBitmap

namespace {
// The canvas of a bitmap: a memory DC of its own with the bitmap selected.
class TBitmapCanvas : public TCanvas {
public:
    explicit TBitmapCanvas(TBitmap& Bitmap) : FBitmap(Bitmap) {}
    ~TBitmapCanvas() override { FreeHandle(); }
    void FreeHandle() override {
        SetHandle(nullptr);
        FSelect.reset();
        FDC.reset();
    }

protected:
    void CreateHandle() override {
        if (FBitmap.Empty()) return;
        HBITMAP bitmap = FBitmap.Handle();
        FDC.reset(win::CreateCompatibleDC(nullptr));
        FSelect.emplace(FDC.get(), bitmap);
        SetHandle(FDC.get());
    }

private:
    TBitmap& FBitmap;
    win::unique_hdc FDC;
    std::optional<win::TSelectGuard> FSelect;
};

struct TDib {
    win::unique_hgdiobj Bitmap;
    void* Bits = nullptr;
};

// A bottom-up 24-bit image, the form bitmaps are kept and stored in.
BITMAPINFO Info24(int Width, int Height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = Width;
    info.bmiHeader.biHeight = Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

TDib MakeDib(int Width, int Height) {
    BITMAPINFO info = Info24(Width, Height);
    TDib dib;
    dib.Bitmap.reset(win::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &dib.Bits, nullptr, 0));
    if (!dib.Bitmap) throw EOutOfResources(Format("Cannot create a bitmap of %dx%d", Width, Height));
    return dib;
}

int RowBytes24(int Width) { return (Width * 3 + 3) & ~3; }
} // namespace

const TClassInfo& TBitmap::StaticClass() {
    static const TClassInfo info = TClassBuilder<TBitmap>("TBitmap", TGraphic::StaticClass()).Build();
    return info;
}

TBitmap::TBitmap() = default;

HBITMAP TBitmap::Handle() const {
    if (FCanvas) FCanvas->FreeHandle();  // a bitmap is selected into one DC at a time
    return FHandle ? static_cast<HBITMAP>(FHandle.get()) : nullptr;
}
TBitmap::~TBitmap() { FCanvas.reset(); }

void TBitmap::Replace(HBITMAP Value) {
    FCanvas.reset();  // it had the old bitmap selected
    FHandle.reset(Value);
    BITMAP info{};
    if (Value && win::GetObjectA(Value, int{sizeof info}, &info)) {
        FWidth = info.bmWidth;
        FHeight = info.bmHeight;
    } else {
        FWidth = FHeight = 0;
    }
    Changed();
}

void TBitmap::SetHandle(HBITMAP Value) {
    if (Value && Value == Handle()) return;
    Replace(Value);
}

HBITMAP TBitmap::ReleaseHandle() {
    FCanvas.reset();
    HBITMAP h = static_cast<HBITMAP>(FHandle.release());
    FWidth = FHeight = 0;
    return h;
}

void TBitmap::SetSize(int Width, int Height) {
    if (Width <= 0 || Height <= 0) return Replace(nullptr);
    Replace(static_cast<HBITMAP>(MakeDib(Width, Height).Bitmap.release()));
}

void TBitmap::SetTransparent(bool Value) {
    if (Value == FTransparent) return;
    FTransparent = Value;
    Changed();
}

TColor TBitmap::TransparentColor() const {
    if (FTransparentColor != clDefault || Empty()) return FTransparentColor;
    // The bottom-left pixel holds the background colour.
    TBitmapDC dc(nullptr, Handle());
    return static_cast<TColor>(win::GetPixel(dc.Get(), 0, FHeight - 1) & 0xFFFFFF);
}

void TBitmap::SetTransparentColor(TColor Value) {
    FTransparentColor = Value;
    Changed();
}

TCanvas* TBitmap::Canvas() {
    if (!FCanvas) FCanvas = std::make_unique<TBitmapCanvas>(*this);
    return FCanvas.get();
}

void TBitmap::Assign(const TPersistent* Source) {
    if (Source == this) return;
    if (!Source) return Replace(nullptr);
    auto* other = dynamic_cast<const TBitmap*>(Source);
    if (!other) return TGraphic::Assign(Source);
    FTransparent = other->FTransparent;
    FTransparentColor = other->FTransparentColor;
    if (other->Empty()) return Replace(nullptr);
    TMemoryStream copy;
    other->SaveToStream(copy);
    copy.SetPosition(0);
    LoadFromStream(copy);
}

void TBitmap::LoadFromResourceName(HINSTANCE Instance, const std::string& Name) {
    HBITMAP h = win::LoadBitmapA(Instance, Name.c_str());
    if (!h) throw EResNotFound(Format("Resource %s not found", Name));
    Replace(h);
}

void TBitmap::LoadFromStream(TStream& Stream) {
    BITMAPFILEHEADER file{};
    Stream.ReadBuffer(&file, sizeof file);
    if (file.bfType != 0x4D42 || file.bfSize < sizeof file + sizeof(BITMAPINFOHEADER) ||
        file.bfSize - sizeof file > static_cast<std::uint64_t>(std::max<std::int64_t>(Stream.Remaining(), 0)))
        throw EInvalidGraphic("Bitmap image is not valid");
    std::vector<std::uint8_t> rest(file.bfSize - sizeof file);
    Stream.ReadBuffer(rest.data(), static_cast<std::int64_t>(rest.size()));
    auto* info = reinterpret_cast<const BITMAPINFO*>(rest.data());
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const std::size_t bitsAt = file.bfOffBits - sizeof file;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 || h.biWidth > 0x4000 ||
        std::abs(h.biHeight) > 0x4000 || bitsAt >= rest.size())
        throw EInvalidGraphic("Bitmap image is not valid");
    // Only uncompressed images of the usual depths are sized here, header and colour table included,
    // so SetDIBits reads nothing beyond the bytes that came.
    const int depth = h.biBitCount;
    if (h.biCompression != BI_RGB || (depth != 1 && depth != 4 && depth != 8 && depth != 24 && depth != 32) ||
        (depth <= 8 && h.biClrUsed > (1u << depth)))
        throw EInvalidGraphic("Bitmap image is not valid");
    const std::uint64_t colours = depth <= 8 ? (h.biClrUsed ? h.biClrUsed : 1u << depth) : 0;
    const std::uint64_t rowBytes = (std::uint64_t(h.biWidth) * depth + 31) / 32 * 4;
    if (std::uint64_t{h.biSize} + colours * sizeof(RGBQUAD) > bitsAt ||
        rowBytes * std::abs(h.biHeight) > rest.size() - bitsAt)
        throw EInvalidGraphic("Bitmap image is truncated");
    win::unique_hdc screen(win::CreateCompatibleDC(nullptr));
    TDib dib = MakeDib(h.biWidth, std::abs(h.biHeight));
    if (!win::SetDIBits(screen.get(), static_cast<HBITMAP>(dib.Bitmap.get()), 0, std::abs(h.biHeight),
                     rest.data() + bitsAt, info, DIB_RGB_COLORS))
        throw EInvalidGraphic("Bitmap image is not valid");
    Replace(static_cast<HBITMAP>(dib.Bitmap.release()));
}

void TBitmap::SaveToStream(TStream& Stream) const {
    if (Empty()) return;
    BITMAPINFO info = Info24(FWidth, FHeight);
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(RowBytes24(FWidth)) * FHeight);
    win::unique_hdc dc(win::CreateCompatibleDC(nullptr));
    win::GetDIBits(dc.get(), Handle(), 0, FHeight, bits.data(), &info, DIB_RGB_COLORS);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof(BITMAPINFOHEADER);
    file.bfSize = static_cast<DWORD>(file.bfOffBits + bits.size());
    Stream.WriteBuffer(&file, sizeof file);
    Stream.WriteBuffer(&info.bmiHeader, sizeof info.bmiHeader);
    Stream.WriteBuffer(bits.data(), static_cast<std::int64_t>(bits.size()));
}

void TBitmap::ReadData(TStream& Stream) {
    std::uint32_t size = 0;
    Stream.ReadBuffer(&size, sizeof size);
    if (size == 0) return Replace(nullptr);
    LoadFromStream(Stream);
}

void TBitmap::WriteData(TStream& Stream) const {
    TMemoryStream image;
    SaveToStream(image);
    const auto size = static_cast<std::uint32_t>(image.Size());
    Stream.WriteBuffer(&size, sizeof size);
    Stream.WriteBuffer(image.Bytes().data(), image.Size());
}

// ---- TPicture

const TClassInfo& TPicture::StaticClass() {
    static const TClassInfo info = TClassBuilder<TPicture>("TPicture", TPersistent::StaticClass()).Build();
    return info;
}

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Changed() { OnChange(this); }

void TPicture::Adopt(std::unique_ptr<TGraphic> Graphic) {
    FGraphic = std::move(Graphic);
    if (FGraphic) FGraphic->OnChange = [this](TObject*) { Changed(); };
    Changed();
}

namespace {
std::unique_ptr<TGraphic> NewGraphic(const std::string& ClassName) {
    if (SameText(ClassName, "TBitmap")) return std::make_unique<TBitmap>();
    if (SameText(ClassName, "TIcon")) return std::make_unique<TIcon>();
    return nullptr;
}
} // namespace

void TPicture::SetGraphic(TGraphic* Value) {
    if (Value == FGraphic.get()) return;
    if (!Value) return Adopt(nullptr);
    std::unique_ptr<TGraphic> copy = NewGraphic(Value->ClassName());
    if (!copy) throw EInvalidGraphic(Format("Unsupported graphic class %s", Value->ClassName()));
    copy->Assign(Value);
    Adopt(std::move(copy));
}

std::unique_ptr<TGraphic> TPicture::ReleaseGraphic() {
    if (FGraphic) FGraphic->OnChange.Clear();
    return std::move(FGraphic);
}

void TPicture::Assign(const TPersistent* Source) {
    if (!Source) return SetGraphic(nullptr);
    if (auto* p = dynamic_cast<const TPicture*>(Source)) return SetGraphic(p->Graphic());
    if (auto* g = dynamic_cast<const TGraphic*>(Source)) return SetGraphic(const_cast<TGraphic*>(g));
    TPersistent::Assign(Source);
}

template <class G> G* TPicture::Ensure() {
    if (auto* g = dynamic_cast<G*>(FGraphic.get())) return g;
    Adopt(std::make_unique<G>());
    return static_cast<G*>(FGraphic.get());
}

TBitmap* TPicture::Bitmap() { return Ensure<TBitmap>(); }
TIcon* TPicture::Icon() { return Ensure<TIcon>(); }

int TPicture::Width() const {
    if (auto* b = dynamic_cast<const TBitmap*>(FGraphic.get())) return b->Width();
    if (auto* i = dynamic_cast<const TIcon*>(FGraphic.get())) return i->Width();
    return 0;
}
int TPicture::Height() const {
    if (auto* b = dynamic_cast<const TBitmap*>(FGraphic.get())) return b->Height();
    if (auto* i = dynamic_cast<const TIcon*>(FGraphic.get())) return i->Height();
    return 0;
}

void TPicture::DefineProperties(TFiler& Filer) {
    auto* ancestor = dynamic_cast<const TPicture*>(Filer.Ancestor());
    const bool mine = FGraphic && !FGraphic->Empty();
    const bool store = ancestor ? (mine || (ancestor->FGraphic && !ancestor->FGraphic->Empty())) : mine;
    Filer.DefineBinaryProperty(
        "Data",
        [this](TStream& s) {
            std::uint8_t length = 0;
            s.ReadBuffer(&length, 1);
            std::string name(length, '\0');
            s.ReadBuffer(name.data(), length);
            std::unique_ptr<TGraphic> g = NewGraphic(name);
            if (!g) throw EInvalidGraphic(Format("Unsupported graphic class %s", name));
            g->ReadData(s);
            Adopt(std::move(g));
        },
        [this](TStream& s) {
            if (!FGraphic) return;
            const std::string name = FGraphic->ClassName();
            const auto length = static_cast<std::uint8_t>(name.size());
            s.WriteBuffer(&length, 1);
            s.WriteBuffer(name.data(), length);
            FGraphic->WriteData(s);
        },
        store);
}
