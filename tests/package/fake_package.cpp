// A small package for the loader's tests: one unit that registers a component class. Built with
// FAKE_FAILING_UNIT, a second unit fails its initialization after the first has registered.
#include "vcl/win/Packages.h"

#include <memory>

#include "vcl/Classes.h"

namespace {
class TFakeComponent : public TComponent {
    VCL_CLASS(TFakeComponent)
public:
    using TComponent::TComponent;
};

std::unique_ptr<TClassRegistration> Classes;
void FakeInitialization() { Classes = std::make_unique<TClassRegistration>(std::vector{&TFakeComponent::StaticClass()}); }
void FakeFinalization() { Classes.reset(); }
#ifdef FAKE_FAILING_UNIT
void FailingInitialization() { throw EPackageError("unit Broken cannot start"); }
#else
constexpr TUnitProc FailingInitialization = nullptr;
#endif

const TUnitEntry Units[] = {
    {"SysInit", nullptr, nullptr},
    {"FakeUnit", FakeInitialization, FakeFinalization},
    {"Broken", FailingInitialization, nullptr},
};
const TPackageInfoTable Table{3, Units};
} // namespace

const TClassInfo& TFakeComponent::StaticClass() {
    static const TClassInfo info =
        TClassBuilder<TFakeComponent>("TFakeComponent", TComponent::StaticClass()).Creatable().Build();
    return info;
}

extern "C" __declspec(dllexport) void Initialize() { PackageLoad(Table); }
extern "C" __declspec(dllexport) void Finalize() { PackageUnload(Table); }
