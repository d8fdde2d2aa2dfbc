// The class library's window classes and the procedure that binds a window to its C++ callable.
// Internal to vcl/win: AllocateHWnd, the application and forms build on it.
#pragma once
#include <windows.h>

#include <memory>
#include <mutex>
#include <string>

#include "vcl/win/Handles.h"
#include "vcl/win/WindowMessage.h"

namespace win {

// What a window procedure does with an exception its bound callable raised, called inside the
// handler (nothing may unwind through user32). The application sets it from above; without one the
// exception is dropped.
using TWindowExceptionHandler = void (*)() noexcept;
void SetWindowExceptionHandler(TWindowExceptionHandler Handler);

// The module the class library lives in: its window classes are registered for it.
HINSTANCE LibraryInstance();

// A window class whose name is unique to this module (the module handle is part of it), since the
// library can be loaded more than once over a process's life. It is registered while windows of it
// live and unregistered when the last one has gone, and at the latest when the module unloads.
class TWindowClass {
public:
    TWindowClass(std::string BaseName, UINT Style, HICON Icon, HCURSOR Cursor, HBRUSH Background);
    // A superclass of a system class ("BUTTON", "SCROLLBAR"): its windows behave as the system's,
    // and what the bound callable does not answer goes on to the system's procedure (DefaultProc).
    TWindowClass(std::string BaseName, const char* SystemClass);
    TWindowClass(const TWindowClass&) = delete;
    TWindowClass& operator=(const TWindowClass&) = delete;
    ~TWindowClass();

    const std::string& Name() const { return FName; }
    bool Registered() const;

    // Creates a window of this class bound to Method (which hears messages from the moment this
    // returns); raises EOSError.
    HWND Create(DWORD ExStyle, const char* Caption, DWORD Style, int X, int Y, int W, int H, HWND Owner,
                TWndMethod Method);
    // The same, with Method hearing every message from WM_NCCREATE on (the record carries the
    // window), so it answers the creation messages too; it passes on what it does not handle
    // through DefaultProc.
    HWND CreateBound(DWORD ExStyle, const char* Caption, DWORD Style, int X, int Y, int W, int H,
                     HWND Parent, HMENU Id, TWndMethod Method);
    // The procedure that answers what a bound callable leaves: DefWindowProcA or the system class's.
    LRESULT DefaultProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) const;
    // Unbinds the callable, destroys the window and unregisters the class after its last window.
    static void Destroy(HWND Wnd);

private:
    friend LRESULT CALLBACK BoundWndProc(HWND, UINT, WPARAM, LPARAM);
    void Acquire();
    void Released();
    void UnregisterIfUnused();
    HWND CreateWith(DWORD ExStyle, const char* Caption, DWORD Style, int X, int Y, int W, int H, HWND Parent,
                    HMENU Id, TWndMethod Method, bool Early);

    std::string FSystemClass;  // empty for a class of our own
    WNDPROC FSystemProc = nullptr;

    std::string FName;
    WNDCLASSEXA FInfo{};
    mutable std::mutex FLock;
    int FWindows = 0;
    ATOM FAtom = 0;
};

// The library's classes, made before the application object so that they outlive it.
TWindowClass& UtilWindowClass();
TWindowClass& ApplicationWindowClass();
TWindowClass& FormWindowClass();
TWindowClass& ControlWindowClass();  // child and pop-up controls painted by the class library
TWindowClass& HintWindowClass();     // pop-up hint windows (CS_SAVEBITS)
// The system's own controls, as classes of this module so that their windows reach our handlers.
TWindowClass& ButtonWindowClass();
TWindowClass& EditWindowClass();
TWindowClass& ComboBoxWindowClass();
TWindowClass& TabWindowClass();

} // namespace win
