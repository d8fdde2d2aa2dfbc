/// \file
/// Menu items and popup menus: a tree of components in the class library, a real Win32 menu while
/// it is shown.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/win/MessageWindow.h"

/// A menu operation that cannot be done (an item put into two menus, one into itself).
VCL_EXCEPTION(EMenuError, Exception);

class TPopupMenu;

/// One item of a popup menu and the items below it (a submenu). Its published properties (Caption,
/// Default, Enabled, Visible, Checked, OnClick) are read and written by form files. GUI thread.
class TMenuItem : public TComponent {
    VCL_CLASS(TMenuItem)
public:
    explicit TMenuItem(TComponent* AOwner);  ///< an item owned by AOwner (freed with it); Add puts it into a menu
    ~TMenuItem() override;  ///< frees its sub-items and leaves its parent

    const std::string& Caption() const { return FCaption; }  ///< the text (UTF-8; "&" marks the accelerator); "-" is a separator
    void SetCaption(const std::string& Value) { FCaption = Value; }  ///< sets Caption; shown from the next popup
    bool Default() const { return FDefault; }  ///< the default item, drawn bold; a tray icon's double click runs it
    void SetDefault(bool Value);  ///< at most one default item per level
    bool Enabled() const { return FEnabled; }  ///< a disabled item is grey and Click does nothing (default true)
    void SetEnabled(bool Value) { FEnabled = Value; }  ///< sets Enabled
    bool Visible() const { return FVisible; }  ///< an invisible item is left out of the menu (default true)
    void SetVisible(bool Value) { FVisible = Value; }  ///< sets Visible
    bool Checked() const { return FChecked; }  ///< drawn with a check mark (default false)
    void SetChecked(bool Value) { FChecked = Value; }  ///< sets Checked
    bool IsLine() const { return FCaption == "-"; }  ///< true for a separator

    /// Runs the item's action as if the user had chosen it: OnClick, when the item is enabled.
    virtual void Click();
    TNotifyEvent OnClick;  ///< the item's action, with the item as Sender; runs after the menu has closed

    int Count() const { return static_cast<int>(FItems.size()); }  ///< the number of items below this one
    TMenuItem* Items(int Index) const;  ///< the item at Index (0..Count-1; else EListError)
    TMenuItem* Parent() const { return FParent; }  ///< the item this one is in, or null
    int MenuIndex() const;  ///< its position in its parent, or -1
    void Add(TMenuItem* Item);  ///< appends Item (leaving its former parent); the caller's ownership of it stays
    void Insert(int Index, TMenuItem* Item);  ///< inserts Item before Index (0..Count)
    void Delete(int Index);  ///< takes the item out; it is not freed
    void Remove(TMenuItem* Item);  ///< takes Item out when it is below this one; it is not freed
    TPopupMenu* GetParentMenu() const;  ///< the popup menu the item is in, or null

    void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;  ///< the items below, for the form writer
    bool HasParent() const override { return true; }  ///< items are stored inside their parent in form files
    TComponent* GetParentComponent() const override;  ///< the parent item, or the menu for a top-level item
    void SetParentComponent(TComponent* Parent) override;  ///< puts the item into Parent (an item or a menu), for the form reader

private:
    friend class TPopupMenu;
    std::string FCaption;
    bool FDefault = false;
    bool FEnabled = true;
    bool FVisible = true;
    bool FChecked = false;
    TMenuItem* FParent = nullptr;
    TPopupMenu* FMenu = nullptr;  ///< set on a menu's root item only
    std::vector<TMenuItem*> FItems;
    std::uint64_t FSerial;  ///< tells a live item from one freed while its menu was shown
};

/// Where a popup menu goes beside its point: its left edge, its right edge or its middle there.
enum class TPopupAlignment { paLeft, paRight, paCenter };
using enum TPopupAlignment;

/// A context menu: a tree of TMenuItem shown as a real Win32 menu by Popup. GUI thread.
class TPopupMenu : public TComponent {
    VCL_CLASS(TPopupMenu)
public:
    explicit TPopupMenu(TComponent* AOwner);  ///< an empty menu owned by AOwner
    ~TPopupMenu() override;  ///< frees its items; a menu freed while it is shown is left alone by Popup

    TMenuItem* Items() const { return FItems.get(); }  ///< the root item: the top-level items are its items
    bool AutoPopup() const { return FAutoPopup; }  ///< whether a control's or a tray icon's right click pops it up (default true)
    void SetAutoPopup(bool Value) { FAutoPopup = Value; }  ///< sets AutoPopup
    TPopupAlignment Alignment() const { return FAlignment; }  ///< where the menu goes beside its point (default paLeft)
    void SetAlignment(TPopupAlignment Value) { FAlignment = Value; }  ///< sets Alignment
    TComponent* PopupComponent() const { return FPopupComponent; }  ///< the component that popped the menu up last (a tray icon sets itself), or null
    void SetPopupComponent(TComponent* Value);  ///< sets PopupComponent; it is forgotten when freed
    HWND WindowHandle() const { return FWindow.get(); }  ///< the menu's owner window while shown

    /// Builds the Win32 menu, shows it at the screen point and returns once it has closed; the
    /// chosen item's Click then runs here, and what it raises reaches the caller.
    virtual void Popup(int X, int Y);
    /// True when the last Popup closed on a command (an item was chosen), false when it was cancelled.
    bool LastPopupChoseCommand() const { return FLastPopupChoseCommand; }
    TNotifyEvent OnPopup;  ///< called just before the menu shows; it may still change the items
    /// Set by whoever pops the menu up, for that one popup (Popup takes it): runs when the menu has
    /// closed, before the chosen item's Click, also when none was chosen. Not published.
    std::function<void()> OnCloseUp;

    /// The Win32 menu for the current items: visible ones only, "-" as separators, sub-items as
    /// submenus, the default item bold. Commands are 1 + the item's place in Commands.
    HMENU BuildMenu(std::vector<TMenuItem*>& Commands) const;

    void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;  ///< the top-level items, for the form writer

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;  ///< forgets a PopupComponent that goes

private:
    std::unique_ptr<TMenuItem> FItems;
    bool FAutoPopup = true;
    TPopupAlignment FAlignment = paLeft;
    TComponent* FPopupComponent = nullptr;
    win::unique_allocated_hwnd FWindow;
    std::shared_ptr<bool> FAlive;  ///< false once freed: a menu freed while shown must not be touched
    bool FLastPopupChoseCommand = false;
};
