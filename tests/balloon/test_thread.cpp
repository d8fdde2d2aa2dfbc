// The balloon thread: where it puts the window, how long it keeps it, and that it goes.
#include <gtest/gtest.h>

#include "tests/balloon/rig.h"
#include "vcl/win/Forms.h"

namespace {

TBalloonHint* NewBalloon(std::int32_t Duration, int X = 500, int Y = 400, TBalloonHintFlags Flags = bhfInfo) {
    TBalloonHint* b = New<TBalloonHint>();
    b->Title = "Title";
    b->Text = "Some text";
    b->Flags = Flags;
    b->Duration = Duration;
    b->X = X;
    b->Y = Y;
    return b;
}

TEST(BalloonThread, StartsWithItsDefaults) {
    TBalloonHint* b = New<TBalloonHint>();
    EXPECT_TRUE(b->Suspended());
    EXPECT_TRUE(b->FreeOnTerminate());
    EXPECT_EQ(b->Duration, 10000);
    EXPECT_EQ(b->Flags, bhfInfo);
    EXPECT_EQ(b->X, 0);
    EXPECT_EQ(b->Y, 0);
    EXPECT_EQ(b->Title, "");
    EXPECT_EQ(b->Text, "");
    EXPECT_EQ(BalloonHintCount(), 1);
    delete b;  // never shown: it ends without running
    EXPECT_EQ(BalloonHintCount(), 0);
}

TEST(BalloonThread, PlacesTheTailTipAtTheGivenPointAndWrapsAtTheScreenWidth) {
    TBalloonHint* b = NewBalloon(60000, 500, 400, bhfWarning);
    b->Show();
    ASSERT_TRUE(PumpUntil([] { return ShownBalloons().size() == 1; }));
    TBalloonHintWindow* w = ShownBalloons()[0];
    TBalloonHintWindow measure(nullptr);
    TBalloonHintData data{"Title", bhfWarning};
    const TRect size = measure.CalcHintRect(Screen->Width(), "Some text", &data);
    RECT r{};
    GetWindowRect(w->Handle(), &r);
    EXPECT_EQ(r.left, 500 - size.Width() + 15);
    EXPECT_EQ(r.top, 400 - size.Height() + 4);
    EXPECT_EQ(r.right, 515);
    EXPECT_EQ(r.bottom, 404);
    EXPECT_EQ(w->GetText(), "Some text");
    EXPECT_EQ(w->Title(), "Title");
    EXPECT_EQ(w->Flags(), bhfWarning);
    CloseBalloonHints();
    EXPECT_TRUE(ShownBalloons().empty());
    EXPECT_EQ(BalloonHintCount(), 0) << "closing waits for the threads";
}

TEST(BalloonThread, StaysForItsDurationWithoutSpinningAndFreesItself) {
    TWaitCounter waits;
    const DWORD start = GetTickCount();
    NewBalloon(400)->Show();
    ASSERT_TRUE(PumpUntil([] { return ShownBalloons().size() == 1; }));
    DWORD gone = 0;
    ASSERT_TRUE(PumpUntil([&] { return ShownBalloons().empty() && (gone = GetTickCount()); }));
    EXPECT_GE(gone - start, 400u);
    EXPECT_TRUE(WaitForNoBalloons());
    EXPECT_GE(waits.Count, 1);
    EXPECT_LE(waits.Count, 4) << "the wait sleeps; it does not poll";
}

TEST(BalloonThread, DurationOfZeroOrLessShowsAndRemovesAtOnce) {
    for (std::int32_t duration : {0, -5}) {
        TWaitCounter waits;
        NewBalloon(duration)->Show();
        ASSERT_TRUE(WaitForNoBalloons());
        EXPECT_EQ(waits.Count, 0) << duration;
    }
}

TEST(BalloonThread, WaitEndsAtTheFirstTestAfterDurationAlsoAcrossTheTickWrap) {
    // The counter wraps 50 ms into a 300 ms balloon; a wait that took the wrap for the end, or that
    // compared unsigned readings, would end at once or never.
    TFastClock clock(1, 0xFFFFFFFFu - 50);
    const DWORD start = GetTickCount();
    NewBalloon(300)->Show();
    ASSERT_TRUE(PumpUntil([] { return !ShownBalloons().empty(); }));
    ASSERT_TRUE(PumpUntil([] { return ShownBalloons().empty(); }, 3000));
    const DWORD elapsed = GetTickCount() - start;
    EXPECT_GE(elapsed, 300u);
    EXPECT_LT(elapsed, 1500u);
    EXPECT_TRUE(WaitForNoBalloons());
}

TEST(BalloonThread, TwoBalloonsEachGoAfterTheirOwnDuration) {
    const DWORD start = GetTickCount();
    NewBalloon(200, 300, 300)->Show();
    NewBalloon(700, 600, 300)->Show();
    ASSERT_TRUE(PumpUntil([] { return ShownBalloons().size() == 2; }));
    DWORD first = 0, second = 0;
    ASSERT_TRUE(PumpUntil([&] { return ShownBalloons().size() == 1 && (first = GetTickCount()); }));
    ASSERT_EQ(ShownBalloons().size(), 1u);
    EXPECT_EQ(BalloonPoint(ShownBalloons()[0]).x, 600) << "the longer one stays";
    ASSERT_TRUE(PumpUntil([&] { return ShownBalloons().empty() && (second = GetTickCount()); }));
    EXPECT_GE(first - start, 200u);  // and the one left is the longer one (above)
    EXPECT_GE(second - start, 700u);
    EXPECT_TRUE(WaitForNoBalloons());
}

TEST(BalloonThread, ClosingEndsBalloonsStillWaitingAndThoseNotYetShown) {
    NewBalloon(60000)->Show();
    NewBalloon(60000, 300, 300)->Show();
    TBalloonHint* held = NewBalloon(60000);  // made, never shown
    (void)held;
    ASSERT_TRUE(PumpUntil([] { return ShownBalloons().size() == 2; }));
    const DWORD start = GetTickCount();
    CloseBalloonHints();
    EXPECT_LT(GetTickCount() - start, 2000u);
    EXPECT_TRUE(ShownBalloons().empty());
    EXPECT_EQ(BalloonHintCount(), 0);
}

} // namespace
