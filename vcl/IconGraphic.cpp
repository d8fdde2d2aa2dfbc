#include "vcl/IconGraphic.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "vcl/Filer.h"
#include "vcl/IconFile.h"
#include "vcl/SafeFile.h"
#include "vcl/Streams.h"

// ---- TGraphic

const TClassInfo& TGraphic::StaticClass() {
    static const TClassInfo info = TClassBuilder<TGraphic>("TGraphic", TPersistent::StaticClass()).Build();
    return info;
}

// Of several files loaded in a row, the message must say which one is bad.
void TGraphic::LoadFromFile(const std::string& FileName) {
    TFileStream f(FileName, fmOpenRead);
    try {
        LoadFromStream(f);
    } catch (const EInvalidGraphic& e) {
        throw EInvalidGraphic(Format("File \"%s\": %s", FileName, e.Message()));
    }
}

void TGraphic::SaveToFile(const std::string& FileName) const {
    TSafeFileStream f(FileName);
    SaveToStream(f);
    f.Commit();
}

void TGraphic::Changed() { OnChange(this); }

bool TGraphic::Equals(const TGraphic& Other) const {
    if (&Other.ClassType() != &ClassType()) return false;
    TMemoryStream mine, theirs;
    SaveToStream(mine);
    Other.SaveToStream(theirs);
    return mine.Bytes() == theirs.Bytes();
}

void TGraphic::DefineProperties(TFiler& Filer) {
    // Against an ancestor graphic the block is written whenever the images differ, an empty one
    // included: leaving it out would bring the ancestor's image back when the form is read.
    auto* ancestor = dynamic_cast<const TGraphic*>(Filer.Ancestor());
    const bool store = ancestor ? !Equals(*ancestor) : !Empty();
    Filer.DefineBinaryProperty(
        "Data", [this](TStream& s) { ReadData(s); }, [this](TStream& s) { WriteData(s); }, store);
}

// ---- TIcon

const TClassInfo& TIcon::StaticClass() {
    static const TClassInfo info = TClassBuilder<TIcon>("TIcon", TGraphic::StaticClass()).Build();
    return info;
}

namespace {
// Form files name the icon class; the graphic base is registered beside it for the inheritance chain.
const bool Registered = [] {
    RegisterClass(TGraphic::StaticClass());
    RegisterClass(TIcon::StaticClass());
    return true;
}();
} // namespace

TIcon::TIcon() = default;
TIcon::~TIcon() = default;

void* TIcon::operator new(std::size_t Size) { return ::operator new(Size); }
void TIcon::operator delete(void* Memory) noexcept { ::operator delete(Memory); }

// The room for the image follows the icon in the same block; an icon's alignment is a multiple of
// a byte's, so the bytes start right where the icon ends.
void* TIcon::operator new(std::size_t Size, TTrailingBytes Extra) { return ::operator new(Size + Extra.Count); }
void TIcon::operator delete(void* Memory, TTrailingBytes) noexcept { ::operator delete(Memory); }

TIcon::TIcon(std::span<const std::uint8_t> Image, int Width, int Height) : FWidth(Width), FHeight(Height) {
    auto* room = reinterpret_cast<std::uint8_t*>(this) + sizeof(TIcon);
    std::memcpy(room, Image.data(), Image.size());
    FImage = {room, Image.size()};
}

std::unique_ptr<TIcon> TIcon::CreateFromBytes(std::span<const std::uint8_t> Bytes) {
    const TIconFileSummary info = CheckIconFile(Bytes);
    const auto image = Bytes.first(static_cast<std::size_t>(info.Extent));  // inside Bytes, as checked
    return std::unique_ptr<TIcon>(new (TTrailingBytes{image.size()}) TIcon(image, info.First.Width, info.First.Height));
}

