// A tray program's start as a user's program makes it: the class library and the package's DLLs,
// one TLumivor with a 16x16 icon on the tray, then out (its destructor removes the icon).
#include <windows.h>

#include "bench/startup/StartupExit.h"
#include "tests/support/IconBytes.h"
#include "tray/Lumivor.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    bool added = false;
    {
        TLumivor tray(nullptr);
        auto icon = testing_icons::SolidIcon(0xFF00A0FF);
        tray.SetHint("start-up");
        tray.SetIcon(icon.get());
        added = tray.Active() && tray.IconAdded();
    }
    return added ? PeakWorkingSetKiB() : 1;
}
