#include "vcl/win/WindowClass.h"

#include <atomic>

#include "vcl/SysUtils.h"
#include "vcl/win/SystemError.h"
#include "vcl/win/WinApi.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace win {

HINSTANCE LibraryInstance() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }

namespace {
std::atomic<TWindowExceptionHandler> ExceptionHandler{nullptr};
} // namespace

void SetWindowExceptionHandler(TWindowExceptionHandler Handler) { ExceptionHandler = Handler; }

namespace {
// What GWLP_USERDATA points at. Method is a shared pointer so that unbinding (or freeing the window)
// from inside the callable does not destroy the callable while it runs.
struct TBinding {
    TWindowClass* Class;
    std::shared_ptr<TWndMethod> Method;
    bool* Freed = nullptr;  // tells Create that a failed creation already freed this binding
};

TBinding* BindingOf(HWND Wnd) { return reinterpret_cast<TBinding*>(win::GetWindowLongPtrA(Wnd, GWLP_USERDATA)); }

void Dispatch(const std::shared_ptr<TWndMethod>& Method, TMessage& Message) {
    try {
        (*Method)(Message);
    } catch (...) {
        // Nothing may unwind through user32.
        if (TWindowExceptionHandler handler = ExceptionHandler) handler();
    }
}
} // namespace

LRESULT CALLBACK BoundWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    if (Msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(LParam);
        win::SetWindowLongPtrA(Wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    TBinding* binding = BindingOf(Wnd);
    LRESULT result;
    if (std::shared_ptr<TWndMethod> method = binding ? binding->Method : nullptr) {
        TMessage message{Msg, WParam, LParam, 0, Wnd};
        Dispatch(method, message);
        result = message.Result;
    } else if (binding) {
        result = binding->Class->DefaultProc(Wnd, Msg, WParam, LParam);
    } else {
        result = win::DefWindowProcA(Wnd, Msg, WParam, LParam);
    }
    if (Msg == WM_NCDESTROY && binding) {
        win::SetWindowLongPtrA(Wnd, GWLP_USERDATA, 0);
        if (binding->Freed) *binding->Freed = true;
        binding->Class->Released();
        delete binding;
    }
    return result;
}

TWindowClass::TWindowClass(std::string BaseName, UINT Style, HICON Icon, HCURSOR Cursor, HBRUSH Background) {
    // The whole module address: on 64-bit Windows two modules may differ only above the low 32 bits.
    FName = Format("%s.%08llX", BaseName, static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(LibraryInstance())));
    FInfo.cbSize = sizeof(FInfo);
    FInfo.style = Style;
    FInfo.lpfnWndProc = BoundWndProc;
    FInfo.hInstance = LibraryInstance();
    FInfo.hIcon = Icon;
    FInfo.hCursor = Cursor;
    FInfo.hbrBackground = Background;
    FInfo.lpszClassName = FName.c_str();
}

TWindowClass::TWindowClass(std::string BaseName, const char* SystemClass)
    : TWindowClass(std::move(BaseName), 0, nullptr, nullptr, nullptr) {
    FSystemClass = SystemClass;
}

LRESULT TWindowClass::DefaultProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) const {
    if (FSystemProc) return win::CallWindowProcA(FSystemProc, Wnd, Msg, WParam, LParam);
    return win::DefWindowProcA(Wnd, Msg, WParam, LParam);
}

TWindowClass::~TWindowClass() {
    // The module is unloading; a class left registered would point into unmapped code.
    if (FAtom) ::UnregisterClassA(FName.c_str(), LibraryInstance());
}

bool TWindowClass::Registered() const {
    std::lock_guard g(FLock);
    return FAtom != 0;
}

void TWindowClass::Acquire() {
    std::lock_guard g(FLock);
    if (!FAtom) {
        if (!FSystemClass.empty() && !FSystemProc) {
            // The system class lends its look and behaviour; the procedure and instance are ours.
            WNDCLASSEXA system{};
            system.cbSize = sizeof(system);
            if (!win::GetClassInfoExA(nullptr, FSystemClass.c_str(), &system))
                throw EOSError(SystemErrorMessage(Format("Cannot find window class %s", FSystemClass), win::GetLastError()));
            FSystemProc = system.lpfnWndProc;
            FInfo.style = system.style & ~CS_GLOBALCLASS;
            FInfo.cbClsExtra = system.cbClsExtra;
            FInfo.cbWndExtra = system.cbWndExtra;
            FInfo.hIcon = system.hIcon;
            FInfo.hCursor = system.hCursor;
            FInfo.hbrBackground = system.hbrBackground;
        }
        FAtom = win::RegisterClassExA(&FInfo);
        if (!FAtom) throw EOSError(SystemErrorMessage(Format("Cannot register window class %s", FName), win::GetLastError()));
    }
    ++FWindows;
}

