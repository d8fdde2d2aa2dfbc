// The component on the shell of Vista and later (a stand-in that keeps its documented contract):
// the Vista record and NIF_SHOWTIP with version-4 callbacks, the icon's GUID and its refusal.
#include <gtest/gtest.h>

#include "tests/tray/new_shell.h"
#include "vcl/Streams.h"
#include "vcl/Reader.h"

namespace {

constexpr const char* AppGuid = "{6B1D3C2A-8E55-4F0B-9A1C-2D7E4B9F0A13}";

struct NewShellFixture : ::testing::Test {
    std::unique_ptr<TIcon> Red = ColourIcon(0xFFFF0000);
    void SetUp() override { TNewShell::GuidOwners().clear(); }
};
using NewShell = NewShellFixture;

// With neither a GUID nor version 4, a Vista shell gets the records of old; the Vista record with
// NIF_SHOWTIP comes with version 4, on the add, every modify and the version request.
TEST_F(NewShell, VersionFourTakesTheVistaRecordAndKeepsTheTip) {
    struct Case { const char* Library; bool Version4; std::uint32_t Size; bool ShowTip; bool Agreed; };
    const Case cases[] = {
        {"v6.0.6000.0.dll", false, NotifyDataSizeV5, false, false},
        {"v6.0.6000.0.dll", true, NotifyDataSizeVista, true, true},
        // Before Vista: the record of old, and no version 4 (the shell knows up to 3).
        {"v6.0.5999.0.dll", true, NotifyDataSizeV5, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Library) + (c.Version4 ? " version 4" : " version 0"));
        TNewShell shell(c.Library);
        TLumivor tray(nullptr);
        tray.SetNotifyVersion4(c.Version4);
        tray.SetHint("tip");
        tray.SetIcon(Red.get());
        tray.SetHint("tip");
        tray.SetHint("changed");
        EXPECT_EQ(shell.Ops(), c.Version4 ? "ADD SETVERSION MODIFY" : "ADD MODIFY");
        for (const auto& call : shell.Calls) {
            EXPECT_EQ(call.Data.cbSize, c.Size) << call.Op;
            EXPECT_EQ((call.Data.uFlags & TrayFlagShowTip) != 0, c.ShowTip && call.Op != TrayOpSetVersion) << call.Op;
            EXPECT_EQ(call.Data.uFlags & TrayFlagGuid, 0u);
            EXPECT_EQ(call.Answer, call.Op != TrayOpSetVersion || c.Agreed);
        }
        EXPECT_EQ(tray.ShellVersion4(), c.Agreed);
        EXPECT_EQ(shell.ShownTip(tray.WindowHandle()), "changed");
    }
    static_assert(sizeof(void*) == 8 ? NotifyDataSizeVista == 528 : NotifyDataSizeVista == 508);
}

// Switched on while the icon is in the tray: the version is asked for and the tip kept with a modify.
TEST_F(NewShell, VersionFourSwitchedOnLaterKeepsTheTipToo) {
    TNewShell shell;
    TLumivor tray(nullptr);
    tray.SetHint("tip");
    tray.SetIcon(Red.get());
    tray.SetNotifyVersion4(true);
    EXPECT_EQ(shell.Ops(), "ADD SETVERSION MODIFY");
    EXPECT_EQ(shell.ShownTip(tray.WindowHandle()), "tip");
}

// A shell that refuses the Vista record gets the record filled, and the component goes on as today.
TEST_F(NewShell, AShellRefusingTheVistaRecordGetsTheRecordOfOld) {
    TNewShell shell;
    shell.RefuseVistaRecord = true;
    TLumivor tray(nullptr);
    tray.SetNotifyVersion4(true);
    tray.SetHint("tip");
    tray.SetIcon(Red.get());
    ASSERT_TRUE(tray.IconAdded()) << tray.LastShellError();
    EXPECT_EQ(tray.LastShellError(), "") << "the icon is in the tray";
    ASSERT_GE(shell.Calls.size(), 2u);
    EXPECT_EQ(shell.Calls[0].Data.cbSize, NotifyDataSizeVista);
    EXPECT_FALSE(shell.Calls[0].Answer);
    for (std::size_t i = 1; i < shell.Calls.size(); ++i) EXPECT_EQ(shell.Calls[i].Data.cbSize, NotifyDataSizeV5);
}

