// The design-time host: designer.exe [--log FILE] [FORM.txt]. It installs the packages kept beside
// it, lumivor.dll and its sample package, shows their components on the palette, and edits a text
// form file. It links neither package: when it ends they are unmapped, and the log says so.
#include <windows.h>

#include <memory>
#include <string>

#include "apps/EventLog.h"
#include "apps/designer/InstalledPackage.h"
#include "apps/designer/MainWindow.h"
#include "apps/designer/MenuItemsDialog.h"
#include "vcl/win/Application.h"
#include "vcl/win/DesignIntf.h"
#include "vcl/win/WinApi.h"

namespace {
constexpr const char* PackageFiles[] = {"lumivor.dll", "lumivorsamples.dll"};  // a required one first

int Run(TEventLog& log, const std::string& formFile) {
    try {
        Application->Initialize();
        Application->SetTitle(TDesignerWindow::Title);
        TInstalledPackage package(BesideProgram(PackageFiles[0]));
        TInstalledPackage samples(BesideProgram(PackageFiles[1]));
        RegisterStandardComponents();  // after the packages' pages: the package's page is shown first
        RegisterMenuItemsEditor();
        // The windows and the forms they hold go before the package that holds their classes, also
        // when the loop ends with an error.
        std::unique_ptr<TDesignerWindow> window(::New<TDesignerWindow>(Application, log));
        Application->SetMainForm(window.get());
        if (!formFile.empty()) window->OpenFile(formFile);
        log.Line("started");
        Application->Run();
    } catch (const std::exception& e) {
        log.Line(std::string("error ") + e.what());
        win::MessageBoxA(nullptr, e.what(), TDesignerWindow::Title, MB_ICONERROR);
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    TEventLog log;
    std::string formFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--log" && i + 1 < argc) log.Open(argv[++i]);
        else formFile = arg;
    }
    const int status = Run(log, formFile);
    // Windows' own answer to whether any code of the packages is left in the process.
    for (const char* file : PackageFiles)
        log.Line(std::string("unloaded ") + file + (win::GetModuleHandleA(file) ? " (still mapped)" : ""));
    return status;
}
