#ifdef _WIN32
#include <windows.h>  // before Graphics.h: its own declaration of HICON must agree with this one

#include "tests/support/DpiIcons.h"
#include "vcl/win/Handles.h"
#include "vcl/win/WinApi.h"
#endif

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>

#include "vcl/Filer.h"
#include "vcl/IconGraphic.h"
#include "vcl/ImageScale.h"
#include "vcl/Streams.h"
#include "vcl/SysUtils.h"
#ifdef _WIN32
#include "vcl/win/DpiMetrics.h"
#include "vcl/win/Graphics.h"
#endif

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string IconPath(const std::string& Name) { return std::string(LUMIVOR_TEST_DATA) + "/icons/" + Name; }

Bytes FileBytes(const std::string& Path) {
    TMemoryStream m;
    m.LoadFromFile(Path);
    return m.Bytes();
}

Bytes Saved(const TIcon& Icon) {
    TMemoryStream m;
    Icon.SaveToStream(m);
    return m.Bytes();
}

void LoadBytes(TIcon& Icon, const Bytes& Data) {
    TReadOnlyMemoryStream s(Data.data(), static_cast<std::int64_t>(Data.size()));
    Icon.LoadFromStream(s);
}

void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) b.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
    b.at(at) = static_cast<std::uint8_t>(v);
    b.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
}
std::uint32_t Get32(const Bytes& b, std::size_t at) {
    return std::uint32_t(b.at(at)) | (std::uint32_t(b.at(at + 1)) << 8) | (std::uint32_t(b.at(at + 2)) << 16) |
           (std::uint32_t(b.at(at + 3)) << 24);
}

// Counts OnChange calls and checks who sent them.
struct TChangeCounter {
    int Count = 0;
    explicit TChangeCounter(TIcon& Icon) {
        Icon.OnChange = [this, &Icon](TObject* Sender) {
            EXPECT_EQ(Sender, &Icon);
            ++Count;
        };
    }
};

struct TFixture {
    const char* File;
    int Width, Height;
    std::uint32_t Colour;  // RRGGBB of the 16x16 image's fill: see tests/data/icons/README.md
};
const TFixture Fixtures[] = {
    {"icon16_1bpp.ico", 16, 16, 0xFF0000},  {"icon32_1bpp.ico", 32, 32, 0x00FF00},
    {"icon16_4bpp.ico", 16, 16, 0x0000FF},  {"icon32_4bpp.ico", 32, 32, 0xFFFF00},
    {"icon16_8bpp.ico", 16, 16, 0xFF6600},  {"icon32_8bpp.ico", 32, 32, 0x6600CC},
    {"icon16_24bpp.ico", 16, 16, 0x008080}, {"icon32_24bpp.ico", 32, 32, 0x804000},
    {"icon16_32bpp.ico", 16, 16, 0xFF80C0}, {"icon32_32bpp.ico", 32, 32, 0x4080FF},
    // The first entry is 32x32; the 16x16 one comes second.
    {"multi.ico", 32, 32, 0x80FF00},
    {"png.ico", 16, 16, 0xFFC000},
};

TEST(TIcon, EveryFixtureLoadsAndSavesBackByteForByte) {
    for (const TFixture& f : Fixtures) {
        SCOPED_TRACE(f.File);
        const Bytes file = FileBytes(IconPath(f.File));
        TIcon icon;
        icon.LoadFromFile(IconPath(f.File));
        EXPECT_FALSE(icon.Empty());
        EXPECT_EQ(icon.Width(), f.Width);
        EXPECT_EQ(icon.Height(), f.Height);
        EXPECT_EQ(icon.Image(), file);
        EXPECT_EQ(Saved(icon), file);
    }
}

// Icons as the image tools on Debian write them (tools/make_icon_corpus.sh): every depth, several
// sizes, PNG entries, and 32-bit bitmaps without an AND mask (Pillow), which Windows loads too.
struct TToolIcon {
    const char* File;
    int Entries;
    int Width;  // of the first entry
};
const TToolIcon ToolIcons[] = {
    {"icotool_1bpp.ico", 3, 16},       {"icotool_4bpp.ico", 3, 16},        {"icotool_8bpp.ico", 3, 16},
    {"icotool_24bpp.ico", 3, 16},      {"icotool_32bpp.ico", 2, 16},       {"icotool_png.ico", 2, 16},
    {"imagemagick_32bpp.ico", 3, 48},  {"imagemagick_png256.ico", 2, 256}, {"pillow_png.ico", 3, 16},
    {"pillow_bmp_nomask.ico", 3, 16},
};
std::string ToolIconPath(const char* File) { return IconPath(std::string("corpus/") + File); }

TEST(TIcon, IconsWrittenByImageToolsLoadAndSaveBackByteForByte) {
    for (const TToolIcon& t : ToolIcons) {
        SCOPED_TRACE(t.File);
        const Bytes file = FileBytes(ToolIconPath(t.File));
        TIcon icon;
        ASSERT_NO_THROW(icon.LoadFromFile(ToolIconPath(t.File)));
        EXPECT_EQ(icon.Width(), t.Width);
        EXPECT_EQ(icon.Image(), file);
        EXPECT_EQ(Saved(icon), file);
        EXPECT_EQ(Get32(file, 4) & 0xFFFF, static_cast<std::uint32_t>(t.Entries));
    }
}

// Interlaced PNG entries (Adam7) of odd sizes at every colour type and several depths
// (tools/make_zlib_streams.py): their image data holds the rows of seven passes, some of them empty.
// Wine 8 makes no icon of the 16-bit ones (error 0), so only the others go to Windows too.
struct TInterlaced {
    const char* File;
    int Width, Height;
    bool SixteenBit;
};
const TInterlaced InterlacedIcons[] = {
    {"interlaced-1x1-type6-depth8.ico", 1, 1, false},    {"interlaced-5x3-type2-depth8.ico", 5, 3, false},
    {"interlaced-9x7-type0-depth1.ico", 9, 7, false},    {"interlaced-17x13-type3-depth4.ico", 17, 13, false},
    {"interlaced-33x6-type4-depth16.ico", 33, 6, true},  {"interlaced-8x8-type0-depth16.ico", 8, 8, true},
    {"interlaced-3x21-type2-depth16.ico", 3, 21, true},
};
std::string ZlibFixture(const char* File) { return std::string(LUMIVOR_TEST_DATA) + "/zlib/" + File; }

TEST(TIcon, InterlacedPngEntriesLoad) {
    for (const TInterlaced& t : InterlacedIcons) {
        SCOPED_TRACE(t.File);
        TIcon icon;
        ASSERT_NO_THROW(icon.LoadFromFile(ZlibFixture(t.File)));
        EXPECT_EQ(icon.Width(), t.Width);
        EXPECT_EQ(icon.Height(), t.Height);
#ifdef _WIN32
        if (!t.SixteenBit) {
            EXPECT_NO_THROW(icon.Handle());  // and Windows decodes it
        }
#endif
    }
}

