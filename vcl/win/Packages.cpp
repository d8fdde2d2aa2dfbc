#include "vcl/win/Packages.h"

#include <algorithm>
#include <mutex>

#include "vcl/Classes.h"
#include "vcl/win/DesignIntf.h"
#include "vcl/win/Handles.h"
#include "vcl/win/WinApi.h"
#include "vcl/win/WindowClass.h"

// ---- modules

namespace {
struct TModuleList {
    std::mutex Lock;
    std::vector<TLibModule*> Modules;  // registration order
};
TModuleList& Modules() {
    static TModuleList list;
    return list;
}

bool HasResource(HINSTANCE Instance, const std::string& Name, LPCSTR Type) {
    return Instance && ::FindResourceA(Instance, Name.c_str(), Type);
}

std::string SystemMessage(DWORD Error) {
    char text[256] = "";
    ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, Error, 0, text,
                     sizeof text, nullptr);
    std::string s = text;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s.empty() ? Format("error %lu", Error) : s;
}
} // namespace

void RegisterModule(TLibModule* Module) {
    TModuleList& l = Modules();
    std::lock_guard g(l.Lock);
    if (std::find(l.Modules.begin(), l.Modules.end(), Module) == l.Modules.end()) l.Modules.push_back(Module);
}

void UnregisterModule(TLibModule* Module) {
    TModuleList& l = Modules();
    std::lock_guard g(l.Lock);
    std::erase(l.Modules, Module);
}

std::vector<TLibModule> RegisteredModules() {
    TModuleList& l = Modules();
    std::lock_guard g(l.Lock);
    std::vector<TLibModule> out;
    for (auto it = l.Modules.rbegin(); it != l.Modules.rend(); ++it) out.push_back(**it);
    return out;
}

HINSTANCE LoadResourceModule(const std::string& ModuleFileName) {
    // "C:\dir\lumivor.dll" -> "C:\dir\lumivor."; a dot inside a folder name is no extension.
    std::string base = ModuleFileName;
    std::size_t dot = base.find_last_of('.'), slash = base.find_last_of("\\/");
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) base.resize(dot);
    base += '.';
    char language[16] = "";
    if (!win::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SABBREVLANGNAME, language, sizeof language)) return nullptr;
    const std::string abbrev = language;
    if (abbrev.empty()) return nullptr;
    std::vector<std::string> suffixes{abbrev};
    if (abbrev.size() > 2) suffixes.push_back(abbrev.substr(0, 2));
    for (const std::string& suffix : suffixes)
        if (HINSTANCE h = ::LoadLibraryExA((base + suffix).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) return h;
    return nullptr;
}

HINSTANCE FindResourceModule(const std::string& Name, LPCSTR Type) {
    for (const TLibModule& m : RegisteredModules()) {
        if (HasResource(m.ResInstance, Name, Type)) return m.ResInstance;
        if (m.ResInstance != m.Instance && HasResource(m.Instance, Name, Type)) return m.Instance;
    }
    for (HINSTANCE h : {::GetModuleHandleA(nullptr), win::LibraryInstance()})
        if (HasResource(h, Name, Type)) return h;
    return nullptr;
}

HBITMAP LoadBitmapResource(const std::string& Name) {
    HINSTANCE module = FindResourceModule(Name, MAKEINTRESOURCEA(2));  // RT_BITMAP
    HBITMAP bitmap = module ? static_cast<HBITMAP>(::LoadImageA(module, Name.c_str(), IMAGE_BITMAP, 0, 0, 0)) : nullptr;
    if (!bitmap) throw EResNotFound(Format("Resource %s not found", Name));
    return bitmap;
}

HMODULE ModuleOfAddress(const void* Address) {
    HMODULE module = nullptr;
    ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         static_cast<LPCSTR>(Address), &module);
    return module;
}

// ---- units

void PackageLoad(const TPackageInfoTable& Table) {
    std::size_t started = 0;
    try {
        for (; started < Table.UnitCount; ++started)
            if (TUnitProc init = Table.Units[started].Initialization) init();
    } catch (...) {
        while (started-- > 0) {
            try {
                if (TUnitProc fin = Table.Units[started].Finalization) fin();
            } catch (...) {
                // The initialization error is the one to report.
            }
        }
        throw;
    }
}

