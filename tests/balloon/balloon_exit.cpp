// Balloons still showing when the application ends: once its loop has stopped nobody runs what the
// balloon threads synchronize, so the unit's shut-down (the package's finalization, or the program's
// exit) frees their windows on the GUI thread itself and waits for the threads. A process of its own:
// Run ends the application for good.
#include <gtest/gtest.h>

#include "tests/balloon/rig.h"
#include "vcl/win/Application.h"

namespace {

TEST(BalloonAtExit, BalloonsShowingWhenTheLoopEndsAreClosedAndTheirThreadsEnded) {
    TBalloonHint* waiting = New<TBalloonHint>();  // waits out its time when the loop ends
    waiting->Duration = 60000;
    waiting->X = 400;
    waiting->Y = 300;
    waiting->Show();
    ASSERT_TRUE(PumpUntil([] { return ShownBalloons().size() == 1; }));
    TBalloonHint* late = New<TBalloonHint>();  // asks for its window after the loop has ended
    late->Duration = 60000;
    // The loop ends with the first balloon showing.
    Application->Terminate();
    Application->Run();
    late->Show();
    const DWORD lateStart = ::GetTickCount();
    while (BalloonHintCount() == 2 && ::GetTickCount() - lateStart < 5000) ::Sleep(10);
    ASSERT_EQ(BalloonHintCount(), 1) << "the late one, refused its window, ends without waiting";
    ASSERT_EQ(ShownBalloons().size(), 1u);
    const DWORD start = ::GetTickCount();
    CloseBalloonHints();
    EXPECT_LT(::GetTickCount() - start, 5000u);
    EXPECT_TRUE(ShownBalloons().empty());
    EXPECT_EQ(BalloonHintCount(), 0);
}

} // namespace
