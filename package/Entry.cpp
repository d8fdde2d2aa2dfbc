// The package DLL's entry point and exports.
//
// The library entry point only records the module and registers it with the class library. The
// language resource module is mapped by "Initialize" and released by "Finalize" rather than from
// the entry point: the entry point runs under the loader lock, where loading or freeing a library
// can deadlock.
#include <windows.h>

#include "design/LumivorReg.h"
#include "package/LumivorPkg.h"
#include "vcl/win/Handles.h"
#include "vcl/win/WinApi.h"

namespace {
TLibModule Module;  // this package, as the class library knows it
win::unique_hmodule ResourceModule;  // its language resource module while one is mapped

// Registers the module again with its resources taken from ResInstance.
void SetResourceInstance(HINSTANCE ResInstance) {
    UnregisterModule(&Module);
    Module.ResInstance = ResInstance;
    RegisterModule(&Module);
}

void AttachResourceModule() {
    char fileName[261] = "";
    DWORD length = win::GetModuleFileNameA(Module.Instance, fileName, DWORD{sizeof fileName});
    if (length == 0 || length >= sizeof fileName) return;  // a cut-off name would find another file's resources
    ResourceModule.reset(LoadResourceModule(fileName));
    if (ResourceModule) SetResourceInstance(ResourceModule.get());
}

void ReleaseResourceModule() {
    if (!ResourceModule) return;
    SetResourceInstance(Module.Instance);
    ResourceModule.reset();
}
} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE Instance, DWORD Reason, LPVOID) {
    TrackModule(Module, Instance, Reason);
    // Unmapped without "Finalize" (the process is ending): no library is freed under the loader lock.
    if (Reason == DLL_PROCESS_DETACH) (void)ResourceModule.release();
    return TRUE;
}

extern "C" void Initialize() {
    AttachResourceModule();
    try {
        PackageLoad(LumivorUnitTable());
    } catch (...) {
        ReleaseResourceModule();
        throw;
    }
}

extern "C" void Finalize() {
    try {
        PackageUnload(LumivorUnitTable());
    } catch (...) {
        ReleaseResourceModule();
        throw;
    }
    ReleaseResourceModule();
}

// Exported as "@GetPackageInfoTable" (lumivor.def).
extern "C" const TPackageInfoTable* GetPackageInfoTable() { return &LumivorUnitTable(); }

// Exported as "@LumivorReg@Register", where RegisterPackage finds a unit's Register.
extern "C" void LumivorRegRegister() { LumivorReg::Register(); }
