#include "apps/designer/InstalledPackage.h"

#include "vcl/win/Packages.h"
#include "vcl/win/WinApi.h"

TInstalledPackage::TInstalledPackage(const std::string& FileName) : FModule(LoadPackage(FileName)) {
    try {
        // A designer finds a package's Register routines by the units its information lists:
        // unit U's is the export "@U@Register".
        RegisterPackage(FModule);
    } catch (...) {
        UnloadPackage(FModule);
        throw;
    }
}

TInstalledPackage::~TInstalledPackage() {
    try {
        UnloadPackage(FModule);
    } catch (...) {
        // A finalization error at the designer's end has nobody left to tell.
    }
}

std::string BesideProgram(const std::string& FileName) {
    char path[MAX_PATH + 1] = "";
    DWORD n = win::GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) throw Exception("The designer's own file name cannot be read (is its path too long?)");
    std::string dir(path, n);
    std::size_t slash = dir.find_last_of("\\/");
    return (slash == std::string::npos ? std::string() : dir.substr(0, slash + 1)) + FileName;
}
