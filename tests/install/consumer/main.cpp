// A program of its own on the installed package: it loads the package, reads its main form (a form
// file turned into a resource by lumivor_form_resource) whose tray icon goes to the tray, frees the
// form and unloads the package. Prints "consumer ok" and returns 0 when everything is as expected.
#include <windows.h>

#include <cstdio>
#include <memory>

#include "tray/Lumivor.h"
#include "vcl/TypInfo.h"
#include "vcl/win/Application.h"
#include "vcl/win/Forms.h"
#include "vcl/win/Packages.h"
#include "vcl/win/ResourceStream.h"

class TConsumerForm : public TForm {
    VCL_CLASS(TConsumerForm)
public:
    using TForm::TForm;
    TLumivor* Tray1 = nullptr;
};

const TClassInfo& TConsumerForm::StaticClass() {
    static const TClassInfo info = TClassBuilder<TConsumerForm>("TConsumerForm", TForm::StaticClass())
                                       .Creatable()
                                       .Field<TLumivor, &TConsumerForm::Tray1>("Tray1")
                                       .Build();
    return info;
}

namespace {

void Check(bool Condition, const char* What) {
    if (!Condition) throw Exception(What);
}

} // namespace

int main() {
    try {
        Application->Initialize();
        HMODULE package = LoadPackage("lumivor.dll");
        {
            auto form = std::make_unique<TConsumerForm>(nullptr);
            ReadComponentRes("TCONSUMERFORM", form.get());
            Check(form->Tray1 != nullptr, "the form holds no Tray1");
            Check(form->Tray1->Hint() == "Lumivor consumer|An icon from a project of its own", "the hint was not read");
            Check(!form->Tray1->Icon()->Empty(), "the icon was not read");
            // A taskbar that comes up after the program does takes the icon when it announces itself.
            const DWORD start = ::GetTickCount();
            while (!form->Tray1->IconAdded() && ::GetTickCount() - start < 10000) {
                Application->ProcessMessages();
                ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            }
            Check(form->Tray1->IconAdded(), "the icon is not in the tray");
        }
        UnloadPackage(package);
        Check(FindClass("TLumivor") == nullptr, "TLumivor still registered after unload");
        std::puts("consumer ok");
        return 0;
    } catch (const std::exception& e) {
        std::printf("consumer failed: %s\n", e.what());
        return 1;
    }
}
