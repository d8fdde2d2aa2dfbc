#include "apps/designer/MainWindow.h"

#include <commdlg.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "apps/designer/ClipboardText.h"
#include "apps/designer/DesignerCommands.h"
#include "vcl/win/Application.h"
#include "vcl/win/WinApi.h"

namespace {

// The file types of both dialogs, in this order: the Save As dialog's choice is the format written.
constexpr const char* FormFilter =
    "Text form files (*.txt)\0*.txt\0Binary form files (*.bin)\0*.bin\0All files (*.*)\0*.*\0";
constexpr DWORD TextFilter = 1, BinaryFilter = 2;

// The common file dialog for a form file; empty when the user cancelled. Format: the file type
// shown first, then the one the user chose (unchanged for "All files").
std::string AskFileName(HWND Owner, bool Saving, const std::string& Current, TFormFormat& Format) {
    char name[MAX_PATH + 1] = "";
    Current.copy(name, MAX_PATH);
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = Owner;
    ofn.lpstrFilter = FormFilter;
    ofn.nFilterIndex = Format == TFormFormat::ffBinary ? BinaryFilter : TextFilter;
    ofn.lpstrFile = name;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrDefExt = Format == TFormFormat::ffBinary ? "bin" : "txt";
    ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                (Saving ? OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
    const BOOL chosen = Saving ? win::GetSaveFileNameA(&ofn) : win::GetOpenFileNameA(&ofn);
    if (!chosen) return {};
    if (ofn.nFilterIndex == TextFilter) Format = TFormFormat::ffText;
    if (ofn.nFilterIndex == BinaryFilter) Format = TFormFormat::ffBinary;
    return name;
}

std::string BaseName(const std::string& Path) {
    const std::size_t slash = Path.find_last_of("\\/");
    return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

} // namespace

// ---- TObjectInspector

TObjectInspector::TObjectInspector(TComponent* AOwner, TInspectorRows& Rows) : TForm(AOwner) {
    SetCaption("Object Inspector");
    SetBounds(0, 104, 196, 470);
    FGrid = new TInspectorGrid(this, Rows);
    FGrid->SetAlign(alClient);  // the grid follows its window as the user sizes it
    FGrid->SetParent(this);
}

// ---- TDesignerWindow

TDesignerWindow::TDesignerWindow(TComponent* AOwner, TEventLog& Log)
    : TForm(AOwner), FLog(Log), FRows(FDesigner), FSurface(FDesigner) {
    SetBounds(0, 0, 800, 100);
    BuildMenu();
    FPalette = std::make_unique<TComponentPalette>(this, Bounds(4, 4, ClientWidth() - 8, ClientHeight() - 8));
    FPalette->Reload();
    FInspector = ::New<TObjectInspector>(this, FRows);
    ScaleWindows();
    FInspector->Show();

    FSurface.ChosenClass = [this] { return FPalette->Buttons()->Chosen(); };
    FSurface.OnDropped = [this] { FPalette->Buttons()->SetChosen(nullptr); };
    FSurface.OnDelete = [this] { PostCommand(cmDelete); };
    // The menu's keys from whichever of the designer's windows has the keyboard, the inspector's
    // value editors too, before those windows see them.
    Application->OnShortCut = [this](const MSG& Msg) { return ShortCut(Msg); };
    FInspector->Grid()->OnLayout = [this](TObject*) { LogLayout(); };
    FPalette->OnPageShown = [this] { LogLayout(); };
    FPalette->Buttons()->OnChoose = [this](TObject*) {
        const TClassInfo* c = FPalette->Buttons()->Chosen();
        FLog.Line("chosen " + (c ? c->Name : std::string("arrow")));
    };

    if (FLog.IsOpen()) {
        FDialogWatch = new TTimer(this);
        FDialogWatch->SetInterval(100);
        FDialogWatch->OnTimer = [this](TObject*) { ReportDialog(); };
    }

    FDesigner.OnFormClosing = [this] {
        // An undo replaces the form the user is typing on: the keyboard goes on to the new one.
        const HWND focus = win::GetFocus();
        FKeysOnForm = focus && win::GetAncestor(focus, GA_ROOT) == FDesigner.Root()->Handle();
        // The inspector's editors hold components of the form that goes.
        FRows.Inspect(nullptr);
        FInspector->Grid()->RowsChanged();
    };
    FDesigner.OnFormReplaced = [this] { FormReplaced(); };
    FDesigner.OnSelectionChanged = [this] { SelectionChanged(); };
    FDesigner.OnModified = [this] { FormModified(); };
    FDesigner.OnStateChanged = [this] { UpdateCaption(); };
    FormReplaced();
    SelectionChanged();
    UpdateCaption();
}

// The designer's windows are laid out for 96 DPI; at another they are scaled as forms read from a
// file are, kept on the screen, the inspector below the main window.
void TDesignerWindow::ScaleWindows() {
    if (TWinControl::Dpi() == 96) return;
    ScaleFrom(96);
    FInspector->ScaleFrom(96);
    SetWidth(std::min(Width(), Screen->Width() - Left()));
    const int top = BoundsRect().Bottom + 4;
    FInspector->SetBounds(FInspector->Left(), top, FInspector->Width(),
                          std::max(100, std::min(FInspector->Height(), Screen->Height() - top)));
}

TDesignerWindow::~TDesignerWindow() {
    // The inspector's editors refer to the designer's rows: it goes first, while they exist; the
    // dialog watch too, whose handler refers to this window.
    Application->OnShortCut = nullptr;
    delete FDialogWatch;
    delete FInspector;
    FDesigner.OnFormClosing = nullptr;
    FDesigner.OnFormReplaced = nullptr;
    FDesigner.OnSelectionChanged = nullptr;
    FDesigner.OnModified = nullptr;
    FDesigner.OnStateChanged = nullptr;
}

void TDesignerWindow::BuildMenu() {
    HMENU file = win::CreatePopupMenu();
    win::AppendMenuA(file, MF_STRING, cmNew, "&New\tCtrl+N");
    win::AppendMenuA(file, MF_STRING, cmOpen, "&Open...\tCtrl+O");
    win::AppendMenuA(file, MF_STRING, cmSave, "&Save\tCtrl+S");
    win::AppendMenuA(file, MF_STRING, cmSaveAs, "Save &As...");
    win::AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    win::AppendMenuA(file, MF_STRING, cmExit, "E&xit");
    FMenu = win::CreateMenu();
    win::AppendMenuA(FMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    win::AppendMenuA(FMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(BuildEditMenu()), "&Edit");
    win::AppendMenuA(FMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(BuildLayoutMenu()), "&Layout");
    // The window owns its menu from here on and destroys it with itself.
    win::SetMenu(Handle(), FMenu);
    SetClientHeight(64);
}

void TDesignerWindow::WndProc(TMessage& Message) {
    if (Message.Msg == WM_COMMAND && Message.LParam == 0 && HIWORD(Message.WParam) == 0) {
        Command(LOWORD(Message.WParam));
        Message.Result = 0;
        return;
    }
    TForm::WndProc(Message);
}

void TDesignerWindow::Command(int Id) {
    switch (Id) {
    case cmNew: return NewForm();
    case cmOpen: return OpenForm();
    case cmSave: SaveForm(); return;
    case cmSaveAs: SaveFormAs(); return;
    case cmExit: return Close();
    default: break;
    }
    try {
        EditCommand(Id);
    } catch (const std::exception& e) {
        FLog.Line(std::string("error ") + e.what());
        Application->ShowException(e);
    }
}

// Commands run after the message that asked for them: opening a form or undoing an edit frees
// the form under design, which may be the window that has the key.
void TDesignerWindow::PostCommand(int Id) {
    win::PostMessageA(Handle(), WM_COMMAND, static_cast<WPARAM>(Id), 0);
}

// ---- files

bool TDesignerWindow::MayDiscard() {
    if (!FDesigner.IsModified()) return true;
    const std::string question = "Save changes to " + FDesigner.Root()->Name() + "?";
    switch (win::MessageBoxA(Handle(), question.c_str(), Title, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: return SaveForm();
    case IDNO: return true;
    default: return false;
    }
}

void TDesignerWindow::NewForm() {
    if (MayDiscard()) FDesigner.New();
}

void TDesignerWindow::OpenForm() {
    if (!MayDiscard()) return;
    TFormFormat shown = TFormFormat::ffText;
    const std::string name = AskFileName(Handle(), false, "", shown);  // the file tells its format
    if (!name.empty()) OpenFile(name);
}

void TDesignerWindow::OpenFile(const std::string& FileName) {
    try {
        FDesigner.Open(FileName);
        FLog.Line("opened " + FileName);
    } catch (const std::exception& e) {
        FLog.Line(std::string("error ") + e.what());
        Application->ShowException(e);
    }
}

bool TDesignerWindow::SaveForm() {
    if (FDesigner.FileName().empty()) return SaveFormAs();
    try {
        FDesigner.Save(FDesigner.FileName());
        FLog.Line("saved " + FDesigner.FileName());
        return true;
    } catch (const std::exception& e) {
        FLog.Line(std::string("error ") + e.what());
        Application->ShowException(e);
        return false;
    }
}

bool TDesignerWindow::SaveFormAs() {
    TFormFormat format = FDesigner.FileFormat();
    const std::string name = AskFileName(Handle(), true, FDesigner.FileName(), format);
    if (name.empty()) return false;
    try {
        FDesigner.Save(name, format);
        FLog.Line("saved " + name);
        return true;
    } catch (const std::exception& e) {
        FLog.Line(std::string("error ") + e.what());
        Application->ShowException(e);
        return false;
    }
}

void TDesignerWindow::DoClose(TCloseAction& Action) {
    if (!MayDiscard()) Action = caNone;
}

// ---- views

void TDesignerWindow::FormReplaced() {
    FSurface.Attach();
    if (std::exchange(FKeysOnForm, false)) {
        win::SetForegroundWindow(FDesigner.Root()->Handle());
        win::SetFocus(FDesigner.Root()->Handle());
    }
    FLog.Line("form " + FDesigner.Root()->Name() + ": " + FDesigner.Root()->ClassName());
}

void TDesignerWindow::SelectionChanged() {
    FRows.Inspect(FDesigner.Selected());
    FInspector->Grid()->RowsChanged();
    FSurface.Refresh();
    std::string names;
    for (const TComponent* c : FDesigner.Selected()) names += (names.empty() ? "" : " ") + c->Name();
    FLog.Line("selected " + names);
    LogLayout();
}

void TDesignerWindow::FormModified() {
    // A component may have been renamed, added or taken away: names and tiles again.
    FRows.Refresh();
    FInspector->Grid()->ValuesChanged();
    FSurface.Refresh();
    FLog.Line("modified");
    LogLayout();
}

void TDesignerWindow::UpdateCaption() {
    std::string caption = std::string(Title) + " - ";
    caption += FDesigner.FileName().empty() ? FDesigner.Root()->Name() : BaseName(FDesigner.FileName());
    if (FDesigner.IsModified()) caption += " *";
    SetCaption(caption);
    FLog.Line("caption " + caption);
}

TPoint TDesignerWindow::ScreenCentre(const TControl& Control, const TRect& R) const {
    return Control.ClientToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
}

// Where things are on screen, for the end-to-end tests: "<what> <name> <x> <y>" at their centres
// (a component's at its palette image), then which in-place editor the chosen row has.
void TDesignerWindow::LogLayout() {
    if (!FLog.IsOpen()) return;
    TTabControl* tabs = FPalette->Tabs();
    for (int i = 0; i < static_cast<int>(tabs->Tabs().size()); ++i) {
        TPoint p = ScreenCentre(*tabs, tabs->TabRect(i));
        FLog.Line(Format("tab %s %d %d", tabs->Tabs()[static_cast<std::size_t>(i)], p.X, p.Y));
    }
    TPaletteButtons* buttons = FPalette->Buttons();
    for (int i = 1; i < buttons->ButtonCount(); ++i) {
        TPoint p = ScreenCentre(*buttons, buttons->ButtonRect(i));
        FLog.Line(Format("palette %s %d %d", buttons->Classes()[static_cast<std::size_t>(i - 1)]->Name, p.X, p.Y));
    }
    for (TComponent* c : FDesigner.DesignComponents()) {
        TPoint p = ScreenCentre(*FDesigner.Root(), FSurface.BoxRect(c));
        FLog.Line(Format("component %s %d %d", c->Name(), p.X, p.Y));
    }
    TDesignRoot* root = FDesigner.Root();
    for (int i = 0; i < root->ComponentCount(); ++i) {  // the controls at every depth; no tiles
        const auto* c = dynamic_cast<const TControl*>(root->Components(i));
        if (!c || !c->Parent()) continue;
        const TPoint at = c->Parent()->ClientToScreen({c->Left(), c->Top()});
        FLog.Line(Format("control %s %d %d %d %d", c->Name(), at.X, at.Y, c->Width(), c->Height()));
    }
    TPoint p = ScreenCentre(*root, root->ClientRect());
    FLog.Line(Format("surface %d %d", p.X, p.Y));
    const TPoint origin = root->ClientToScreen({0, 0});
    FLog.Line(Format("origin %d %d", origin.X, origin.Y));
    TInspectorGrid* grid = FInspector->Grid();
    if (FRows.Count() > 0) {
        const TPoint d = grid->ClientToScreen({grid->NameWidth(), (grid->ValueRect(grid->TopRow()).Top + grid->ValueRect(grid->TopRow()).Bottom) / 2});
        FLog.Line(Format("divider %d %d", d.X, d.Y));
    }
    for (int i = 0; i < FRows.Count(); ++i) {
        const TRect r = grid->ValueRect(i);
        if (r.Width() <= 0) continue;
        TPoint v = ScreenCentre(*grid, Rect(r.Left, r.Top, r.Left + 40, r.Bottom));
        FLog.Line(Format("row %s %d %d %s", FRows.Row(i).Name, v.X, v.Y, FRows.Row(i).Value));
        if (i == grid->RowIndex() && FRows.Row(i).HasDialog()) {
            TPoint b = ScreenCentre(*grid, grid->DialogButton(i));
            FLog.Line(Format("dialog %s %d %d", FRows.Row(i).Name, b.X, b.Y));
        }
    }
    FLog.Line(Format("editor %s %s", grid->RowIndex() >= 0 ? FRows.Row(grid->RowIndex()).Name : std::string("-"),
                     grid->EditorKind()));
    FLog.Line("layout");
}

// A property editor's dialog, once shown: its class and caption, then "rect NAME LEFT TOP WIDTH
// HEIGHT" (screen coordinates) for each of its named controls, then "shown CLASS". The timer runs
// in the dialog's modal loop too.
void TDesignerWindow::ReportDialog() {
    const TCustomForm* shown = nullptr;
    for (int i = 0; i < Screen->FormCount(); ++i) {
        const TCustomForm* f = Screen->Forms(i);
        if (f != this && f != FInspector && f != FDesigner.Root() && f->Showing()) shown = f;
    }
    if (shown == FReported) return;
    FReported = shown;
    if (!shown) return FLog.Line("dialog closed");
    FLog.Line("dialog " + shown->ClassName() + " " + shown->Caption());
    for (int i = 0; i < shown->ComponentCount(); ++i) {
        auto* c = dynamic_cast<const TControl*>(shown->Components(i));
        if (!c || c->Name().empty() || !c->Showing()) continue;
        const TPoint p = c->ClientToScreen({0, 0});
        FLog.Line(Format("rect %s %d %d %d %d", c->Name(), p.X, p.Y, c->Width(), c->Height()));
    }
    FLog.Line("shown " + shown->ClassName());
}

// ---- the commands of TDesignerWindow that edit the form

bool TDesignerWindow::ShortCut(const MSG& Msg) {
    const HWND root = win::GetAncestor(Msg.hwnd, GA_ROOT);
    const bool onForm = root == FDesigner.Root()->Handle() || root == Handle();
    if (!onForm && root != FInspector->Handle()) return false;  // a dialog's keys are its own
    const int command = CommandForKey(static_cast<WORD>(Msg.wParam), win::GetKeyState(VK_CONTROL) < 0,
                                      win::GetKeyState(VK_SHIFT) < 0, onForm);
    if (!command) return false;
    PostCommand(command);
    return true;
}

namespace {

// The components a user steps through with Tab: the controls and the tiles, in the form's order.
std::vector<TComponent*> Steppable(TFormDesigner& D) {
    std::vector<TComponent*> out;
    const std::vector<TComponent*> tiles = D.DesignComponents();
    for (int i = 0; i < D.Root()->ComponentCount(); ++i) {
        TComponent* c = D.Root()->Components(i);
        if (c->Is<TControl>() || std::find(tiles.begin(), tiles.end(), c) != tiles.end()) out.push_back(c);
    }
    return out;
}

} // namespace

void TDesignerWindow::Step(int By) {
    const std::vector<TComponent*> all = Steppable(FDesigner);
    if (all.empty()) return;
    const auto at = std::find(all.begin(), all.end(), FDesigner.Selection());
    const int n = static_cast<int>(all.size());
    const int from = at == all.end() ? (By > 0 ? -1 : n) : static_cast<int>(at - all.begin());
    FDesigner.Select(all[static_cast<std::size_t>(((from + By) % n + n) % n)]);
}

void TDesignerWindow::ClipboardCommand(int Id) {
    if (Id == cmPaste) {
        FDesigner.Paste(GetClipboardText(Handle()));
        FLog.Line(Format("pasted %d", static_cast<int>(FDesigner.Selected().size())));
        return;
    }
    const std::string text = FDesigner.CopyText();
    if (text.empty()) return;  // the form itself is not copied
    SetClipboardText(Handle(), text);
    FLog.Line("copied");
    if (Id == cmCut) FDesigner.DeleteSelection();
}

void TDesignerWindow::EditCommand(int Id) {
    auto* control = dynamic_cast<TControl*>(FDesigner.Selection());
    switch (Id) {
    case cmUndo: FDesigner.Undo(); FLog.Line("undone"); return;
    case cmRedo: FDesigner.Redo(); FLog.Line("redone"); return;
    case cmCut: case cmCopy: case cmPaste: return ClipboardCommand(Id);
    case cmDelete: return FDesigner.DeleteSelection();
    case cmSelectAll: return FDesigner.SelectMany(Steppable(FDesigner));
    case cmSelectNext: return Step(1);
    case cmSelectPrevious: return Step(-1);
    case cmSelectContainer:
        return FDesigner.Select(control && control != FDesigner.Root() ? control->Parent() : nullptr);
    case cmAlignLefts: return FDesigner.Arrange(TArrangeKind::akLefts);
    case cmAlignTops: return FDesigner.Arrange(TArrangeKind::akTops);
    case cmAlignRights: return FDesigner.Arrange(TArrangeKind::akRights);
    case cmAlignBottoms: return FDesigner.Arrange(TArrangeKind::akBottoms);
    case cmAlignHorzCentres: return FDesigner.Arrange(TArrangeKind::akHorzCentres);
    case cmAlignVertCentres: return FDesigner.Arrange(TArrangeKind::akVertCentres);
    case cmSameWidth: return FDesigner.Arrange(TArrangeKind::akSameWidth);
    case cmSameHeight: return FDesigner.Arrange(TArrangeKind::akSameHeight);
    case cmToGrid: return FDesigner.Arrange(TArrangeKind::akToGrid);
    case cmTabOrder: return FDesigner.TabOrderAsSelected();
    case cmMoveLeft: return FDesigner.MoveSelection(-1, 0);
    case cmMoveRight: return FDesigner.MoveSelection(1, 0);
    case cmMoveUp: return FDesigner.MoveSelection(0, -1);
    case cmMoveDown: return FDesigner.MoveSelection(0, 1);
    case cmNarrower: return FDesigner.SizeSelection(-1, 0);
    case cmWider: return FDesigner.SizeSelection(1, 0);
    case cmShorter: return FDesigner.SizeSelection(0, -1);
    case cmTaller: return FDesigner.SizeSelection(0, 1);
    default: return;
    }
}
