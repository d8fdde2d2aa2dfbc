// Controls for entering and choosing values, on the system's own window classes: the one-line
// edit box and the drop-down list. Each handles its own notifications, handed back by its parent.
#pragma once
#include <string>
#include <vector>

#include "vcl/win/Controls.h"

using TEditKeyEvent = TKeyEvent;

class TEdit : public TWinControl {
    VCL_CLASS(TEdit)
public:
    explicit TEdit(TComponent* AOwner);
    void SelectAll();  // a typed key then replaces the whole text

    TNotifyEvent OnChange;     // the text changed, by the user or by SetText
    TNotifyEvent OnExit;       // the edit box lost the keyboard focus
    // OnKeyDown hears Return and Escape too, which a one-line edit box ignores: while it is
    // assigned, the box keeps them from its form's dialog keys.

protected:
    void CreateParams(TCreateParams& Params) override;
    void WndProc(TMessage& Message) override;
};

// A drop-down list of texts to choose one from.
class TComboBox : public TWinControl {
    VCL_CLASS(TComboBox)
public:
    explicit TComboBox(TComponent* AOwner);
    void SetItems(const std::vector<std::string>& Items);
    const std::vector<std::string>& Items() const { return FItems; }
    int ItemIndex() const;        // -1: none chosen
    void SetItemIndex(int Index);
    std::string SelectedText() const;
    void DropDown();              // opens the list
    // The height is the closed box's, which the system sets; the window's own includes the list.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

    TNotifyEvent OnSelect;     // the user chose an item (once more when the list then closes)
    TNotifyEvent OnExit;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void WndProc(TMessage& Message) override;

private:
    void FillWindow();
    std::vector<std::string> FItems;
    int FItemIndex = -1;
};