TEST(TIcon, LoadsFromTheStreamPositionAndTakesOnlyTheIconsBytes) {
    const Bytes file = FileBytes(IconPath("multi.ico"));
    Bytes framed = {'a', 'b', 'c'};
    framed.insert(framed.end(), file.begin(), file.end());
    framed.insert(framed.end(), {'x', 'y'});
    TReadOnlyMemoryStream s(framed.data(), static_cast<std::int64_t>(framed.size()));
    s.SetPosition(3);
    TIcon icon;
    icon.LoadFromStream(s);
    EXPECT_EQ(icon.Image(), file);
    EXPECT_EQ(s.Position(), 3 + static_cast<std::int64_t>(file.size()));
}

TEST(TIcon, SaveToFileWritesTheImage) {
    TIcon icon;
    icon.LoadFromFile(IconPath("png.ico"));
    const std::string out = "graphics_saved.ico";
    icon.SaveToFile(out);
    EXPECT_EQ(FileBytes(out), icon.Image());
    std::filesystem::remove(out);
}

// ---- malformed files

std::uint32_t PngCrc(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    }
    return ~c;
}
// Changes a byte of png.ico's IHDR data and gives the chunk a checksum that matches again, so that
// the field itself is what the reader has to judge.
Bytes WithIhdrByte(std::size_t Index, std::uint8_t Value) {
    Bytes b = FileBytes(IconPath("png.ico"));
    const std::size_t chunk = Get32(b, 18) + 8;
    b.at(chunk + 8 + Index) = Value;
    const std::uint32_t crc = PngCrc(b.data() + chunk + 4, 17);
    for (std::size_t i = 0; i < 4; ++i) b.at(chunk + 21 + i) = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    return b;
}

// Changes the first byte of png.ico's image data (IDAT), with a checksum that matches again or not.
Bytes WithIdatByte(std::uint8_t Value, bool MatchingChecksum) {
    Bytes b = FileBytes(IconPath("png.ico"));
    const char idat[] = "IDAT";
    const std::size_t type = static_cast<std::size_t>(std::search(b.begin(), b.end(), idat, idat + 4) - b.begin());
    std::uint32_t length = 0;
    for (std::size_t i = 4; i > 0; --i) length = length << 8 | b.at(type - i);
    b.at(type + 4) = Value;
    if (MatchingChecksum) {
        const std::uint32_t crc = PngCrc(b.data() + type, length + 4);
        for (std::size_t i = 0; i < 4; ++i) b.at(type + 4 + length + i) = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    }
    return b;
}

// png.ico with 12 bytes of its PNG's compressed pixels overwritten past the zlib header, and the
// chunk's checksum made to match again: only the stream itself shows the damage.
Bytes WithDamagedIdat() {
    Bytes b = FileBytes(IconPath("png.ico"));
    const std::size_t idat = Get32(b, 18) + 8 + 25;
    EXPECT_EQ(std::memcmp(&b.at(idat + 4), "IDAT", 4), 0);
    for (std::size_t i = idat + 10; i < idat + 22; ++i) b.at(i) = 0xFF;
    std::uint32_t length = 0;
    for (std::size_t i = 0; i < 4; ++i) length = length << 8 | b.at(idat + i);
    const std::uint32_t crc = PngCrc(b.data() + idat + 4, length + 4);
    for (std::size_t i = 0; i < 4; ++i) b.at(idat + 8 + length + i) = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    return b;
}

// A malformed icon file and the words its refusal must hold.
struct TMalformedIcon { const char* Name; Bytes Data; const char* Message; };

Bytes Edited(Bytes b, const std::function<void(Bytes&)>& Change) {
    Change(b);
    return b;
}

// icon16_1bpp.ico: one entry, image of 176 bytes at offset 22 (header, 2 colours, masks).
std::vector<TMalformedIcon> MalformedHeadersAndDirectories() {
    const Bytes tiny = FileBytes(IconPath("icon16_1bpp.ico"));
    const Bytes multi = FileBytes(IconPath("multi.ico"));
    return {
        {"empty stream", {}, "the header is cut short (0 of 6 bytes)"},
        {"truncated header", Bytes(tiny.begin(), tiny.begin() + 4), "the header is cut short (4 of 6 bytes)"},
        {"reserved word", Edited(tiny, [](Bytes& b) { Put16(b, 0, 1); }), "reserved field is 1, not 0"},
        {"cursor", Edited(tiny, [](Bytes& b) { Put16(b, 2, 2); }), "type is 2 (a cursor), not 1"},
        {"wrong type", Edited(tiny, [](Bytes& b) { Put16(b, 2, 7); }), "type is 7, not 1"},
        {"zero count", Edited(tiny, [](Bytes& b) { Put16(b, 4, 0); }), "the directory has no entries"},
        {"directory past the end", Edited(tiny, [](Bytes& b) { Put16(b, 4, 200); }),
         "the directory of 200 entries runs past the end (198 bytes)"},
        {"one entry cut short", Bytes(tiny.begin(), tiny.begin() + 10),
         "the directory of 1 entry runs past the end (10 bytes)"},
        {"no image bytes", Edited(tiny, [](Bytes& b) { Put32(b, 14, 0); }), "entry 1 has no image bytes"},
        {"image inside the directory", Edited(tiny, [](Bytes& b) { Put32(b, 18, 10); }),
         "entry 1 image at offset 10 lies inside the directory (22 bytes)"},
        {"entry past the end", Bytes(tiny.begin(), tiny.end() - 20),
         "entry 1 image at offset 22 runs past the end (178 bytes)"},
        {"last of three past the end", Bytes(multi.begin(), multi.end() - 1), "entry 3 image at offset"},
        // 0xFFFFFF80 + 0x100 wraps to 0x80 in 32 bits, which would seem to lie inside the file.
        {"offset plus size overflows", Edited(tiny, [](Bytes& b) { Put32(b, 14, 0x100); Put32(b, 18, 0xFFFFFF80); }),
         "entry 1 image at offset 4294967168 runs past the end (198 bytes)"},
    };
}

std::vector<TMalformedIcon> MalformedBitmaps() {
    const Bytes tiny = FileBytes(IconPath("icon16_1bpp.ico"));
    return {
        {"image too small for a header", Edited(tiny, [](Bytes& b) { Put32(b, 14, 30); }),
         "entry 1 image of 30 bytes is too small for a bitmap header"},
        {"core bitmap header", Edited(tiny, [](Bytes& b) { Put32(b, 22, 12); }),
         "entry 1 bitmap header size is 12, not 40 or more"},
        {"header larger than the image", Edited(tiny, [](Bytes& b) { Put32(b, 22, 1000); }),
         "entry 1 bitmap header size 1000 runs past its 176 image bytes"},
        {"height not doubled", Edited(tiny, [](Bytes& b) { Put32(b, 30, 31); }),
         "entry 1 bitmap of 16x31 is not an icon's colour image over its mask"},
        {"negative width", Edited(tiny, [](Bytes& b) { Put32(b, 26, 0xFFFFFFF0); }), "bitmap of -16x32"},
        {"huge width", Edited(tiny, [](Bytes& b) { Put32(b, 26, 0x40000000); }), "bitmap of 1073741824x32"},
        {"two planes", Edited(tiny, [](Bytes& b) { Put16(b, 34, 2); }), "entry 1 bitmap has 2 planes, not 1"},
        {"16 bits per pixel", Edited(tiny, [](Bytes& b) { Put16(b, 36, 16); }), "has 16 bits per pixel"},
        {"compressed", Edited(tiny, [](Bytes& b) { Put32(b, 38, 1); }), "is compressed (method 1)"},
        {"palette too large", Edited(tiny, [](Bytes& b) { Put32(b, 54, 3); }),
         "has 3 palette colours, more than 1 bits per pixel can index"},
        {"masks cut short", Edited(tiny, [](Bytes& b) { Put32(b, 14, 150); }),
         "entry 1 bitmap needs 176 bytes for header, palette and masks but has 150"},
        // A 32-bit image may go without its AND mask, never without its colour rows.
        {"32-bit colour image cut short", Edited(FileBytes(IconPath("icon16_32bpp.ico")), [](Bytes& b) { Put32(b, 14, 1000); }),
         "entry 1 bitmap needs 1064 bytes for header, palette and colour image but has 1000"},
        {"palette that eats the masks", Edited(tiny, [](Bytes& b) { Put16(b, 36, 8); Put32(b, 54, 0); }),
         "bitmap needs 1384 bytes"},  // 40 + 256 colours + 16 rows of 16 + the 1-bit mask
    };
}

