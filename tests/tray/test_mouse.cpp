// The hidden window: the shell's callbacks become the component's mouse events.
#include <gtest/gtest.h>

#include "tests/tray/support.h"

namespace {

const char* ButtonName(TMouseButton b) { return b == mbLeft ? "L" : b == mbRight ? "R" : "M"; }

struct MouseFixture : ::testing::Test {
    TShellRecorder Shell;
    TInputRig Input;
    TLumivor Tray{nullptr};
    std::vector<std::string> Log;

    void SetUp() override {
        auto button = [this](const char* what) {
            return [this, what](TObject* s, TMouseButton b, TShiftState k, int x, int y) {
                EXPECT_EQ(s, &Tray);
                Log.push_back(Format("%s %s %d %d,%d", what, ButtonName(b), int(k.Value()), x, y));
            };
        };
        Tray.OnMouseDown = button("down");
        Tray.OnMouseUp = button("up");
        Tray.OnClick = button("click");
        Tray.OnMouseMove = [this](TObject*, TShiftState k, int x, int y) { Log.push_back(Format("move %d %d,%d", int(k.Value()), x, y)); };
        Tray.OnDblClick = [this](TObject* s) { EXPECT_EQ(s, &Tray); Log.push_back("dblclick"); };
    }
    std::string Run(const std::vector<UINT>& Messages) {
        Log.clear();
        for (UINT m : Messages) SendTrayMessage(Tray, m);
        std::string out;
        for (auto& l : Log) out += (out.empty() ? "" : "; ") + l;
        return out;
    }
};

using MouseEvents = MouseFixture;

TEST_F(MouseEvents, EachCallbackGivesItsEventsInOrder) {
    struct Case { const char* What; std::vector<UINT> Messages; const char* Events; };
    std::vector<Case> cases = {
        {"left click", {WM_LBUTTONDOWN, WM_LBUTTONUP}, "down L 8 100,200; click L 8 100,200; up L 8 100,200"},
        {"release without press", {WM_LBUTTONUP}, "up L 8 100,200"},
        {"left double click", {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP},
         "down L 8 100,200; click L 8 100,200; up L 8 100,200; dblclick; down L 64 100,200; up L 8 100,200"},
        {"right double click", {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, WM_RBUTTONUP},
         "down R 16 100,200; click R 16 100,200; up R 16 100,200; down R 64 100,200; up R 16 100,200"},
        {"middle never clicks", {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK}, "down M 32 100,200; up M 32 100,200; down M 64 100,200"},
        {"move", {WM_MOUSEMOVE}, "move 0 100,200"},
        {"outside the mouse range", {WM_MOUSEMOVE - 1, WM_MBUTTONDBLCLK + 1}, ""},
    };
    for (auto& c : cases) EXPECT_EQ(Run(c.Messages), c.Events) << c.What;
}

TEST_F(MouseEvents, PositionIsReadAtEachMessageAndModifiersJoinTheButton) {
    SendTrayMessage(Tray, WM_LBUTTONDOWN);
    Input.Cursor = {7, 9};
    Input.Shift = true;
    EXPECT_EQ(Run({WM_LBUTTONUP}), "click L 9 7,9; up L 9 7,9");  // ssShift + ssLeft
    Input.Shift = false;
    Input.Ctrl = Input.Alt = true;
    EXPECT_EQ(Run({WM_RBUTTONDOWN}), "down R 22 7,9");  // ssAlt + ssCtrl + ssRight
}

TEST_F(MouseEvents, DisabledCallbacksGoToTheDefaultProcedureAndKeepPresses) {
    int defaults = 0;
    win::TScopedCall def(win::Calls().DefWindowProcA, [&](HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m == WM_TRAYNOTIFY || m == WM_USER + 7) ++defaults;
        return win::RealCalls().DefWindowProcA(h, m, w, l);
    });
    SendTrayMessage(Tray, WM_LBUTTONDOWN);
    Tray.SetEnabled(false);
    EXPECT_EQ(Run({WM_LBUTTONUP, WM_LBUTTONDOWN}), "");
    EXPECT_EQ(defaults, 2);
    Tray.SetEnabled(true);
    EXPECT_EQ(Run({WM_LBUTTONUP}), "click L 8 100,200; up L 8 100,200");  // the press from before
    SendMessageA(Tray.WindowHandle(), WM_USER + 7, 0, 0);
    EXPECT_EQ(defaults, 3);
    EXPECT_EQ(SendTrayMessage(Tray, 600), 0);
}

TEST_F(MouseEvents, AddingOrRemovingTheIconForgetsEarlierPresses) {
    auto icon = ColourIcon(0xFFFF0000);
    SendTrayMessage(Tray, WM_RBUTTONDOWN);
    Tray.SetIcon(icon.get());
    EXPECT_EQ(Run({WM_RBUTTONUP}), "up R 16 100,200");
    SendTrayMessage(Tray, WM_LBUTTONDOWN);
    Tray.Hide();
    EXPECT_EQ(Run({WM_LBUTTONUP}), "up L 8 100,200");
}

TEST_F(MouseEvents, HandlerErrorsReachTheApplicationAndSkipTheRestOfTheRow) {
    TErrorCatcher errors;
    Tray.OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) { throw EInvalidOperation("down failed"); };
    EXPECT_EQ(Run({WM_LBUTTONDOWN, WM_LBUTTONUP}), "up L 8 100,200");  // the press was never recorded
    Tray.OnMouseDown.Clear();
    Tray.OnClick = [](TObject*, TMouseButton, TShiftState, int, int) { throw EInvalidOperation("click failed"); };
    EXPECT_EQ(Run({WM_LBUTTONDOWN, WM_LBUTTONUP}), "");  // no up after the failed click
    ASSERT_EQ(errors.Messages.size(), 2u);
    EXPECT_EQ(errors.Messages[0], "down failed");
    EXPECT_EQ(errors.Messages[1], "click failed");
    EXPECT_EQ(errors.Senders[0], &Tray);
}

TEST_F(MouseEvents, ProbeMovesOnlyMarkTheIconAsFound) {
    class TProbeTray : public TLumivor {
    public:
        using TLumivor::TLumivor;
        void Locate(bool On) { FLocating = On; FLocated = false; }
        bool Located() const { return FLocated; }
    } tray(nullptr);
    int moves = 0;
    tray.OnMouseMove = [&](TObject*, TShiftState, int, int) { ++moves; };
    tray.Locate(true);
    SendTrayMessage(tray, WM_MOUSEMOVE);
    EXPECT_TRUE(tray.Located());
    EXPECT_EQ(moves, 0);
    tray.Locate(true);
    tray.SetEnabled(false);
    SendTrayMessage(tray, WM_MOUSEMOVE);
    EXPECT_FALSE(tray.Located());
}

// A derived component changes what the window procedure does by overriding a mouse method.
TEST(MouseDispatch, OverriddenMouseMethodsAreWhatTheWindowCalls) {
    TShellRecorder shell;
    TInputRig input;
    class TQuietTray : public TLumivor {
    public:
        using TLumivor::TLumivor;
        int Downs = 0;
    protected:
        void MouseDown(TMouseButton, TShiftState, int, int) override { ++Downs; }
    } tray(nullptr);
    bool inherited = false;
    tray.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { inherited = true; };
    SendTrayMessage(tray, WM_LBUTTONDOWN);
    SendTrayMessage(tray, WM_LBUTTONDBLCLK);
    EXPECT_EQ(tray.Downs, 2);
    EXPECT_FALSE(inherited);
}

} // namespace
