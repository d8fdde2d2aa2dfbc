// Closing or minimising the main form hides the application to the tray, when the component asks
// for it and its icon is in the tray; otherwise the class library's own behaviour stays.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/tray/support.h"
#include "vcl/win/Application.h"
#include "vcl/win/Forms.h"

namespace {

struct HidingFixture : ::testing::Test {
    TShellRecorder Shell;
    std::unique_ptr<TIcon> Green = ColourIcon(0xFF00FF00);
    TCustomForm* Main = nullptr;
    std::unique_ptr<TLumivor> Tray;

    void SetUp() override {
        Main = Application->MainForm() ? Application->MainForm() : Application->CreateForm<TForm>();
        Tray = std::make_unique<TLumivor>(nullptr);
        ShowEverything();
    }
    void TearDown() override {
        Tray.reset();
        ShowEverything();
    }
    void ShowEverything() {
        Application->Restore();
        win::ShowWindow(Main->Handle(), SW_RESTORE);
        Main->Show();
        ShowWindow(Application->Handle(), SW_SHOWNA);
        Main->OnClose = nullptr;
    }
    // The icon in the tray, or refused by the shell.
    void AddIcon(bool Accepted) {
        Shell.Answer = Accepted ? TRUE : FALSE;
        Tray->SetIcon(Green.get());
        ASSERT_EQ(Tray->IconAdded(), Accepted);
    }
    bool Hidden() const { return !IsWindowVisible(Main->Handle()) && !IsWindowVisible(Application->Handle()); }
    static void CloseMain() { Application->MainForm()->Close(); }
    static void MinimizeMain() { SendMessageA(Application->MainForm()->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0); }
    static void MinimizeFromTaskbar() { SendMessageA(Application->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0); }
};

using TrayHiding = HidingFixture;

TEST_F(TrayHiding, CloseAndMinimizeHideTheApplicationWhileTheIconIsInTheTray) {
    struct Case { const char* What; bool CloseToTray, MinimizeToTray; void (*Act)(); };
    const Case cases[] = {
        {"close", true, false, CloseMain},
        {"minimise box", false, true, MinimizeMain},
        {"taskbar button", false, true, MinimizeFromTaskbar},
    };
    AddIcon(true);
    for (const Case& c : cases) {
        Tray->SetCloseToTray(c.CloseToTray);
        Tray->SetMinimizeToTray(c.MinimizeToTray);
        c.Act();
        EXPECT_TRUE(Hidden()) << c.What;
        EXPECT_FALSE(IsIconic(Main->Handle()) || IsIconic(Application->Handle())) << c.What;
        EXPECT_FALSE(Application->Terminated()) << c.What;
        Tray->ShowApplication();
        EXPECT_TRUE(IsWindowVisible(Main->Handle())) << c.What;
    }
}

TEST_F(TrayHiding, WhatStaysAsBefore) {
    AddIcon(true);
    // OnClose may still keep the form, and nothing is hidden then.
    Tray->SetCloseToTray(true);
    Main->OnClose = [](TObject*, TCloseAction& Action) { Action = caNone; };
    CloseMain();
    EXPECT_TRUE(IsWindowVisible(Main->Handle()));
    EXPECT_TRUE(IsWindowVisible(Application->Handle()));
    // Only the minimise is asked for: the form minimises as it always did.
    Tray->SetCloseToTray(false);
    Tray->SetMinimizeToTray(false);
    MinimizeMain();
    EXPECT_TRUE(IsIconic(Main->Handle()));
    EXPECT_TRUE(IsWindowVisible(Application->Handle()));
    ShowEverything();
    // A component that is gone is asked no more.
    Tray->SetMinimizeToTray(true);
    Tray.reset();
    MinimizeFromTaskbar();
    EXPECT_TRUE(IsIconic(Application->Handle()));
    EXPECT_TRUE(IsWindowVisible(Application->Handle()));
}

// The application's end is for good: each case closes the main form in a process of its own and
// exits 0 when the application is terminating.
TEST_F(TrayHiding, ClosingEndsTheApplicationWhenNothingCouldBringItBack) {
    struct Case { const char* What; bool Accepted, CloseToTray, MinimizeToTray; };
    const Case cases[] = {
        {"off", true, false, false},
        {"only minimise", true, false, true},
        {"icon not in the tray", false, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                AddIcon(c.Accepted);
                Tray->SetCloseToTray(c.CloseToTray);
                Tray->SetMinimizeToTray(c.MinimizeToTray);
                CloseMain();
                std::_Exit(Application->Terminated() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << c.What;
    }
}

} // namespace
