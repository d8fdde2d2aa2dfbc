// The icon's Windows handle, made from its file image by the system's own icon routines, and the
// icon drawn as that handle draws.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "vcl/IconGraphic.h"
#include "vcl/IconFile.h"
#include "vcl/win/DpiMetrics.h"
#include "vcl/win/Handles.h"
#include "vcl/win/IconHandle.h"
#include "vcl/win/IconScaling.h"
#include "vcl/win/SystemError.h"
#include "vcl/win/WinApi.h"

namespace {
// A one-image bitmap icon at one size, in the bitmaps Windows would make for its icon: either the
// premultiplied image of a 32-bit image with alpha, or the AND mask and the XOR image. They are
// GDI objects, which live in the process; a Windows icon is a USER object, which under Wine costs
// trips to the window server to make and to free.
struct TIconBitmaps {
    int Width = 0, Height = 0;
    win::unique_hgdiobj Alpha;
    win::unique_hgdiobj Mask, Colour;
    // Holds one of the bitmaps selected, to draw from: making a DC costs more than drawing the
    // icon. Freed first, so the bitmaps are no longer selected when they go.
    win::unique_hdc Source;
    HGDIOBJ Selected = nullptr;
    HDC Select(HGDIOBJ Bitmap) {
        if (Selected != Bitmap && win::SelectObject(Source.get(), Bitmap)) Selected = Bitmap;
        return Selected == Bitmap ? Source.get() : nullptr;
    }
};
std::unique_ptr<TIconBitmaps> MakeIconBitmaps(std::span<const std::uint8_t> Image, int Width, int Height);
bool DrawIconBitmaps(TIconBitmaps& Bitmaps, HDC Dc, int X, int Y);
} // namespace

struct TIcon::THandleOwner {
    win::unique_hicon Small;  // at the small-icon size last asked for (Handle, SmallHandle)
    int SmallWidth = 0, SmallHeight = 0;
    // The small icon of the size before, kept until the next size: whoever was handed it (the shell)
    // gets the new one before it goes.
    win::unique_hicon RetiredSmall;
    win::unique_hicon Sized;  // the last other size asked for
    int SizedWidth = 0, SizedHeight = 0;
    // The bitmaps of the last size drawn; null with a size when the icon is not drawn from bitmaps.
    std::unique_ptr<TIconBitmaps> Bitmaps;
    int BitmapsWidth = 0, BitmapsHeight = 0;
};

void TIcon::THandleOwnerDelete::operator()(THandleOwner* Owner) const noexcept { delete Owner; }

namespace {

constexpr DWORD IconFormatVersion = 0x00030000;  // what CreateIconFromResourceEx expects of icons
constexpr std::size_t GroupEntrySize = 14;         // a resource directory entry: an id, not an offset

std::uint8_t DirSide(int Pixels) { return Pixels >= 256 ? 0 : static_cast<std::uint8_t>(Pixels); }

// LookupIconIdFromDirectoryEx reads the resource form of the directory, whose entries end in a
// 16-bit id instead of the file's 32-bit offset. Ids are entry numbers from 1. The sizes and depths
// are the images' own, so that a file whose directory says 0 still gets its best image chosen.
std::vector<BYTE> GroupDirectory(const TIconFileInfo& Info) {
    std::vector<BYTE> dir(IconHeaderSize + Info.Entries.size() * GroupEntrySize);
    const WORD header[3] = {0, 1, static_cast<WORD>(Info.Entries.size())};
    std::memcpy(dir.data(), header, sizeof header);
    for (std::size_t i = 0; i < Info.Entries.size(); ++i) {
        const TIconFileEntry& e = Info.Entries[i];
        BYTE* p = dir.data() + IconHeaderSize + i * GroupEntrySize;
        p[0] = DirSide(e.Width);
        p[1] = DirSide(e.Height);
        p[2] = e.BitCount < 8 ? static_cast<BYTE>(1u << e.BitCount) : 0;
        p[3] = 0;
        const WORD planes = 1, bits = static_cast<WORD>(e.BitCount), id = static_cast<WORD>(i + 1);
        const DWORD bytes = e.BytesInRes;
        std::memcpy(p + 4, &planes, 2);
        std::memcpy(p + 6, &bits, 2);
        std::memcpy(p + 8, &bytes, 4);
        std::memcpy(p + 12, &id, 2);
    }
    return dir;
}

// The entry Windows picks for a size, as it picks an icon resource's image (counted from 1).
int ChosenEntry(const TIconFileInfo& Info, int cx, int cy) {
    // One image is the one chosen: asking Windows costs a trip to the display's DC every paint.
    if (Info.Entries.size() == 1) return 1;
    std::vector<BYTE> group = GroupDirectory(Info);
    const int id = win::LookupIconIdFromDirectoryEx(group.data(), TRUE, cx, cy, LR_DEFAULTCOLOR);
    if (id < 1 || id > static_cast<int>(Info.Entries.size()))
        throw EInvalidGraphic(Format("%s: Windows chose no image for %dx%d", SConst::SInvalidIcon, cx, cy));
    return id;
}

// ---- drawing without a Windows icon

struct TDibHeader {
    BITMAPINFOHEADER Header;
    RGBQUAD Colours[256];
};

// A 32-bit DIB section of Width x Height, top-down, its pixels in Bits.
win::unique_hgdiobj MakeDib32(int Width, int Height, std::uint32_t*& Bits) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), Width, -Height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    win::unique_hgdiobj dib(win::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    Bits = static_cast<std::uint32_t*>(bits);
    return dib;
}

