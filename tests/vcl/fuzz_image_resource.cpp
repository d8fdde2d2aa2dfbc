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
    // Every name of the table is compared in place: the sanitizers see any read outside the section.
    std::vector<bool> exported;
    if (FindImageExports(read, {"Initialize", "Finalize"}, exported) == TImageResource::Found && exported.size() != 2)
        __builtin_trap();
    return 0;
}
