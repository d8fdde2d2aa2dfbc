// The icon's Windows handle, made from its file image by the system's own icon routines.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "vcl/IconGraphic.h"
#include "vcl/IconFile.h"
#include "vcl/win/Graphics.h"
#include "vcl/win/Handles.h"
#include "vcl/win/WinApi.h"

struct TIcon::THandleOwner {
    win::unique_hicon Small;
    win::unique_hicon Sized;  // the last other size asked for
    int SizedWidth = 0, SizedHeight = 0;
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
    const int id = ::LookupIconIdFromDirectoryEx(group.data(), TRUE, cx, cy, LR_DEFAULTCOLOR);
    if (id < 1 || id > static_cast<int>(Info.Entries.size()))
        throw EInvalidGraphic(Format("%s: Windows chose no image for %dx%d", SConst::SInvalidIcon, cx, cy));
    return id;
}

} // namespace

win::unique_hicon CreateIconHandle(std::span<const std::uint8_t> Image, int cx, int cy) {
    const TIconFileInfo info = ParseIconFile(Image);
    const int id = ChosenEntry(info, cx, cy);
    const TIconFileEntry& e = info.Entries[id - 1];
    // The system only reads the bytes; the cast is for its non-const parameter.
    auto* bits = const_cast<PBYTE>(Image.data() + e.ImageOffset);
    win::unique_hicon icon(::CreateIconFromResourceEx(bits, e.BytesInRes, TRUE, IconFormatVersion, cx, cy,
                                                      LR_DEFAULTCOLOR));
    if (!icon)
        throw EInvalidGraphic(Format("%s: Windows cannot make an icon of entry %d (error %lu)",
                                     SConst::SInvalidIcon, id, ::GetLastError()));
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

HICON TIcon::Handle() {
    if (Empty()) return nullptr;
    if (!FHandle) FHandle.reset(new THandleOwner);
    if (!FHandle->Small)
        FHandle->Small = CreateIconHandle(FImage, win::GetSystemMetrics(SM_CXSMICON), win::GetSystemMetrics(SM_CYSMICON));
    return FHandle->Small.get();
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

void TIcon::ReleaseHandle() { FHandle.reset(); }
