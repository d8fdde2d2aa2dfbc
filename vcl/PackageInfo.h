// The package information that every package holds as its resource "PACKAGEINFO": a text of lines
//
//     package-info 1
//     flags package                     (words: package, design-only, run-only)
//     requires vcl 1                    (one line per required package: name and version)
//     contains Unit1 Unit2 ...          (the units it holds, in stored order)
//
// Portable: the host's tests and fuzzer read it too.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "vcl/SysUtils.h"

VCL_EXCEPTION(EPackageError, Exception);

// The class library that packages name as their required package.
inline constexpr const char* ClassLibraryName = "vcl";
inline constexpr int ClassLibraryVersion = 1;

struct TRequiredPackage {
    std::string Name;
    int Version = 0;
};
struct TPackageInfo {
    bool DesignOnly = false;
    bool RunOnly = false;
    std::vector<TRequiredPackage> Requires;
    std::vector<std::string> Contains;
};
// Parses the text of a "PACKAGEINFO" resource; raises EPackageError for anything malformed.
TPackageInfo ParsePackageInfo(const char* Data, std::size_t Size);
