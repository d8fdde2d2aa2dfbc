// A package of one unit that only leaves a trace, for the loader's tests of packages that require
// others: "init NAME;" and "fin NAME;" in LUMIVOR_FIXTURE_LOG (as tests/package/fake_package.cpp).
//   FIXTURE_UNIT     the unit's name, as its information lists it
//   FIXTURE_FAILING  the unit's initialization fails after tracing
#include "vcl/win/Packages.h"

#include <string>

namespace {
void Trace(const std::string& What) {
    char log[1024] = "";
    DWORD n = ::GetEnvironmentVariableA("LUMIVOR_FIXTURE_LOG", log, sizeof log);
    if (n >= sizeof log) n = 0;
    const std::string text = std::string(log, n) + What + ';';
    ::SetEnvironmentVariableA("LUMIVOR_FIXTURE_LOG", text.c_str());
}

void UnitInitialization() {
    Trace(std::string("init ") + FIXTURE_UNIT);
#ifdef FIXTURE_FAILING
    throw EPackageError(std::string("unit ") + FIXTURE_UNIT + " cannot start");
#endif
}
void UnitFinalization() { Trace(std::string("fin ") + FIXTURE_UNIT); }

const TUnitEntry Units[] = {{FIXTURE_UNIT, UnitInitialization, UnitFinalization}};
const TPackageInfoTable Table{std::size(Units), Units};
} // namespace

extern "C" __declspec(dllexport) void Initialize() { PackageLoad(Table); }
extern "C" __declspec(dllexport) void Finalize() { PackageUnload(Table); }