std::vector<TMalformedIcon> MalformedPngs() {
    const Bytes png = FileBytes(IconPath("png.ico"));
    const std::size_t pngChunk = Get32(png, 18) + 8;  // the first entry's PNG, past its signature
    return {
        {"PNG before its IHDR ends", Edited(png, [](Bytes& b) { Put32(b, 14, 20); }),
         "entry 1 PNG of 20 bytes ends before its IHDR chunk does"},
        {"PNG without IHDR first", Edited(png, [&](Bytes& b) { b.at(pngChunk + 7) = 'X'; }),
         "entry 1 PNG does not begin with an IHDR chunk"},
        {"PNG IHDR length", Edited(png, [&](Bytes& b) { b.at(pngChunk + 3) = 12; }), "PNG IHDR length is 12, not 13"},
        {"PNG IHDR checksum", Edited(png, [&](Bytes& b) { b.at(pngChunk + 21) ^= 0xFF; }),
         "entry 1 PNG IHDR checksum does not match"},
        {"PNG width 0", WithIhdrByte(3, 0), "entry 1 PNG size 0x16 is out of range"},
        {"PNG depth and colour type", WithIhdrByte(8, 4), "PNG bit depth 4 does not go with colour type 6"},
        {"PNG interlace", WithIhdrByte(12, 2), "unknown compression, filter or interlace"},
        {"PNG image data damaged", WithIdatByte(0x00, false), "entry 1 PNG IDAT chunk checksum does not match"},
        {"PNG image data no zlib stream", WithIdatByte(0x00, true), "entry 1 PNG image data is no zlib stream"},
        {"PNG without its end", Edited(png, [](Bytes& b) { Put32(b, 14, Get32(b, 14) - 12); }),
         "entry 1 PNG ends without its IEND chunk"},
        // Its 16 rows of 1 + 16 x 4 bytes are 1040 bytes; a taller or shorter IHDR, or one that says
        // interlaced (1054 bytes in seven passes), does not fit them.
        {"PNG compressed data damaged", WithDamagedIdat(), "entry 1 PNG image data has a block of the reserved type 3"},
        {"PNG image data short of its IHDR", WithIhdrByte(7, 17),
         "entry 1 PNG image data inflates to 1040 bytes, not the 1105 its image's header implies"},
        {"PNG image data past its IHDR", WithIhdrByte(7, 15),
         "entry 1 PNG image data inflates to more than the 975 bytes its image's header implies"},
        {"PNG said to be interlaced", WithIhdrByte(12, 1),
         "entry 1 PNG image data inflates to 1040 bytes, not the 1054 its image's header implies"},
    };
}

TEST(TIcon, MalformedFilesRaiseInvalidGraphicAndLeaveTheIconAsItWas) {
    std::vector<TMalformedIcon> cases = MalformedHeadersAndDirectories();
    for (const auto& more : {MalformedBitmaps(), MalformedPngs()}) cases.insert(cases.end(), more.begin(), more.end());
    const Bytes before = FileBytes(IconPath("icon32_4bpp.ico"));
    for (const TMalformedIcon& c : cases) {
        SCOPED_TRACE(c.Name);
        TIcon icon;
        LoadBytes(icon, before);
        TChangeCounter changes(icon);
        try {
            LoadBytes(icon, c.Data);
            ADD_FAILURE() << "loaded";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message().rfind("Invalid icon: ", 0), 0u) << e.Message();
            EXPECT_NE(e.Message().find(c.Message), std::string::npos) << e.Message();
        }
        EXPECT_EQ(icon.Image(), before);
        EXPECT_EQ(icon.Width(), 32);
        EXPECT_EQ(changes.Count, 0);
    }
}

// The icon list hands its entries' bytes to the icon whole, as bytes the icon keeps or as bytes the
// block keeps: both paths fail and succeed exactly where reading a stream of the same bytes does,
// with the same message, and keep the same image.
TEST(TIcon, LoadingHeldBytesAgreesWithLoadingAStreamOfThem) {
    std::vector<Bytes> inputs;
    for (const TFixture& f : Fixtures) {
        const Bytes file = FileBytes(IconPath(f.File));
        inputs.push_back(file);
        Bytes trailing = file;
        trailing.insert(trailing.end(), {1, 2, 3, 4, 5, 6, 7});
        inputs.push_back(trailing);
        for (std::size_t n = 0; n < file.size(); n += 1 + file.size() / 23) inputs.emplace_back(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
    }
    for (const auto& entry : std::filesystem::directory_iterator(IconPath("bad")))
        inputs.push_back(FileBytes(entry.path().string()));
    auto load = [](const std::function<void()>& How) -> std::string {
        try {
            How();
            return "";
        } catch (const EInvalidGraphic& e) {
            return e.Message();
        }
    };
    int failures = 0;
    for (const Bytes& in : inputs) {
        TIcon fromStream, kept, inPlace, empty;
        std::unique_ptr<TIcon> made;
        std::string a = load([&] { LoadBytes(fromStream, in); });
        std::string b = load([&] { kept.LoadFromBytes(Bytes(in)); });
        std::string c = load([&] { inPlace.LoadFromBytes(std::span<const std::uint8_t>(in)); });
        std::string d = load([&] { made = TIcon::CreateFromBytes(in); });
        const TIcon* created = made ? made.get() : &empty;
        for (auto [message, icon] : {std::pair{&b, &std::as_const(kept)}, std::pair{&c, &std::as_const(inPlace)}, std::pair{&d, created}}) {
            EXPECT_EQ(a, *message) << in.size() << " bytes";
            EXPECT_EQ(fromStream.Image(), icon->Image()) << in.size() << " bytes";
            EXPECT_EQ(fromStream.Width(), icon->Width());
            EXPECT_EQ(fromStream.Height(), icon->Height());
        }
        failures += !a.empty();
    }
    EXPECT_GT(failures, 20);  // the cut and bad inputs did fail
}

// An icon made with its image in its own allocation behaves as any other once it is made.
TEST(TIcon, AnIconMadeWithItsImageTakesAndGivesImagesAsAnyOther) {
    const Bytes red = FileBytes(IconPath("icon16_1bpp.ico")), blue = FileBytes(IconPath("icon32_4bpp.ico"));
    std::unique_ptr<TIcon> made = TIcon::CreateFromBytes(red);
    TIcon copy;
    copy.Assign(made.get());
    EXPECT_EQ(copy.Image(), red);
    TChangeCounter changes(*made);
    LoadBytes(*made, blue);
    EXPECT_EQ(made->Image(), blue);
    EXPECT_EQ(made->Width(), 32);
    EXPECT_EQ(changes.Count, 1);
    made->Assign(&copy);
    EXPECT_EQ(made->Image(), red);
    made->Assign(nullptr);
    EXPECT_TRUE(made->Empty());
}

TEST(TBytesView, EqualWhenTheBytesAreTheSameWhereverTheyLie) {
    const Bytes bytes{1, 2, 3};
    const struct {
        Bytes Other;
        bool Equal;
    } cases[] = {{{1, 2, 3}, true}, {{1, 2, 4}, false}, {{0, 2, 3}, false}, {{1, 2}, false}, {{1, 2, 3, 0}, false}, {{}, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(TBytesView(bytes) == TBytesView(c.Other), c.Equal) << c.Other.size();
        EXPECT_EQ(TBytesView(c.Other) == bytes, c.Equal) << c.Other.size();
    }
    EXPECT_TRUE(TBytesView() == TBytesView(Bytes{}));
}

TEST(TIcon, FuzzerSeedsAreAllRejected) {
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(IconPath("bad"))) {
        SCOPED_TRACE(entry.path().filename().string());
        TIcon icon;
        EXPECT_THROW(LoadBytes(icon, FileBytes(entry.path().string())), EInvalidGraphic);
        EXPECT_TRUE(icon.Empty());
        ++seeds;
    }
    EXPECT_GT(seeds, 0);
}

TEST(TIcon, ABadFileIsNamedInItsError) {
    for (const char* name : {"zero_count.ico", "truncated_header.ico"}) {
        const std::string path = IconPath(std::string("bad/") + name);
        TIcon icon;
        try {
            icon.LoadFromFile(path);
            ADD_FAILURE() << name << " loaded";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message().rfind("File \"" + path + "\": Invalid icon: ", 0), 0u) << e.Message();
        }
        EXPECT_TRUE(icon.Empty());
    }
}

