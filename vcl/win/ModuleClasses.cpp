// The class registry's part in the package loader's unload hook: a package's classes leave the
// registry before its code is unmapped, even those its finalization did not withdraw, so the form
// reader never creates a component from a class that is gone.
#include "vcl/win/ModuleClasses.h"

#include "vcl/TypInfo.h"
#include "vcl/win/Packages.h"

void WithdrawModuleClasses(HMODULE Module) {
    WithdrawClasses([Module](const TClassInfo& Class) { return ModuleOfAddress(&Class) == Module; });
}

namespace {
const TModuleUnloadSubscription ClassRegistryUnload(WithdrawModuleClasses);
} // namespace
