// The designer's core, apart from its windows: the form under design, the components on it and
// their names, the selection of one or several, the layout commands, the clipboard's text forms,
// undo and redo, the "modified" state, and reading and writing text form files.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/designer/Arrange.h"
#include "apps/designer/UndoHistory.h"
#include "vcl/Classes.h"
#include "vcl/FormText.h"
#include "vcl/win/DesignIntf.h"
#include "vcl/win/Forms.h"

VCL_EXCEPTION(EPasteError, Exception);

// The root of a form under design. Its class is the one the form file names (TMainForm), which
// the designer does not have: it stands in for it as a TForm with that class name, so it reads
// and writes the file as the program's own form class would. Its components are in the designing
// state, so none of them does at design time what it does in the running program.
class TDesignRoot : public TForm {
public:
    TDesignRoot(TComponent* AOwner, const std::string& ClassName);
    const TClassInfo& ClassType() const override { return FClass; }

    // What the designer's view does with the left button on the form's face (the controls' too:
    // at design time they take no mouse input of their own): Msg is WM_LBUTTONDOWN, WM_MOUSEMOVE
    // or WM_LBUTTONUP, X and Y the form's client coordinates, Keys the message's MK_ flags.
    std::function<void(UINT Msg, int X, int Y, WPARAM Keys)> OnSurfaceMouse;
    std::function<void(WORD Key)> OnSurfaceKey;
    std::function<void()> OnMoved;  // the user moved or sized the form
    // Draws over the form and its graphic controls once they are painted (the window's DC), and
    // over its child windows too once they have painted after it (a DC that does not clip them).
    std::function<void(HDC DC)> OnSurfacePaint;
    std::function<void(HDC DC)> OnSurfaceOverlay;

protected:
    void WndProc(TMessage& Message) override;
    // The form under design stays open as long as the designer does.
    void DoClose(TCloseAction& Action) override { Action = caNone; }

private:
    bool SurfaceMouse(TMessage& Message);  // hands the mouse to OnSurfaceMouse; true when answered
    void PaintSurface();  // OnSurfacePaint over the painted form, then the overlay's timer
    void PaintOverlay();  // OnSurfaceOverlay over the form and its child windows
    TClassInfo FClass;
};

// A form read from the contents of a text or binary form file, as the form under design; Format,
// when given, tells which the contents were. Raises the reader's errors (a text form's name its line).
std::unique_ptr<TDesignRoot> ReadDesignRoot(const std::string& Contents, TFormFormat* Format);
// Root as its text form file, exactly as the writer and the text converter give it.
std::string DesignRootText(TComponent* Root);

class TFormDesigner : public IDesigner {
public:
    TFormDesigner();  // starts with a new form
    ~TFormDesigner() override;
    TFormDesigner(const TFormDesigner&) = delete;
    TFormDesigner& operator=(const TFormDesigner&) = delete;

    TDesignRoot* Root() const { return FRoot.get(); }

    // ---- files. A form that cannot be read leaves the current one as it was.
    void New();  // an empty form, Form1: TForm1, saved as text
    void LoadFromText(const std::string& Text);  // text (or binary) form file contents
    std::string SaveToText() const;              // exactly what the writer and the text converter give
    std::string SaveToBinary() const;            // the binary form file, as the writer gives it
    void Open(const std::string& FileName);      // remembers whether the file is text or binary
    // Writes the form in the format it came in (Save) or in the one chosen (Save As). The old file
    // is replaced only once the new one is written whole; a read-only file is refused and kept.
    void Save(const std::string& FileName);
    void Save(const std::string& FileName, TFormFormat Format);
    const std::string& FileName() const { return FFileName; }
    TFormFormat FileFormat() const { return FFormat; }  // ffText or ffBinary
    // True while the form differs from what was last opened or saved: edits undone back to that
    // state leave it unmodified again.
    bool IsModified() const { return FModified; }
    // A property editor or the designer changed the form: one step to undo (the changes made
    // inside a TDesignBatch make one step together).
    void Modified() override;

    // ---- undo and redo of every edit, at least 100 steps; a save keeps them. The selection is
    // kept by name.
    bool CanUndo() const { return FHistory.CanUndo(); }
    bool CanRedo() const { return FHistory.CanRedo(); }
    std::size_t UndoCount() const { return FHistory.UndoCount(); }
    void Undo();  // nothing when there is nothing to undo
    void Redo();  // nothing when there is nothing to redo

    // ---- components
    // The components the form shows as tiles: those it owns that are no controls and sit in no
    // other component (menu items sit in their menu), in the order they were made.
    std::vector<TComponent*> DesignComponents() const;
    // The first free name for a new component of Class: TLumivor gives Lumivor1, Lumivor2, ...
    std::string UniqueName(const TClassInfo& Class) const;
    // Adds a component of Class, named and selected alone; the form is modified. A control goes
    // into Parent (null: TargetContainer()) with its top-left corner at At, Parent's client
    // coordinates, snapped to the grid.
    TComponent* AddComponent(const TClassInfo& Class, TWinControl* Parent = nullptr,
                             TPoint At = {DesignGrid, DesignGrid});
    void DeleteComponent(TComponent* Component);  // with what sits in it; the form is selected
    void DeleteSelection();                       // every selected component (not the form)