// ---- Assign and OnChange

TEST(TIcon, AssignCopiesEmptiesAndNotifies) {
    TIcon red, blue;
    red.LoadFromFile(IconPath("icon16_1bpp.ico"));
    blue.LoadFromFile(IconPath("icon32_4bpp.ico"));
    TChangeCounter changes(red);

    red.Assign(&red);
    EXPECT_EQ(changes.Count, 0);
    EXPECT_EQ(red.Image(), FileBytes(IconPath("icon16_1bpp.ico")));

    red.Assign(&blue);
    EXPECT_EQ(changes.Count, 1);
    EXPECT_EQ(red.Image(), blue.Image());
    EXPECT_EQ(red.Width(), 32);
    EXPECT_FALSE(blue.Empty());

    red.Assign(nullptr);
    EXPECT_EQ(changes.Count, 2);
    EXPECT_TRUE(red.Empty());
    EXPECT_EQ(red.Width(), 0);
    EXPECT_EQ(red.Height(), 0);
    EXPECT_TRUE(Saved(red).empty());

    TPersistent other;
    try {
        blue.Assign(&other);
        ADD_FAILURE() << "assigned";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Cannot assign a TPersistent to a TIcon");
    }
    EXPECT_EQ(blue.Width(), 32);
}

TEST(TIcon, LoadingNotifiesOnceAfterTheImageChanged) {
    TIcon icon;
    int width = -1, count = 0;
    icon.OnChange = [&](TObject*) { width = icon.Width(); ++count; };
    icon.LoadFromFile(IconPath("multi.ico"));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(width, 32);
}

TEST(TIcon, IsInTheClassTableWithoutPropertiesOfItsOwn) {
    ASSERT_EQ(FindClass("TIcon"), &TIcon::StaticClass());
    EXPECT_TRUE(TIcon::StaticClass().InheritsFrom(TGraphic::StaticClass()));
    EXPECT_TRUE(TIcon::StaticClass().InheritsFrom(TPersistent::StaticClass()));
    EXPECT_TRUE(TIcon::StaticClass().Props.empty());
    TIcon icon;
    EXPECT_EQ(icon.ClassName(), "TIcon");
}

// ---- the "Data" property

class TFakeFiler : public TFiler {
public:
    struct TDefined { std::string Name; std::function<void(TStream&)> Read, Write; bool HasData; };
    std::vector<TDefined> Binary;
    int Plain = 0;
    void DefineProperty(const std::string&, const std::function<void(TReader&)>&,
                        const std::function<void(TWriter&)>&, bool) override { ++Plain; }
    void DefineIntegerProperty(const std::string&, const std::function<void(std::int32_t)>&,
                               const std::function<std::int64_t()>&, bool) override { ++Plain; }
    void DefineBinaryProperty(const std::string& Name, const std::function<void(TStream&)>& Read,
                              const std::function<void(TStream&)>& Write, bool HasData) override {
        Binary.push_back({Name, Read, Write, HasData});
    }
};

TFakeFiler::TDefined DefineOn(TPersistent& Object, TPersistent* Ancestor) {
    TFakeFiler filer;
    filer.SetAncestor(Ancestor);
    Object.DefineProperties(filer);
    EXPECT_EQ(filer.Plain, 0);
    EXPECT_EQ(filer.Binary.size(), 1u);
    return filer.Binary.at(0);
}

