#include "package/LumivorPkg.h"

#include <iterator>
#include <memory>

#include "balloon/BalonHnt.h"
#include "tray/Lumivor.h"

namespace {
// The package's units do no work of their own at start-up or shut-down. The one thing done for them
// is giving the class registry the component class that form files name, and taking it back.
std::unique_ptr<TClassRegistration> LumivorClasses;
void LumivorInitialization() { LumivorClasses = std::make_unique<TClassRegistration>(std::vector{&TLumivor::StaticClass()}); }
void LumivorFinalization() { LumivorClasses.reset(); }

// Initialization order: the class library's start-up unit and the units of the class library that
// the package's units use (vcl.dll starts those itself when it is mapped, so they have nothing to
// run here), then the package's own units.
constexpr TUnitEntry Units[] = {
    {"SysInit", nullptr, nullptr},
    {"SysUtils", nullptr, nullptr},
    {"TypInfo", nullptr, nullptr},
    {"Classes", nullptr, nullptr},
    {"Streams", nullptr, nullptr},
    {"Reader", nullptr, nullptr},
    {"Writer", nullptr, nullptr},
    {"Graphics", nullptr, nullptr},
    {"WinApi", nullptr, nullptr},
    {"MessageWindow", nullptr, nullptr},
    {"Threads", nullptr, nullptr},
    {"Application", nullptr, nullptr},
    {"Forms", nullptr, nullptr},
    {"Menus", nullptr, nullptr},
    {"ResourceStream", nullptr, nullptr},
    {"Packages", nullptr, nullptr},
    {"DesignIntf", nullptr, nullptr},
    {"ZolvaIconList", nullptr, nullptr},
    {"ZolvaUtils", nullptr, nullptr},
    {"Lumivor", LumivorInitialization, LumivorFinalization},
    {"BalonHnt", nullptr, CloseBalloonHints},  // no balloon outlives the package
    {"ZolvaIconListEdit", nullptr, nullptr},
    {"Defs", nullptr, nullptr},
    {"ZolvaAbout", nullptr, nullptr},
    {"LumivorReg", nullptr, nullptr},
};
constexpr TPackageInfoTable Table{std::size(Units), Units};
} // namespace

const TPackageInfoTable& LumivorUnitTable() { return Table; }
