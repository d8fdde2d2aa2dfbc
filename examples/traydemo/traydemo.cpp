// A tray program written in code, without a form file: an icon in the tray with a tip, a menu
// (Show window, Start job, Exit), a window shown by a click on the icon or from the menu, a job on
// another thread that animates the icon while it runs and ends with a balloon. Closing or
// minimising the window keeps the program in the tray; Exit ends it.
//
// The icons are .ico files beside the program, loaded when it starts. A component made in code
// needs no LoadPackage: linking the package (or its units) is enough.
//
//   traydemo.exe              runs it (the window starts hidden: click the blue icon)
//   traydemo.exe --selftest   runs the job once and checks what a user would see, then prints
//                             "traydemo ok" (or what went wrong) and ends
#include <windows.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "tray/Lumivor.h"
#include "vcl/win/Application.h"
#include "vcl/win/Forms.h"
#include "vcl/win/Menus.h"
#include "vcl/win/StdCtrls.h"
#include "vcl/win/Threads.h"

namespace {

// The folder of the program, where its icons are.
std::string ProgramFolder() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

// The background job: works for a while on its own thread, then hands Done to the GUI thread.
// Only the GUI thread touches the window and the tray icon.
class TJob : public TThread {
public:
    TJob(int Milliseconds, std::function<void()> Done)
        : TThread(false), FMilliseconds(Milliseconds), FDone(std::move(Done)) {}

protected:
    void Execute() override {
        for (int waited = 0; waited < FMilliseconds && !Terminated(); waited += 50) Sleep(50);  // the work
        if (!Terminated()) Synchronize(FDone);
    }

private:
    int FMilliseconds;
    std::function<void()> FDone;
};

class TTrayDemo {
public:
    explicit TTrayDemo(int JobMilliseconds) : FJobMilliseconds(JobMilliseconds) {
        MakeWindow();
        MakeMenu();
        MakeTray();
    }

    TForm* Window = nullptr;
    TLumivor* Tray = nullptr;
    TLabel* Status = nullptr;
    int JobsDone = 0;

    void ShowWindow() {
        Tray->ShowApplication();  // also when it was hidden to the tray
        BringToForeground(Window->Handle());
    }

    void StartJob() {
        if (FJob && !FJobDone) return;  // one at a time
        FJob.reset();                   // the last one has ended: its thread is joined here
        FJobDone = false;
        Tray->SetAnimated(true);        // the icon list's frames, every Interval milliseconds
        Status->SetCaption("Working...");
        FJob.reset(New<TJob>(FJobMilliseconds, [this] { JobFinished(); }));
    }

private:
    void MakeWindow() {
        Window = Application->CreateForm<TForm>();  // the first form is the main form
        Window->SetCaption("Lumivor example");
        Window->SetBounds(200, 150, 380, 140);
        Status = new TLabel(Window);
        Status->SetParent(Window);
        Status->SetBounds(16, 16, 340, 20);
        Status->SetCaption("Idle. Closing the window keeps the program in the tray.");
        auto* start = new TButton(Window);
        start->SetParent(Window);
        start->SetBounds(16, 56, 120, 28);
        start->SetCaption("&Start job");
        start->OnClick = [this](TObject*) { StartJob(); };
    }

    TMenuItem* AddItem(const std::string& Caption, std::function<void()> Action) {
        auto* item = new TMenuItem(FMenu);
        item->SetCaption(Caption);
        item->OnClick = [Action = std::move(Action)](TObject*) { Action(); };
        FMenu->Items()->Add(item);
        return item;
    }

    void MakeMenu() {
        FMenu = new TPopupMenu(Window);
        AddItem("Show window", [this] { ShowWindow(); })->SetDefault(true);  // also on a double click
        AddItem("Start job", [this] { StartJob(); });
        AddItem("Exit", [] { Application->Terminate(); });
    }

    void MakeTray() {
        Tray = new TLumivor(Window);  // owned by the window, freed with it
        // The tip is the part before "|" (at most 127 bytes of UTF-8); the rest is free for the program.
        Tray->SetHint("Lumivor-Beispiel: Größe 42|a tray program written in code");
        Tray->SetPopupMenu(FMenu);
        Tray->SetCloseToTray(true);
        Tray->SetMinimizeToTray(true);
        Tray->OnClick = [this](TObject*, TMouseButton Button, TShiftState, int, int) {
            if (Button == mbLeft) ShowWindow();  // X, Y: the cursor, in screen pixels
        };
        const std::string folder = ProgramFolder();
        for (const char* frame : {"busy1.ico", "busy2.ico", "busy3.ico"}) {
            TIcon icon;
            icon.LoadFromFile(folder + frame);
            Tray->Icons()->Add(&icon);  // the list keeps a copy
        }
        Tray->SetInterval(200);
        // With Active true (the default) the icon goes to the tray as soon as it has an image.
        Tray->Icon()->LoadFromFile(folder + "idle.ico");
    }

    void JobFinished() {
        FJobDone = true;
        ++JobsDone;
        Tray->SetAnimated(false);  // back to the static icon
        Status->SetCaption("The job is done.");
        // The timeout is in seconds (the shell keeps a balloon 10 to 30 s whatever it is asked).
        Tray->ShowBalloon("Die Arbeit ist fertig. 完了しました。", "Lumivor example", bhfInfo, 10);
    }

    int FJobMilliseconds;
    TPopupMenu* FMenu = nullptr;
    std::unique_ptr<TJob> FJob;  // freed (joined) before the window goes: see main
    bool FJobDone = false;
};

// Runs the messages until Done holds; false after Seconds.
bool WaitFor(const std::function<bool()>& Done, DWORD Seconds = 10) {
    for (const DWORD start = GetTickCount(); !Done(); Application->ProcessMessages()) {
        if (GetTickCount() - start > Seconds * 1000) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

// What a user would see, checked without one: the icon in the tray, the job animating it and
// ending, the window shown and then closed to the tray, the program still running.
std::string SelfTest(TTrayDemo& Demo) {
    if (!WaitFor([&] { return Demo.Tray->IconAdded(); })) return "the icon did not reach the tray";
    Demo.StartJob();
    if (!Demo.Tray->GetAnimated()) return "the job did not start the animation";
    if (!WaitFor([&] { return Demo.Tray->FrameIndex() > 0; })) return "the animation did not step";
    if (!WaitFor([&] { return Demo.JobsDone == 1; })) return "the job did not end";
    if (Demo.Tray->GetAnimated()) return "the animation did not stop at the job's end";
    Demo.ShowWindow();
    if (!IsWindowVisible(Demo.Window->Handle())) return "the window was not shown";
    Demo.Window->Close();
    if (Application->Terminated() || IsWindowVisible(Demo.Window->Handle()) || !Demo.Tray->IconAdded())
        return "closing the window did not keep the program in the tray";
    return "";
}

} // namespace

int main(int argc, char** argv) {
    const bool selfTest = argc > 1 && std::string(argv[1]) == "--selftest";
    try {
        Application->Initialize();
        Application->SetTitle("Lumivor example");
        // HideOnTaskbar is read from form files only; in code the program says it itself.
        Application->SetShowMainForm(false);
        TTrayDemo demo(selfTest ? 600 : 3000);
        std::string failure;
        if (selfTest) failure = SelfTest(demo);
        else Application->Run();
        // The window (and with it the tray icon) goes with the application; the job ends first.
        demo.Tray->SetAnimated(false);
        if (selfTest) std::puts(failure.empty() ? "traydemo ok" : ("traydemo failed: " + failure).c_str());
        return failure.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        std::printf("traydemo failed: %s\n", e.what());
        return 1;
    }
}
