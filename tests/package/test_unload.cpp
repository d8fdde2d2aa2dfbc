// Unloads that happen whole or not at all: a package refused for the package it would take along,
// an unload asked for off the GUI thread, the package's threads waited for, the order in which the
// packages it requires go, the rollback of a failed start, and requirements checked exactly.
#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "iconlist/ZolvaIconList.h"
#include "tests/support/IconBytes.h"
#include "vcl/win/Application.h"
#include "tests/package/PackageFixtures.h"
#include "vcl/win/Packages.h"
#include "vcl/win/ResourceStream.h"
#include "vcl/win/Threads.h"
#include "vcl/win/WinApi.h"

namespace {

using namespace package_fixtures;

template <class F> bool Eventually(F Condition) {
    for (int i = 0; i < 500 && !Condition(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Condition();
}

std::string UnloadError(HMODULE Module) {
    try {
        UnloadPackage(Module);
        return "unloaded";
    } catch (const EPackageError& e) {
        return e.Message();
    }
}

// The samples package holds lumivor's only load: unloading it would unload lumivor too, whose
// component a form still holds. Refused before either is touched; with a load of its own on
// lumivor, the host unloads the samples alone.
TEST(PackageUnload, RefusedWholeWhileAPackageItWouldTakeAlongHasLiveObjects) {
    TQuietShell shell;
    HMODULE samples = LoadPackage(SamplesPath());
    HMODULE lumivor = ::GetModuleHandleA(PackagePath().c_str());
    auto form = std::make_unique<TComponent>(nullptr);
    ReadComponentRes("TTRAYFORM", form.get());  // a TLumivor: lumivor's class, none of the samples'
    const std::string message = UnloadError(samples);
    EXPECT_NE(message.find("Cannot unload package \"" + SamplesPath() + "\": it would unload package \"" + PackagePath() +
                           "\", which it requires, and 1 object of its classes is still alive (TLumivor)"),
              std::string::npos)
        << message;
    EXPECT_TRUE(IsMapped(SamplesPath()));
    EXPECT_EQ(LoadedPackages(), (std::vector<HMODULE>{lumivor, samples}));
    EXPECT_NE(FindClass("TSampleLumivor"), nullptr) << "the samples' classes stay registered";
    form.reset();
    UnloadPackage(samples);
    EXPECT_FALSE(IsMapped(SamplesPath()));
    EXPECT_FALSE(IsMapped(PackagePath()));

    ASSERT_EQ(LoadPackage(PackagePath()), lumivor);
    samples = LoadPackage(SamplesPath());
    form = std::make_unique<TComponent>(nullptr);
    ReadComponentRes("TTRAYFORM", form.get());
    UnloadPackage(samples);  // lumivor keeps the host's load: nothing of it goes
    EXPECT_FALSE(IsMapped(SamplesPath()));
    EXPECT_EQ(LoadedPackages(), std::vector<HMODULE>{lumivor});
    form.reset();
    UnloadPackage(lumivor);
    EXPECT_TRUE(LoadedPackages().empty());
}

// A worker cannot end the windows and threads the package's units made: it is told so, by name,
// and the package stays whole until the GUI thread unloads it.
TEST(PackageUnload, RefusedOffTheGuiThread) {
    Application->Handle();
    HMODULE h = LoadPackage(PackagePath());
    std::string message;
    std::thread worker([&] { message = UnloadError(h); });
    worker.join();
    EXPECT_NE(message.find("Cannot unload package \"" + PackagePath() + "\" outside the GUI thread"), std::string::npos)
        << message;
    EXPECT_EQ(LoadedPackages(), std::vector<HMODULE>{h});
    EXPECT_NE(FindClass("TLumivor"), nullptr);
    UnloadPackage(h);
    EXPECT_FALSE(IsMapped(PackagePath()));
}

// A component animating with an interval of a minute is freed while its thread sleeps in the
// package's code: the stop wakes the thread, and the unload returns only when it has ended, also
// when the thread takes a while to get there.
TEST(PackageUnload, WaitsForThePackagesThreads) {
    Application->Handle();
    const int threadsBefore = ThreadCount();
    TQuietShell shell;
    std::atomic<bool> sleepingLong{false};
    std::atomic<int> woken{0};
    win::TScopedCall sleep(win::Calls().SleepEx, [&](DWORD Ms, BOOL Alertable) {
        if (Ms == 60000) sleepingLong = true;
        const DWORD r = win::RealCalls().SleepEx(Ms, Alertable);
        if (r == WAIT_IO_COMPLETION && ++woken == 1) win::RealCalls().SleepEx(300, FALSE);
        return r;
    });
    HMODULE h = LoadPackage(PackagePath());
    {
        const TClassInfo& cls = GetClass("TLumivor");
        std::unique_ptr<TComponent> tray(cls.Create(nullptr));
        auto* icons = static_cast<TZolvaIconList*>(cls.FindProp("Icons")->GetObj(*tray));
        icons->Add(testing_icons::SolidIcon(0xFFFF0000).get());
        icons->Add(testing_icons::SolidIcon(0xFF0000FF).get());
        cls.FindProp("Interval")->SetOrd(*tray, 60000);
        cls.FindProp("Animated")->SetOrd(*tray, 1);
        ASSERT_TRUE(Eventually([&] { return sleepingLong.load(); })) << "the animation thread sleeps";
    }
    UnloadPackage(h);
    EXPECT_FALSE(IsMapped(PackagePath())) << "returned before the animation thread let the package go";
    EXPECT_EQ(ThreadCount(), threadsBefore);
    EXPECT_EQ(woken, 1) << "the stop ends the thread's sleep";
}

// Packages required go in the reverse of their load, after the package that requires them; a
// start that fails gives back the loads it took in the same order.
TEST(PackageUnload, RequiredPackagesGoLastLoadedFirst) {
    TakeFixtureLog();
    HMODULE h = LoadPackage(FixturePath("needsboth"));
    EXPECT_EQ(TakeFixtureLog(), "init ReqA;init ReqB;init NeedsBoth;");
    UnloadPackage(h);
    EXPECT_EQ(TakeFixtureLog(), "fin NeedsBoth;fin ReqB;fin ReqA;");
    for (const char* name : {"needsboth", "reqa", "reqb"}) EXPECT_FALSE(IsMapped(FixturePath(name))) << name;

    EXPECT_THROW(LoadPackage(FixturePath("needsbothfailing")), EPackageError);
    EXPECT_EQ(TakeFixtureLog(), "init ReqA;init ReqB;init NeedsBoth;fin ReqB;fin ReqA;");
    EXPECT_TRUE(LoadedPackages().empty());
}

std::string Trace;
const TUnitEntry FailingThird[] = {
    {"U0", [] { Trace += "init U0;"; }, [] { Trace += "fin U0;"; }},
    {"U1", [] { Trace += "init U1;"; }, [] { Trace += "fin U1;"; }},
    {"U2", [] { throw EPackageError("U2 cannot start"); }, [] { Trace += "fin U2;"; }},
};

TEST(PackageUnload, AFailedStartFinalizesEveryUnitStartedDownToTheFirst) {
    Trace.clear();
    EXPECT_THROW(PackageLoad({std::size(FailingThird), FailingThird}), EPackageError);
    EXPECT_EQ(Trace, "init U0;init U1;fin U1;fin U0;");
}

// A required package of another version is refused whether it is older or newer, and a unit
// already held is found whatever the case of its name.
TEST(PackageRequirements, VersionsAndUnitNamesCheckedExactly) {
    TQuietShell shell;
    HMODULE lumivor = LoadPackage(PackagePath());
    const struct {
        const char* Fixture;
        std::string Message;
    } cases[] = {
        {"newerlumivor", "requires package lumivor version 2; \"" + PackagePath() + "\" is version 1"},
        {"olderlumivor", "requires package lumivor version 0; \"" + PackagePath() + "\" is version 1"},
        {"duplicatecase", "contains unit LUMIVOR, which package \"" + PackagePath() + "\" already holds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Fixture);
        std::string message = "loaded";
        try {
            UnloadPackage(LoadPackage(FixturePath(c.Fixture)));
        } catch (const EPackageError& e) {
            message = e.Message();
        }
        EXPECT_NE(message.find(c.Message), std::string::npos) << message;
        EXPECT_FALSE(IsMapped(FixturePath(c.Fixture)));
        EXPECT_EQ(LoadedPackages(), std::vector<HMODULE>{lumivor});
    }
    UnloadPackage(lumivor);
    TakeFixtureLog();
}

} // namespace
