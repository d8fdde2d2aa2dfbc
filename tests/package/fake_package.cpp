// A small package for the loader's tests: two units, the first registering a component class. It
// leaves a trace of what of it ran in the environment variable LUMIVOR_FIXTURE_LOG (the process's
// environment outlives the module, so a test reads it after the unload): "attach", "init FakeUnit",
// "fin Second", "detach", each followed by ';'.
//   FAKE_FAILING_UNIT  a third unit fails its initialization after the first two have started
//   FAKE_NO_FINALIZE   the package exports "Initialize" but no "Finalize"
//   FAKE_KEEPS_CLASS   the first unit registers its class for good (RegisterClass) and never
//                      withdraws it
#include "vcl/win/Packages.h"

#include <memory>

#include "vcl/Classes.h"

namespace {
void Trace(const char* What) {
    char log[1024] = "";
    DWORD n = ::GetEnvironmentVariableA("LUMIVOR_FIXTURE_LOG", log, sizeof log);
    if (n >= sizeof log) n = 0;
    std::string text(log, n);
    text += What;
    text += ';';
    ::SetEnvironmentVariableA("LUMIVOR_FIXTURE_LOG", text.c_str());
}

class TFakeComponent : public TComponent {
    VCL_CLASS(TFakeComponent)
public:
    using TComponent::TComponent;
};

std::unique_ptr<TClassRegistration> Classes;
void FakeInitialization() {
    Trace("init FakeUnit");
#ifdef FAKE_KEEPS_CLASS
    RegisterClass(TFakeComponent::StaticClass());
#else
    Classes = std::make_unique<TClassRegistration>(std::vector{&TFakeComponent::StaticClass()});
#endif
}
void FakeFinalization() {
    Trace("fin FakeUnit");
    Classes.reset();
}
void SecondInitialization() { Trace("init Second"); }
void SecondFinalization() { Trace("fin Second"); }
#ifdef FAKE_FAILING_UNIT
void FailingInitialization() { throw EPackageError("unit Broken cannot start"); }
#else
constexpr TUnitProc FailingInitialization = nullptr;
#endif

const TUnitEntry Units[] = {
    {"SysInit", nullptr, nullptr},
    {"FakeUnit", FakeInitialization, FakeFinalization},
    {"Second", SecondInitialization, SecondFinalization},
    {"Broken", FailingInitialization, nullptr},
};
const TPackageInfoTable Table{std::size(Units), Units};
} // namespace

const TClassInfo& TFakeComponent::StaticClass() {
    static const TClassInfo info =
        TClassBuilder<TFakeComponent>("TFakeComponent", TComponent::StaticClass()).Creatable().Build();
    return info;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD Reason, LPVOID) {
    if (Reason == DLL_PROCESS_ATTACH) Trace("attach");
    if (Reason == DLL_PROCESS_DETACH) Trace("detach");
    return TRUE;
}

extern "C" __declspec(dllexport) void Initialize() { PackageLoad(Table); }
#ifndef FAKE_NO_FINALIZE
extern "C" __declspec(dllexport) void Finalize() { PackageUnload(Table); }
#endif