// Source pixels into a bitmap of the icon's size, stretched as Windows stretches an icon's
// images when it makes them at another size: a fresh DC's stretching, nothing set.
bool StretchInto(HGDIOBJ Bitmap, int Width, int Height, const TDibHeader& Source, const std::uint8_t* Bits) {
    win::unique_hdc dc(win::CreateCompatibleDC(nullptr));
    if (!dc) return false;
    win::TSelectGuard select(dc.get(), Bitmap);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(&Source);
    return win::StretchDIBits(dc.get(), 0, 0, Width, Height, 0, 0, Source.Header.biWidth, Source.Header.biHeight,
                              Bits, info, DIB_RGB_COLORS, SRCCOPY) != 0;
}

std::size_t RowBytes(LONG Width, int BitCount) { return (std::size_t(Width) * BitCount + 31) / 32 * 4; }

// Null for what only a Windows icon draws as Windows does: several images (the choice among them
// is the system's), an image to be shrunk (by area, not by stretching), PNG images, bitmap headers
// other than the plain one, and an image without its mask that needs one (a 32-bit image with
// alpha does not).
std::unique_ptr<TIconBitmaps> MakeIconBitmaps(std::span<const std::uint8_t> Image, int Width, int Height) {
    const TIconFileInfo info = ParseIconFile(Image);
    if (info.Entries.size() != 1 || info.Entries[0].Kind != ikBitmap) return nullptr;
    const TIconFileEntry& e = info.Entries[0];
    // An image larger than the place both ways is shrunk by area, as its handle is made.
    if (e.Width >= Width && e.Height >= Height && (e.Width != Width || e.Height != Height)) return nullptr;
    BITMAPINFOHEADER h;
    if (e.BytesInRes < sizeof h) return nullptr;
    std::memcpy(&h, Image.data() + e.ImageOffset, sizeof h);
    const int bpp = h.biBitCount;
    if (h.biSize != sizeof h || h.biCompression != BI_RGB || h.biPlanes != 1 || h.biWidth <= 0 || h.biHeight <= 0 ||
        (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32))
        return nullptr;
    const DWORD tableSize = bpp <= 8 ? (h.biClrUsed ? h.biClrUsed : 1u << bpp) : 0;
    if (bpp > 8 ? h.biClrUsed != 0 : h.biClrUsed > (1u << bpp)) return nullptr;
    const LONG w = h.biWidth, rows = h.biHeight / 2;
    const std::size_t colourAt = sizeof h + tableSize * sizeof(RGBQUAD), colourBytes = RowBytes(w, bpp) * rows;
    const std::size_t maskBytes = RowBytes(w, 1) * rows;
    if (rows <= 0 || colourAt + colourBytes > e.BytesInRes) return nullptr;
    const std::uint8_t* image = Image.data() + e.ImageOffset;

    TDibHeader source{};
    source.Header = h;
    source.Header.biHeight = rows;
    source.Header.biSizeImage = 0;
    std::memcpy(source.Colours, image + sizeof h, tableSize * sizeof(RGBQUAD));
    const std::uint8_t* colourBits = image + colourAt;

    auto bitmaps = std::make_unique<TIconBitmaps>();
    bitmaps->Width = Width;
    bitmaps->Height = Height;
    bool alpha = false;
    for (std::size_t i = 0; bpp == 32 && !alpha && i < std::size_t(w) * rows; ++i) alpha = colourBits[4 * i + 3] != 0;
    if (alpha) {
        // Premultiplied, as the system's alpha blending takes it.
        std::uint32_t* px = nullptr;
        bitmaps->Alpha = MakeDib32(Width, Height, px);
        if (!bitmaps->Alpha || !StretchInto(bitmaps->Alpha.get(), Width, Height, source, colourBits)) return nullptr;
        win::GdiFlush();
        for (std::size_t i = 0; i < std::size_t(Width) * Height; ++i) {
            const std::uint32_t p = px[i], a = p >> 24;
            const auto times = [a](std::uint32_t c) { return (c * a + 127) / 255; };  // rounded
            const std::uint32_t b = times(p & 0xFF), g = times(p >> 8 & 0xFF), r = times(p >> 16 & 0xFF);
            px[i] = a << 24 | r << 16 | g << 8 | b;
        }
        return bitmaps;
    }
    if (colourAt + colourBytes + maskBytes > e.BytesInRes) return nullptr;
    std::uint32_t* px = nullptr;
    bitmaps->Colour = MakeDib32(Width, Height, px);
    bitmaps->Mask.reset(win::CreateBitmap(Width, Height, 1, 1, nullptr));
    if (!bitmaps->Colour || !bitmaps->Mask || !StretchInto(bitmaps->Colour.get(), Width, Height, source, colourBits))
        return nullptr;
    source.Header.biBitCount = 1;
    source.Header.biClrUsed = source.Header.biClrImportant = 2;
    source.Colours[0] = {0, 0, 0, 0};
    source.Colours[1] = {0xFF, 0xFF, 0xFF, 0};
    if (!StretchInto(bitmaps->Mask.get(), Width, Height, source, colourBits + colourBytes)) return nullptr;
    return bitmaps;
}

