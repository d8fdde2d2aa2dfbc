// What the tray tests share: a recorder of shell calls, a mouse and keyboard the test controls,
// a message pump with a deadline, and a catcher for errors that reach the application.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "tray/Lumivor.h"
#include "tray/ShellIcon.h"
#include "vcl/win/WinApi.h"

struct TShellCall {
    DWORD Op;
    TNotifyIconData Data;
    HICON BalloonIcon = nullptr;  // the larger record's last field, when cbSize holds it
};

// Records every Shell_NotifyIconA call with the bytes the shell would read, and answers Answer.
class TShellRecorder {
public:
    TShellRecorder();
    std::vector<TShellCall> Calls;
    BOOL Answer = TRUE;
    // "DELETE ADD MODIFY": the operations since the last Clear.
    std::string Ops() const;
    void Clear() { Calls.clear(); }
    const TShellCall& Last() const { return Calls.back(); }

private:
    win::TScopedCall<BOOL(DWORD, PNOTIFYICONDATAA)> FGuard;
};

// The cursor position and the modifier keys the component reads.
class TInputRig {
public:
    TInputRig();
    POINT Cursor{100, 200};
    bool Shift = false, Ctrl = false, Alt = false;

private:
    win::TScopedCall<BOOL(LPPOINT)> FCursor;
    win::TScopedCall<SHORT(int)> FKeys;
};

// Errors that reached the application's handler, with their messages.
class TErrorCatcher {
public:
    TErrorCatcher();
    ~TErrorCatcher();
    std::vector<std::string> Messages;
    std::vector<TObject*> Senders;
};

// Runs the thread's messages until Done holds or the deadline passes; true when it held.
bool PumpUntil(const std::function<bool()>& Done, DWORD TimeoutMs = 5000);
// Runs some of the messages waiting, without waiting for more.
void PumpPending();

// Threads of this process now.
int ThreadCount();

// A loaded icon of one colour (0xAARRGGBB).
std::unique_ptr<TIcon> ColourIcon(std::uint32_t Argb);

// A balloon's close reason as a short word for expectations ("timedout", "user", "hidden", ...).
const char* ReasonName(TBalloonCloseReason Reason);

// Sends the shell's callback for one mouse message to the component's window.
LRESULT SendTrayMessage(TLumivor& Tray, UINT MouseMessage);
