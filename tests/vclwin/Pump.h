// What the Windows tests of the class library share: waiting on a condition while the GUI
// thread keeps handling messages, and catching what reaches the application's error handler.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "vcl/win/Application.h"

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
