// The package DLL as the class library's loader and a designer meet it: its entry points and
// resources, Register, a language resource module, refused files, and many loads in one process.
#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <set>
#include <thread>
#include <cstdint>

#include "iconlist/ZolvaIconList.h"
#include "tests/support/IconBytes.h"
#include "vcl/win/Application.h"
#include "vcl/win/DesignIntf.h"
#include "tests/package/PackageFixtures.h"
#include "vcl/win/Packages.h"
#include "vcl/win/ResourceStream.h"
#include "vcl/win/WinApi.h"
#include "vcl/win/WindowClass.h"

namespace {

using namespace package_fixtures;

// The language the class library sees as the user's, so the test chooses the resource module.
class TUserLanguage {
public:
    explicit TUserLanguage(std::string Abbrev)
        : FCall(win::Calls().GetLocaleInfoA, [Abbrev](LCID, LCTYPE, LPSTR Out, int Size) {
              if (Size <= static_cast<int>(Abbrev.size())) return 0;
              std::strcpy(Out, Abbrev.c_str());
              return static_cast<int>(Abbrev.size() + 1);
          }) {}

private:
    win::TScopedCall<int(LCID, LCTYPE, LPSTR, int)> FCall;
};

std::set<std::string> ClassNames() {
    std::set<std::string> names;
    for (const TClassInfo* c : RegisteredClasses()) names.insert(c->Name);
    return names;
}

bool IsRegisteredModule(HMODULE Module) {
    for (const TLibModule& m : RegisteredModules())
        if (m.Instance == Module) return true;
    return false;
}

// Waits for something that a thread's end brings about.
template <class F> bool Eventually(F Condition) {
    for (int i = 0; i < 500 && !Condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Condition();
}

// The package loaded for one test and unloaded at its end, also when the test fails.
class TLoadedPackage {
public:
    TLoadedPackage() : FModule(LoadPackage(PackagePath())) {}
    TLoadedPackage(const TLoadedPackage&) = delete;
    TLoadedPackage& operator=(const TLoadedPackage&) = delete;
    ~TLoadedPackage() {
        if (FModule) UnloadPackage(FModule);
    }
    HMODULE get() const { return FModule; }
    void Unload() { UnloadPackage(std::exchange(FModule, nullptr)); }

private:
    HMODULE FModule;
};

std::vector<std::string> Names(const TPackageInfoTable& Table) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < Table.UnitCount; ++i) out.push_back(Table.Units[i].Name);
    return out;
}

const std::vector<std::string> OwnUnitsInInitOrder = {"ZolvaIconList", "ZolvaUtils", "Lumivor", "BalonHnt",
                                                      "ZolvaIconListEdit", "Defs", "ZolvaAbout", "LumivorReg"};

TEST(Package, EntryPointsUnitTableAndInformation) {
    ASSERT_FALSE(IsMapped(PackagePath()));
    const std::set<std::string> classesBefore = ClassNames();
    const int threadsBefore = ThreadCount();
    TQuietShell shell;
    TLoadedPackage package;
    HMODULE h = package.get();

    EXPECT_TRUE(IsRegisteredModule(h)) << "the entry point registers the module";
    for (const char* name : {"Initialize", "Finalize", "@GetPackageInfoTable", "@LumivorReg@Register"})
        EXPECT_NE(::GetProcAddress(h, name), nullptr) << name;

    auto getTable = reinterpret_cast<const TPackageInfoTable* (*)()>(
        reinterpret_cast<void*>(::GetProcAddress(h, "@GetPackageInfoTable")));
    ASSERT_NE(getTable, nullptr);
    const TPackageInfoTable& table = *getTable();
    std::vector<std::string> own;
    for (const std::string& n : Names(table))
        if (std::count(OwnUnitsInInitOrder.begin(), OwnUnitsInInitOrder.end(), n)) own.push_back(n);
    EXPECT_EQ(own, OwnUnitsInInitOrder);

    TPackageInfo info = GetPackageInfo(h);
    EXPECT_FALSE(info.DesignOnly);
    EXPECT_FALSE(info.RunOnly);
    ASSERT_EQ(info.Requires.size(), 1u);
    EXPECT_EQ(info.Requires[0].Name, "vcl");
    EXPECT_EQ(info.Requires[0].Version, ClassLibraryVersion);
    EXPECT_EQ(info.Contains, (std::vector<std::string>{"LumivorPkg", "Defs", "SysInit", "ZolvaAbout", "ZolvaUtils",
                                                       "ZolvaIconListEdit", "ZolvaIconList", "LumivorReg", "Lumivor",
                                                       "BalonHnt"}));

    // Starting the units did no work: only the component class came into the registry.
    std::set<std::string> added;
    for (const std::string& n : ClassNames())
        if (!classesBefore.count(n)) added.insert(n);
    EXPECT_EQ(added, std::set<std::string>{"TLumivor"});
    EXPECT_EQ(shell.Calls, 0);
    EXPECT_EQ(ThreadCount(), threadsBefore);

    package.Unload();
    EXPECT_FALSE(IsMapped(PackagePath()));
    EXPECT_FALSE(IsRegisteredModule(h));
    EXPECT_EQ(ClassNames(), classesBefore);
}