void PackageUnload(const TPackageInfoTable& Table) {
    std::exception_ptr first;
    for (std::size_t i = Table.UnitCount; i-- > 0;) {
        try {
            if (TUnitProc fin = Table.Units[i].Finalization) fin();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

TLinkedUnits::TLinkedUnits(const TPackageInfoTable& Table) : FTable(Table) { PackageLoad(FTable); }

TLinkedUnits::~TLinkedUnits() {
    try {
        PackageUnload(FTable);
    } catch (...) {
        // The program is ending; nothing is left to report it to.
    }
}

// ---- package information

TPackageInfo GetPackageInfo(HMODULE Module) {
    HRSRC res = ::FindResourceA(Module, "PACKAGEINFO", MAKEINTRESOURCEA(10));  // RT_RCDATA
    HGLOBAL global = res ? ::LoadResource(Module, res) : nullptr;
    const void* data = global ? ::LockResource(global) : nullptr;
    if (!data) throw EPackageError("No package information (resource PACKAGEINFO)");
    return ParsePackageInfo(static_cast<const char*>(data), ::SizeofResource(Module, res));
}

// ---- the loader

namespace {
struct TLoadedPackage {
    HMODULE Module;
    int Loads;
    std::string FileName;
    std::vector<std::string> Units;
};

struct TPackageList {
    std::recursive_mutex Lock;  // a package's initialization may load another package
    std::vector<TLoadedPackage> Packages;
};
TPackageList& Packages() {
    static TPackageList list;
    return list;
}

[[noreturn]] void Refuse(const std::string& FileName, const std::string& Why) {
    throw EPackageError(Format("Cannot load package \"%s\": %s", FileName, Why));
}

// Module's package information, checked against this class library.
TPackageInfo CheckedInfo(const std::string& FileName, HMODULE Module) {
    TPackageInfo info;
    try {
        info = GetPackageInfo(Module);
    } catch (const EPackageError& e) {
        Refuse(FileName, e.Message());
    }
    for (const TRequiredPackage& r : info.Requires) {
        if (SameText(r.Name, ClassLibraryName) && r.Version == ClassLibraryVersion) continue;
        if (SameText(r.Name, ClassLibraryName))
            Refuse(FileName, Format("it requires class library %s version %d; this is version %d", r.Name, r.Version,
                                    ClassLibraryVersion));
        Refuse(FileName, Format("it requires package %s, which this class library does not provide", r.Name));
    }
    return info;
}

// The same check before any of the file's code runs: the file mapped as data only.
void CheckBeforeLoading(const std::string& FileName) {
    win::unique_hmodule data(::LoadLibraryExA(FileName.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!data) Refuse(FileName, SystemMessage(::GetLastError()));
    CheckedInfo(FileName, data.get());
}

// Two packages holding the same unit would give it two sets of classes and globals. SysInit is the
// exception: every module holds its own copy.
void CheckUnitsUnique(const std::string& FileName, const TPackageInfo& Info, const TPackageList& List) {
    for (const TLoadedPackage& p : List.Packages)
        for (const std::string& u : Info.Contains)
            for (const std::string& theirs : p.Units)
                if (SameText(u, theirs) && !SameText(u, "SysInit"))
                    Refuse(FileName, Format("it contains unit %s, which package \"%s\" already holds", u, p.FileName));
}

template <class F> F Export(HMODULE Module, const char* Name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(Module, Name)));
}
} // namespace

HMODULE LoadPackage(const std::string& FileName) {
    CheckBeforeLoading(FileName);
    TPackageList& list = Packages();
    std::lock_guard g(list.Lock);
    win::unique_hmodule module(::LoadLibraryA(FileName.c_str()));
    if (!module) Refuse(FileName, SystemMessage(::GetLastError()));
    // Checked again on what was loaded: a relative name need not find the same file both times.
    TPackageInfo info = CheckedInfo(FileName, module.get());
    for (TLoadedPackage& p : list.Packages)
        if (p.Module == module.get()) {
            ++p.Loads;  // this LoadPackage keeps the reference it took
            return module.release();
        }
    auto initialize = Export<void (*)()>(module.get(), "Initialize");
    if (!initialize || !Export<void (*)()>(module.get(), "Finalize"))
        Refuse(FileName, "it does not export \"Initialize\" and \"Finalize\"");
    CheckUnitsUnique(FileName, info, list);
    try {
        initialize();
    } catch (const std::exception& e) {
        Refuse(FileName, Format("its initialization failed: %s", e.what()));
    } catch (...) {
        Refuse(FileName, "its initialization failed");
    }
    list.Packages.push_back({module.get(), 1, FileName, std::move(info.Contains)});
    return module.release();
}

void UnloadPackage(HMODULE Module) {
    TPackageList& list = Packages();
    std::lock_guard g(list.Lock);
    auto it = std::find_if(list.Packages.begin(), list.Packages.end(),
                           [&](const TLoadedPackage& p) { return p.Module == Module; });
    if (it == list.Packages.end()) throw EPackageError("The module is no loaded package");
    win::unique_hmodule reference(Module);  // the reference its LoadPackage took
    if (--it->Loads > 0) return;
    list.Packages.erase(it);
    std::exception_ptr error;
    try {
        Export<void (*)()>(Module, "Finalize")();
    } catch (...) {
        error = std::current_exception();
    }
    WithdrawDesignRegistrations(Module);
    reference.reset();
    if (error) std::rethrow_exception(error);
}

std::vector<HMODULE> LoadedPackages() {
    TPackageList& list = Packages();
    std::lock_guard g(list.Lock);
    std::vector<HMODULE> out;
    for (const TLoadedPackage& p : list.Packages) out.push_back(p.Module);
    return out;
}

void RegisterPackage(HMODULE Module) {
    for (const std::string& unit : GetPackageInfo(Module).Contains)
        if (auto reg = Export<void (*)()>(Module, ("@" + unit + "@Register").c_str())) reg();
}
