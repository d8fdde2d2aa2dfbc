// The animation: a thread that paces, frame steps run by the component's own thread.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/tray/support.h"
#include "vcl/win/Application.h"

namespace {

struct AnimationFixture : ::testing::Test {
    TShellRecorder Shell;
    std::unique_ptr<TIcon> Static = ColourIcon(0xFF808080);
    TLumivor Tray{nullptr};
    int ThreadsBefore = ThreadCount();

    void Frames(int n) {
        TZolvaIconList frames;
        for (int i = 0; i < n; ++i) frames.Add(ColourIcon(0xFF000000u + 0x40u * (i + 1)).get());
        Tray.SetIconList(&frames);
    }
    // The frame (or -1 for the static icon) the last MODIFY or ADD showed.
    int Shown() const {
        for (auto it = Shell.Calls.rbegin(); it != Shell.Calls.rend(); ++it) {
            if (it->Op == NIM_DELETE) return -2;
            for (int i = 0; i < Tray.Icons()->GetCount(); ++i)
                if (Tray.Icons()->Get(i) && it->Data.hIcon == Tray.Icons()->Get(i)->Handle()) return i;
            if (it->Data.hIcon == Tray.Icon()->Handle()) return -1;
        }
        return -3;
    }
    std::vector<int> ShownSequence() const {
        std::vector<int> seq;
        for (auto& c : Shell.Calls) {
            if (c.Op == NIM_DELETE) continue;
            for (int i = 0; i < Tray.Icons()->GetCount(); ++i)
                if (Tray.Icons()->Get(i) && c.Data.hIcon == Tray.Icons()->Get(i)->Handle()) seq.push_back(i);
        }
        return seq;
    }
    // Pumps until N more frame steps have run (or five seconds passed): the tick count at each.
    std::vector<DWORD> StepTimes(int N) {
        std::vector<DWORD> times;
        int last = Tray.FrameIndex();
        PumpUntil([&] {
            if (Tray.FrameIndex() != last) {
                last = Tray.FrameIndex();
                times.push_back(GetTickCount());
            }
            return static_cast<int>(times.size()) >= N;
        });
        return times;
    }
    bool ThreadsBack() { return PumpUntil([&] { return ThreadCount() <= ThreadsBefore; }, 5000); }
};

using Animation = AnimationFixture;

TEST_F(Animation, AnEmptyListAnimatesNothingAndStartsNoThread) {
    Tray.SetIcon(Static.get());
    Shell.Clear();
    Tray.SetAnimated(true);
    EXPECT_FALSE(Tray.GetAnimated());
    EXPECT_EQ(Tray.FrameIndex(), -1);
    EXPECT_EQ(Shell.Ops(), "");
    EXPECT_LE(ThreadCount(), ThreadsBefore);  // a thread of an earlier test may still be ending
}

TEST_F(Animation, FramesThatAreNotAnimatedCostNoThreadAndNoMessage) {
    Tray.SetIcon(Static.get());
    Frames(2);
    PumpUntil([] { return false; }, 300);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, Tray.WindowHandle(), 0, 0, PM_NOREMOVE));
    EXPECT_LE(ThreadCount(), ThreadsBefore);
}

TEST_F(Animation, FramesCycleInOrderAndStopReturnsToTheStaticIcon) {
    Tray.SetIcon(Static.get());
    Frames(3);
    Tray.SetInterval(20);
    Shell.Clear();
    Tray.SetAnimated(true);
    EXPECT_EQ(Shown(), 0);  // the first frame at once
    ASSERT_TRUE(PumpUntil([&] { return ShownSequence().size() >= 5; }));
    auto seq = ShownSequence();
    EXPECT_EQ(std::vector<int>(seq.begin(), seq.begin() + 5), (std::vector<int>{0, 1, 2, 0, 1}));

    int reached = Tray.FrameIndex();
    Tray.SetAnimated(true);  // the same value: no return to the first frame
    EXPECT_EQ(Tray.FrameIndex(), reached);

    Tray.SetAnimated(false);
    EXPECT_EQ(Tray.FrameIndex(), 0);
    EXPECT_EQ(Shown(), -1);
    Shell.Clear();
    PumpUntil([] { return false; }, 100);  // a stopped animation shows nothing more
    EXPECT_EQ(Shell.Ops(), "");
    EXPECT_TRUE(ThreadsBack());
}