TEST(TIcon, DataIsStoredWhenItDiffersFromNothingOrFromTheAncestor) {
    const std::string a = IconPath("icon16_4bpp.ico"), b = IconPath("png.ico");
    enum class Anc { None, Empty, SameImage, OtherImage, NotAGraphic };
    struct Case { const char* Name; std::string Mine; Anc Ancestor; bool Stored; };
    const Case cases[] = {
        {"empty, no ancestor", "", Anc::None, false},
        {"image, no ancestor", a, Anc::None, true},
        {"image, ancestor with the same image", a, Anc::SameImage, false},
        {"image, ancestor with another image", a, Anc::OtherImage, true},
        {"image, empty ancestor", a, Anc::Empty, true},
        {"empty, both empty", "", Anc::Empty, false},
        // Leaving this out would bring the ancestor's image back when the form is read.
        {"empty, ancestor with an image", "", Anc::SameImage, true},
        {"image, ancestor not a graphic", a, Anc::NotAGraphic, true},
        {"empty, ancestor not a graphic", "", Anc::NotAGraphic, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TIcon mine, ancestorIcon;
        TPersistent notAGraphic;
        if (!c.Mine.empty()) mine.LoadFromFile(c.Mine);
        if (c.Ancestor == Anc::SameImage) ancestorIcon.LoadFromFile(a);
        if (c.Ancestor == Anc::OtherImage) ancestorIcon.LoadFromFile(b);
        TPersistent* ancestor = c.Ancestor == Anc::None ? nullptr
                              : c.Ancestor == Anc::NotAGraphic ? &notAGraphic : &ancestorIcon;
        auto defined = DefineOn(mine, ancestor);
        EXPECT_EQ(defined.Name, "Data");
        EXPECT_EQ(defined.HasData, c.Stored);
    }
}

TEST(TIcon, DataBlockIsTheIconFileImageAndReadsBack) {
    TIcon source;
    source.LoadFromFile(IconPath("multi.ico"));
    TMemoryStream block;
    DefineOn(source, nullptr).Write(block);
    EXPECT_EQ(block.Bytes(), source.Image());

    TIcon target;
    TChangeCounter changes(target);
    block.SetPosition(0);
    DefineOn(target, nullptr).Read(block);
    EXPECT_EQ(target.Image(), source.Image());
    EXPECT_EQ(changes.Count, 1);

    // An emptied icon under an ancestor writes an empty block, which reads as an empty icon.
    TIcon emptied;
    TMemoryStream empty;
    DefineOn(emptied, &source).Write(empty);
    EXPECT_EQ(empty.Size(), 0);
    DefineOn(target, nullptr).Read(empty);
    EXPECT_TRUE(target.Empty());
    EXPECT_EQ(changes.Count, 2);
}


// ---- shrinking by area

TEST(ShrinkByArea, EveryPixelIsTheMeanOfTheAreaItCovers) {
    // A checkerboard of opaque black and white halves to even grey: picking pixels would keep one.
    TPremultipliedImage board{4, 4, {}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) board.Pixels.push_back((x + y) % 2 ? 0xFFFFFFFFu : 0xFF000000u);
    const TPremultipliedImage half = ShrinkByArea(board, 2, 2);
    EXPECT_EQ(half.Pixels, std::vector<std::uint32_t>(4, 0xFF808080u));

    // 3 to 2: the middle source pixel is shared, a half to each side: (0xC0 + 0x40 / 2) / 1.5.
    TPremultipliedImage row{3, 1, {0x000000C0u, 0x00000040u, 0x00000000u}};
    const TPremultipliedImage two = ShrinkByArea(row, 2, 1);
    EXPECT_EQ(two.Pixels, (std::vector<std::uint32_t>{0x95u, 0x15u}));

    // Transparency is averaged as any channel: a lone opaque pixel of four leaves a quarter.
    TPremultipliedImage lone{2, 2, {0xFF00FF00u, 0, 0, 0}};
    EXPECT_EQ(ShrinkByArea(lone, 1, 1).Pixels, std::vector<std::uint32_t>{0x40004000u});

    const TPremultipliedImage same = ShrinkByArea(board, 4, 4);
    EXPECT_EQ(same.Pixels, board.Pixels);
    EXPECT_THROW(ShrinkByArea(board, 5, 4), std::invalid_argument);
    EXPECT_THROW(ShrinkByArea(board, 0, 1), std::invalid_argument);
    EXPECT_THROW(ShrinkByArea(TPremultipliedImage{3, 3, {0}}, 1, 1), std::invalid_argument);
}

#ifdef _WIN32
// ---- the Windows handle

SIZE BitmapSize(HBITMAP Bitmap) {
    BITMAP bm{};
    EXPECT_NE(::GetObjectA(Bitmap, sizeof bm, &bm), 0);
    return {bm.bmWidth, bm.bmHeight};
}

// The icon's size as Windows made it; a monochrome icon keeps both masks in one bitmap.
SIZE IconSize(HICON Icon) {
    ICONINFO info{};
    if (!::GetIconInfo(Icon, &info)) return {0, 0};
    win::unique_hgdiobj mask(info.hbmMask), colour(info.hbmColor);
    if (info.hbmColor) return BitmapSize(info.hbmColor);
    SIZE s = BitmapSize(info.hbmMask);
    s.cy /= 2;
    return s;
}

constexpr std::uint32_t Background = 0x123456;

// Draws the icon at the small-icon size over Background and reads two pixels back as RRGGBB.
struct TDrawn { std::uint32_t Centre, Corner; };
TDrawn Draw(HICON Icon) {
    const int cx = ::GetSystemMetrics(SM_CXSMICON), cy = ::GetSystemMetrics(SM_CYSMICON);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), cx, -cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    win::unique_hgdiobj dib(::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    win::unique_hdc dc(::CreateCompatibleDC(nullptr));
    if (!dib || !dc) return {0xFFFFFFFF, 0xFFFFFFFF};
    auto* px = static_cast<std::uint32_t*>(bits);
    std::fill(px, px + cx * cy, Background);
    {
        win::TSelectGuard select(dc.get(), dib.get());
        EXPECT_TRUE(::DrawIconEx(dc.get(), 0, 0, Icon, cx, cy, 0, nullptr, DI_NORMAL));
        ::GdiFlush();
    }
    return {px[(cy / 2) * cx + cx / 2] & 0xFFFFFF, px[0] & 0xFFFFFF};
}

TEST(TIconHandle, EveryFixtureGivesASmallIconOfItsColour) {
    const SIZE small = {::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON)};
    for (const TFixture& f : Fixtures) {
        SCOPED_TRACE(f.File);
        TIcon icon;
        icon.LoadFromFile(IconPath(f.File));
        HICON h = icon.Handle();
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(icon.Handle(), h);
        const SIZE s = IconSize(h);
        EXPECT_EQ(s.cx, small.cx);
        EXPECT_EQ(s.cy, small.cy);
        const TDrawn drawn = Draw(h);
        EXPECT_EQ(drawn.Centre, f.Colour) << std::hex << drawn.Centre;
        EXPECT_EQ(drawn.Corner, Background) << std::hex << drawn.Corner;  // the mask's transparent corner
    }
}

TEST(TIconHandle, IconsWrittenByImageToolsGiveASmallIcon) {
    const SIZE small = {::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON)};
    for (const TToolIcon& t : ToolIcons) {
        SCOPED_TRACE(t.File);
        TIcon icon;
        icon.LoadFromFile(ToolIconPath(t.File));
        HICON h = nullptr;
        ASSERT_NO_THROW(h = icon.Handle());
        ASSERT_NE(h, nullptr);
        const SIZE s = IconSize(h);
        EXPECT_EQ(s.cx, small.cx);
        EXPECT_EQ(s.cy, small.cy);
    }
}

TEST(TIconHandle, IsFreedWhenTheImageChangesOrTheIconGoes) {
    TIcon icon;
    EXPECT_EQ(icon.Handle(), nullptr);  // empty: no icon to make
    icon.LoadFromFile(IconPath("icon16_1bpp.ico"));
    HICON red = icon.Handle();
    ICONINFO info{};
    ASSERT_NE(IconSize(red).cx, 0);

    icon.ReleaseHandle();
    EXPECT_FALSE(::GetIconInfo(red, &info));

    TIcon blue;
    blue.LoadFromFile(IconPath("icon16_4bpp.ico"));
    red = icon.Handle();
    icon.Assign(&blue);
    EXPECT_FALSE(::GetIconInfo(red, &info));
    EXPECT_EQ(Draw(icon.Handle()).Centre, 0x0000FFu);

    HICON before = icon.Handle();
    icon.Assign(nullptr);
    EXPECT_FALSE(::GetIconInfo(before, &info));
    EXPECT_EQ(icon.Handle(), nullptr);

    HICON owned;
    {
        TIcon scoped;
        scoped.LoadFromFile(IconPath("png.ico"));
        owned = scoped.Handle();
        ASSERT_NE(IconSize(owned).cx, 0);
    }
    EXPECT_FALSE(::GetIconInfo(owned, &info));
}