void TIcon::SetImage(std::vector<std::uint8_t> Image, int Width, int Height) {
    FHeld = std::move(Image);
    FImage = FHeld;
    FWidth = Width;
    FHeight = Height;
#ifdef _WIN32
    // The handle was made from the old image. It goes only after the holders have heard of the
    // change, so a tray icon hands the shell the new icon before the old one is destroyed.
    auto old = std::move(FHandle);
#endif
    Changed();
}

void TIcon::Assign(const TPersistent* Source) {
    if (Source == this) return;
    if (!Source) {
        SetImage({}, 0, 0);
        return;
    }
    if (auto* icon = dynamic_cast<const TIcon*>(Source)) {
        SetImage({icon->FImage.begin(), icon->FImage.end()}, icon->FWidth, icon->FHeight);
        return;
    }
    TGraphic::Assign(Source);
}

namespace {
std::vector<std::uint8_t> ReadBytes(TStream& Stream, std::vector<std::uint8_t> Into, std::uint64_t Upto) {
    // Only a 32-bit process reading a stream of more than 4 GB gets here; the cast below must not wrap.
    if (Upto > std::numeric_limits<std::size_t>::max())
        throw EInvalidGraphic(Format("%s: an image of %llu bytes is too large", SConst::SInvalidIcon,
                                     static_cast<unsigned long long>(Upto)));
    const std::size_t have = Into.size();
    Into.resize(static_cast<std::size_t>(Upto));
    Stream.ReadBuffer(Into.data() + have, static_cast<std::int64_t>(Upto - have));
    return Into;
}
} // namespace

// Takes exactly the icon's bytes from the stream: header, directory, then up to the end of the
// furthest image. Every size is checked against the bytes the stream holds before it is allocated,
// and nothing is kept until the whole image has passed.
void TIcon::LoadFromStream(TStream& Stream) {
    const std::uint64_t available = static_cast<std::uint64_t>(std::max<std::int64_t>(Stream.Remaining(), 0));
    std::vector<std::uint8_t> image = ReadBytes(Stream, {}, std::min<std::uint64_t>(IconHeaderSize, available));
    const int count = ReadIconHeader(image);
    const std::uint64_t dirEnd = IconHeaderSize + std::uint64_t(count) * IconEntrySize;
    image = ReadBytes(Stream, std::move(image), std::min(dirEnd, available));
    const TIconFileInfo directory = ReadIconDirectory(image);
    CheckIconExtent(directory, available);
    image = ReadBytes(Stream, std::move(image), directory.Extent);
    const TIconFileInfo info = ParseIconFile(image);
    SetImage(std::move(image), info.Entries.front().Width, info.Entries.front().Height);
}

// Checked as LoadFromStream checks a stream that holds just these bytes, so both fail alike: the
// directory against the header, every image against the bytes there are, then each image itself.
void TIcon::LoadFromBytes(std::vector<std::uint8_t> Bytes) {
    const TIconFileSummary info = CheckIconFile(Bytes);
    Bytes.resize(static_cast<std::size_t>(info.Extent));  // never grows: every image lies inside
    SetImage(std::move(Bytes), info.First.Width, info.First.Height);
}

void TIcon::LoadFromBytes(std::span<const std::uint8_t> Bytes) {
    const TIconFileSummary info = CheckIconFile(Bytes);
    const auto extent = static_cast<std::ptrdiff_t>(info.Extent);  // inside Bytes, as checked
    SetImage({Bytes.begin(), Bytes.begin() + extent}, info.First.Width, info.First.Height);
}

void TIcon::SaveToStream(TStream& Stream) const {
    Stream.WriteBuffer(FImage.data(), static_cast<std::int64_t>(FImage.size()));
}

bool TIcon::Equals(const TGraphic& Other) const {
    auto* icon = dynamic_cast<const TIcon*>(&Other);
    return icon && icon->Image() == Image();
}

void TIcon::ReadData(TStream& Stream) {
    if (Stream.Remaining() <= 0) {
        if (!Empty()) SetImage({}, 0, 0);
        return;
    }
    LoadFromStream(Stream);
}