// A memory DC whose bitmap has 8 bits a pixel or fewer takes no alpha blending: DrawIconEx draws
// the mask there instead, which these bitmaps do not keep.
bool BlendsAlpha(HDC Dc) {
    if (win::GetObjectType(Dc) != OBJ_MEMDC) return true;
    BITMAP bm{};
    return win::GetObjectA(win::GetCurrentObject(Dc, OBJ_BITMAP), int{sizeof bm}, &bm) && bm.bmBitsPixel > 8;
}

// As DrawIconEx draws an icon at its own size: the alpha image blended, or the mask ANDed and the
// image XORed, a monochrome source black on white.
bool DrawIconBitmaps(TIconBitmaps& Bitmaps, HDC Dc, int X, int Y) {
    if (Bitmaps.Alpha && !BlendsAlpha(Dc)) return false;
    if (!Bitmaps.Source) Bitmaps.Source.reset(win::CreateCompatibleDC(nullptr));
    if (!Bitmaps.Source) return false;
    const int w = Bitmaps.Width, h = Bitmaps.Height;
    if (Bitmaps.Alpha) {
        HDC source = Bitmaps.Select(Bitmaps.Alpha.get());
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        return source && win::GdiAlphaBlend(Dc, X, Y, w, h, source, 0, 0, w, h, blend);
    }
    const COLORREF text = win::SetTextColor(Dc, RGB(0, 0, 0)), back = win::SetBkColor(Dc, RGB(0xFF, 0xFF, 0xFF));
    HDC source = Bitmaps.Select(Bitmaps.Mask.get());
    bool drawn = source && win::BitBlt(Dc, X, Y, w, h, source, 0, 0, SRCAND);
    if (drawn) {
        source = Bitmaps.Select(Bitmaps.Colour.get());
        drawn = source && win::BitBlt(Dc, X, Y, w, h, source, 0, 0, SRCINVERT);
    }
    win::SetTextColor(Dc, text);
    win::SetBkColor(Dc, back);
    return drawn;
}

} // namespace

namespace {

// The icon of entry Id (counted from 1), made by Windows at cx x cy.
win::unique_hicon MakeEntryIcon(std::span<const std::uint8_t> Image, const TIconFileInfo& Info, int Id, int cx, int cy) {
    const TIconFileEntry& e = Info.Entries[static_cast<std::size_t>(Id - 1)];
    // The system only reads the bytes; the cast is for its non-const parameter.
    auto* bits = const_cast<PBYTE>(Image.data() + e.ImageOffset);
    win::unique_hicon icon(win::CreateIconFromResourceEx(bits, e.BytesInRes, TRUE, IconFormatVersion, cx, cy,
                                                      LR_DEFAULTCOLOR));
    if (!icon)
        throw EInvalidGraphic(SystemErrorMessage(
            Format("%s: Windows cannot make an icon of entry %d", SConst::SInvalidIcon, Id), win::GetLastError()));
    return icon;
}

// The smallest image size at least cx x cy other than cx x cy itself; 0 x 0 when there is none.
SIZE NearestLargerSize(const TIconFileInfo& Info, int cx, int cy) {
    SIZE best{0, 0};
    for (const TIconFileEntry& e : Info.Entries) {
        if (e.Width < cx || e.Height < cy || (e.Width == cx && e.Height == cy)) continue;
        if (best.cx == 0 || std::int64_t(e.Width) * e.Height < std::int64_t(best.cx) * best.cy) best = {e.Width, e.Height};
    }
    return best;
}

} // namespace