TEST(Package, DescriptionPaletteBitmapAndVersion) {
    TLoadedPackage package;
    HMODULE h = package.get();
    TResourceStream description(h, "DESCRIPTION", MAKEINTRESOURCEA(10));
    std::u16string text(static_cast<std::size_t>(description.Size() / 2), u'\0');
    description.ReadBuffer(text.data(), description.Size());
    EXPECT_EQ(text, std::u16string(u"Zolva Lumivor", 14)) << "UTF-16 with its terminating NUL";

    // The design-time dialogs' form images, binary forms.
    for (const char* form : {"TZOLVAICONLISTDIALOG", "TZOLVAABOUTDIALOG"}) {
        TResourceStream image(h, form, MAKEINTRESOURCEA(10));  // RT_RCDATA
        char signature[4] = {};
        image.ReadBuffer(signature, sizeof signature);
        EXPECT_EQ(std::string(signature, 4), "TPF0") << form;
    }

    TResourceStream bitmap(h, "TLUMIVOR", MAKEINTRESOURCEA(2));  // RT_BITMAP: the DIB without file header
    BITMAPINFOHEADER header{};
    bitmap.ReadBuffer(&header, sizeof header);
    EXPECT_EQ(header.biWidth, 24);
    EXPECT_EQ(header.biHeight, 24);
    EXPECT_EQ(header.biBitCount, 4);
    EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
    RGBQUAD palette[16];
    bitmap.ReadBuffer(palette, sizeof palette);
    std::uint8_t bottomRow[12];
    bitmap.ReadBuffer(bottomRow, sizeof bottomRow);
    const int background = bottomRow[0] >> 4;  // the bottom-left pixel
    EXPECT_EQ(background, 7);
    EXPECT_EQ(palette[background].rgbRed, 0xC0) << "light grey";
    EXPECT_EQ(palette[background].rgbGreen, 0xC0);
    EXPECT_EQ(palette[background].rgbBlue, 0xC0);
    win::unique_hgdiobj loaded(LoadBitmapResource("TLUMIVOR"));
    BITMAP bm{};
    ASSERT_TRUE(::GetObjectA(loaded.get(), sizeof bm, &bm));
    EXPECT_EQ(bm.bmWidth, 24);

    DWORD size = ::GetFileVersionInfoSizeA(PackagePath().c_str(), nullptr);
    std::vector<char> data(size);
    ASSERT_TRUE(::GetFileVersionInfoA(PackagePath().c_str(), 0, size, data.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
}

TEST(Package, RegisterPutsTheComponentOnThePaletteUntilUnload) {
    ASSERT_TRUE(PalettePages().empty());
    const std::size_t editorsBefore = PropertyEditorRegistrations().size();
    TLoadedPackage package;
    RegisterPackage(package.get());
    // Loaded and registered once more, as a designer that installs it again: nothing changes.
    ASSERT_EQ(LoadPackage(PackagePath()), package.get());
    RegisterPackage(package.get());
    RegisterPackage(package.get());
    UnloadPackage(package.get());

    const TClassInfo* lumivor = FindClass("TLumivor");
    ASSERT_NE(lumivor, nullptr);
    EXPECT_EQ(ModuleOfAddress(lumivor), package.get()) << "the package's own class";
    std::vector<TPalettePage> pages = PalettePages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].Name, "Zolva");
    EXPECT_EQ(pages[0].Classes, std::vector<const TClassInfo*>{lumivor});
    // Then the icon list editor for every list property, and the about box for TLumivor's About.
    std::vector<TPropertyEditorRegistration> editors = PropertyEditorRegistrations();
    ASSERT_EQ(editors.size(), editorsBefore + 2);
    const TPropertyEditorRegistration& icons = editors[editorsBefore];
    EXPECT_EQ(icons.PropertyType->Name, "TZolvaIconList");
    EXPECT_EQ(icons.ComponentClass, nullptr);
    EXPECT_EQ(icons.PropertyName, "");
    EXPECT_EQ(icons.EditorClass->Name, "TZolvaIconListProperty");
    const TPropertyEditorRegistration& about = editors[editorsBefore + 1];
    EXPECT_EQ(about.PropertyType->Name, "TZolvaAbout");
    EXPECT_EQ(about.ComponentClass, lumivor);
    EXPECT_EQ(about.PropertyName, "About");
    EXPECT_EQ(about.EditorClass->Name, "TZolvaAboutProperty");
    for (const auto& r : {icons, about}) EXPECT_EQ(r.Module, package.get());

    package.Unload();
    EXPECT_TRUE(PalettePages().empty());
    EXPECT_EQ(PropertyEditorRegistrations().size(), editorsBefore);
    EXPECT_EQ(FindClass("TLumivor"), nullptr);
}

