// The design-time host: designer.exe [--log FILE] [FORM.txt]. It installs the package lumivor.dll
// kept beside it, shows its components on the palette, and edits a text form file.
#include <windows.h>

#include <memory>
#include <string>

#include "apps/EventLog.h"
#include "apps/designer/InstalledPackage.h"
#include "apps/designer/MainWindow.h"
#include "apps/designer/SampleTray.h"
#include "vcl/win/Application.h"

int main(int argc, char** argv) {
    TEventLog log;
    std::string formFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--log" && i + 1 < argc) log.Open(argv[++i]);
        else formFile = arg;
    }
    try {
        Application->Initialize();
        Application->SetTitle(TDesignerWindow::Title);
        TInstalledPackage package(BesideProgram("lumivor.dll"));
        RegisterSampleComponents();
        // The windows and the forms they hold go before the package that holds their classes, also
        // when the loop ends with an error.
        std::unique_ptr<TDesignerWindow> window(::New<TDesignerWindow>(Application, log));
        Application->SetMainForm(window.get());
        if (!formFile.empty()) window->OpenFile(formFile);
        log.Line("started");
        Application->Run();
    } catch (const std::exception& e) {
        log.Line(std::string("error ") + e.what());
        MessageBoxA(nullptr, e.what(), TDesignerWindow::Title, MB_ICONERROR);
        return 1;
    }
    return 0;
}
