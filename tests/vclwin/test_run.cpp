#include <gtest/gtest.h>

#include <memory>

#include "vcl/win/Application.h"
#include "vcl/win/Forms.h"
#include "vcl/win/Threads.h"
#include "Pump.h"

namespace {

class TFnThread : public TThread {
public:
    TFnThread(std::function<void()> Body) : TThread(false), FBody(std::move(Body)) {}

protected:
    void Execute() override { FBody(); }

private:
    std::function<void()> FBody;
};

std::string ErrorOf(const TThread& T) {
    try {
        if (T.FatalException()) std::rethrow_exception(T.FatalException());
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST(Run, MainFormShownAndClosingItEndsTheLoop) {
    Application->Initialize();
    TForm* main = Application->CreateForm<TForm>();
    bool formShown = false, buttonShown = false;
    std::unique_ptr<TFnThread> pending;
    PostCall([&] {
        formShown = ::IsWindowVisible(main->Handle());
        buttonShown = ::IsWindowVisible(Application->Handle());
        // A worker waits in Synchronize when the loop ends: it must be let go, not left hanging.
        pending.reset(New<TFnThread>([] { TThread::Synchronize([] {}); }));
        ASSERT_EQ(::WaitForSingleObject(Application->SyncEvent(), 10000), WAIT_OBJECT_0);
        ::SendMessageA(main->Handle(), WM_CLOSE, 0, 0);
    });
    Application->Run();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(formShown);
    EXPECT_TRUE(buttonShown);
    ASSERT_TRUE(pending);
    pending->WaitFor();
    EXPECT_NE(ErrorOf(*pending).find("shutting down"), std::string::npos) << ErrorOf(*pending);

    std::unique_ptr<TFnThread> late(New<TFnThread>([] { TThread::Synchronize([] {}); }));
    late->WaitFor();
    EXPECT_NE(ErrorOf(*late).find("shutting down"), std::string::npos) << "refused after the end";
}

TEST(Run, HiddenMainFormStaysHiddenAndAWorkerMayTerminate) {
    TForm* main = Application->CreateForm<TForm>();
    Application->SetShowMainForm(false);
    bool formShown = true;
    std::unique_ptr<TFnThread> worker(New<TFnThread>([&] {
        TThread::Synchronize([&] { formShown = ::IsWindowVisible(main->Handle()); });
        Application->Terminate();
    }));
    Application->Run();
    EXPECT_TRUE(Application->Terminated());
    EXPECT_FALSE(formShown);
    EXPECT_FALSE(::IsWindowVisible(Application->Handle())) << "no taskbar button for a hidden application";
    worker->WaitFor();
    EXPECT_EQ(ErrorOf(*worker), "");
}

} // namespace
