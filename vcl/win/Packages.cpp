#include "vcl/win/Packages.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <map>
#include <mutex>

#include "vcl/Classes.h"
#include "vcl/ImageResource.h"
#include "vcl/ScopeExit.h"
#include "vcl/win/Handles.h"
#include "vcl/win/SystemError.h"
#include "vcl/win/Threads.h"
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
    return Instance && win::FindResourceA(Instance, Name.c_str(), Type);
}

} // namespace

void TrackModule(TLibModule& Module, HINSTANCE Instance, DWORD Reason) noexcept {
    try {
        if (Reason == DLL_PROCESS_ATTACH) {
            Module.Instance = Instance;
            Module.ResInstance = Instance;
            RegisterModule(&Module);
        } else if (Reason == DLL_PROCESS_DETACH) {
            UnregisterModule(&Module);
        }
    } catch (...) {
    }
}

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
    if (!win::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SABBREVLANGNAME, language, int{sizeof language})) return nullptr;
    const std::string abbrev = language;
    if (abbrev.empty()) return nullptr;
    std::vector<std::string> suffixes{abbrev};
    if (abbrev.size() > 2) suffixes.push_back(abbrev.substr(0, 2));
    for (const std::string& suffix : suffixes) {
        // Most packages have none: asking whether the file is there costs less than a failed load.
        const std::string name = base + suffix;
        if (win::GetFileAttributesA(name.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
        if (HINSTANCE h = win::LoadLibraryExA(name.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) return h;
    }
    return nullptr;
}

HINSTANCE FindResourceModule(const std::string& Name, LPCSTR Type) {
    for (const TLibModule& m : RegisteredModules()) {
        if (HasResource(m.ResInstance, Name, Type)) return m.ResInstance;
        if (m.ResInstance != m.Instance && HasResource(m.Instance, Name, Type)) return m.Instance;
    }
    for (HINSTANCE h : {win::GetModuleHandleA(nullptr), win::LibraryInstance()})
        if (HasResource(h, Name, Type)) return h;
    return nullptr;
}

HBITMAP LoadBitmapResource(const std::string& Name) {
    HINSTANCE module = FindResourceModule(Name, MAKEINTRESOURCEA(2));  // RT_BITMAP
    HBITMAP bitmap = module ? static_cast<HBITMAP>(win::LoadImageA(module, Name.c_str(), IMAGE_BITMAP, 0, 0, 0)) : nullptr;
    if (!bitmap) throw EResNotFound(Format("Resource %s not found", Name));
    return bitmap;
}

HMODULE ModuleOfAddress(const void* Address) {
    HMODULE module = nullptr;
    win::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         static_cast<LPCSTR>(Address), &module);
    return module;
}

// ---- the unload hook

namespace {
struct TUnloadSubscribers {
    std::mutex Lock;
    std::vector<TModuleUnloadSubscription::THandler> Handlers;  // subscription order
};
TUnloadSubscribers& UnloadSubscribers() {
    static TUnloadSubscribers subscribers;
    return subscribers;
}

// Every handler runs even when one raises: the first error is returned, for after the unmapping.
std::exception_ptr TellUnloadSubscribers(HMODULE Module) {
    TUnloadSubscribers& s = UnloadSubscribers();
    std::vector<TModuleUnloadSubscription::THandler> handlers;
    {
        std::lock_guard g(s.Lock);
        handlers = s.Handlers;
    }
    std::exception_ptr first;
    for (TModuleUnloadSubscription::THandler h : handlers) {
        try {
            h(Module);
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    return first;
}
} // namespace

TModuleUnloadSubscription::TModuleUnloadSubscription(THandler Handler) : FHandler(Handler) {
    TUnloadSubscribers& s = UnloadSubscribers();
    std::lock_guard g(s.Lock);
    s.Handlers.push_back(FHandler);
}

TModuleUnloadSubscription::~TModuleUnloadSubscription() {
    TUnloadSubscribers& s = UnloadSubscribers();
    std::lock_guard g(s.Lock);
    if (auto it = std::find(s.Handlers.begin(), s.Handlers.end(), FHandler); it != s.Handlers.end()) s.Handlers.erase(it);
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
    HRSRC res = win::FindResourceA(Module, "PACKAGEINFO", MAKEINTRESOURCEA(10));  // RT_RCDATA
    HGLOBAL global = res ? win::LoadResource(Module, res) : nullptr;
    const void* data = global ? win::LockResource(global) : nullptr;
    if (!data) throw EPackageError("No package information (resource PACKAGEINFO)");
    return ParsePackageInfo(static_cast<const char*>(data), win::SizeofResource(Module, res));
}

// ---- the loader

namespace {
struct TLoadedPackage {
    HMODULE Module;
    int Loads;
    std::string FileName;
    std::string Path;               // the file it was loaded from, with its folder
    TPackageInfo Info;              // read once, when it was loaded
    std::vector<HMODULE> Required;  // the loads it holds on the packages it requires, in load order
};

struct TPackageList {
    std::recursive_mutex Lock;  // a package's initialization, or its requirement, may load another package
    std::vector<TLoadedPackage> Packages;
    std::vector<std::string> Loading;  // names of the packages being loaded, to tell a circle of requirements
};
TPackageList& Packages() {
    static TPackageList list;
    return list;
}

TLoadedPackage* FindLoaded(TPackageList& List, HMODULE Module) {
    for (TLoadedPackage& p : List.Packages)
        if (p.Module == Module) return &p;
    return nullptr;
}

// "C:\dir\lumivor.dll" -> "lumivor": the name other packages require it by.
std::string PackageName(const std::string& FileName) {
    std::string name = FileName.substr(FileName.find_last_of("\\/:") + 1);  // npos + 1 is 0
    std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string FolderOf(const std::string& FileName) {
    std::size_t slash = FileName.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : FileName.substr(0, slash + 1);
}

[[noreturn]] void Refuse(const std::string& FileName, const std::string& Why) {
    throw EPackageError(Format("Cannot load package \"%s\": %s", FileName, Why));
}

// The class library the information requires must be this one. Packages it requires besides the
// class library are checked when they are loaded.
void CheckRequirements(const std::string& FileName, const TPackageInfo& Info) {
    for (const TRequiredPackage& r : Info.Requires)
        if (SameText(r.Name, ClassLibraryName) && r.Version != ClassLibraryVersion)
            Refuse(FileName, Format("it requires class library %s version %d; this is version %d", r.Name, r.Version,
                                    ClassLibraryVersion));
}

// Two packages holding the same unit would give it two sets of classes and globals. SysInit is the
// exception: every module holds its own copy.
void CheckUnitsUnique(const std::string& FileName, const TPackageInfo& Info, const TPackageList& List) {
    for (const TLoadedPackage& p : List.Packages)
        for (const std::string& u : Info.Contains)
            for (const std::string& theirs : p.Info.Contains)
                if (SameText(u, theirs) && !SameText(u, "SysInit"))
                    Refuse(FileName, Format("it contains unit %s, which package \"%s\" already holds", u, p.FileName));
}

// ---- the package information read from the file itself

// Reads byte ranges of a file; every range is checked against the file's size. Under Wine each read
// costs about the same up to ~100 KiB, and one read spanning the export and resource sections
// measured no cheaper than one of each: the headers are read once, each section once.
class TFileBytes {
public:
    explicit TFileBytes(HANDLE File) : FFile(File) {
        LARGE_INTEGER size{};
        if (win::GetFileSizeEx(FFile, &size)) FSize = static_cast<std::uint64_t>(size.QuadPart);
        // The headers of a library lie in its first page: one read serves them all.
        if (!ReadFrom(0, static_cast<std::size_t>(std::min<std::uint64_t>(FSize, 4096)), FHead)) FHead.clear();
    }
    // False when the range lies outside the file or cannot be read.
    bool Read(std::uint64_t Offset, std::size_t Size, std::vector<char>& Out) const {
        if (Offset > FSize || Size > FSize - Offset) return false;
        if (Offset + Size <= FHead.size()) {
            Out.assign(FHead.begin() + static_cast<std::ptrdiff_t>(Offset), FHead.begin() + static_cast<std::ptrdiff_t>(Offset + Size));
            return true;
        }
        return ReadFrom(Offset, Size, Out);
    }

private:
    // A read at an offset of its own: one call to the system, no seek before it.
    bool ReadFrom(std::uint64_t Offset, std::size_t Size, std::vector<char>& Out) const {
        Out.resize(Size);
        if (Size == 0) return true;
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(Offset);
        at.OffsetHigh = static_cast<DWORD>(Offset >> 32);
        DWORD got = 0;
        return win::ReadFile(FFile, Out.data(), static_cast<DWORD>(Size), &got, &at) && got == Size;
    }

    HANDLE FFile;
    std::uint64_t FSize = 0;
    std::vector<char> FHead;
};

// The bytes of the RCDATA resource "PACKAGEINFO", read from the file: nothing is mapped and nothing
// of the file runs. Raises EPackageError for a file that is no library image or has no such resource.
std::string ReadPackageInfo(const std::string& FileName, const TFileBytes& File) {
    std::string data;
    const auto read = [&](std::uint64_t Offset, std::size_t Size, std::vector<char>& Out) {
        return File.Read(Offset, Size, Out);
    };
    switch (ReadImageResource(read, 10, u"PACKAGEINFO", data)) {  // RT_RCDATA
    case TImageResource::Found: return data;
    case TImageResource::NoImage: Refuse(FileName, SystemErrorText(ERROR_BAD_EXE_FORMAT, FileName));
    case TImageResource::NotFound: Refuse(FileName, "No package information (resource PACKAGEINFO)");
    case TImageResource::OutOfRange: break;
    }
    Refuse(FileName, "Invalid package information: its resource lies outside the file");
}

// A package exports both entry points. Their names are read from the file's export table, so a
// file without them is refused before its code runs.
void CheckEntryPoints(const std::string& FileName, const TFileBytes& File) {
    static const std::vector<std::string> entryPoints{"Initialize", "Finalize"};
    std::vector<bool> found;
    const auto read = [&](std::uint64_t Offset, std::size_t Size, std::vector<char>& Out) {
        return File.Read(Offset, Size, Out);
    };
    if (FindImageExports(read, entryPoints, found) == TImageResource::OutOfRange)
        Refuse(FileName, "Invalid export table: it lies outside the file's sections");
    if (!found[0] || !found[1]) Refuse(FileName, "it does not export \"Initialize\" and \"Finalize\"");
}

// The architecture an image's machine number stands for, in the words a user knows.
std::string ArchitectureName(std::uint16_t Machine) {
    switch (Machine) {
    case IMAGE_FILE_MACHINE_I386: return "32-bit (x86)";
    case IMAGE_FILE_MACHINE_AMD64: return "64-bit (x64)";
    case IMAGE_FILE_MACHINE_ARM64: return "ARM64";
    default: return Format("machine %04X", static_cast<unsigned>(Machine));
    }
}

// A package built for another architecture than this program's is refused by name; the loader's
// own answer would only say that the file is no valid application. A file that is no image at all
// is left to the resource reader, which reports it as such.
void CheckArchitecture(const std::string& FileName, const TFileBytes& File) {
#ifdef _WIN64
    constexpr std::uint16_t own = IMAGE_FILE_MACHINE_AMD64;
#else
    constexpr std::uint16_t own = IMAGE_FILE_MACHINE_I386;
#endif
    std::uint16_t machine = 0;
    const auto read = [&](std::uint64_t Offset, std::size_t Size, std::vector<char>& Out) {
        return File.Read(Offset, Size, Out);
    };
    if (!ReadImageMachine(read, machine) || machine == own) return;
    Refuse(FileName, Format("it is a %s package; this program is %s", ArchitectureName(machine), ArchitectureName(own)));
}

// The same checks before any of the file's code runs, on the information read from the file. The
// file stays open, shared for reading only, until it is loaded: what is loaded is what was checked.
struct TCheckedFile {
    std::string Path;  // the file found, with its folder
    win::unique_kernel_handle Handle;
    TPackageInfo Info;
};

// The file LoadPackage(FileName) loads: a name with a folder from that folder, a bare name found
// along the search path.
std::string ResolvePath(const std::string& FileName) {
    char path[MAX_PATH] = "";
    const bool bare = FileName.find_first_of("\\/:") == std::string::npos;
    DWORD n = bare ? win::SearchPathA(nullptr, FileName.c_str(), ".dll", sizeof path, path, nullptr)
                   : win::GetFullPathNameA(FileName.c_str(), sizeof path, path, nullptr);
    if (n == 0 || n >= sizeof path) Refuse(FileName, SystemErrorText(n ? ERROR_FILENAME_EXCED_RANGE : win::GetLastError(), FileName));
    return path;
}

TCheckedFile CheckBeforeLoading(const std::string& FileName, const std::string& Path, const TPackageList& List) {
    TCheckedFile file;
    const char* path = Path.c_str();
    file.Path = Path;
    HANDLE h = win::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) Refuse(FileName, SystemErrorText(win::GetLastError(), FileName));
    file.Handle.reset(h);
    const TFileBytes bytes(h);
    CheckArchitecture(FileName, bytes);
    const std::string text = ReadPackageInfo(FileName, bytes);
    try {
        file.Info = ParsePackageInfo(text.data(), text.size());
    } catch (const EPackageError& e) {
        Refuse(FileName, e.Message());
    }
    CheckRequirements(FileName, file.Info);
    CheckUnitsUnique(FileName, file.Info, List);
    CheckEntryPoints(FileName, bytes);
    return file;
}

// The major part of Module's file version (its version record), which packages that require it
// name; 0 when it has none.
int PackageVersion(HMODULE Module) {
    HRSRC res = win::FindResourceA(Module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(16));  // RT_VERSION
    HGLOBAL global = res ? win::LoadResource(Module, res) : nullptr;
    const auto* data = static_cast<const char*>(global ? win::LockResource(global) : nullptr);
    // VS_VERSIONINFO: three WORDs, the key L"VS_VERSION_INFO" with its NUL, padding to a DWORD, then
    // the fixed part.
    constexpr std::size_t KeyAt = 6, FixedAt = 40;
    static const char16_t Key[] = u"VS_VERSION_INFO";
    VS_FIXEDFILEINFO fixed{};
    if (!data || win::SizeofResource(Module, res) < FixedAt + sizeof fixed || std::memcmp(data + KeyAt, Key, sizeof Key))
        return 0;
    std::memcpy(&fixed, data + FixedAt, sizeof fixed);
    return fixed.dwSignature == 0xFEEF04BD ? HIWORD(fixed.dwFileVersionMS) : 0;
}

void Unload(TPackageList& List, HMODULE Module);

// Gives back loads taken on required packages unless the load that needed them succeeds.
class TRequiredLoads {
public:
    TRequiredLoads() = default;
    TRequiredLoads(const TRequiredLoads&) = delete;
    TRequiredLoads& operator=(const TRequiredLoads&) = delete;
    ~TRequiredLoads() {
        for (auto it = FModules.rbegin(); it != FModules.rend(); ++it) {
            try {
                Unload(Packages(), *it);
            } catch (...) {
                // The error that undid this load is the one to report.
            }
        }
    }
    void Add(HMODULE Module) { FModules.push_back(Module); }
    std::vector<HMODULE> Release() { return std::exchange(FModules, {}); }

private:
    std::vector<HMODULE> FModules;
};

// Loads the packages Info requires besides the class library, each from beside FileName unless a
// package of that name is loaded already, and checks their versions.
void LoadRequired(const std::string& FileName, const TPackageInfo& Info, TPackageList& List, TRequiredLoads& Loads) {
    for (const TRequiredPackage& r : Info.Requires) {
        if (SameText(r.Name, ClassLibraryName)) continue;
        for (const std::string& loading : List.Loading)
            if (SameText(loading, r.Name)) Refuse(FileName, Format("it requires package %s, which requires it in turn", r.Name));
        std::string path = FolderOf(FileName) + r.Name + ".dll";
        for (const TLoadedPackage& p : List.Packages)
            if (SameText(PackageName(p.Path), r.Name)) path = p.Path;
        HMODULE module = nullptr;
        try {
            module = LoadPackage(path);
        } catch (const EPackageError& e) {
            Refuse(FileName, Format("it requires package %s, which cannot be loaded: %s", r.Name, e.Message()));
        }
        Loads.Add(module);
        if (int version = PackageVersion(module); version != r.Version)
            Refuse(FileName, Format("it requires package %s version %d; \"%s\" is version %d", r.Name, r.Version, path, version));
    }
}

template <class F> F Export(HMODULE Module, const char* Name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(win::GetProcAddress(Module, Name)));
}

// A loaded package loaded again only counts: nothing of it needs checking and nothing runs.
HMODULE CountLoad(TPackageList& List, const std::string& Path) {
    for (TLoadedPackage& p : List.Packages) {
        if (!SameText(p.Path, Path)) continue;
        win::unique_hmodule reference(win::LoadLibraryA(Path.c_str()));
        if (reference.get() != p.Module) return nullptr;
        ++p.Loads;  // this LoadPackage keeps the reference it took
        return reference.release();
    }
    return nullptr;
}

void RunInitialize(const std::string& FileName, HMODULE Module) {
    // Named in the export table (checked before loading), but a forwarded export can still fail.
    auto initialize = Export<void (*)()>(Module, "Initialize");
    if (!initialize || !Export<void (*)()>(Module, "Finalize"))
        Refuse(FileName, "it does not export \"Initialize\" and \"Finalize\"");
    try {
        initialize();
    } catch (const std::exception& e) {
        Refuse(FileName, Format("its initialization failed: %s", e.what()));
    } catch (...) {
        Refuse(FileName, "its initialization failed");
    }
}

// How many counted components of classes that live in Module (themselves or an ancestor) are
// alive, and the names of those classes.
std::size_t LiveObjects(HMODULE Module, std::string& Classes) {
    std::size_t count = 0;
    for (const auto& [cls, n] : LiveInstancesByClass()) {
        bool ours = false;
        for (const TClassInfo* c = cls; c && !ours; c = c->Parent) ours = ModuleOfAddress(c) == Module;
        if (!ours) continue;
        count += n;
        Classes += (Classes.empty() ? "" : ", ") + cls->Name;
    }
    return count;
}
} // namespace

HMODULE LoadPackage(const std::string& FileName) {
    TPackageList& list = Packages();
    std::lock_guard g(list.Lock);
    const std::string path = ResolvePath(FileName);
    if (HMODULE counted = CountLoad(list, path)) return counted;
    // While a package loads, its name is on the list of those being loaded.
    list.Loading.push_back(PackageName(FileName));
    TScopeExit loaded([&list] { list.Loading.pop_back(); });
    TCheckedFile file = CheckBeforeLoading(FileName, path, list);
    TRequiredLoads required;
    LoadRequired(FileName, file.Info, list, required);
    win::unique_hmodule module(win::LoadLibraryA(path.c_str()));
    if (!module) Refuse(FileName, SystemErrorText(win::GetLastError(), FileName));
    file.Handle.reset();
    if (TLoadedPackage* p = FindLoaded(list, module.get())) {
        ++p->Loads;  // the same file under another name (a link) that is loaded already
        return module.release();
    }
    RunInitialize(FileName, module.get());
    list.Packages.push_back({module.get(), 1, FileName, path, std::move(file.Info), required.Release()});
    return module.release();
}

namespace {
// How many of Module's loads are held by the packages that require it.
int RequiredLoads(const TPackageList& List, HMODULE Module) {
    int n = 0;
    for (const TLoadedPackage& p : List.Packages) n += static_cast<int>(std::count(p.Required.begin(), p.Required.end(), Module));
    return n;
}

// The packages one more release of Package unloads, in the order ReleaseLoad unloads them: itself
// when that release is its last, then the packages it requires whose last loads go with it.
// Releases counts the releases already foreseen per package.
void CollectUnloads(TPackageList& List, TLoadedPackage& Package, std::map<HMODULE, int>& Releases,
                    std::vector<const TLoadedPackage*>& Out) {
    if (++Releases[Package.Module] < Package.Loads) return;
    Out.push_back(&Package);
    for (auto it = Package.Required.rbegin(); it != Package.Required.rend(); ++it)
        if (TLoadedPackage* r = FindLoaded(List, *it)) CollectUnloads(List, *r, Releases, Out);
}

std::string AliveText(std::size_t Alive, const std::string& Classes) {
    return Format("%s still alive (%s)",
                  Alive == 1 ? std::string("1 object of its classes is") : Format("%zu objects of its classes are", Alive),
                  Classes);
}

// Freeing a live object of a package's classes after the package is gone would run code that is
// gone. Every package the release would unload is checked before any is touched, so a refusal
// leaves all of them as they were.
void CheckNothingAlive(TPackageList& List, TLoadedPackage& Package) {
    std::map<HMODULE, int> releases;
    std::vector<const TLoadedPackage*> unloads;
    CollectUnloads(List, Package, releases, unloads);
    for (const TLoadedPackage* p : unloads) {
        std::string classes;
        const std::size_t alive = LiveObjects(p->Module, classes);
        if (!alive) continue;
        if (p == &Package)
            throw EPackageError(Format("Cannot unload package \"%s\": %s", Package.FileName, AliveText(alive, classes)));
        throw EPackageError(Format("Cannot unload package \"%s\": it would unload package \"%s\", which it requires, "
                                   "and %s",
                                   Package.FileName, p->FileName, AliveText(alive, classes)));
    }
}

// Gives back one load of the package; the last one unloads it and then gives back what it holds on
// the packages it requires. The caller has checked that nothing of them lives (CheckNothingAlive).
void ReleaseLoad(TPackageList& List, TLoadedPackage& Package) {
    const HMODULE module = Package.Module;
    if (Package.Loads > 1) {
        --Package.Loads;
        win::FreeLibrary(module);  // the reference its LoadPackage took
        return;
    }
    const std::vector<HMODULE> required = Package.Required;
    std::erase_if(List.Packages, [&](const TLoadedPackage& e) { return e.Module == module; });
    std::exception_ptr error;
    try {
        Export<void (*)()>(module, "Finalize")();
    } catch (...) {
        error = std::current_exception();
    }
    if (std::exception_ptr withdrawing = TellUnloadSubscribers(module); withdrawing && !error) error = withdrawing;
    win::FreeLibrary(module);
    // Threads of its classes hold it mapped until they end; its finalization has ended them or told
    // them to end.
    TThread::WaitForModuleThreads(module);
    for (auto it = required.rbegin(); it != required.rend(); ++it) {
        try {
            if (TLoadedPackage* r = FindLoaded(List, *it)) ReleaseLoad(List, *r);
        } catch (...) {
            if (!error) error = std::current_exception();
        }
    }
    if (error) std::rethrow_exception(error);
}

// UnloadPackage without the thread rule: also what undoes a load that failed halfway, which has
// run nothing of the package a thread could have been started by.
void Unload(TPackageList& List, HMODULE Module) {
    TLoadedPackage* p = FindLoaded(List, Module);
    if (!p) throw EPackageError("The module is no loaded package");
    // Loads that packages requiring it hold are theirs to give back.
    if (p->Loads <= RequiredLoads(List, Module))
        throw EPackageError(Format("Cannot unload package \"%s\": a loaded package requires it", p->FileName));
    CheckNothingAlive(List, *p);
    ReleaseLoad(List, *p);
}
} // namespace

void UnloadPackage(HMODULE Module) {
    TPackageList& list = Packages();
    std::lock_guard g(list.Lock);
    // Its units' finalization ends the windows and threads they made, and windows can only be
    // freed on their own thread: an unload elsewhere would leave them running the package's code.
    if (!OnGuiThread()) {
        const TLoadedPackage* p = FindLoaded(list, Module);
        throw EPackageError(Format("Cannot unload package \"%s\" outside the GUI thread: unload it there "
                                   "(TThread::Synchronize)",
                                   p ? p->FileName : std::string("(no loaded package)")));
    }
    Unload(list, Module);
}

std::vector<HMODULE> LoadedPackages() {
    TPackageList& list = Packages();
    std::lock_guard g(list.Lock);
    std::vector<HMODULE> out;
    for (const TLoadedPackage& p : list.Packages) out.push_back(p.Module);
    return out;
}

void RegisterPackage(HMODULE Module) {
    std::vector<std::string> units;
    {
        TPackageList& list = Packages();
        std::lock_guard g(list.Lock);
        const TLoadedPackage* p = FindLoaded(list, Module);
        units = p ? p->Info.Contains : GetPackageInfo(Module).Contains;
    }
    for (const std::string& unit : units)
        if (auto reg = Export<void (*)()>(Module, ("@" + unit + "@Register").c_str())) reg();
}
