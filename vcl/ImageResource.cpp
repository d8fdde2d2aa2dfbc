#include "vcl/ImageResource.h"

#include <cstring>

namespace {
// Little-endian fields at an offset of bytes read; false when the field is not all there.
bool U16(const std::vector<char>& B, std::size_t At, std::uint32_t& Out) {
    if (At > B.size() || B.size() - At < 2) return false;
    Out = std::uint32_t(std::uint8_t(B[At])) | std::uint32_t(std::uint8_t(B[At + 1])) << 8;
    return true;
}
bool U32(const std::vector<char>& B, std::size_t At, std::uint32_t& Out) {
    std::uint32_t lo = 0, hi = 0;
    if (!U16(B, At, lo) || !U16(B, At + 2, hi)) return false;
    Out = lo | hi << 16;
    return true;
}

// How the NUL-ended name at Text (Room bytes to the section's end) sorts against Name, by bytes as
// the export table is sorted: below 0, 0 or above 0; NameRunsOut when its NUL is not in the section.
constexpr int NameRunsOut = 2;
int CompareName(const char* Text, std::size_t Room, const std::string& Name) {
    for (std::size_t i = 0; i < Room; ++i) {
        const auto theirs = std::uint8_t(Text[i]), ours = std::uint8_t(Name.c_str()[i]);
        if (theirs != ours) return theirs < ours ? -1 : 1;
        if (theirs == 0) return 0;
    }
    return NameRunsOut;
}

constexpr std::uint32_t Subdirectory = 0x80000000u, NamedEntry = 0x80000000u;
constexpr std::size_t MaxSection = std::size_t{64} << 20;  // no package's resources or exports come near this

struct TSection {
    std::vector<char> Bytes;  // from the resource directory to the end of its section
    std::uint32_t Rva = 0;    // where Bytes begin in the image
};

// Where the file header lies: after the "MZ" header, at its e_lfanew, behind "PE\0\0".
bool FileHeaderAt(const TReadBytes& Read, std::uint32_t& Nt) {
    std::vector<char> b;
    std::uint32_t magic = 0, signature = 0;
    return Read(0, 64, b) && U16(b, 0, magic) && magic == 0x5A4D && U32(b, 0x3C, Nt) && Read(Nt, 4, b) &&
           U32(b, 0, signature) && signature == 0x4550;
}

constexpr std::uint32_t ExportDirectory = 0, ResourceDirectory = 2;

// The part of the image from the start of its data directory Index to the end of the section that
// holds it; NotFound for an image without that directory.
TImageResource ReadDirectorySection(const TReadBytes& Read, std::uint32_t Index, TSection& Out) {
    std::vector<char> b;
    std::uint32_t magic = 0, nt = 0, signature = 0;
    if (!Read(0, 64, b) || !U16(b, 0, magic) || magic != 0x5A4D || !U32(b, 0x3C, nt)) return TImageResource::NoImage;  // "MZ"
    // The file header: signature "PE\0\0", machine, section count, ..., optional header size.
    std::uint32_t sections = 0, optionalSize = 0;
    if (!Read(nt, 24, b) || !U32(b, 0, signature) || signature != 0x4550 || !U16(b, 6, sections) || !U16(b, 20, optionalSize))
        return TImageResource::NoImage;
    std::vector<char> optional;
    if (!Read(std::uint64_t{nt} + 24, optionalSize, optional) || !U16(optional, 0, magic)) return TImageResource::NoImage;
    // The data directories follow the fields that differ between 32- and 64-bit images.
    std::size_t count = 92, directories = 96;
    if (magic == 0x20B) count = 108, directories = 112;
    else if (magic != 0x10B) return TImageResource::NoImage;
    std::uint32_t entries = 0, rva = 0, size = 0;
    if (!U32(optional, count, entries)) return TImageResource::NoImage;
    if (entries <= Index || !U32(optional, directories + 8 * Index, rva) || !U32(optional, directories + 8 * Index + 4, size) ||
        rva == 0)
        return TImageResource::NotFound;
    std::vector<char> table;
    if (!Read(std::uint64_t{nt} + 24 + optionalSize, std::size_t{sections} * 40, table)) return TImageResource::NoImage;
    for (std::uint32_t i = 0; i < sections; ++i) {
        std::uint32_t address = 0, rawSize = 0, rawAt = 0;
        U32(table, i * 40 + 12, address);
        U32(table, i * 40 + 16, rawSize);
        U32(table, i * 40 + 20, rawAt);
        if (rva < address || rva - address >= rawSize) continue;
        const std::uint32_t into = rva - address;
        if (rawSize - into > MaxSection) return TImageResource::NoImage;
        Out.Rva = rva;
        return Read(std::uint64_t{rawAt} + into, rawSize - into, Out.Bytes) ? TImageResource::Found : TImageResource::NoImage;
    }
    return TImageResource::NoImage;  // a directory outside every section
}

// In the resource directory at Offset: the entry of Id, or (Id 0) of Name, or (Id 0, no Name)
// the first one. Its second field (a subdirectory or a data entry) goes to Entry.
bool FindEntry(const std::vector<char>& B, std::uint32_t Offset, std::uint32_t Id, const std::u16string& Name,
               std::uint32_t& Entry) {
    std::uint32_t named = 0, ids = 0;
    if (!U16(B, std::size_t{Offset} + 12, named) || !U16(B, std::size_t{Offset} + 14, ids)) return false;
    for (std::uint32_t i = 0; i < named + ids; ++i) {
        const std::size_t at = std::size_t{Offset} + 16 + std::size_t{i} * 8;
        std::uint32_t name = 0;
        if (!U32(B, at, name) || !U32(B, at + 4, Entry)) return false;
        bool match = Id == 0 && Name.empty();
        if (Id != 0) {
            match = !(name & NamedEntry) && name == Id;
        } else if (!match && (name & NamedEntry)) {
            std::uint32_t length = 0;
            const std::size_t text = name & ~NamedEntry;
            if (!U16(B, text, length) || length != Name.size()) continue;
            match = true;
            for (std::size_t c = 0; c < length && match; ++c) {
                std::uint32_t ch = 0;
                match = U16(B, text + 2 + 2 * c, ch) && ch == Name[c];
            }
        }
        if (match) return true;
    }
    return false;
}
} // namespace