win::unique_hicon CreateIconHandle(std::span<const std::uint8_t> Image, int cx, int cy) {
    const TIconFileInfo info = ParseIconFile(Image);
    const int id = ChosenEntry(info, cx, cy);
    const TIconFileEntry& e = info.Entries[static_cast<std::size_t>(id - 1)];
    if (e.Width == cx && e.Height == cy) return MakeEntryIcon(Image, info, id, cx, cy);
    const SIZE larger = NearestLargerSize(info, cx, cy);
    // Nothing larger: the largest smaller image, grown by Windows, is the best there is.
    if (larger.cx == 0) return MakeEntryIcon(Image, info, id, cx, cy);
    // Windows chooses among that size's depths; the image is made at its own size, then shrunk.
    const int source = ChosenEntry(info, larger.cx, larger.cy);
    win::unique_hicon icon = CreateShrunkIcon(MakeEntryIcon(Image, info, source, larger.cx, larger.cy).get(),
                                              larger.cx, larger.cy, cx, cy);
    if (!icon)
        throw EInvalidGraphic(SystemErrorMessage(
            Format("%s: cannot make a %dx%d icon of entry %d", SConst::SInvalidIcon, cx, cy, source), win::GetLastError()));
    return icon;
}

SIZE IconSizeFor(const TIcon& Icon, int Width, int Height) {
    if (Icon.Empty() || Width <= 0 || Height <= 0) return {0, 0};
    const TIconFileInfo info = ParseIconFile(Icon.Image());
    const TIconFileEntry& e = info.Entries[ChosenEntry(info, Width, Height) - 1];
    SIZE size{e.Width, e.Height};
    if (size.cx > Width || size.cy > Height) {
        // The side that overflows more sets the scale.
        if (std::int64_t(size.cx) * Height >= std::int64_t(size.cy) * Width) {
            size.cy = std::max<LONG>(1, static_cast<LONG>(std::int64_t(size.cy) * Width / size.cx));
            size.cx = Width;
        } else {
            size.cx = std::max<LONG>(1, static_cast<LONG>(std::int64_t(size.cx) * Height / size.cy));
            size.cy = Height;
        }
    }
    return size;
}

HICON TIcon::Handle() { return SmallHandleAt(win::GetSystemMetrics(SM_CXSMICON), win::GetSystemMetrics(SM_CYSMICON)); }

HICON TIcon::SmallHandle(unsigned Dpi) {
    const SIZE size = win::SmallIconSizeForDpi(Dpi);
    return SmallHandleAt(size.cx, size.cy);
}

HICON TIcon::SmallHandleAt(int Width, int Height) {
    if (Empty()) return nullptr;
    if (!FHandle) FHandle.reset(new THandleOwner);
    THandleOwner& h = *FHandle;
    if (!h.Small || h.SmallWidth != Width || h.SmallHeight != Height) {
        win::unique_hicon made = CreateIconHandle(FImage, Width, Height);  // the old one stays on failure
        h.RetiredSmall = std::move(h.Small);
        h.Small = std::move(made);
        h.SmallWidth = Width;
        h.SmallHeight = Height;
    }
    return h.Small.get();
}

HICON TIcon::HandleAt(int Width, int Height) {
    if (Empty()) return nullptr;
    if (Width == win::GetSystemMetrics(SM_CXSMICON) && Height == win::GetSystemMetrics(SM_CYSMICON)) return Handle();
    if (!FHandle) FHandle.reset(new THandleOwner);
    THandleOwner& h = *FHandle;
    if (!h.Sized || h.SizedWidth != Width || h.SizedHeight != Height) {
        h.Sized = CreateIconHandle(FImage, Width, Height);
        h.SizedWidth = Width;
        h.SizedHeight = Height;
    }
    return h.Sized.get();
}

void TIcon::DrawAt(HDC Dc, int X, int Y, int Width, int Height) {
    if (Empty()) return;
    if (Width > 0 && Height > 0) {
        if (!FHandle) FHandle.reset(new THandleOwner);
        THandleOwner& h = *FHandle;
        if (h.BitmapsWidth != Width || h.BitmapsHeight != Height) {
            h.Bitmaps = MakeIconBitmaps(FImage, Width, Height);
            h.BitmapsWidth = Width;
            h.BitmapsHeight = Height;
        }
        if (h.Bitmaps && DrawIconBitmaps(*h.Bitmaps, Dc, X, Y)) return;
    }
    win::DrawIconEx(Dc, X, Y, HandleAt(Width, Height), Width, Height, 0, nullptr, DI_NORMAL);
}

void TIcon::ReleaseHandle() { FHandle.reset(); }
