// What the Windows tests of the class library share: waiting on a condition while the GUI
// thread keeps handling messages, and catching what reaches the application's error handler.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/win/Application.h"
#include "vcl/win/Forms.h"
#include "vcl/win/MessageWindow.h"

// Handles messages until Cond holds or TimeoutMs has passed; true when it held.
inline bool PumpUntil(const std::function<bool()>& Cond, DWORD TimeoutMs = 10000) {
    DWORD start = ::GetTickCount();
    for (;;) {
        Application->ProcessMessages();
        if (Cond()) return true;
        if (::GetTickCount() - start > TimeoutMs) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

// Runs Call on the GUI thread from inside the message loop of whatever waits there.
inline void PostCall(std::function<void()> Call) {
    struct TPosted {
        HWND Wnd;
        std::function<void()> Call;
    };
    auto* posted = new TPosted{nullptr, std::move(Call)};
    posted->Wnd = AllocateHWnd([posted](TMessage& m) {
        if (m.Msg != WM_USER + 7) {
            m.Result = ::DefWindowProcA(posted->Wnd, m.Msg, m.WParam, m.LParam);
            return;
        }
        std::unique_ptr<TPosted> owned(posted);
        DeallocateHWnd(owned->Wnd);
        owned->Call();
    });
    ::PostMessageA(posted->Wnd, WM_USER + 7, 0, 0);
}

// Collects what the application's error handler is given, for the scope of a test.
struct TReportedErrors {
    struct TReport {
        TObject* Sender;
        std::string Message;
    };
    std::vector<TReport> Reports;
    TReportedErrors() {
        Application->OnException = [this](TObject* Sender, const std::exception& E) {
            Reports.push_back({Sender, E.what()});
        };
    }
    ~TReportedErrors() { Application->OnException.Clear(); }
};

// The modal form ShowModalWithin waits for (a timer procedure takes no context).
inline TCustomForm*& ModalWaitedFor() {
    static TCustomForm* form = nullptr;
    return form;
}
inline void CALLBACK EndModalWaitedFor(HWND, UINT, UINT_PTR, DWORD) {
    if (ModalWaitedFor()) ModalWaitedFor()->SetModalResult(mrAbort);
}

// Shows Form modally for at most TimeoutMs: a form that a fault leaves open is ended with mrAbort,
// so its test fails at once instead of waiting for the run's timeout.
inline TModalResult ShowModalWithin(TCustomForm& Form, UINT TimeoutMs = 20000) {
    ModalWaitedFor() = &Form;
    struct TEnd {
        UINT_PTR Timer;
        ~TEnd() {
            ::KillTimer(nullptr, Timer);
            ModalWaitedFor() = nullptr;
        }
    } end{::SetTimer(nullptr, 0, TimeoutMs, EndModalWaitedFor)};
    return Form.ShowModal();
}
