// Uses the installed package: loads it, makes its component, reads the palette, unloads it.
// Prints "consumer ok" and returns 0 when everything is as expected.
#include <cstdio>
#include <memory>

#include "tray/Lumivor.h"
#include "vcl/win/DesignIntf.h"
#include "vcl/win/Packages.h"

int main() {
    try {
        HMODULE package = LoadPackage("lumivor.dll");
        if (FindClass("TLumivor") != &TLumivor::StaticClass()) throw Exception("TLumivor is not registered");
        auto tray = std::make_unique<TLumivor>(nullptr);
        tray->SetActive(false);
        tray->SetHint("from an outside project");
        if (tray->Hint() != "from an outside project") throw Exception("the hint did not stick");
        RegisterPackage(package);
        std::vector<TPalettePage> pages = PalettePages();
        if (pages.size() != 1 || pages[0].Name != "Zolva") throw Exception("no palette page Zolva");
        tray.reset();
        UnloadPackage(package);
        if (FindClass("TLumivor")) throw Exception("TLumivor still registered after unload");
        std::puts("consumer ok");
        return 0;
    } catch (const std::exception& e) {
        std::printf("consumer failed: %s\n", e.what());
        return 1;
    }
}