// ---- icons of several images, drawn at a size

// Colours of the multi-size fixtures' images (see tests/data/icons/README.md).
constexpr std::uint32_t Maroon = 0x800000, Navy = 0x000080, Lime = 0x80FF00;

// What a canvas draws on a 48x48 DIB over Background: the pixel at (X, Y) as RRGGBB.
struct TCanvasShot {
    std::uint32_t* Pixels = nullptr;
    win::unique_hgdiobj Dib;
    win::unique_hdc DC{::CreateCompatibleDC(nullptr)};
    TCanvas Canvas;
    TCanvasShot() {
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 48, -48, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        Dib.reset(::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
        Pixels = static_cast<std::uint32_t*>(bits);
        std::fill(Pixels, Pixels + 48 * 48, Background);
        ::SelectObject(DC.get(), Dib.get());
        Canvas.SetHandle(DC.get());
    }
    ~TCanvasShot() { Canvas.SetHandle(nullptr); }
    std::uint32_t At(int X, int Y) {
        ::GdiFlush();
        return Pixels[Y * 48 + X] & 0xFFFFFF;
    }
};

TEST(IconSizes, TheImageWindowsChoosesForThePlaceAtItsOwnSizeOrShrunkToFit) {
    struct {
        const char* File;
        int Width, Height;
        SIZE Shown;
    } cases[] = {
        {"multi48.ico", 32, 32, {32, 32}}, {"multi48.ico", 48, 48, {48, 48}}, {"multi48.ico", 16, 16, {16, 16}},
        {"multi16.ico", 32, 32, {32, 32}}, {"multi.ico", 48, 48, {48, 48}},
        {"icon16_4bpp.ico", 32, 32, {16, 16}},  // one small image stays small
        {"icon32_4bpp.ico", 20, 20, {20, 20}},  // one large image shrinks into the place
        {"icon32_4bpp.ico", 40, 20, {20, 20}}, {"icon32_4bpp.ico", 10, 30, {10, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Format("%s in %dx%d", c.File, c.Width, c.Height));
        TIcon icon;
        icon.LoadFromFile(IconPath(c.File));
        const SIZE s = IconSizeFor(icon, c.Width, c.Height);
        EXPECT_EQ(s.cx, c.Shown.cx);
        EXPECT_EQ(s.cy, c.Shown.cy);
    }
    TIcon empty;
    EXPECT_EQ(IconSizeFor(empty, 32, 32).cx, 0);
}

TEST(IconSizes, StretchDrawShowsTheImageMadeForItsSize) {
    struct {
        const char* File;
        int Size;
        std::uint32_t Colour;
    } cases[] = {
        {"multi48.ico", 48, Maroon}, {"multi48.ico", 32, Navy}, {"multi48.ico", 16, Lime},
        {"multi16.ico", 32, Navy}, {"multi16.ico", 16, Lime}, {"multi.ico", 32, Navy}, {"multi.ico", 48, Maroon},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Format("%s at %d", c.File, c.Size));
        TIcon icon;
        icon.LoadFromFile(IconPath(c.File));
        TCanvasShot shot;
        shot.Canvas.StretchDraw(Bounds(0, 0, c.Size, c.Size), &icon);
        EXPECT_EQ(shot.At(c.Size / 2, c.Size / 2), c.Colour) << std::hex << shot.At(c.Size / 2, c.Size / 2);
        EXPECT_EQ(shot.At(c.Size - 1, c.Size / 2), 0u) << "its own right edge, not a cut-off larger image";
        EXPECT_EQ(shot.At(c.Size - 1, c.Size - 1), Background) << "its transparent corner";
        if (c.Size < 48) {
            EXPECT_EQ(shot.At(c.Size, c.Size / 2), Background) << "nothing beyond the place";
        }
    }
}

TEST(IconSizes, TheHandleOfASizeIsKeptUntilAnotherSizeOrImage) {
    TIcon icon;
    icon.LoadFromFile(IconPath("multi48.ico"));
    HICON large = icon.HandleAt(32, 32);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(IconSize(large).cx, 32);
    EXPECT_EQ(icon.HandleAt(32, 32), large) << "painting again makes nothing new";
    EXPECT_EQ(icon.HandleAt(::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON)), icon.Handle());
    ICONINFO info{};
    EXPECT_TRUE(::GetIconInfo(large, &info));
    if (info.hbmMask) ::DeleteObject(info.hbmMask);
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
    HICON larger = icon.HandleAt(48, 48);
    EXPECT_EQ(IconSize(larger).cx, 48);
    EXPECT_FALSE(::GetIconInfo(large, &info)) << "the size before is freed";
    TIcon other;
    other.LoadFromFile(IconPath("multi16.ico"));
    icon.Assign(&other);
    EXPECT_FALSE(::GetIconInfo(larger, &info)) << "freed with the image";
    TIcon empty;
    EXPECT_EQ(empty.HandleAt(32, 32), nullptr);
}

// ---- drawing an icon without its Windows icon

// A one-image icon file of Width x Height at Bpp bits a pixel whose pixels, colour table, mask and
// alpha all vary, so that any pixel drawn from the wrong place, colour or mask bit shows.
enum class TAlpha { None, Varying, Zero, VaryingWithoutMask };
Bytes PatternedIcon(int Bpp, int Width, int Height, TAlpha Alpha) {
    const std::size_t colourRow = (std::size_t(Width) * Bpp + 31) / 32 * 4, maskRow = (std::size_t(Width) + 31) / 32 * 4;
    const std::size_t table = Bpp <= 8 ? std::size_t(1) << Bpp : 0;
    const std::size_t image = 40 + table * 4 + (colourRow + maskRow) * Height;
    Bytes b(6 + 16 + image, 0);
    Put16(b, 2, 1);
    Put16(b, 4, 1);
    b[6] = std::uint8_t(Width);
    b[7] = std::uint8_t(Height);
    Put16(b, 10, 1);
    Put16(b, 12, std::uint16_t(Bpp));
    Put32(b, 14, std::uint32_t(image));
    Put32(b, 18, 22);
    const std::size_t h = 22;
    Put32(b, h, 40);
    Put32(b, h + 4, std::uint32_t(Width));
    Put32(b, h + 8, std::uint32_t(Height * 2));
    Put16(b, h + 12, 1);
    Put16(b, h + 14, std::uint16_t(Bpp));
    for (std::size_t i = 0; i < table; ++i) Put32(b, h + 40 + 4 * i, std::uint32_t(0x10305 * (i * 53 + 7)) & 0xFFFFFF);
    const std::size_t colour = h + 40 + table * 4, mask = colour + colourRow * Height;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const std::uint32_t v = std::uint32_t(x * 37 + y * 91 + x * y);
            std::uint8_t* row = &b[colour + colourRow * y];
            if (Bpp <= 8) {
                const int shift = 8 - Bpp - (x * Bpp) % 8;
                row[x * Bpp / 8] |= std::uint8_t((v % (1u << Bpp)) << shift);
            } else {
                for (int c = 0; c < 3; ++c) row[x * Bpp / 8 + c] = std::uint8_t(v * (c + 3) + c * 70);
                if (Bpp == 32) row[x * 4 + 3] = Alpha == TAlpha::Zero || Alpha == TAlpha::None ? 0 : std::uint8_t(v * 13);
            }
            if ((x + 2 * y) % 5 == 0) b[mask + maskRow * y + x / 8] |= std::uint8_t(0x80 >> (x % 8));
        }
    if (Alpha == TAlpha::VaryingWithoutMask) {
        b.resize(mask);
        Put32(b, 14, std::uint32_t(mask - h));
    }
    return b;
}

