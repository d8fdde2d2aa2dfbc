// The package information text comes from any file a user hands the loader.
#include <cstddef>
#include <cstdint>

#include "vcl/PackageInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    try {
        ParsePackageInfo(reinterpret_cast<const char*>(Data), Size);
    } catch (const EPackageError&) {
    }
    return 0;
}