// A Vista-numbered shell that refuses version 4 keeps the callbacks of old: its records go back to
// the shell-5 layout, which needs no NIF_SHOWTIP for the tip.
TEST_F(NewShell, AShellRefusingVersionFourGetsTheRecordOfOldAfterwards) {
    TNewShell shell;
    shell.MaxVersion = 3;
    TLumivor tray(nullptr);
    tray.SetNotifyVersion4(true);
    tray.SetHint("tip");
    tray.SetIcon(Red.get());
    tray.SetHint("changed");
    ASSERT_EQ(shell.Ops(), "ADD SETVERSION MODIFY");
    EXPECT_FALSE(tray.ShellVersion4());
    EXPECT_EQ(shell.Calls[0].Data.cbSize, NotifyDataSizeVista);
    EXPECT_EQ(shell.Calls[2].Data.cbSize, NotifyDataSizeV5);
    EXPECT_EQ(shell.Calls[2].Data.uFlags & TrayFlagShowTip, 0u);
    EXPECT_EQ(shell.ShownTip(tray.WindowHandle()), "changed");
}

// With a GUID every call names the icon by it, in the Vista record, whatever the shell's version.
TEST_F(NewShell, AGuidGoesWithEveryCall) {
    for (const char* library : {"v6.0.6000.0.dll", "v6.0.0.0.dll"}) {
        SCOPED_TRACE(library);
        TNewShell shell(library);
        TLumivor tray(nullptr);
        tray.SetGuid(AppGuid);
        tray.SetNotifyVersion4(true);
        tray.SetIcon(Red.get());
        tray.SetHint("tip");
        tray.Hide();
        EXPECT_EQ(shell.Ops(), "ADD MODIFY SETVERSION MODIFY DELETE");
        for (const auto& call : shell.Calls) {
            EXPECT_EQ(call.Data.cbSize, NotifyDataSizeVista) << call.Op;
            EXPECT_NE(call.Data.uFlags & TrayFlagGuid, 0u) << call.Op;
            EXPECT_EQ(GuidText(call.Guid), AppGuid) << call.Op;
            EXPECT_TRUE(call.Answer || call.Op == TrayOpSetVersion) << call.Op;  // version 4 from Vista on
        }
    }
}

// An icon an earlier run left behind holds the GUID: a delete frees it and the add goes through. A
// GUID that a copy of the program at another path registered stays refused, with a named error.
TEST_F(NewShell, ARefusedGuidIsDeletedAndAddedOnceMoreThenNamed) {
    TNewShell shell;
    {
        TLumivor left(nullptr);
        left.SetGuid(AppGuid);
        left.SetIcon(Red.get());
        shell.Calls.clear();
        // The earlier run ended without removing its icon.
        TNewShell::TIcon stale = shell.Icons.at(0);
        left.Hide();
        shell.Icons.push_back(stale);
    }
    shell.Calls.clear();
    TLumivor tray(nullptr);
    tray.SetGuid(AppGuid);
    tray.SetIcon(Red.get());
    EXPECT_EQ(shell.Ops(), "ADD DELETE ADD MODIFY");
    EXPECT_TRUE(tray.IconAdded()) << tray.LastShellError();
    tray.Hide();

    shell.ProgramPath = "D:\\old copy\\demo.exe";
    shell.Calls.clear();
    TLumivor other(nullptr);
    other.SetGuid(AppGuid);
    other.SetIcon(Red.get());
    EXPECT_EQ(shell.Ops(), "ADD DELETE ADD");
    EXPECT_FALSE(other.IconAdded());
    EXPECT_NE(other.LastShellError().find(AppGuid), std::string::npos) << other.LastShellError();
    EXPECT_NE(other.LastShellError().find("another path"), std::string::npos) << other.LastShellError();
}

TEST_F(NewShell, TheGuidPropertyTakesOnlyAGuidAndMovesTheIcon) {
    TNewShell shell;
    TLumivor tray(nullptr);
    tray.SetIcon(Red.get());
    shell.Calls.clear();
    tray.SetGuid("{6b1d3c2a-8e55-4f0b-9a1c-2d7e4b9f0a13}");
    EXPECT_EQ(tray.Guid(), AppGuid);  // written in capitals
    EXPECT_EQ(shell.Ops(), "DELETE ADD MODIFY");
    EXPECT_EQ(shell.Calls[0].Data.uFlags & TrayFlagGuid, 0u) << "removed under the identity it was added with";
    EXPECT_NE(shell.Calls[1].Data.uFlags & TrayFlagGuid, 0u);
    for (const char* bad : {"6B1D3C2A-8E55-4F0B-9A1C-2D7E4B9F0A13", "{6B1D3C2A-8E55-4F0B-9A1C-2D7E4B9F0A1}",
                            "{6B1D3C2A-8E55-4F0B-9A1C-2D7E4B9F0A1G}", "{6B1D3C2A+8E55-4F0B-9A1C-2D7E4B9F0A13}"}) {
        EXPECT_THROW(tray.SetGuid(bad), EConvertError) << bad;
        EXPECT_EQ(tray.Guid(), AppGuid) << bad;
    }
    shell.Calls.clear();
    tray.SetGuid("");
    EXPECT_EQ(shell.Ops(), "DELETE ADD MODIFY");
    EXPECT_EQ(shell.Calls.back().Data.uFlags & TrayFlagGuid, 0u);
}

} // namespace