TEST_F(Animation, AStepLeftOverFromAnEarlierStartIsIgnored) {
    Tray.SetIcon(Static.get());
    Frames(3);
    Tray.SetInterval(10);
    Tray.SetAnimated(true);
    // The thread asks for a step; it waits in the queue, not handled, while the animation starts over.
    MSG msg;
    const DWORD start = GetTickCount();
    while (!PeekMessageA(&msg, Tray.WindowHandle(), WM_APP, 0xBFFF, PM_NOREMOVE) && GetTickCount() - start < 5000) Sleep(5);
    ASSERT_TRUE(PeekMessageA(&msg, Tray.WindowHandle(), WM_APP, 0xBFFF, PM_NOREMOVE)) << "no step was asked for";
    Tray.SetAnimated(false);
    Tray.SetInterval(2000);  // the new start takes no step of its own within the test
    Tray.SetAnimated(true);
    ASSERT_EQ(Tray.FrameIndex(), 0);
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(Tray.FrameIndex(), 0) << "the earlier start's step moved the new one on";
    Tray.SetAnimated(false);
    EXPECT_TRUE(ThreadsBack());
}

// Lower bounds only: a loaded machine makes steps late, never early.
TEST_F(Animation, StepsComeOneIntervalApartWithTheIntervalReadBeforeEachSleep) {
    Tray.SetIcon(Static.get());
    Frames(3);
    Tray.SetInterval(300);
    const DWORD start = GetTickCount();
    Tray.SetAnimated(true);
    auto first = StepTimes(1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_GE(first[0] - start, 280u);  // a whole interval passes before the first step
    Tray.SetInterval(1000);  // applies from the sleep after the one under way
    auto next = StepTimes(2);
    ASSERT_EQ(next.size(), 2u);
    EXPECT_GE(next[1] - next[0], 950u);
    Tray.SetAnimated(false);
}

// The application's end is for good, so it is tried in a process of its own.
TEST_F(Animation, NoStepOnceTheApplicationIsTerminating) {
    auto run = [this] {
        Tray.SetIcon(Static.get());
        Frames(3);
        Tray.SetInterval(10);
        Tray.SetAnimated(true);
        if (StepTimes(2).size() != 2) std::_Exit(2);
        Application->Terminate();
        // A step already asked for may still run; then the steps stop: a quiet 300 ms comes soon.
        for (DWORD start = GetTickCount(); GetTickCount() - start < 3000;) {
            const std::size_t calls = Shell.Calls.size();  // every step sends the frame to the shell
            PumpUntil([] { return false; }, 300);
            if (Shell.Calls.size() == calls) std::_Exit(0);
        }
        std::_Exit(1);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

TEST_F(Animation, ShrinkingOrEmptyingTheListWhileItPlays) {
    Tray.SetIcon(Static.get());
    Frames(3);
    Tray.SetInterval(20);
    Tray.SetAnimated(true);
    ASSERT_TRUE(PumpUntil([&] { return Tray.FrameIndex() == 1; }));
    Tray.SetInterval(1000);  // the step under way reaches frame 2, then none while the list shrinks
    ASSERT_TRUE(PumpUntil([&] { return Tray.FrameIndex() == 2; }));
    Tray.Icons()->Delete(0);  // frame 2 of two entries: the last one is shown until the next step
    EXPECT_EQ(Tray.GetActiveIcon(), Tray.Icons()->Get(1));
    Tray.Icons()->Delete(0);
    EXPECT_EQ(Tray.GetActiveIcon(), Tray.Icons()->Get(0));

    Tray.Icons()->Clear();
    Tray.SetHint("any change");  // the next change stops the animation
    EXPECT_FALSE(Tray.GetAnimated());
    EXPECT_EQ(Shown(), -1);
    EXPECT_TRUE(ThreadsBack());
}

TEST_F(Animation, FramesAdvanceUnseenWhileInactive) {
    Tray.SetIcon(Static.get());
    Frames(3);
    Tray.SetInterval(20);
    Tray.SetAnimated(true);
    Tray.Hide();
    Shell.Clear();
    int before = Tray.FrameIndex();
    ASSERT_TRUE(PumpUntil([&] { return Tray.FrameIndex() != before; }));
    EXPECT_EQ(Shell.Ops(), "");
    Tray.SetInterval(1000);
    PumpUntil([] { return false; }, 50);
    Tray.Show();
    EXPECT_EQ(Shown(), Tray.FrameIndex());
    Tray.SetAnimated(false);
}

TEST_F(Animation, AHeldAnimationStartsMovingWhenTheIconIsAdded) {
    Frames(2);
    Tray.SetInterval(20);
    Tray.Hide();
    Tray.SetAnimated(true);  // not in the tray: held
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(Tray.FrameIndex(), 0);
    Tray.Show();
    EXPECT_TRUE(PumpUntil([&] { return Tray.FrameIndex() == 1; }));

    // Without a static icon, switching on adds the first frame and sets it going.
    TLumivor second(nullptr);
    TZolvaIconList frames;
    frames.Add(Static.get());
    frames.Add(Static.get());
    second.SetIconList(&frames);
    second.SetInterval(20);
    second.SetAnimated(true);
    EXPECT_TRUE(second.IconAdded());
    EXPECT_TRUE(PumpUntil([&] { return second.FrameIndex() == 1; }));
}

TEST_F(Animation, DestroyingAnAnimatingComponentEndsItsThread) {
    for (int i = 0; i < 20; ++i) {
        auto tray = std::make_unique<TLumivor>(nullptr);
        TZolvaIconList frames;
        frames.Add(Static.get());
        tray->SetIconList(&frames);
        tray->SetInterval(static_cast<std::uint16_t>(i % 3));
        tray->SetAnimated(true);
        PumpUntil([] { return false; }, static_cast<DWORD>(i % 4));
    }
    EXPECT_TRUE(ThreadsBack());
    PumpUntil([] { return false; }, 50);  // steps posted to windows that are gone change nothing
}

// Interval 0 while the GUI thread keeps changing everything the steps read.
TEST_F(Animation, StressOfStepsAgainstChangesAndDestruction) {
    auto a = ColourIcon(0xFFFF0000), b = ColourIcon(0xFF00FF00);
    Tray.SetIcon(Static.get());
    Frames(4);
    Tray.SetInterval(0);
    Tray.SetAnimated(true);
    std::vector<std::unique_ptr<TLumivor>> others;
    auto frameSum = [&] {
        int sum = Tray.FrameIndex();
        for (auto& o : others) sum += o->FrameIndex();
        return sum;
    };
    int steps = 0;
    for (int i = 0; steps < 2000 && i < 40000; ++i) {
        switch (i % 6) {
        case 0: Tray.SetIcon(i % 12 ? a.get() : b.get()); break;
        case 1: Tray.SetHint(Format("hint %d", i)); break;
        case 2: Tray.Icons()->Add(a.get()); if (Tray.Icons()->GetCount() > 6) Tray.Icons()->Delete(0); break;
        case 3: Tray.SetActive(i % 4 != 3); break;
        case 4: {
            auto t = std::make_unique<TLumivor>(nullptr);
            TZolvaIconList l;
            l.Add(b.get());
            l.Add(a.get());
            t->SetIconList(&l);
            t->SetInterval(0);
            t->SetAnimated(true);
            others.push_back(std::move(t));
            if (others.size() > 3) others.erase(others.begin());
            break;
        }
        case 5: if (!Tray.GetAnimated()) Tray.SetAnimated(true); break;
        }
        int before = frameSum();
        PumpPending();
        if (frameSum() != before) ++steps;
    }
    EXPECT_GE(steps, 2000);  // the steps really ran between the changes
    others.clear();
    Tray.SetAnimated(false);
    EXPECT_TRUE(ThreadsBack());
}

} // namespace
