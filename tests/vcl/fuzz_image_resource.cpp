// The package loader reads a package's information and exported names from the bytes of any file a
// user hands it, before anything maps the file.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "vcl/ImageResource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const auto read = [&](std::uint64_t Offset, std::size_t Count, std::vector<char>& Out) {
        if (Offset > Size || Count > Size - Offset) return false;
        Out.assign(reinterpret_cast<const char*>(Data) + Offset, reinterpret_cast<const char*>(Data) + Offset + Count);
        return true;
    };
    std::string found;
    if (ReadImageResource(read, 10, u"PACKAGEINFO", found) == TImageResource::Found && found.size() > Size) __builtin_trap();
    std::vector<std::string> names;
    std::size_t letters = 0;
    if (ReadImageExportNames(read, names) == TImageResource::Found)
        for (const std::string& name : names) letters += name.size();
    if (letters > Size) __builtin_trap();
    return 0;
}
