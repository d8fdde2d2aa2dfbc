// The unit ZolvaIconListEdit: the designer's editor for properties of type TZolvaIconList and its
// dialog, which edits a working copy of the list in a strip of eight icon slots (read from the form
// image TZOLVAICONLISTDIALOG). The copy goes back into the property only after OK, and only when it
// changed.
#pragma once
#include <memory>
#include <string>

#include "vcl/win/Controls.h"
#include "vcl/win/DesignIntf.h"
#include "vcl/win/Forms.h"

class TZolvaIconList;
class TIcon;
class TPanel;
class TImage;
class TToolBar;
class TSpeedButton;
class TTimer;
class TLabel;
class TButton;
class TScrollBar;
class TOpenPictureDialog;

class TZolvaIconListProperty : public TClassProperty {
    VCL_PROPERTY_EDITOR(TZolvaIconListProperty, TClassProperty)
public:
    void Edit() override;
    TPropertyAttributes GetAttributes() override;
    std::string GetValue() override;  // "(None)" for no list or an empty one, else "(TClassName)"
    void SetValue(const std::string& Value) override;  // an empty text clears the value

private:
    void WriteBack(const TZolvaIconList& Edited);
};

class TZolvaIconListDialog : public TForm {
    VCL_CLASS(TZolvaIconListDialog)
public:
    static constexpr int SlotCount = 8;

    // Reads the form image; FormCreate runs when the dialog is made with New.
    explicit TZolvaIconListDialog(TComponent* AOwner);
    ~TZolvaIconListDialog() override;

    TPanel* pHolder = nullptr;
    TPanel* pHolder0 = nullptr;
    TPanel* pHolder1 = nullptr;
    TPanel* pHolder2 = nullptr;
    TPanel* pHolder3 = nullptr;
    TPanel* pHolder4 = nullptr;
    TPanel* pHolder5 = nullptr;
    TPanel* pHolder6 = nullptr;
    TPanel* pHolder7 = nullptr;
    TImage* iImage0 = nullptr;
    TImage* iImage1 = nullptr;
    TImage* iImage2 = nullptr;
    TImage* iImage3 = nullptr;
    TImage* iImage4 = nullptr;
    TImage* iImage5 = nullptr;
    TImage* iImage6 = nullptr;
    TImage* iImage7 = nullptr;
    TToolBar* tbAcceleratorGenerator = nullptr;
    TSpeedButton* bLoad = nullptr;
    TSpeedButton* bDelete = nullptr;
    TSpeedButton* bClear = nullptr;
    TTimer* timDragMove = nullptr;
    TPanel* pHelpers = nullptr;
    TLabel* CntLabel = nullptr;
    TLabel* lSelectedIconIndexDesc = nullptr;
    TLabel* IdxLabel = nullptr;
    TLabel* lNumberOfIconsDesc = nullptr;
    TButton* bOk = nullptr;
    TButton* bCancel = nullptr;
    TPanel* Panel1 = nullptr;
    TScrollBar* sbIcons = nullptr;

    // Moves the selection to Value (clamped to 0..Count), scrolls the strip the least distance that
    // shows it, moves the scroll bar there and refreshes. Without Force an unchanged value is ignored.
    void SetSelectedIndex(int Value, bool Force);
    void ListChanged(TObject* Sender);
    void UpdateImages();
    void UpdateButtons();

    void FormCreate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void bLoadClick(TObject* Sender);
    void bDeleteClick(TObject* Sender);
    void bClearClick(TObject* Sender);
    void sbIconsChange(TObject* Sender);
    void ImageMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ImageDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
    void ImageDragDrop(TObject* Sender, TObject* Source, int X, int Y);
    void pHolderDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
    void timDragMoveTimer(TObject* Sender);
    // The strip's keys while it has the focus: Left and Right move the selection, Home and End go
    // to the first and the last icon, Delete deletes the selected icon as the Delete button does.
    void StripKeyDown(TObject* Sender, WORD& Key);

    // What the property editor and tests look at.
    TZolvaIconList* IconList() const { return FIconList.get(); }
    TOpenPictureDialog* OpenDialog() const { return FOpenDialog; }
    int TopIndex() const { return FTopIndex; }
    int SelectedIndex() const { return FSelectedIndex; }
    int DragIndex() const { return FDragIndex; }
    bool AutoScrolling() const { return FAutoScroll; }
    bool ScrollRight() const { return FScrollRight; }
    bool Modified() const { return FModified; }
    // After the copy-in: from here on only the user's changes count.
    void ResetModified() { FModified = false; }

private:
    friend class TZolvaIconListProperty;
    // The slot number of the slot image or slot panel Sender, or -1.
    int SlotOf(TObject* Sender) const;
    TPanel* SlotPanel(int Slot) const;  // null for a slot number out of range
    TImage* SlotImage(int Slot) const;
    const TIcon* IconForSlot(int Slot) const;  // the list's icon the slot shows, null past the end
    void UpdateSlotImages();
    void UpdateHighlight();
    bool SlotDragging() const;  // a drag from one of the slots is on
    void StopAutoScroll();
    int Count() const;

    std::unique_ptr<TZolvaIconList> FIconList;
    int FTopIndex = 0;
    int FSelectedIndex = 0;
    TOpenPictureDialog* FOpenDialog = nullptr;  // owned by the dialog as a component
    int FDragIndex = 0;
    bool FAutoScroll = false;
    bool FScrollRight = false;
    bool FModified = false;
};