// The component read from the form that the resource module holds, with its class from the package.
std::string HintOfFormTray() {
    TComponent root(nullptr);
    ReadComponentRes("TPKGFORM", &root);
    TComponent* tray = root.FindComponent("Tray1");
    if (!tray) return "(no Tray1)";
    return tray->ClassType().FindProp("Hint")->GetStr(*tray);
}

TEST(Package, ResourcesComeFromTheResourceModuleFirstThenThePackage) {
    std::vector<HMODULE> freed;
    win::TScopedCall freeLibrary(win::Calls().FreeLibrary, [&](HMODULE h) {
        freed.push_back(h);
        return win::RealCalls().FreeLibrary(h);
    });
    for (const char* language : {"DEU", "DEC"}) {  // "DEC" finds lumivor.DE by its first two letters
        SCOPED_TRACE(language);
        freed.clear();
        TUserLanguage user(language);
        HINSTANCE resources;
        {
            TLoadedPackage package;
            resources = FindResourceModule("TLUMIVOR", MAKEINTRESOURCEA(2));
            EXPECT_NE(resources, nullptr);
            EXPECT_NE(resources, package.get()) << "the bitmap of the resource module";
            EXPECT_EQ(FindResourceModule("DESCRIPTION", MAKEINTRESOURCEA(10)), package.get())
                << "what the resource module lacks comes from the package";
            EXPECT_EQ(HintOfFormTray(), "from the resource module");
        }
        EXPECT_EQ(std::count(freed.begin(), freed.end(), resources), 1) << "released with the package";
        EXPECT_EQ(FindResourceModule("TPKGFORM", MAKEINTRESOURCEA(10)), nullptr);
        TComponent root(nullptr);
        EXPECT_THROW(ReadComponentRes("TPKGFORM", &root), EResNotFound);
    }
    {
        TUserLanguage user("ENU");  // no lumivor.ENU or lumivor.EN beside the package
        TLoadedPackage package;
        EXPECT_EQ(FindResourceModule("TLUMIVOR", MAKEINTRESOURCEA(2)), package.get());
        EXPECT_EQ(FindResourceModule("TPKGFORM", MAKEINTRESOURCEA(10)), nullptr);
    }
    {
        // A file name that did not fit the buffer is no name to look beside.
        TUserLanguage user("DEU");
        win::TScopedCall cutOff(win::Calls().GetModuleFileNameA, [](HMODULE, LPSTR Out, DWORD Size) {
            std::string path = PackagePath();
            std::strncpy(Out, path.c_str(), Size);
            Out[Size - 1] = '\0';
            return Size;  // what Windows returns when it had to cut the name off
        });
        TLoadedPackage package;
        EXPECT_EQ(FindResourceModule("TLUMIVOR", MAKEINTRESOURCEA(2)), package.get());
    }
}

