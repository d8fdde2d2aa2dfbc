// The tray component's steps that stalled Shell_NotifyIconA under Wine's tray without a desktop:
// a drawn balloon shown and hidden (or timed out), the component freed, a new one made and freed.
// Prints each step with the milliseconds it took, so that a run shows which shell call waits.
//
//   stall_component.exe [--timeout] [--form] [--keep] [--nopump]
//
// --timeout: the balloon ends by its time (10 s) instead of HideBalloon; --form: the main form is
// shown first; --keep: the component is freed while its balloon still shows.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "tests/tray/support.h"
#include "tray/Lumivor.h"
#include "vcl/win/Application.h"
#include "vcl/win/Forms.h"
#include "vcl/win/WinApi.h"

namespace {

DWORD Started = 0;

void Step(const char* What) {
    std::printf("%8lu ms  %s\n", static_cast<unsigned long>(win::GetTickCount() - Started), What);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    bool timeout = false, showForm = false, keep = false, noPump = false;
    for (int i = 1; i < argc; ++i) {
        timeout |= std::strcmp(argv[i], "--timeout") == 0;
        showForm |= std::strcmp(argv[i], "--form") == 0;
        keep |= std::strcmp(argv[i], "--keep") == 0;
        noPump |= std::strcmp(argv[i], "--nopump") == 0;
    }
    // A shell library without a version the component can read: its balloons are drawn ones.
    win::TScopedCall<DWORD(LPCSTR, LPDWORD)> oldShell(win::Calls().GetFileVersionInfoSizeA,
                                                      [](LPCSTR, LPDWORD) -> DWORD { return 0; });
    Started = win::GetTickCount();
    Application->Initialize();
    TForm* form = Application->CreateForm<TForm>();
    if (showForm) {
        form->Show();
        PumpUntil([] { return false; }, 500);
    }
    auto icon = ColourIcon(0xFF2060C0);
    bool closed = false;
    auto* tray = new TLumivor(form);
    tray->OnBalloonClose = [&](TObject*, TBalloonCloseReason) { closed = true; };
    Step("adding the icon");
    tray->SetIcon(icon.get());
    Step(tray->IconAdded() ? "icon added" : "icon not added");
    tray->ShowBalloon("The tray icon has something to say", "Lumivor", bhfInfo, 10);
    Step("balloon shown");
    if (noPump) {
        win::Sleep(timeout ? 11000 : 1000);
        if (!timeout) tray->HideBalloon();
    } else if (keep) {
        PumpUntil([] { return false; }, 1000);
    } else if (timeout) {
        PumpUntil([&] { return closed; }, 20000);
    } else {
        PumpUntil([] { return false; }, 1000);
        tray->HideBalloon();
    }
    if (!noPump) PumpUntil([] { return false; }, 500);
    Step(closed ? "balloon closed" : "balloon not closed");
    delete tray;
    Step("first component freed");
    tray = new TLumivor(form);
    tray->SetIcon(icon.get());
    Step(tray->IconAdded() ? "second icon added" : "second icon not added");
    delete tray;
    Step("second component freed");
    return 0;
}