void TWindowClass::Released() {
    std::lock_guard g(FLock);
    --FWindows;
}

void TWindowClass::UnregisterIfUnused() {
    std::lock_guard g(FLock);
    if (FWindows == 0 && FAtom && ::UnregisterClassA(FName.c_str(), LibraryInstance())) FAtom = 0;
}

HWND TWindowClass::Create(DWORD ExStyle, const char* Caption, DWORD Style, int X, int Y, int W, int H,
                          HWND Owner, TWndMethod Method) {
    return CreateWith(ExStyle, Caption, Style, X, Y, W, H, Owner, nullptr, std::move(Method), false);
}

HWND TWindowClass::CreateBound(DWORD ExStyle, const char* Caption, DWORD Style, int X, int Y, int W, int H,
                               HWND Parent, HMENU Id, TWndMethod Method) {
    return CreateWith(ExStyle, Caption, Style, X, Y, W, H, Parent, Id, std::move(Method), true);
}

HWND TWindowClass::CreateWith(DWORD ExStyle, const char* Caption, DWORD Style, int X, int Y, int W, int H,
                              HWND Parent, HMENU Id, TWndMethod Method, bool Early) {
    Acquire();
    bool freed = false;
    // Bound from WM_NCCREATE. A late-bound callable hears messages only once CreateWindowExA has
    // returned, since before that its owner does not know the handle to pass on; an early-bound one
    // reads the window from each message record.
    auto* binding = new TBinding{this, nullptr, &freed};
    if (Early) binding->Method = std::make_shared<TWndMethod>(std::move(Method));
    HWND wnd = win::CreateWindowExA(ExStyle, FName.c_str(), Caption, Style, X, Y, W, H, Parent, Id,
                                    LibraryInstance(), binding);
    if (wnd) {
        binding->Freed = nullptr;
        if (!Early) binding->Method = std::make_shared<TWndMethod>(std::move(Method));
        return wnd;
    }
    DWORD error = win::GetLastError();
    if (!freed) {  // creation failed before WM_NCCREATE bound it
        delete binding;
        Released();
    }
    UnregisterIfUnused();
    throw EOSError(SystemErrorMessage(Format("Cannot create a window of class %s", FName), error));
}

TWindowClass& UtilWindowClass() {
    static TWindowClass cls("TPUtilWindow", 0, nullptr, nullptr, nullptr);
    return cls;
}
TWindowClass& ApplicationWindowClass() {
    static TWindowClass cls("TApplication", 0, win::LoadIconA(nullptr, IDI_APPLICATION), nullptr, nullptr);
    return cls;
}
TWindowClass& FormWindowClass() {
    static TWindowClass cls("TForm", CS_DBLCLKS, win::LoadIconA(nullptr, IDI_APPLICATION),
                            win::LoadCursorA(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    return cls;
}

TWindowClass& ControlWindowClass() {
    // No background brush: a control fills its own background with its colour.
    static TWindowClass cls("TWinControl", CS_DBLCLKS, nullptr, win::LoadCursorA(nullptr, IDC_ARROW), nullptr);
    return cls;
}
TWindowClass& HintWindowClass() {
    static TWindowClass cls("THintWindow", CS_SAVEBITS, nullptr, win::LoadCursorA(nullptr, IDC_ARROW), nullptr);
    return cls;
}

TWindowClass& ButtonWindowClass() {
    static TWindowClass cls("TButton", "BUTTON");
    return cls;
}

void TWindowClass::Destroy(HWND Wnd) {
    if (!Wnd || !win::IsWindow(Wnd)) return;
    TBinding* binding = BindingOf(Wnd);
    if (!binding || win::GetClassLongPtrA(Wnd, GCW_ATOM) != binding->Class->FAtom) return;  // not one of ours
    TWindowClass* cls = binding->Class;
    binding->Method.reset();  // messages sent while it goes reach DefWindowProcA, not the owner
    win::DestroyWindow(Wnd);
    cls->UnregisterIfUnused();
}

// The closer of unique_class_hwnd (Handles.h), here because it needs the class.
void CloseClassWindow(HWND Wnd) { TWindowClass::Destroy(Wnd); }

} // namespace win
