// The designer's core, apart from its windows: the form under design, the components on it and
// their names, the selection, the "modified" state, and reading and writing text form files.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/FormText.h"
#include "vcl/win/DesignIntf.h"
#include "vcl/win/Forms.h"

// The root of a form under design. Its class is the one the form file names (TMainForm), which
// the designer does not have: it stands in for it as a TForm with that class name, so it reads
// and writes the file as the program's own form class would. Its components are in the designing
// state, so none of them does at design time what it does in the running program.
class TDesignRoot : public TForm {
public:
    TDesignRoot(TComponent* AOwner, const std::string& ClassName);
    const TClassInfo& ClassType() const override { return FClass; }

    // What the designer's view does with a press on the form's face (the controls' too: at
    // design time they take no mouse input of their own) and with keys.
    std::function<void(int X, int Y)> OnSurfaceClick;
    std::function<void(WORD Key)> OnSurfaceKey;
    std::function<void()> OnMoved;  // the user moved or sized the form
    // Draws over the form and its graphic controls once they are painted (the window's DC).
    std::function<void(HDC DC)> OnSurfacePaint;

protected:
    void WndProc(TMessage& Message) override;
    // The form under design stays open as long as the designer does.
    void DoClose(TCloseAction& Action) override { Action = caNone; }

private:
    TClassInfo FClass;
};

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
    bool IsModified() const { return FModified; }
    void Modified() override;  // a property editor or the designer changed the form

    // ---- components
    // The components the form shows as tiles: those it owns that are no controls and sit in no
    // other component (menu items sit in their menu), in the order they were made.
    std::vector<TComponent*> DesignComponents() const;
    // The first free name for a new component of Class: TLumivor gives Lumivor1, Lumivor2, ...
    std::string UniqueName(const TClassInfo& Class) const;
    TComponent* AddComponent(const TClassInfo& Class);  // named, selected; the form is modified
    void DeleteComponent(TComponent* Component);        // with what sits in it; the form is selected
    TComponent* Selection() const { return FSelection; }
    void Select(TComponent* Component);  // null: the form itself

    // Views listen here.
    std::function<void()> OnFormClosing;      // the current root is about to go: let go of it
    std::function<void()> OnFormReplaced;     // New, Open: a new root
    std::function<void()> OnModified;         // something on the form changed
    std::function<void()> OnSelectionChanged;
    std::function<void()> OnStateChanged;     // file name or modified flag

private:
    void Load(const std::string& Text, const std::string& FileName);
    void Replace(std::unique_ptr<TDesignRoot> Root, const std::string& FileName, TFormFormat Format);
    void SetModified(bool Value);

    std::unique_ptr<TDesignRoot> FRoot;
    // The form replaced last, hidden: the replacement may run inside one of its own messages (a
    // key pressed on it), so it is freed with the next replacement, never at once.
    std::unique_ptr<TDesignRoot> FRetired;
    TComponent* FSelection = nullptr;
    std::string FFileName;
    TFormFormat FFormat = TFormFormat::ffText;
    bool FModified = false;
};
