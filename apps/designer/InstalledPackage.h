// A package installed in the designer: loaded through the class library's loader, its Register
// routines called, and unloaded again (which withdraws what it registered) when this goes.
#pragma once
#include <windows.h>

#include <string>

class TInstalledPackage {
public:
    // Raises EPackageError for a file that is no package; an error of a Register routine unloads
    // the package again and passes on.
    explicit TInstalledPackage(const std::string& FileName);
    ~TInstalledPackage();
    TInstalledPackage(const TInstalledPackage&) = delete;
    TInstalledPackage& operator=(const TInstalledPackage&) = delete;
    HMODULE Module() const { return FModule; }

private:
    HMODULE FModule;
};

// FileName in the folder the program was started from.
std::string BesideProgram(const std::string& FileName);