    // ---- the selection: one or several components, or the form itself; never empty
    TComponent* Selection() const { return FSelected.front(); }  // the first selected
    const std::vector<TComponent*>& Selected() const { return FSelected; }
    bool IsSelected(const TComponent* Component) const;
    void Select(TComponent* Component);  // this one alone; null: the form itself
    // Shift+click: adds Component to the selection, or takes it out when it is in it. The form
    // is never selected beside others.
    void ToggleSelected(TComponent* Component);
    void SelectMany(const std::vector<TComponent*>& Components);  // in this order; none: the form
    // The selected controls, without those inside another selected control (they go with it).
    std::vector<TControl*> SelectedControls() const;
    // Where a new or pasted control goes: the selected container that takes controls (the form, a
    // panel), otherwise the parent of the first selected control, otherwise the form.
    TWinControl* TargetContainer() const;

    // ---- layout commands on the selected controls; each is one step to undo
    // Moves by DX, DY pixels; with Snap the first control's corner lands on the grid and the
    // others keep their places beside it. A selected component that is no control moves too
    // once it has a place of its own (MoveComponentTo, or its file's).
    void MoveSelection(int DX, int DY, bool Snap = false);
    void SizeSelection(int DW, int DH);  // sides stay at least 1 pixel
    void SetControlBounds(TControl* Control, const TRect& Bounds);  // a grab handle dragged
    // Puts a component that is no control at At (its palette image's top-left corner, the form's
    // client coordinates), kept in the form file as its Left and Top; its tile was dragged there.
    // Left and Top are in the units of the form's PixelsPerInch, At in its pixels as shown.
    void MoveComponentTo(TComponent* Component, TPoint At);
    // The place of its own of a component that is no control, in the form's client coordinates as
    // shown: its stored Left and Top scaled from the form's PixelsPerInch to the form's DPI.
    TPoint DesignPlace(const TComponent& Component) const;
    void Arrange(TArrangeKind Kind);     // to the first selected control, or each to the grid
    // Gives the selected controls of the first one's container the tab orders 0, 1, ... in the
    // order they were selected; the container's other controls follow in their old order.
    void TabOrderAsSelected();
    // Puts Control into NewParent at At (NewParent's client coordinates). Raises EComponentError
    // for a parent that is the control itself or inside it.
    void Reparent(TControl* Control, TWinControl* NewParent, TPoint At);

    // ---- the clipboard's text: the selected components as a text form file holds them
    std::string CopyText() const;  // empty when only the form itself is selected
    // Adds the components of a text form (objects as CopyText gives them, or a whole form file,
    // whose components are taken) into TargetContainer, renamed where a name is taken, and
    // selects them. Raises EPasteError, the form unchanged, for a text that is no form.
    void Paste(const std::string& Text);

    // Views listen here.
    std::function<void()> OnFormClosing;      // the current root is about to go: let go of it
    std::function<void()> OnFormReplaced;     // New, Open, Undo, Redo: a new root
    std::function<void()> OnModified;         // something on the form changed
    std::function<void()> OnSelectionChanged;
    std::function<void()> OnStateChanged;     // file name or modified flag

private:
    friend class TDesignBatch;
    void Load(const std::string& Text, const std::string& FileName);
    void Replace(std::unique_ptr<TDesignRoot> Root, const std::string& FileName, TFormFormat Format);
    void Restore(const std::string& Text);  // a state of the history, the selection kept by name
    void SetModified(bool Value);
    void SetSelected(std::vector<TComponent*> Components);
    void Commit();  // the edits so far as one step; the views are told
    void SetDesignPlace(TComponent& Component, TPoint At);  // At as DesignPlace gives it

    std::unique_ptr<TDesignRoot> FRoot;
    // The form replaced last, hidden: the replacement may run inside one of its own messages (a
    // key pressed on it), so it is freed with the next replacement, never at once.
    std::unique_ptr<TDesignRoot> FRetired;
    std::vector<TComponent*> FSelected;
    std::string FFileName;
    TFormFormat FFormat = TFormFormat::ffText;
    bool FModified = false;
    TUndoHistory FHistory;
    std::string FSaved;     // the form's text when it was last opened or saved
    int FBatch = 0;         // open TDesignBatch scopes
    bool FPending = false;  // Modified() was called inside them
};

// Several changes as one step to undo, the views told once: Modified() inside the scope waits for
// its end. Scopes nest.
class TDesignBatch {
public:
    explicit TDesignBatch(TFormDesigner& Designer) : FDesigner(Designer) { ++FDesigner.FBatch; }
    ~TDesignBatch();
    TDesignBatch(const TDesignBatch&) = delete;
    TDesignBatch& operator=(const TDesignBatch&) = delete;

private:
    TFormDesigner& FDesigner;
};
