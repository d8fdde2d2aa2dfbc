// The context menu, the default item and hiding the application.
#include <gtest/gtest.h>

#include "tests/tray/support.h"
#include "vcl/win/Application.h"
#include "vcl/win/Forms.h"
#include "vcl/win/MessageWindow.h"

namespace {

struct MenuFixture : ::testing::Test {
    TShellRecorder Shell;
    TInputRig Input;
    TComponent Form{nullptr};
    TLumivor* Tray = new TLumivor(&Form);
    TPopupMenu* Menu = new TPopupMenu(&Form);
    std::vector<std::string> Log;
    std::vector<POINT> Popups;
    std::vector<TComponent*> PopupComponents;  // the menu's PopupComponent while it is shown
    int Foregrounds = 0;
    win::TScopedCall<BOOL(HMENU, UINT, int, int, int, HWND, const RECT*)> Track{
        win::Calls().TrackPopupMenu, [this](HMENU, UINT, int x, int y, int, HWND, const RECT*) -> BOOL {
            Popups.push_back({x, y});
            PopupComponents.push_back(Menu->PopupComponent());
            if (OnTrack) OnTrack();
            return Chosen;  // 0: the user dismissed the menu
        }};
    BOOL Chosen = 0;
    win::TScopedCall<BOOL(HWND)> Foreground{win::Calls().SetForegroundWindow, [this](HWND w) -> BOOL {
        EXPECT_EQ(w, Tray->WindowHandle());
        ++Foregrounds;
        return TRUE;
    }};
    std::function<void()> OnTrack;

    TMenuItem* AddItem(const char* Caption, bool Default = false, bool Enabled = true, TMenuItem* Parent = nullptr) {
        auto* item = new TMenuItem(&Form);
        item->SetCaption(Caption);
        item->SetDefault(Default);
        item->SetEnabled(Enabled);
        item->OnClick = [this, Caption](TObject*) { Log.push_back(std::string("item ") + Caption); };
        (Parent ? Parent : Menu->Items())->Add(item);
        return item;
    }
    void SetUp() override {
        Tray->OnClick = [this](TObject*, TMouseButton b, TShiftState, int x, int y) {
            Log.push_back(Format("click %s %d,%d", b == mbLeft ? "L" : "R", x, y));
        };
        Tray->OnDblClick = [this](TObject*) { Log.push_back("dblclick"); };
    }
    std::string Events() {
        std::string out;
        for (auto& l : Log) out += (out.empty() ? "" : "; ") + l;
        Log.clear();
        return out;
    }
    void RightClick() { SendTrayMessage(*Tray, WM_RBUTTONDOWN); SendTrayMessage(*Tray, WM_RBUTTONUP); }
    void LeftClick() { SendTrayMessage(*Tray, WM_LBUTTONDOWN); SendTrayMessage(*Tray, WM_LBUTTONUP); }
    void DoubleClick() { SendTrayMessage(*Tray, WM_LBUTTONDBLCLK); }

