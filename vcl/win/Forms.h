// Forms (real top-level windows owned by the application's window) and the screen object.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/win/MessageWindow.h"

class TControl;  // the controls that live on forms; a form has none of its own yet

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using enum TCloseAction;
using TCloseEvent = TEvent<void(TObject* Sender, TCloseAction& Action)>;

using TModalResult = int;
inline constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                              mrYes = 6, mrNo = 7;

class TCustomForm : public TComponent {
    VCL_CLASS(TCustomForm)
public:
    // The window exists from here on, hidden, owned by the application's window.
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;
    void AfterConstruction() override;  // OnCreate

    HWND Handle() const { return FHandle; }

    void Show();
    void Hide();
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    // Asks OnClose; the main form's closing ends the application, a modal form's ends ShowModal.
    void Close();
    // Shows the form modally (other windows of the thread disabled) until ModalResult is set.
    TModalResult ShowModal();
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }
    // Makes the window of this form that has the mouse capture give it up and ends any tracking
    // mode (menu, scroll bar) in the form. Sender is the control that asks, or null.
    void SendCancelMode(TControl* Sender);

    std::string Caption() const;
    void SetCaption(const std::string& Value);
    int Left() const { return WindowRect().left; }
    int Top() const { return WindowRect().top; }
    int Width() const;
    int Height() const;
    void SetLeft(int Value);
    void SetTop(int Value);
    void SetWidth(int Value);
    void SetHeight(int Value);
    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientWidth(int Value);
    void SetClientHeight(int Value);

    void Loaded() override;

    TNotifyEvent OnCreate;
    TCloseEvent OnClose;
    TNotifyEvent OnDestroy;

protected:
    virtual void WndProc(TMessage& Message);
    virtual void DoCreate();
    virtual void DoClose(TCloseAction& Action);

private:
    RECT WindowRect() const;
    void SetBounds(int X, int Y, int W, int H);
    void CheckHandle() const;

    HWND FHandle = nullptr;
    bool FVisible = false;
    bool FModal = false;
    TModalResult FModalResult = mrNone;
};

class TForm : public TCustomForm {
    VCL_CLASS(TForm)
public:
    using TCustomForm::TCustomForm;
};


class TScreen : public TComponent {
    VCL_CLASS(TScreen)
public:
    explicit TScreen(TComponent* AOwner) : TComponent(AOwner) {}

    // The form whose window (or a window inside it) is the thread's active window, or null.
    TCustomForm* ActiveForm() const;
    int FormCount() const { return static_cast<int>(FForms.size()); }
    TCustomForm* Forms(int Index) const;
    int Width() const { return ::GetSystemMetrics(SM_CXSCREEN); }
    int Height() const { return ::GetSystemMetrics(SM_CYSCREEN); }

private:
    friend class TCustomForm;
    void AddForm(TCustomForm* Form) { FForms.push_back(Form); }
    void RemoveForm(TCustomForm* Form);
    std::vector<TCustomForm*> FForms;
};

TScreen* GetScreen();

struct TScreenAccess {
    TScreen* operator->() const { return GetScreen(); }
    operator TScreen*() const { return GetScreen(); }
};
inline constexpr TScreenAccess Screen{};
