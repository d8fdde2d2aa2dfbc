// The system DLLs that only some programs need are not loaded at every program's start: the class
// library's image does not import them, and they are loaded, and kept, when first needed.
#include <windows.h>

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/win/Forms.h"
#include "vcl/win/TabCtrls.h"
#include "vcl/win/WinApi.h"

namespace {
// The DLL names in the import table of the loaded Module, as the image spells them.
std::vector<std::string> ImportedDlls(HMODULE Module) {
    const auto* base = reinterpret_cast<const BYTE*>(Module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::vector<std::string> names;
    for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); dir.VirtualAddress && d->Name;
         ++d)
        names.push_back(reinterpret_cast<const char*>(base + d->Name));
    return names;
}

TEST(SystemDlls, TheClassLibraryImportsNeitherCommonControlsNorCommonDialogs) {
    HMODULE vcl = ::GetModuleHandleA("vcl.dll");
    ASSERT_TRUE(vcl);
    const std::vector<std::string> imports = ImportedDlls(vcl);
    const auto imported = [&](const char* Name) {
        return std::any_of(imports.begin(), imports.end(), [&](const std::string& i) { return SameText(i, Name); });
    };
    ASSERT_TRUE(imported("user32.dll"));  // the table was read
    EXPECT_FALSE(imported("comctl32.dll"));
    EXPECT_FALSE(imported("comdlg32.dll"));
}

TEST(SystemDlls, TheFirstTabControlLoadsTheCommonControls) {
    std::unique_ptr<TForm> form(New<TForm>(nullptr));
    auto* tabs = new TTabControl(form.get());
    tabs->SetParent(form.get());
    tabs->SetTabs({"One", "Two"});
    ASSERT_TRUE(tabs->HandleAllocated());
    EXPECT_EQ(::SendMessageA(tabs->Handle(), TCM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_TRUE(::GetModuleHandleA("comctl32.dll"));
}

TEST(SystemDlls, TheCommonDialogsAreLoadedOnTheirFirstCallAndStay) {
    // No dialog ran on this thread: the real call answers "no error", from comdlg32 itself.
    EXPECT_EQ(win::RealCalls().CommDlgExtendedError(), 0u);
    HMODULE dialogs = ::GetModuleHandleA("comdlg32.dll");
    ASSERT_TRUE(dialogs);
    // Pinned: a load and its release by someone else leave it where the call table's pointer points.
    ::FreeLibrary(::LoadLibraryA("comdlg32.dll"));
    EXPECT_EQ(::GetModuleHandleA("comdlg32.dll"), dialogs);
    EXPECT_EQ(win::RealCalls().CommDlgExtendedError(), 0u);
}

TEST(SystemDlls, ASystemCallOfAMissingDllOrNameIsNull) {
    EXPECT_EQ(win::PinnedSystemCall("no-such-library-here.dll", "Anything"), nullptr);
    EXPECT_EQ(win::PinnedSystemCall("comdlg32.dll", "NoSuchFunction"), nullptr);
    EXPECT_NE(win::PinnedSystemCall("comdlg32.dll", "GetOpenFileNameA"), nullptr);
}
} // namespace