    // Runs Action from a message waiting in the queue, as the next ProcessMessages finds it.
    win::unique_allocated_hwnd Waiting;
    std::function<void()> WaitingAction;
    void PostWaiting(std::function<void()> Action) {
        WaitingAction = std::move(Action);
        Waiting.reset(AllocateHWnd([this](TMessage& m) {
            if (m.Msg == WM_APP) std::exchange(WaitingAction, nullptr)();
            else m.Result = DefWindowProcA(Waiting.get(), m.Msg, m.WParam, m.LParam);
        }));
        PostMessageA(Waiting.get(), WM_APP, 0, 0);
    }
};

using TrayMenu = MenuFixture;

TEST_F(TrayMenu, RightClickPopsUpTheMenuAtTheCursorInsteadOfOnClick) {
    AddItem("Show", true);
    Tray->SetPopupMenu(Menu);
    RightClick();
    ASSERT_EQ(Popups.size(), 1u);
    EXPECT_EQ(Popups[0].x, 100);
    EXPECT_EQ(Popups[0].y, 200);
    EXPECT_EQ(PopupComponents[0], Tray);  // set before the menu shows, for its handlers to read
    EXPECT_EQ(Foregrounds, 2);  // before the menu and after it
    EXPECT_EQ(Events(), "");
    LeftClick();  // a left click never shows the menu
    EXPECT_EQ(Popups.size(), 1u);
    EXPECT_EQ(Events(), "click L 100,200");
}

// A chosen item's handler runs after the hidden window took the foreground back, and nothing takes
// it after the handler: the form an item such as "Show window" activates stays active.
TEST_F(TrayMenu, TheChosenItemRunsLastSoWhatItActivatesKeepsTheForeground) {
    int foregroundsAtClick = -1;
    AddItem("Show window")->OnClick = [&](TObject*) { foregroundsAtClick = Foregrounds; };
    Tray->SetPopupMenu(Menu);
    Chosen = 1;
    RightClick();
    EXPECT_EQ(foregroundsAtClick, 2);  // before the menu, and when it closed
    EXPECT_EQ(Foregrounds, 2);         // none after the handler
    EXPECT_FALSE(Menu->OnCloseUp);     // the hook was for that one popup
    Chosen = 0;
    RightClick();  // dismissed: the menu closes all the same
    EXPECT_EQ(Foregrounds, 4);
}

TEST_F(TrayMenu, WithoutAUsableMenuTheRightClickGoesToOnClick) {
    struct Case { const char* What; std::function<void()> Arrange; };
    std::vector<Case> cases = {
        {"no menu", [&] { Tray->SetPopupMenu(nullptr); }},
        {"AutoPopup off", [&] { Tray->SetPopupMenu(Menu); Menu->SetAutoPopup(false); }},
        {"inactive", [&] { Menu->SetAutoPopup(true); Tray->SetActive(false); }},
        {"designing", [&] { Tray->SetActive(true); Form.SetDesigning(true); }},
    };
    for (auto& c : cases) {
        c.Arrange();
        RightClick();
        EXPECT_TRUE(Popups.empty()) << c.What;
        EXPECT_EQ(Events(), "click R 100,200") << c.What;
    }
}

TEST_F(TrayMenu, DoubleClickRunsTheFirstEnabledTopLevelDefaultItem) {
    struct Case { const char* What; std::function<void()> Arrange; const char* Events; };
    std::vector<Case> cases = {
        {"second item is the default", [&] { AddItem("A"); AddItem("B", true); }, "item B"},
        {"default but disabled", [&] { AddItem("A", true, false); }, "dblclick"},
        {"default only in a submenu", [&] { AddItem("Sub", true, true, AddItem("Parent")); }, "dblclick"},
        {"hidden default still runs", [&] { AddItem("A", true)->SetVisible(false); }, "item A"},
        {"no menu", [&] { Tray->SetPopupMenu(nullptr); }, "dblclick"},
    };
    for (auto& c : cases) {
        while (Menu->Items()->Count() > 0) delete Menu->Items()->Items(0);
        Tray->SetPopupMenu(Menu);
        c.Arrange();
        DoubleClick();
        EXPECT_EQ(Events(), c.Events) << c.What;
    }
    Tray->SetPopupMenu(Menu);
    AddItem("D", true);
    Form.SetDesigning(true);  // the designer never uses the menu
    DoubleClick();
    EXPECT_EQ(Events(), "dblclick");
}

TEST_F(TrayMenu, ErrorsInsideTheMenuStillRefocusAndReachTheApplication) {
    TErrorCatcher errors;
    Tray->SetPopupMenu(Menu);
    OnTrack = [] { throw EInvalidOperation("menu failed"); };
    RightClick();
    EXPECT_EQ(Foregrounds, 2);
    ASSERT_EQ(errors.Messages.size(), 1u);
    EXPECT_EQ(errors.Messages[0], "menu failed");
    auto* item = AddItem("Boom", true);
    item->OnClick = [](TObject*) { throw EInvalidOperation("default failed"); };
    DoubleClick();
    EXPECT_EQ(errors.Messages.back(), "default failed");
    EXPECT_EQ(Events(), "");  // OnDblClick is not called after a default item ran
}

TEST_F(TrayMenu, BeforeThePopupTheFormLosesTheCaptureAndWaitingMessagesRun) {
    Tray->SetPopupMenu(Menu);
    TCustomForm* form = Screen->ActiveForm() ? Screen->ActiveForm() : Application->MainForm();
    if (!form) form = Application->CreateForm<TForm>();
    SetCapture(form->Handle());
    ASSERT_EQ(GetCapture(), form->Handle());
    HWND captureAtPopup = form->Handle();
    OnTrack = [&] {
        captureAtPopup = GetCapture();
        Log.push_back("popup");
    };
    PostWaiting([this] { Log.push_back("waiting"); });
    RightClick();
    EXPECT_EQ(captureAtPopup, nullptr);
    EXPECT_EQ(Events(), "waiting; popup");
}

// Messages that ran before the popup took away what it needs: the popup does not happen, nothing
// touches what is gone, and the right click is what it would have been without a menu.
TEST_F(TrayMenu, WaitingMessagesThatFreeTheMenuOrTheComponentStopThePopup) {
    AddItem("Show", true);
    Tray->SetPopupMenu(Menu);
    PostWaiting([this] { delete Menu; Menu = nullptr; });
    OnTrack = [this] { Log.push_back("popup"); };
    RightClick();
    EXPECT_TRUE(Popups.empty());
    EXPECT_EQ(Tray->PopupMenu(), nullptr);
    EXPECT_EQ(Events(), "click R 100,200");  // as with no menu; the item's handler never ran

    Menu = new TPopupMenu(&Form);
    AddItem("Show", true);
    Tray->SetPopupMenu(Menu);
    PostWaiting([this] { Menu->SetAutoPopup(false); });
    RightClick();
    EXPECT_TRUE(Popups.empty());
    EXPECT_EQ(Events(), "click R 100,200");

    Menu->SetAutoPopup(true);
    TErrorCatcher errors;
    int ups = 0;
    Tray->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++ups; };
    PostWaiting([this] { delete Tray; Tray = nullptr; });
    RightClick();
    EXPECT_EQ(Tray, nullptr);
    EXPECT_TRUE(Popups.empty());
    EXPECT_EQ(ups, 0);  // the freed component gives no further events
    EXPECT_EQ(Events(), "");
    EXPECT_TRUE(errors.Messages.empty());
}

TEST(ApplicationHiding, HideTakesTheMainFormAndTheTaskbarButtonAwayAndShowBringsThemBack) {
    TShellRecorder shell;
    TCustomForm* main = Application->MainForm();
    if (!main) main = Application->CreateForm<TForm>();
    main->Show();
    TLumivor tray(nullptr);
    ASSERT_TRUE(IsWindowVisible(main->Handle()));
    ShowWindow(Application->Handle(), SW_SHOWNA);
    tray.HideApplication();
    EXPECT_FALSE(IsWindowVisible(main->Handle()));
    EXPECT_FALSE(IsWindowVisible(Application->Handle()));
    tray.ShowApplication();
    EXPECT_TRUE(IsWindowVisible(main->Handle()));
    EXPECT_TRUE(IsWindowVisible(Application->Handle()));  // the taskbar button is back
    EXPECT_FALSE(IsIconic(Application->Handle()));

    Application->Minimize();
    ASSERT_TRUE(IsIconic(Application->Handle()));
    tray.ShowApplication();  // a minimised application is restored, not only shown
    EXPECT_FALSE(IsIconic(Application->Handle()));
    EXPECT_TRUE(IsWindowVisible(main->Handle()));
}

} // namespace