TImageResource ReadImageResource(const TReadBytes& Read, std::uint16_t Type, const std::u16string& Name,
                                 std::string& Data) {
    TSection rsrc;
    if (TImageResource r = ReadDirectorySection(Read, ResourceDirectory, rsrc); r != TImageResource::Found) return r;
    // Three levels: type, name, language; then the data entry (its address in the image, its size).
    std::uint32_t type = 0, name = 0, language = 0, address = 0, size = 0;
    if (!FindEntry(rsrc.Bytes, 0, Type, u"", type) || !(type & Subdirectory) ||
        !FindEntry(rsrc.Bytes, type & ~Subdirectory, 0, Name, name) || !(name & Subdirectory) ||
        !FindEntry(rsrc.Bytes, name & ~Subdirectory, 0, u"", language) || (language & Subdirectory) ||
        !U32(rsrc.Bytes, language, address) || !U32(rsrc.Bytes, std::size_t{language} + 4, size))
        return TImageResource::NotFound;
    const std::uint32_t at = address - rsrc.Rva;
    if (address < rsrc.Rva || at > rsrc.Bytes.size() || size > rsrc.Bytes.size() - at) return TImageResource::OutOfRange;
    Data.assign(rsrc.Bytes.data() + at, size);
    return TImageResource::Found;
}

TImageResource FindImageExports(const TReadBytes& Read, const std::vector<std::string>& Names, std::vector<bool>& Found) {
    Found.assign(Names.size(), false);
    TSection edata;
    if (TImageResource r = ReadDirectorySection(Read, ExportDirectory, edata); r != TImageResource::Found) return r;
    // The export directory: the count of names at 24, the address of their table at 32. The table and
    // the names lie in the directory's section, as linkers put them.
    std::uint32_t count = 0, table = 0;
    if (!U32(edata.Bytes, 24, count) || !U32(edata.Bytes, 32, table)) return TImageResource::OutOfRange;
    const auto offset = [&](std::uint32_t Rva, std::size_t& At) {
        if (Rva < edata.Rva || Rva - edata.Rva >= edata.Bytes.size()) return false;
        At = Rva - edata.Rva;
        return true;
    };
    std::size_t at = 0;
    if (count > 0 && (!offset(table, at) || count > (edata.Bytes.size() - at) / 4)) return TImageResource::OutOfRange;
    // The name table is in ascending order (the system's loader finds names by halving it too, so a
    // name out of order is one GetProcAddress would not find either): only the names compared are read.
    for (std::size_t n = 0; n < Names.size(); ++n) {
        std::uint32_t low = 0, high = count;
        while (low < high && !Found[n]) {
            const std::uint32_t middle = low + (high - low) / 2;
            std::uint32_t name = 0;
            std::size_t text = 0;
            U32(edata.Bytes, at + std::size_t{middle} * 4, name);
            if (!offset(name, text)) return TImageResource::OutOfRange;
            const int order = CompareName(edata.Bytes.data() + text, edata.Bytes.size() - text, Names[n]);
            if (order == NameRunsOut) return TImageResource::OutOfRange;
            if (order < 0) low = middle + 1;
            else if (order > 0) high = middle;
            else Found[n] = true;
        }
    }
    return TImageResource::Found;
}

bool ReadImageMachine(const TReadBytes& Read, std::uint16_t& Machine) {
    std::uint32_t nt = 0, machine = 0;
    std::vector<char> b;
    if (!FileHeaderAt(Read, nt) || !Read(std::uint64_t{nt} + 4, 2, b) || !U16(b, 0, machine)) return false;
    Machine = static_cast<std::uint16_t>(machine);
    return true;
}
