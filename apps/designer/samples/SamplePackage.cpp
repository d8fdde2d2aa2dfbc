// The designer's sample package, lumivorsamples.dll: a package that requires the package lumivor
// (its class derives from TLumivor), loaded by the designer with LoadPackage after lumivor.
#include <windows.h>

#include <iterator>

#include "apps/designer/samples/SampleTray.h"
#include "vcl/win/Packages.h"

namespace {
TLibModule Module;  // this package, as the class library knows it: its resources are searched

constexpr TUnitEntry Units[] = {
    {"SysInit", nullptr, nullptr},
    {"SampleTray", SampleTrayInitialization, SampleTrayFinalization},
};
constexpr TPackageInfoTable Table{std::size(Units), Units};
} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE Instance, DWORD Reason, LPVOID) {
    TrackModule(Module, Instance, Reason);
    return TRUE;
}

extern "C" void Initialize() { PackageLoad(Table); }
extern "C" void Finalize() { PackageUnload(Table); }
// Exported as "@GetPackageInfoTable" and "@SampleTray@Register" (samples.def).
extern "C" const TPackageInfoTable* GetPackageInfoTable() { return &Table; }
extern "C" void SampleTrayRegisterExport() { SampleTrayRegister(); }