// A copy of a package whose file header names the other architecture (x64 for the 32-bit build,
// x86 for the 64-bit one): the loader reads the machine before anything else of the file.
#ifdef _WIN64
constexpr WORD OtherMachine = IMAGE_FILE_MACHINE_I386;
constexpr const char* OtherArchitectureMessage = "it is a 32-bit (x86) package; this program is 64-bit (x64)";
#else
constexpr WORD OtherMachine = IMAGE_FILE_MACHINE_AMD64;
constexpr const char* OtherArchitectureMessage = "it is a 64-bit (x64) package; this program is 32-bit (x86)";
#endif
std::string WithOtherMachine(const std::string& From, const std::string& To) {
    std::ifstream in(From, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DWORD nt = 0;
    std::memcpy(&nt, bytes.data() + 0x3C, sizeof nt);
    std::memcpy(bytes.data() + nt + 4, &OtherMachine, sizeof OtherMachine);
    std::ofstream(To, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return To;
}

// A file that is no package, the words its refusal must hold, and what of its code ran (its entry
// point, its units). A file refused for what its information or its export table says must run
// nothing: both are read from the file's bytes.
struct TRefusedFile {
    std::string Path;
    std::string Message;
    std::string Ran;
};

std::vector<TRefusedFile> FilesThatAreNoPackage() {
    const std::string text = BinDir() + "\\packages\\text.dll";
    std::ofstream(text) << "not a library\n";
    const std::string otherArchitecture = WithOtherMachine(FixturePath("fake"), BinDir() + "\\packages\\otherarch.dll");
    return {
        {BinDir() + "\\packages\\missing.dll", "Cannot load package", ""},
        {text, "Cannot load package", ""},
        {FixturePath("notapackage"), "No package information", ""},
        {otherArchitecture, OtherArchitectureMessage, ""},
        {FixturePath("noinfo"), "No package information", ""},
        {FixturePath("noexports"), "does not export \"Initialize\"", ""},
        {FixturePath("nofinalize"), "does not export \"Initialize\" and \"Finalize\"", ""},
        {FixturePath("brokeninfo"), "Invalid package information: line \"requires vcl\"", ""},
        {FixturePath("notmarked"), "not marked as a package", ""},
        {FixturePath("otherversion"), "requires class library vcl version 2; this is version 1", ""},
        {FixturePath("oldversion"), "requires class library vcl version 0; this is version 1", ""},
        {FixturePath("otherlibrary"), "requires package rtl, which cannot be loaded", ""},
        {FixturePath("circular"), "requires package circular, which requires it in turn", ""},
        // Looked for beside it: there is none in packages\.
        {FixturePath("newerlumivor"), "requires package lumivor, which cannot be loaded", ""},
        // Rolled back last to first: the unit that started last is finalized first.
        {FixturePath("failing"), "initialization failed: unit Broken cannot start",
         "attach;init FakeUnit;init Second;fin Second;fin FakeUnit;detach;"},
    };
}

// The load fails with a message naming the file, and leaves no module, package or class behind.
void ExpectRefusedLeavingNothing(const TRefusedFile& c, const std::set<std::string>& classesBefore) {
    SCOPED_TRACE(c.Path);
    try {
        LoadPackage(c.Path);
        ADD_FAILURE() << "loaded";
    } catch (const EPackageError& e) {
        EXPECT_NE(e.Message().find(c.Message), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find(c.Path), std::string::npos) << "names the file: " << e.Message();
        EXPECT_EQ(e.Message().find("%1"), std::string::npos) << "the system's text with its insert filled: " << e.Message();
    }
    EXPECT_EQ(TakeFixtureLog(), c.Ran);
    EXPECT_FALSE(IsMapped(c.Path));
    EXPECT_FALSE(IsMapped(PackagePath())) << "a required package loaded for it is unloaded again";
    EXPECT_TRUE(LoadedPackages().empty());
    EXPECT_EQ(ClassNames(), classesBefore) << "the failing unit's neighbour took its class back";
}

TEST(Package, FilesThatAreNoPackageAreRefusedAndLeaveNothingLoaded) {
    const std::vector<TRefusedFile> cases = FilesThatAreNoPackage();
    const std::set<std::string> classesBefore = ClassNames();
    TakeFixtureLog();
    for (const TRefusedFile& c : cases) ExpectRefusedLeavingNothing(c, classesBefore);

    // The same fixture with sound information loads, registers its class and gives it back; its
    // units finalize in the reverse of their start.
    HMODULE fake = LoadPackage(FixturePath("fake"));
    EXPECT_NE(FindClass("TFakeComponent"), nullptr);
    EXPECT_EQ(TakeFixtureLog(), "attach;init FakeUnit;init Second;");
    UnloadPackage(fake);
    EXPECT_EQ(TakeFixtureLog(), "fin Second;fin FakeUnit;detach;");
    EXPECT_EQ(FindClass("TFakeComponent"), nullptr);
    EXPECT_FALSE(IsMapped(FixturePath("fake")));
    EXPECT_THROW(UnloadPackage(fake), EPackageError);

    // A package that registers its class for good and never withdraws it still loses it on unload:
    // the registry must not keep a class whose code is gone.
    HMODULE keeps = LoadPackage(FixturePath("keepsclass"));
    EXPECT_NE(FindClass("TFakeComponent"), nullptr);
    UnloadPackage(keeps);
    TakeFixtureLog();
    EXPECT_EQ(FindClass("TFakeComponent"), nullptr);
    EXPECT_EQ(ClassNames(), classesBefore);
}

// The information is read from the file's own bytes before anything maps it: a file cut short
// anywhere is refused with an error that names it, or (cut only in what no one reads) loads.
TEST(Package, FilesCutShortAreRefusedCleanly) {
    std::ifstream in(FixturePath("fake"), std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(whole.size(), 4096u);
    const std::string cut = BinDir() + "\\packages\\cut.dll";
    std::vector<std::size_t> lengths = {0, 1, 2, 63, 64, 0x3F, 0x40, 0x80, 0x98, 0x100, 0x178, 0x200, 0x400, 4095, 4096, 4097};
    for (std::size_t n = 4096; n < whole.size(); n += whole.size() / 61) lengths.push_back(n);
    int refused = 0;
    for (std::size_t n : lengths) {
        SCOPED_TRACE(n);
        std::ofstream(cut, std::ios::binary | std::ios::trunc).write(whole.data(), static_cast<std::streamsize>(n));
        try {
            UnloadPackage(LoadPackage(cut));
        } catch (const EPackageError& e) {
            ++refused;
            EXPECT_NE(e.Message().find(cut), std::string::npos) << e.Message();
        }
        EXPECT_FALSE(IsMapped(cut));
        EXPECT_TRUE(LoadedPackages().empty());
    }
    EXPECT_GT(refused, 16) << "every cut inside the headers is refused";
    TakeFixtureLog();
}

// The system's own text for a file that is no library, with the file's name where its text has "%1".
TEST(Package, SystemMessagesNameTheFile) {
    const std::string text = BinDir() + "\\packages\\text.dll";
    std::ofstream(text) << "not a library\n";
    ASSERT_EQ(::LoadLibraryExA(text.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE), nullptr);
    char pattern[512] = "";
    ASSERT_NE(::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ::GetLastError(), 0,
                               pattern, sizeof pattern, nullptr), 0u);
    std::string before(pattern);
    ASSERT_NE(before.find("%1"), std::string::npos) << "Windows' text has no insert: " << before;
    before.resize(before.find("%1"));  // "Bad EXE format for "
    try {
        LoadPackage(text);
        ADD_FAILURE() << "loaded";
    } catch (const EPackageError& e) {
        EXPECT_NE(e.Message().find(before + text), std::string::npos) << e.Message();
    }
}

TEST(Package, UnitsHeldByALoadedPackageAndRepeatedLoads) {
    TLoadedPackage package;
    EXPECT_THROW(
        try { LoadPackage(FixturePath("duplicate")); } catch (const EPackageError& e) {
            EXPECT_NE(e.Message().find("contains unit Lumivor, which package"), std::string::npos) << e.Message();
            throw;
        },
        EPackageError);
    EXPECT_FALSE(IsMapped(FixturePath("duplicate")));

    // A second load only counts: the package stays until the last unload.
    EXPECT_EQ(LoadPackage(PackagePath()), package.get());
    UnloadPackage(package.get());
    EXPECT_TRUE(IsMapped(PackagePath()));
    EXPECT_NE(FindClass("TLumivor"), nullptr);
    package.Unload();
    EXPECT_FALSE(IsMapped(PackagePath()));
}

// A program that does not link the package reads a form holding its component into a root it owns.
// Unloading while that component lives would leave its destructor in unmapped memory: the unload is
// refused, names the package and the count, and works once the form is gone, in every order.
TEST(Package, UnloadIsRefusedWhileComponentsOfItsClassesLive) {
    TQuietShell shell;
    ASSERT_FALSE(IsMapped(PackagePath()));
    const auto refused = [](HMODULE Module, const std::string& Count) {
        try {
            UnloadPackage(Module);
            return std::string("unloaded");
        } catch (const EPackageError& e) {
            EXPECT_NE(e.Message().find("\"" + PackagePath() + "\""), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find("TLumivor"), std::string::npos) << e.Message();
            return e.Message().find(Count) != std::string::npos ? Count : e.Message();
        }
    };
    {
        // Read from a form: refused, still loaded and usable; freed, then unloaded.
        HMODULE h = LoadPackage(PackagePath());
        auto root = std::make_unique<TComponent>(nullptr);
        ReadComponentRes("TTRAYFORM", root.get());
        ASSERT_NE(root->FindComponent("Tray1"), nullptr);
        EXPECT_EQ(refused(h, "1 object of its classes is still alive"), "1 object of its classes is still alive");
        EXPECT_TRUE(IsMapped(PackagePath()));
        EXPECT_EQ(LoadedPackages(), std::vector<HMODULE>{h});
        EXPECT_NE(FindClass("TLumivor"), nullptr) << "its classes stay registered";
        root.reset();  // the package's destructor runs: the code is still there
        UnloadPackage(h);
        EXPECT_FALSE(IsMapped(PackagePath()));
    }
    {
        // Two loads: the first unload only counts, whatever lives; made by its class's Create too.
        HMODULE h = LoadPackage(PackagePath());
        ASSERT_EQ(LoadPackage(PackagePath()), h);
        auto root = std::make_unique<TComponent>(nullptr);
        ReadComponentRes("TTRAYFORM", root.get());
        std::unique_ptr<TComponent> made(GetClass("TLumivor").Create(nullptr));
        GetClass("TLumivor").Create(root.get());
        UnloadPackage(h);
        EXPECT_EQ(refused(h, "3 objects of its classes are still alive"), "3 objects of its classes are still alive");
        made.reset();
        EXPECT_EQ(refused(h, "2 objects of its classes are still alive"), "2 objects of its classes are still alive");
        root.reset();
        UnloadPackage(h);
        EXPECT_FALSE(IsMapped(PackagePath()));
        EXPECT_TRUE(LoadedPackages().empty());
    }
    {
        // Freed before the unload: nothing to refuse.
        HMODULE h = LoadPackage(PackagePath());
        {
            TComponent root(nullptr);
            ReadComponentRes("TTRAYFORM", &root);
        }
        UnloadPackage(h);
        EXPECT_FALSE(IsMapped(PackagePath()));
    }
}

// Alone: lumivor comes with it and goes with it; the host cannot take lumivor away from it.
void LoadTheSamplesAloneAndUnloadThem() {
    HMODULE samples = LoadPackage(SamplesPath());
    ASSERT_TRUE(IsMapped(PackagePath()));
    HMODULE lumivor = ::GetModuleHandleA(PackagePath().c_str());
    EXPECT_EQ(LoadedPackages(), (std::vector<HMODULE>{lumivor, samples})) << "the required one first";
    RegisterPackage(samples);
    std::vector<TPalettePage> pages = PalettePages();
    ASSERT_EQ(pages.size(), 1u) << "lumivor was loaded, not registered";
    EXPECT_EQ(pages[0].Name, "Samples");
    EXPECT_EQ(pages[0].Classes, std::vector<const TClassInfo*>{&GetClass("TSampleLumivor")});
    EXPECT_EQ(GetClass("TSampleLumivor").Parent, FindClass("TLumivor"));
    EXPECT_THROW(UnloadPackage(lumivor), EPackageError);
    // A component of the derived class runs both packages' code: neither goes while it lives.
    std::unique_ptr<TComponent> sample(GetClass("TSampleLumivor").Create(nullptr));
    EXPECT_THROW(UnloadPackage(samples), EPackageError);
    EXPECT_TRUE(IsMapped(SamplesPath()));
    sample.reset();
    UnloadPackage(samples);
    EXPECT_FALSE(IsMapped(SamplesPath()));
    EXPECT_FALSE(IsMapped(PackagePath()));
    EXPECT_TRUE(LoadedPackages().empty());
    EXPECT_TRUE(PalettePages().empty());
}

// Another version than the one required: refused, and the load taken on lumivor for it given back.
void ARequiredPackageOfAnotherVersionIsRefused() {
    HMODULE lumivor = LoadPackage(PackagePath());
    try {
        LoadPackage(FixturePath("newerlumivor"));
        ADD_FAILURE() << "loaded";
    } catch (const EPackageError& e) {
        EXPECT_NE(e.Message().find("requires package lumivor version 2; \"" + PackagePath() + "\" is version 1"),
                  std::string::npos)
            << e.Message();
    }
    EXPECT_EQ(LoadedPackages(), std::vector<HMODULE>{lumivor});
    UnloadPackage(lumivor);
    EXPECT_FALSE(IsMapped(PackagePath()));
    EXPECT_FALSE(IsMapped(FixturePath("newerlumivor")));
}

// Both installed, as the designer does, and unloaded in either order.
void InstallBothAndUnload(bool lumivorFirst) {
    SCOPED_TRACE(lumivorFirst ? "lumivor unloaded first" : "samples unloaded first");
    HMODULE lumivor = LoadPackage(PackagePath());
    HMODULE samples = LoadPackage(SamplesPath());
    RegisterPackage(lumivor);
    RegisterPackage(samples);
    EXPECT_EQ(PalettePages().size(), 2u);
    UnloadPackage(lumivorFirst ? lumivor : samples);
    EXPECT_TRUE(IsMapped(PackagePath()));
    EXPECT_EQ(IsMapped(SamplesPath()), lumivorFirst);
    if (lumivorFirst) {
        EXPECT_NE(FindClass("TSampleLumivor"), nullptr) << "still usable";
    }
    UnloadPackage(lumivorFirst ? samples : lumivor);
    EXPECT_FALSE(IsMapped(SamplesPath()));
    EXPECT_FALSE(IsMapped(PackagePath()));
    EXPECT_TRUE(PalettePages().empty());
    EXPECT_EQ(FindClass("TLumivor"), nullptr);
}

// The designer's sample package requires lumivor: loading it loads lumivor first (nothing of the
// sample package could run without it), unloading it gives lumivor's load back, and in every order
// both end unmapped.
TEST(Package, APackageThatRequiresAnother) {
    TQuietShell shell;
    ASSERT_FALSE(IsMapped(PackagePath()));
    ASSERT_FALSE(IsMapped(SamplesPath()));
    ASSERT_NO_FATAL_FAILURE(LoadTheSamplesAloneAndUnloadThem());
    ARequiredPackageOfAnotherVersionIsRefused();
    for (bool lumivorFirst : {true, false}) InstallBothAndUnload(lumivorFirst);
}

// One cycle: load, register, make the package's component with a running animation thread, free
// it while that thread still sleeps in the package's code, unload.
void LoadUseUnload(TQuietShell& Shell) {
    TLoadedPackage package;
    RegisterPackage(package.get());
    const TClassInfo& cls = GetClass("TLumivor");
    std::unique_ptr<TComponent> tray(cls.Create(nullptr));
    auto* icons = static_cast<TZolvaIconList*>(cls.FindProp("Icons")->GetObj(*tray));
    icons->Add(testing_icons::SolidIcon(0xFFFF0000).get());
    icons->Add(testing_icons::SolidIcon(0xFF0000FF).get());
    cls.FindProp("Interval")->SetOrd(*tray, 200);
    cls.FindProp("Animated")->SetOrd(*tray, 1);
    tray.reset();
}

TEST(Package, LoadedAndUnloadedAHundredTimes) {
    Application->Handle();  // the application window lives as long as the process: made beforehand
    const std::set<std::string> classesBefore = ClassNames();
    const int threadsBefore = ThreadCount();
    const std::string utilClass = win::UtilWindowClass().Name();
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    const bool utilBefore = ::GetClassInfoExA(win::LibraryInstance(), utilClass.c_str(), &wc);
    const std::size_t modulesBefore = RegisteredModules().size();
    TQuietShell shell;
    for (int i = 0; i < 100; ++i) {
        LoadUseUnload(shell);
        ASSERT_EQ(ClassNames(), classesBefore) << "cycle " << i;
        ASSERT_TRUE(PalettePages().empty()) << "cycle " << i;
    }
    EXPECT_GT(shell.Calls, 0) << "the component reached the (answered) shell";
    EXPECT_TRUE(Eventually([&] { return ThreadCount() == threadsBefore; })) << ThreadCount() << " threads";
    EXPECT_TRUE(Eventually([&] { return !IsMapped(PackagePath()); })) << "the last animation thread let it go";
    EXPECT_EQ(RegisteredModules().size(), modulesBefore);
    EXPECT_EQ(::GetClassInfoExA(win::LibraryInstance(), utilClass.c_str(), &wc) != 0, utilBefore);
    EXPECT_TRUE(LoadedPackages().empty());
}

// A drawn balloon shown by the package's component when the package goes: it is closed and its thread
// ended by the unload, so the package is unmapped at once and no thread runs its code afterwards.
TEST(Package, UnloadClosesBalloonsStillShowing) {
    Application->Handle();
    const int threadsBefore = ThreadCount();
    TQuietShell shell;
    // An old shell library: the component draws its balloon.
    win::TScopedCall oldShell(win::Calls().GetFileVersionInfoSizeA, [](LPCSTR, LPDWORD) -> DWORD { return 0; });
    TLoadedPackage package;
    // The package's own routines, called as its exports (the test does not link the package).
    using TShowBalloon = void(__attribute__((thiscall)) *)(TComponent*, const std::string&, const std::string&,
                                                            std::uint8_t, std::int32_t);
    using TCount = int (*)();
    auto show = reinterpret_cast<TShowBalloon>(reinterpret_cast<void*>(::GetProcAddress(
        package.get(), "_ZN8TLumivor11ShowBalloonERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES7_17TBalloonHintFlagsi")));
    auto count = reinterpret_cast<TCount>(reinterpret_cast<void*>(::GetProcAddress(package.get(), "_Z16BalloonHintCountv")));
    ASSERT_NE(show, nullptr);
    ASSERT_NE(count, nullptr);
    std::unique_ptr<TComponent> tray(GetClass("TLumivor").Create(nullptr));
    show(tray.get(), "text", "title", 1, 60);
    EXPECT_EQ(count(), 1);
    // The balloon's window comes through the application's message loop.
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < 5000 && ThreadCount() == threadsBefore) Application->ProcessMessages();
    ASSERT_GT(ThreadCount(), threadsBefore) << "the balloon's thread runs before the unload";
    for (int i = 0; i < 20; ++i) {
        Application->ProcessMessages();
        ::Sleep(10);
    }
    tray.reset();
    package.Unload();
    EXPECT_FALSE(IsMapped(PackagePath())) << "no balloon thread holds the package";
    EXPECT_EQ(ThreadCount(), threadsBefore);
}

} // namespace
