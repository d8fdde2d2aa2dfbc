#include "tests/tray/support.h"

#include <cstring>

#include <tlhelp32.h>

#include "tests/support/IconBytes.h"
#include "vcl/win/Application.h"

TShellRecorder::TShellRecorder()
    : FGuard(win::Calls().Shell_NotifyIconA, [this](DWORD Op, PNOTIFYICONDATAA Data) -> BOOL {
          TShellCall call{Op, {}};
          std::memcpy(&call.Data, Data, sizeof call.Data);
          if (call.Data.cbSize >= NotifyDataSizeVista)
              call.BalloonIcon = reinterpret_cast<const TNotifyIconDataVista*>(Data)->hBalloonIcon;
          Calls.push_back(call);
          return Answer;
      }) {}

std::string TShellRecorder::Ops() const {
    std::string out;
    for (const TShellCall& c : Calls) {
        if (!out.empty()) out += ' ';
        out += c.Op == NIM_ADD ? "ADD" : c.Op == NIM_MODIFY ? "MODIFY" : c.Op == NIM_DELETE ? "DELETE" : c.Op == TrayOpSetVersion ? "SETVERSION" : c.Op == TrayOpSetFocus ? "SETFOCUS" : "?";
    }
    return out;
}

TInputRig::TInputRig()
    : FCursor(win::Calls().GetCursorPos, [this](LPPOINT p) -> BOOL { *p = Cursor; return TRUE; }),
      FKeys(win::Calls().GetKeyState, [this](int Key) -> SHORT {
          bool down = (Key == VK_SHIFT && Shift) || (Key == VK_CONTROL && Ctrl) || (Key == VK_MENU && Alt);
          return down ? static_cast<SHORT>(0x8000) : 0;
      }) {}

TErrorCatcher::TErrorCatcher() {
    Application->OnException = [this](TObject* Sender, const std::exception& E) {
        Senders.push_back(Sender);
        Messages.push_back(E.what());
    };
}
TErrorCatcher::~TErrorCatcher() { Application->OnException.Clear(); }

void PumpPending() {
    // Bounded: animations at interval 0 keep the queue from ever running dry.
    MSG msg;
    for (int n = 0; n < 64 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

bool PumpUntil(const std::function<bool()>& Done, DWORD TimeoutMs) {
    DWORD start = GetTickCount();
    while (!Done()) {
        if (GetTickCount() - start > TimeoutMs) return false;
        PumpPending();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return true;
}

std::unique_ptr<TIcon> ColourIcon(std::uint32_t Argb) { return testing_icons::SolidIcon(Argb); }

const char* ReasonName(TBalloonCloseReason r) {
    switch (r) {
    case bcrTimedOut: return "timedout";
    case bcrClosedByUser: return "user";
    case bcrReplaced: return "replaced";
    case bcrHidden: return "hidden";
    case bcrIconRemoved: return "iconremoved";
    }
    return "?";
}

LRESULT SendTrayMessage(TLumivor& Tray, UINT MouseMessage) {
    return SendMessageA(Tray.WindowHandle(), WM_TRAYNOTIFY, 0, MouseMessage);
}

int ThreadCount() {
    win::unique_kernel_handle snap(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    THREADENTRY32 e{};
    e.dwSize = sizeof e;
    int n = 0;
    for (BOOL ok = Thread32First(snap.get(), &e); ok; ok = Thread32Next(snap.get(), &e))
        if (e.th32OwnerProcessID == GetCurrentProcessId()) ++n;
    return n;
}
