// formcopy IN OUT: reads the form file IN (text or binary) into real components of the package, as
// the designer opens it, and writes them to OUT as a binary form file. The same bytes must come out
// of a 32-bit and a 64-bit build: form files and the icon-list block do not depend on the
// architecture that wrote them. Exit code 0, or 1 with a message.
#include <windows.h>

#include <cstdio>
#include <exception>
#include <string>

#include "apps/designer/FormDesigner.h"
#include "apps/designer/InstalledPackage.h"
#include "vcl/FormText.h"
#include "vcl/win/Application.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: formcopy IN OUT\n");
        return 2;
    }
    try {
        Application->Initialize();
        TInstalledPackage package(BesideProgram("lumivor.dll"));
        {
            TFormDesigner designer;
            designer.Open(argv[1]);
            designer.Save(argv[2], TFormFormat::ffBinary);
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "formcopy: %s\n", e.what());
        return 1;
    }
}