// A monochrome icon: black and white, so the system keeps it in its mask bitmap alone.
Bytes MonochromeIcon(int Side) {
    Bytes b = PatternedIcon(1, Side, Side, TAlpha::None);
    Put32(b, 22 + 40, 0xFFFFFF);
    Put32(b, 22 + 44, 0);
    return b;
}

// A DIB of Width x Height at Bpp bits over a background of many colours, to draw on.
struct TTarget {
    win::unique_hgdiobj Dib;
    win::unique_hdc DC{::CreateCompatibleDC(nullptr)};
    std::uint8_t* Bits = nullptr;
    std::size_t Size = 0;
    TTarget(int Bpp, int Width, int Height) {
        struct {
            BITMAPINFOHEADER Header;
            RGBQUAD Colours[256];
        } info{};
        info.Header = {sizeof(BITMAPINFOHEADER), Width, -Height, 1, WORD(Bpp), BI_RGB, 0, 0, 0, 0, 0};
        for (int i = 0; i < 256; ++i) info.Colours[i] = {BYTE(i * 7), BYTE(i * 3), BYTE(255 - i), 0};
        void* bits = nullptr;
        Dib.reset(::CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0));
        Bits = static_cast<std::uint8_t*>(bits);
        Size = (std::size_t(Width) * Bpp + 31) / 32 * 4 * Height;
        for (std::size_t i = 0; i < Size; ++i) Bits[i] = std::uint8_t(i * 29 + i / 7);
        ::SelectObject(DC.get(), Dib.get());
        ::SetTextColor(DC.get(), RGB(200, 30, 90));  // a monochrome source draws black on white all the same
        ::SetBkColor(DC.get(), RGB(20, 180, 60));
    }
    Bytes Pixels() const {
        ::GdiFlush();
        return Bytes(Bits, Bits + Size);
    }
};

TEST(IconDrawing, DrawsWhatDrawIconExDrawsOfTheIconsOwnHandle) {
    struct {
        const char* Name;
        Bytes File;
        int HandleUpToBpp;  // its Windows icon draws on targets of up to so many bits a pixel
    } icons[] = {
        {"1 bit", PatternedIcon(1, 16, 16, TAlpha::None), 0},
        {"1 bit, black and white", MonochromeIcon(16), 0},
        {"4 bits, odd width", PatternedIcon(4, 13, 11, TAlpha::None), 0},
        {"8 bits", PatternedIcon(8, 16, 16, TAlpha::None), 0},
        {"24 bits, odd width", PatternedIcon(24, 15, 16, TAlpha::None), 0},
        {"32 bits with alpha", PatternedIcon(32, 16, 16, TAlpha::Varying), 8},  // no blending into 8 bits
        {"32 bits, alpha all zero", PatternedIcon(32, 16, 16, TAlpha::Zero), 0},
        {"32 bits with alpha, no mask", PatternedIcon(32, 16, 16, TAlpha::VaryingWithoutMask), 8},
        {"32 bits from the fixtures", FileBytes(IconPath("icon32_32bpp.ico")), 8},
        {"several images", FileBytes(IconPath("multi.ico")), 32},
        {"a PNG image", FileBytes(IconPath("png.ico")), 32},
    };
    const SIZE small{::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON)};
    const SIZE sizes[] = {{0, 0} /* its own */, {32, 32}, {10, 7}, {24, 40}, small};
    for (const auto& icon : icons)
        for (const int bpp : {32, 24, 8}) {
            TIcon fresh;  // drawn at one size after the other
            LoadBytes(fresh, icon.File);
            for (SIZE size : sizes) {
                TIcon drawn;
                LoadBytes(drawn, icon.File);
                if (size.cx == 0) size = {drawn.Width(), drawn.Height()};
                SCOPED_TRACE(Format("%s at %dx%d on %d bits", icon.Name, int(size.cx), int(size.cy), bpp));
                TTarget expected(bpp, 50, 45), actual(bpp, 50, 45);
                ASSERT_TRUE(::DrawIconEx(expected.DC.get(), 3, 2, drawn.HandleAt(size.cx, size.cy), size.cx, size.cy,
                                         0, nullptr, DI_NORMAL));
                bool usedHandle = false;
                win::TScopedCall<BOOL(HDC, int, int, HICON, int, int, UINT, HBRUSH, UINT)> watch(
                    win::Calls().DrawIconEx, [&](HDC Dc, int X, int Y, HICON I, int W, int H, UINT S, HBRUSH B, UINT F) {
                        usedHandle = true;
                        return win::RealCalls().DrawIconEx(Dc, X, Y, I, W, H, S, B, F);
                    });
                fresh.DrawAt(actual.DC.get(), 3, 2, size.cx, size.cy);
                EXPECT_TRUE(actual.Pixels() == expected.Pixels());
                // An image larger both ways is drawn as HandleAt shrank it.
                const bool shrunk = drawn.Width() >= size.cx && drawn.Height() >= size.cy &&
                                    (drawn.Width() != size.cx || drawn.Height() != size.cy);
                EXPECT_EQ(usedHandle, bpp <= icon.HandleUpToBpp || shrunk);
            }
        }
}

// ---- DPI

