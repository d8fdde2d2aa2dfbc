// Menu items and popup menus: a tree of components in the class library, a real Win32 menu while
// it is shown.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/win/MessageWindow.h"

VCL_EXCEPTION(EMenuError, Exception);

class TPopupMenu;

class TMenuItem : public TComponent {
    VCL_CLASS(TMenuItem)
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;  // frees its sub-items and leaves its parent

    const std::string& Caption() const { return FCaption; }  // "-" is a separator
    void SetCaption(const std::string& Value) { FCaption = Value; }
    bool Default() const { return FDefault; }
    void SetDefault(bool Value);  // at most one default item per level
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value) { FChecked = Value; }
    bool IsLine() const { return FCaption == "-"; }

    // Runs the item's action as if the user had chosen it: OnClick, when the item is enabled.
    virtual void Click();
    TNotifyEvent OnClick;

    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int Index) const;
    TMenuItem* Parent() const { return FParent; }
    int MenuIndex() const;
    void Add(TMenuItem* Item);
    void Insert(int Index, TMenuItem* Item);
    void Delete(int Index);  // takes the item out; it is not freed
    void Remove(TMenuItem* Item);
    TPopupMenu* GetParentMenu() const;

    void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;
    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* Parent) override;

private:
    friend class TPopupMenu;
    std::string FCaption;
    bool FDefault = false;
    bool FEnabled = true;
    bool FVisible = true;
    bool FChecked = false;
    TMenuItem* FParent = nullptr;
    TPopupMenu* FMenu = nullptr;  // set on a menu's root item only
    std::vector<TMenuItem*> FItems;
    std::uint64_t FSerial;  // tells a live item from one freed while its menu was shown
};

enum class TPopupAlignment { paLeft, paRight, paCenter };
using enum TPopupAlignment;

class TPopupMenu : public TComponent {
    VCL_CLASS(TPopupMenu)
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;

    TMenuItem* Items() const { return FItems.get(); }
    bool AutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool Value) { FAutoPopup = Value; }
    TPopupAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TPopupAlignment Value) { FAlignment = Value; }
    TComponent* PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* Value);
    HWND WindowHandle() const { return FWindow.get(); }  // the menu's owner window while shown

    // Builds the Win32 menu, shows it at the screen point and returns once it has closed; the
    // chosen item's Click then runs here, and what it raises reaches the caller.
    virtual void Popup(int X, int Y);
    // True when the last Popup closed on a command (an item was chosen), false when it was cancelled.
    bool LastPopupChoseCommand() const { return FLastPopupChoseCommand; }
    TNotifyEvent OnPopup;

    // The Win32 menu for the current items: visible ones only, "-" as separators, sub-items as
    // submenus, the default item bold. Commands are 1 + the item's place in Commands.
    HMENU BuildMenu(std::vector<TMenuItem*>& Commands) const;

    void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    std::unique_ptr<TMenuItem> FItems;
    bool FAutoPopup = true;
    TPopupAlignment FAlignment = paLeft;
    TComponent* FPopupComponent = nullptr;
    win::unique_allocated_hwnd FWindow;
    std::shared_ptr<bool> FAlive;  // false once freed: a menu freed while shown must not be touched
    bool FLastPopupChoseCommand = false;
};
