// A library image's resource and export names read from its bytes: the bounds that keep every
// read inside the section it belongs to, at the last byte and one past it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "vcl/ImageResource.h"

namespace {

void Put16(std::vector<char>& B, std::size_t At, std::uint32_t V) {
    B[At] = char(V & 0xFF);
    B[At + 1] = char(V >> 8 & 0xFF);
}
void Put32(std::vector<char>& B, std::size_t At, std::uint32_t V) {
    Put16(B, At, V & 0xFFFF);
    Put16(B, At + 2, V >> 16);
}

constexpr std::uint32_t SectionAt = 512, SectionRva = 0x1000;

// A 32-bit image of one section that holds data directory Directory, the section's bytes given.
std::vector<char> Image(std::uint32_t Directory, const std::vector<char>& Section) {
    std::vector<char> b(SectionAt, 0);
    Put16(b, 0, 0x5A4D);  // "MZ"
    Put32(b, 0x3C, 64);
    Put32(b, 64, 0x4550);  // "PE\0\0"
    Put16(b, 68, 0x14C);
    Put16(b, 70, 1);     // one section
    Put16(b, 84, 224);   // the optional header's size
    Put16(b, 88, 0x10B);  // PE32
    Put32(b, 88 + 92, 16);
    Put32(b, 88 + 96 + 8 * Directory, SectionRva);
    Put32(b, 88 + 96 + 8 * Directory + 4, std::uint32_t(Section.size()));
    const std::size_t header = 88 + 224;
    Put32(b, header + 12, SectionRva);
    Put32(b, header + 16, std::uint32_t(Section.size()));
    Put32(b, header + 20, SectionAt);
    b.insert(b.end(), Section.begin(), Section.end());
    return b;
}

// A resource section holding RCDATA "PACKAGEINFO": its data entry says Size bytes, of which the
// section holds Held, the last bytes of the section.
std::vector<char> ResourceSection(std::uint32_t Size, std::uint32_t Held) {
    std::vector<char> s(112 + Held, 'x');
    std::memset(s.data(), 0, 112);
    Put16(s, 14, 1);                          // the types: one by number
    Put32(s, 16, 10);                         // RT_RCDATA
    Put32(s, 20, 0x80000000u | 24);
    Put16(s, 24 + 12, 1);                     // the names: one by name
    Put32(s, 40, 0x80000000u | 88);
    Put32(s, 44, 0x80000000u | 48);
    Put16(s, 48 + 14, 1);                     // the languages: one
    Put32(s, 64, 0x409);
    Put32(s, 68, 72);                         // its data entry
    Put32(s, 72, SectionRva + 112);
    Put32(s, 76, Size);
    const std::u16string name = u"PACKAGEINFO";
    Put16(s, 88, std::uint32_t(name.size()));
    for (std::size_t i = 0; i < name.size(); ++i) Put16(s, 90 + 2 * i, name[i]);
    return s;
}

TReadBytes Reader(const std::vector<char>& File) {
    return [&File](std::uint64_t Offset, std::size_t Size, std::vector<char>& Out) {
        if (Offset > File.size() || Size > File.size() - Offset) return false;
        Out.assign(File.begin() + std::ptrdiff_t(Offset), File.begin() + std::ptrdiff_t(Offset + Size));
        return true;
    };
}

TEST(ImageResource, TheResourceMayEndAtTheSectionsLastByteAndNoFurther) {
    const struct {
        std::uint32_t Size, Held;
        TImageResource Result;
    } cases[] = {
        {20, 20, TImageResource::Found},
        {0, 0, TImageResource::Found},
        {21, 20, TImageResource::OutOfRange},
        {1, 0, TImageResource::OutOfRange},
        {0xFFFFFFFFu, 20, TImageResource::OutOfRange},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Size << " bytes, " << c.Held << " there");
        const std::vector<char> file = Image(2, ResourceSection(c.Size, c.Held));
        std::string data = "untouched";
        EXPECT_EQ(ReadImageResource(Reader(file), 10, u"PACKAGEINFO", data), c.Result);
        if (c.Result == TImageResource::Found) {
            EXPECT_EQ(data, std::string(c.Size, 'x'));
        }
        EXPECT_EQ(ReadImageResource(Reader(file), 10, u"PACKAGEINF", data), TImageResource::NotFound);
    }
}

// An export section: the directory, a table of Names.size() name addresses, then the names, the
// last one cut by Cut bytes (its NUL first) at the section's end.
std::vector<char> ExportSection(const std::vector<std::string>& Names, std::size_t Cut = 0) {
    std::vector<char> s(40 + 4 * Names.size(), 0);
    Put32(s, 24, std::uint32_t(Names.size()));
    Put32(s, 32, SectionRva + 40);
    for (std::size_t i = 0; i < Names.size(); ++i) {
        Put32(s, 40 + 4 * i, SectionRva + std::uint32_t(s.size()));
        s.insert(s.end(), Names[i].begin(), Names[i].end());
        s.push_back('\0');
    }
    s.resize(s.size() - Cut);
    return s;
}

TEST(ImageResource, ExportedNamesFoundInPlaceAndBounded) {
    const std::vector<std::string> wanted{"Initialize", "Finalize"};
    std::vector<bool> found;
    std::vector<char> file = Image(0, ExportSection({"@GetPackageInfoTable", "Finalize", "Initialize"}));
    EXPECT_EQ(FindImageExports(Reader(file), wanted, found), TImageResource::Found);
    EXPECT_EQ(found, (std::vector<bool>{true, true}));
    // Names that begin alike, or end where the looked-for one goes on, are other names.
    file = Image(0, ExportSection({"Finalize", "Init", "InitializeX"}));
    EXPECT_EQ(FindImageExports(Reader(file), wanted, found), TImageResource::Found);
    EXPECT_EQ(found, (std::vector<bool>{false, true}));
    // The last name ends at the section's last byte; without its NUL it runs out of the section.
    file = Image(0, ExportSection({"Finalize", "Initialize"}, 0));
    EXPECT_EQ(FindImageExports(Reader(file), wanted, found), TImageResource::Found);
    file = Image(0, ExportSection({"Finalize", "Initialize"}, 1));
    EXPECT_EQ(FindImageExports(Reader(file), wanted, found), TImageResource::OutOfRange);
    file = Image(0, ExportSection({"Finalize", "Initialize"}, 3));
    EXPECT_EQ(FindImageExports(Reader(file), wanted, found), TImageResource::OutOfRange);
    // A table out of order: what the halving passes by is not found, as the system's loader would
    // not find it.
    file = Image(0, ExportSection({"Initialize", "Zeta", "Finalize"}));
    EXPECT_EQ(FindImageExports(Reader(file), wanted, found), TImageResource::Found);
    EXPECT_EQ(found, (std::vector<bool>{true, false}));
    // A name compared that runs out of the section is refused; one the halving never reads is not
    // looked at.
    file = Image(0, ExportSection({"Alpha", "Finalize", "Initialize", "Omega"}, 1));
    EXPECT_EQ(FindImageExports(Reader(file), wanted, found), TImageResource::Found);
    EXPECT_EQ(found, (std::vector<bool>{true, true}));
    // A resource directory only: nothing exported.
    file = Image(2, ResourceSection(4, 4));
    EXPECT_EQ(FindImageExports(Reader(file), wanted, found), TImageResource::NotFound);
}

} // namespace