// Every program of the library carries the manifest that makes it per-monitor aware (version 2, then
// version 1, then system awareness on older systems). Wine 8 treats every process as per-monitor
// aware whatever its manifest says, so the program's own manifest is what is looked at here.
TEST(DpiMetrics, TheProgramsManifestDeclaresPerMonitorAwareness) {
    HRSRC found = ::FindResourceA(nullptr, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
    ASSERT_NE(found, nullptr) << "the program carries no manifest";
    const auto* text = static_cast<const char*>(::LockResource(::LoadResource(nullptr, found)));
    ASSERT_NE(text, nullptr);
    const std::string manifest(text, ::SizeofResource(nullptr, found));
    for (const char* setting :
         {"<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2, PerMonitor</dpiAwareness>",
          "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>",
          "<activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">UTF-8</activeCodePage>"})
        EXPECT_NE(manifest.find(setting), std::string::npos) << setting << " is not in\n" << manifest;
    const std::size_t settings = manifest.find("<windowsSettings>"), end = manifest.find("</windowsSettings>");
    EXPECT_TRUE(settings < manifest.find("<dpiAwareness") && manifest.find("<dpiAware ") < end);
}

TEST(DpiMetrics, TheSystemsCallsOrWhatStandsInForThem) {
    const UINT system = win::SystemDpi();
    EXPECT_GE(system, 96u);
    EXPECT_EQ(win::WindowDpi(nullptr), system) << "no window: the system's";
    EXPECT_EQ(win::SystemMetricForDpi(SM_CXSMICON, system), ::GetSystemMetrics(SM_CXSMICON));
    {
        // Before Windows 10 1607: the screen's logical pixels, and no window DPI of its own.
        win::TScopedCall<UINT()> noSystem(win::Calls().GetDpiForSystem, nullptr);
        win::TScopedCall<UINT(HWND)> noWindow(win::Calls().GetDpiForWindow, nullptr);
        EXPECT_EQ(win::SystemDpi(), system);
        EXPECT_EQ(win::WindowDpi(::GetDesktopWindow()), system);
    }
    win::TScopedCall<UINT(HWND)> window(win::Calls().GetDpiForWindow, [](HWND) -> UINT { return 0; });
    EXPECT_EQ(win::WindowDpi(::GetDesktopWindow()), system) << "a window the system cannot say of";
}

// ---- the small icon at a DPI

TEST(SmallIconAtDpi, EachDpiGetsItsSizesImageOrTheNearestLargerShrunk) {
    for (const bool perMonitorCalls : {true, false}) {
        // Without GetSystemMetricsForDpi (before Windows 10 1607) the size is SM_CXSMICON's, scaled.
        std::optional<win::TScopedCall<int(int, UINT)>> older;
        if (!perMonitorCalls) older.emplace(win::Calls().GetSystemMetricsForDpi, nullptr);
        for (const dpi_icons::TCase& c : dpi_icons::Cases) {
            SCOPED_TRACE(Format("%s at %u DPI%s", c.File, c.Dpi, perMonitorCalls ? "" : " without the DPI calls"));
            EXPECT_EQ(win::SmallIconSizeForDpi(c.Dpi).cx, c.Side);
            TIcon icon;
            icon.LoadFromFile(IconPath(c.File));
            dpi_icons::ExpectMadeAsTheCaseSays(icon.SmallHandle(c.Dpi), c);
        }
    }
}

TEST(SmallIconAtDpi, IsMadeOncePerSizeAndTheOneBeforeOutlivesTheChange) {
    TIcon icon;
    icon.LoadFromFile(IconPath("dpi_16_32.ico"));
    HICON at144 = icon.SmallHandle(144);
    EXPECT_EQ(icon.SmallHandle(144), at144) << "the same size asked again makes nothing";
    ICONINFO info{};
    HICON at192 = icon.SmallHandle(192);
    EXPECT_NE(at192, at144);
    EXPECT_EQ(IconSize(at144).cx, 24) << "still alive: its holder is given the new one first";
    HICON at96 = icon.SmallHandle(96);
    EXPECT_FALSE(::GetIconInfo(at144, &info)) << "freed at the next change";
    EXPECT_EQ(IconSize(at192).cx, 32);
    EXPECT_EQ(icon.Handle(), at96) << "the system's small size shares the one kept";
    icon.ReleaseHandle();
    EXPECT_FALSE(::GetIconInfo(at192, &info));
    EXPECT_FALSE(::GetIconInfo(at96, &info));
    TIcon empty;
    EXPECT_EQ(empty.SmallHandle(144), nullptr);
}

// ---- an icon at a control's size

// The icon list editor's slots are 32 pixels at 96 DPI: 40, 48 and 64 at 120, 144 and 192; a
// button's glyph of 16 is 24 at 144. Each size is made by the tray icon's rule.
TEST(IconAtSize, EachSizeGetsItsOwnImageOrTheNearestLargerShrunk) {
    using dpi_icons::TMade;
    const dpi_icons::TCase cases[] = {
        {"dpi_all.ico", 96, 32, dpi_icons::Blue32, TMade::Own},
        {"dpi_all.ico", 120, 40, dpi_icons::Purple48, TMade::Shrunk},
        {"dpi_all.ico", 144, 48, dpi_icons::Purple48, TMade::Own},
        {"dpi_all.ico", 192, 64, dpi_icons::Purple48, TMade::Grown},  // nothing larger
        {"dpi_all.ico", 144, 24, dpi_icons::Green24, TMade::Own},
        {"dpi_16_32.ico", 144, 24, dpi_icons::Blue32, TMade::Shrunk},  // not the 16 grown
        {"dpi_16_32.ico", 120, 20, dpi_icons::Blue32, TMade::Shrunk},
        {"dpi_16_32.ico", 144, 48, dpi_icons::Blue32, TMade::Grown},
        {"dpi_16.ico", 96, 32, dpi_icons::Red16, TMade::Grown},
    };
    for (const dpi_icons::TCase& c : cases) {
        SCOPED_TRACE(Format("%s at %d pixels", c.File, c.Side));
        TIcon icon;
        icon.LoadFromFile(IconPath(c.File));
        dpi_icons::ExpectMadeAsTheCaseSays(icon.HandleAt(c.Side, c.Side), c);
    }
}

// A 16x16 amber PNG icon made here, every row's filter byte Filter, its data one stored block: a
// stream that is sound whatever the filter byte says.
Bytes PngIconWithFilter(std::uint8_t Filter) {
    Bytes raw;
    for (int y = 0; y < 16; ++y) {
        raw.push_back(Filter);
        for (int x = 0; x < 16; ++x) raw.insert(raw.end(), {0xFF, 0xC0, 0x00, 0xFF});
    }
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : raw) a = (a + v) % 65521, b = (b + a) % 65521;
    Bytes z = {0x78, 0x01, 0x01, std::uint8_t(raw.size()), std::uint8_t(raw.size() >> 8),
               std::uint8_t(~raw.size()), std::uint8_t(~raw.size() >> 8)};
    z.insert(z.end(), raw.begin(), raw.end());
    for (int i = 3; i >= 0; --i) z.push_back(std::uint8_t((b << 16 | a) >> (8 * i)));
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    auto chunk = [&](const char* Type, const Bytes& Data) {
        for (int i = 3; i >= 0; --i) png.push_back(std::uint8_t(Data.size() >> (8 * i)));
        const std::size_t start = png.size();
        png.insert(png.end(), Type, Type + 4);
        png.insert(png.end(), Data.begin(), Data.end());
        const std::uint32_t crc = PngCrc(png.data() + start, Data.size() + 4);
        for (int i = 3; i >= 0; --i) png.push_back(std::uint8_t(crc >> (8 * i)));
    };
    chunk("IHDR", {0, 0, 0, 16, 0, 0, 0, 16, 8, 6, 0, 0, 0});
    chunk("IDAT", z);
    chunk("IEND", {});
    Bytes ico = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0};
    for (std::uint32_t v : {std::uint32_t(png.size()), 22u})
        for (int i = 0; i < 4; ++i) ico.push_back(std::uint8_t(v >> (8 * i)));
    ico.insert(ico.end(), png.begin(), png.end());
    return ico;
}

TEST(TIconHandle, AnImageWindowsCannotDecodeRaisesInvalidGraphic) {
    // Filter type 7 is none PNG knows; the chunks and the stream are whole, so the file loads.
    TIcon sound;
    LoadBytes(sound, PngIconWithFilter(0));
    EXPECT_EQ(Draw(sound.Handle()).Centre, 0xFFC000u);
    TIcon icon;
    LoadBytes(icon, PngIconWithFilter(7));
    try {
        icon.Handle();
        ADD_FAILURE() << "made a handle";
    } catch (const EInvalidGraphic& e) {
        EXPECT_NE(e.Message().find("Windows cannot make an icon of entry 1"), std::string::npos) << e.Message();
    }
    EXPECT_FALSE(icon.Empty());
}
#endif

} // namespace
