#include <gtest/gtest.h>

#include <atomic>

#include "Pump.h"
#include "vcl/win/MessageWindow.h"
#include "vcl/win/Threads.h"

namespace {

// A body given as a callable; counts its destructor calls.
class TTestThread : public TThread {
public:
    TTestThread(bool CreateSuspended, std::function<void(TTestThread&)> Body, std::atomic<int>* Freed = nullptr)
        : TThread(CreateSuspended), FBody(std::move(Body)), FFreed(Freed) {}
    ~TTestThread() override {
        if (FFreed) ++*FFreed;
    }
    using TThread::SetReturnValue;
    std::atomic<bool> Ran{false};

protected:
    void Execute() override {
        Ran = true;
        FBody(*this);
    }

private:
    std::function<void(TTestThread&)> FBody;
    std::atomic<int>* FFreed;
};

void Nothing(TTestThread&) {}

TEST(TThread, CreatedSuspendedRunsOnlyWhenEverySuspensionIsLifted) {
    std::unique_ptr<TTestThread> t(New<TTestThread>(true, [](TTestThread& self) { self.SetReturnValue(7); }));
    EXPECT_TRUE(t->Suspended());
    t->Suspend();  // counted: two Resume calls are needed now
    t->Resume();
    EXPECT_TRUE(t->Suspended());
    EXPECT_THROW(t->WaitFor(), EThread) << "waiting for a held thread would never end";
    t->Resume();
    EXPECT_FALSE(t->Suspended());
    EXPECT_EQ(t->WaitFor(), 7);
    EXPECT_TRUE(t->Ran);
    EXPECT_TRUE(t->Finished());
}

// Its body reads members that only the derived constructor sets, and reports whether it began
// before that constructor had finished.
class TLateMembers : public TThread {
public:
    explicit TLateMembers(bool CreateSuspended) : TThread(CreateSuspended), Text("set by the constructor") {
        // Give a body started too early every chance to show itself.
        EarlyStart = ::WaitForSingleObject(Started.get(), 300) == WAIT_OBJECT_0;
    }
    win::unique_kernel_handle Started{::CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    std::string Text;
    std::string Seen;
    bool EarlyStart = false;

protected:
    void Execute() override {
        ::SetEvent(Started.get());
        Seen = Text;
    }
};

TEST(TThread, NotSuspendedRunsOnceTheObjectIsWhole) {
    std::unique_ptr<TLateMembers> t(New<TLateMembers>(false));
    EXPECT_FALSE(t->EarlyStart);
    t->WaitFor();
    EXPECT_EQ(t->Seen, "set by the constructor");
}

TEST(TThread, TerminateEndsABodyThatAsks) {
    std::unique_ptr<TTestThread> t(New<TTestThread>(false, [](TTestThread& self) {
        while (!self.Terminated()) ::SleepEx(1, FALSE);
        self.SetReturnValue(3);
    }));
    PumpUntil([&] { return t->Ran.load(); });
    EXPECT_FALSE(t->Finished());
    t->Terminate();
    EXPECT_TRUE(t->Terminated());
    EXPECT_EQ(t->WaitFor(), 3);

    // Freeing a running thread terminates it and waits for it.
    std::atomic<int> freed{0};
    auto* running = New<TTestThread>(false, [](TTestThread& self) {
        while (!self.Terminated()) ::SleepEx(1, FALSE);
    }, &freed);
    PumpUntil([&] { return running->Ran.load(); });
    delete running;
    EXPECT_EQ(freed, 1);
}

TEST(TThread, FreeOnTerminateFreesEveryThreadWhateverItsBodyDid) {
    std::atomic<int> freed{0};
    std::vector<std::function<void(TTestThread&)>> bodies = {
        Nothing,
        [](TTestThread&) { throw EConvertError("body failed"); },
        [](TTestThread&) { throw 5; },
        [](TTestThread&) { TThread::Synchronize([] {}); },
    };
    for (auto& body : bodies) {
        auto* t = new TTestThread(true, body, &freed);
        t->SetFreeOnTerminate(true);
        t->Resume();  // from here on the object is the thread's own
    }
    EXPECT_TRUE(PumpUntil([&] { return freed == int(bodies.size()); }));
    EXPECT_EQ(freed, int(bodies.size()));
}

TEST(TThread, BodyErrorsAreKeptNotThrown) {
    std::unique_ptr<TTestThread> t(New<TTestThread>(false, [](TTestThread&) { throw EListError("kept"); }));
    t->WaitFor();
    ASSERT_TRUE(t->FatalException());
    try {
        std::rethrow_exception(t->FatalException());
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "kept");
    }
}

TEST(TThread, SuspendingIsTheThreadsOwnBusinessOnceItRuns) {
    std::atomic<bool> resumedOnce{false};
    std::unique_ptr<TTestThread> t(New<TTestThread>(false, [&](TTestThread& self) {
        self.Suspend();
        resumedOnce = true;
    }));
    ASSERT_TRUE(PumpUntil([&] { return t->Suspended(); }));
    EXPECT_FALSE(resumedOnce);
    EXPECT_THROW(t->Suspend(), EThread);
    t->Resume();
    t->WaitFor();
    EXPECT_TRUE(resumedOnce);
}

TEST(TThread, SynchronizeRunsOnTheGuiThreadAndCarriesErrorsBack) {
    DWORD gui = ::GetCurrentThreadId();
    struct TSeen {
        std::atomic<DWORD> RanOn{0};
        std::string Caught;
        std::atomic<bool> Done{false};
    };
    auto body = [](TSeen& seen) {
        return [&seen](TTestThread&) {
            TThread::Synchronize([&] { seen.RanOn = ::GetCurrentThreadId(); });
            try {
                TThread::Synchronize([] { throw EConvertError("raised on the GUI thread"); });
            } catch (const EConvertError& e) {
                seen.Caught = e.what();
            }
            seen.Done = true;
        };
    };
    // Served by WaitFor on the GUI thread, and by the message loop.
    TSeen waited, pumped;
    std::unique_ptr<TTestThread> a(New<TTestThread>(false, body(waited)));
    a->WaitFor();
    std::unique_ptr<TTestThread> b(New<TTestThread>(false, body(pumped)));
    EXPECT_TRUE(PumpUntil([&] { return pumped.Done.load(); }));
    b->WaitFor();
    for (TSeen* s : {&waited, &pumped}) {
        EXPECT_EQ(s->RanOn, gui);
        EXPECT_EQ(s->Caught, "raised on the GUI thread");
        EXPECT_TRUE(s->Done);
    }
    bool direct = false;
    TThread::Synchronize([&] { direct = true; });
    EXPECT_TRUE(direct) << "on the GUI thread the call simply runs";
}

TEST(TThread, WaitForOnTheGuiThreadAnswersMessagesSentToIt) {
    HWND wnd = nullptr;
    wnd = AllocateHWnd([&](TMessage& m) {
        if (m.Msg == WM_USER + 3) m.Result = 42;
        else m.Result = ::DefWindowProcA(wnd, m.Msg, m.WParam, m.LParam);
    });
    std::atomic<LRESULT> answer{0};
    std::unique_ptr<TTestThread> t(New<TTestThread>(false, [&](TTestThread&) {
        answer = ::SendMessageA(wnd, WM_USER + 3, 0, 0);  // blocks until the GUI thread answers
    }));
    t->WaitFor();
    EXPECT_EQ(answer, 42);
    DeallocateHWnd(wnd);
}

} // namespace
