// The icon's Windows handle, made from its file image by the system's own icon routines.
#include <cstring>

#include "vcl/Graphics.h"
#include "vcl/IconFile.h"
#include "vcl/win/Graphics.h"
#include "vcl/win/Handles.h"

struct TIcon::THandleOwner {
    win::unique_hicon Icon;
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

} // namespace

win::unique_hicon CreateIconHandle(const std::vector<std::uint8_t>& Image, int cx, int cy) {
    const TIconFileInfo info = ParseIconFile(Image);
    std::vector<BYTE> group = GroupDirectory(info);
    const int id = ::LookupIconIdFromDirectoryEx(group.data(), TRUE, cx, cy, LR_DEFAULTCOLOR);
    if (id < 1 || id > static_cast<int>(info.Entries.size()))
        throw EInvalidGraphic(Format("%s: Windows chose no image for %dx%d", SConst::SInvalidIcon, cx, cy));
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

HICON TIcon::Handle() {
    if (Empty()) return nullptr;
    if (!FHandle) FHandle.reset(new THandleOwner{
        CreateIconHandle(FImage, ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON))});
    return FHandle->Icon.get();
}

void TIcon::ReleaseHandle() { FHandle.reset(); }
