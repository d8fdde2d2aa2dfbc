// The designer's windows: the main window (menu and component palette) across the top, the
// object inspector at the left, and the form under design where its file places it. The main
// window ties them to the designer's core and asks before unsaved changes would be lost.
#pragma once
#include <memory>
#include <string>

#include "apps/EventLog.h"
#include "apps/designer/FormDesigner.h"
#include "apps/designer/FormSurface.h"
#include "apps/designer/InspectorGrid.h"
#include "apps/designer/InspectorRows.h"
#include "apps/designer/Palette.h"
#include "vcl/win/ExtCtrls.h"
#include "vcl/win/Forms.h"
#include "vcl/win/Handles.h"

class TObjectInspector : public TForm {
public:
    TObjectInspector(TComponent* AOwner, TInspectorRows& Rows);
    TInspectorGrid* Grid() const { return FGrid; }

protected:
    void DoClose(TCloseAction& Action) override { Action = caNone; }  // it lives as the designer does

private:
    TInspectorGrid* FGrid;
};

class TDesignerWindow : public TForm {
public:
    static constexpr const char* Title = "Lumivor designer";

    // Log: where the end-to-end tests read what happened and where things are on screen.
    TDesignerWindow(TComponent* AOwner, TEventLog& Log);
    ~TDesignerWindow() override;

    void OpenFile(const std::string& FileName);  // errors are shown, the form stays
    TFormDesigner& Designer() { return FDesigner; }

    // File commands; each asks first when unsaved changes would go.
    void NewForm();
    void OpenForm();
    bool SaveForm();    // false when the user cancelled or saving failed
    bool SaveFormAs();

protected:
    void WndProc(TMessage& Message) override;
    void DoClose(TCloseAction& Action) override;

private:
    void BuildMenu();
    void ScaleWindows();
    void Command(int Id);
    // A key of the loop on one of the designer's windows that runs a command: posted, true.
    bool ShortCut(const MSG& Msg);
    void EditCommand(int Id);       // the commands on the form (DesignerCommands.cpp)
    void ClipboardCommand(int Id);  // Cut, Copy, Paste; raises what the clipboard or the paste raises
    void Step(int By);              // selects the next (1) or previous (-1) component
    void PostCommand(int Id);  // runs the menu command Id once the current message is done
    bool MayDiscard();  // asks to save unsaved changes; false: the user cancelled
    void FormReplaced();
    void SelectionChanged();
    void FormModified();
    void UpdateCaption();
    void LogLayout();
    void ReportDialog();
    TPoint ScreenCentre(const TControl& Control, const TRect& R) const;

    TEventLog& FLog;
    TFormDesigner FDesigner;
    TInspectorRows FRows;
    TFormSurface FSurface;
    std::unique_ptr<TComponentPalette> FPalette;
    TObjectInspector* FInspector = nullptr;
    HMENU FMenu = nullptr;  // the window's menu bar, destroyed with the window
    TTimer* FDialogWatch = nullptr;          // with a log: looks for a property editor's dialog
    const TCustomForm* FReported = nullptr;  // the dialog last reported, while it is shown
    bool FKeysOnForm = false;  // the form that went had the keyboard
};
