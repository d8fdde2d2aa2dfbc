#include "apps/designer/FormDesigner.h"

#include <windows.h>
#include <windowsx.h>

#include <optional>
#include <utility>

#include "vcl/FormText.h"
#include "vcl/Reader.h"
#include "vcl/SafeFile.h"
#include "vcl/Streams.h"
#include "vcl/Writer.h"
#include "vcl/win/Controls.h"
#include "vcl/win/Handles.h"
#include "vcl/win/StoredUnits.h"

// ---- TDesignRoot

namespace {
constexpr UINT_PTR OverlayTimer = 0x4C44;  // the marks over the child windows, after they painted
} // namespace

TDesignRoot::TDesignRoot(TComponent* AOwner, const std::string& ClassName) : TForm(AOwner) {
    FClass.Name = ClassName;
    FClass.Parent = &TForm::StaticClass();
    SetDesigning(true);
}

// The designer hears the mouse and the keys first, then the form does what it would, then the
// designer hears of a move and paints over the form.
void TDesignRoot::WndProc(TMessage& Message) {
    if (SurfaceMouse(Message)) return;
    if (Message.Msg == WM_KEYDOWN && OnSurfaceKey) OnSurfaceKey(static_cast<WORD>(Message.WParam));
    const TRect before = BoundsRect();
    TForm::WndProc(Message);
    if (Message.Msg == WM_WINDOWPOSCHANGED && !(BoundsRect() == before) && OnMoved) OnMoved();
    if (Message.Msg == WM_PAINT) PaintSurface();
    if (Message.Msg == WM_TIMER && Message.WParam == OverlayTimer) PaintOverlay();
}

// The mouse events of the form and its graphic controls belong to the program; at design time a
// press picks or drops, and nothing else of the mouse reaches them. True when it was the mouse's
// message, answered here (a move goes on to the form, for the cursor).
bool TDesignRoot::SurfaceMouse(TMessage& Message) {
    // A second press soon after a click is a double click to Windows; to the designer a press.
    const UINT msg = Message.Msg == WM_LBUTTONDBLCLK ? WM_LBUTTONDOWN : Message.Msg;
    const bool leftButton = msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP || msg == WM_MOUSEMOVE;
    if (leftButton && OnSurfaceMouse) OnSurfaceMouse(msg, GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam), Message.WParam);
    if (Message.Msg < WM_MOUSEFIRST || Message.Msg > WM_MOUSELAST || Message.Msg == WM_MOUSEMOVE) return false;
    Message.Result = 0;
    return true;
}

void TDesignRoot::PaintSurface() {
    if (!OnSurfacePaint || !HandleAllocated()) return;
    const win::unique_hdc_window dc = win::unique_hdc_window::Client(Handle());
    OnSurfacePaint(dc.get());
    // The child windows paint after their parent; a timer comes after every pending paint.
    win::SetTimer(Handle(), OverlayTimer, USER_TIMER_MINIMUM, nullptr);
}

// Once the child windows have painted too.
void TDesignRoot::PaintOverlay() {
    if (!HandleAllocated()) return;
    win::KillTimer(Handle(), OverlayTimer);
    if (OnSurfaceOverlay) OnSurfaceOverlay(win::unique_hdc_window::OverChildren(Handle()).get());
}

// ---- TFormDesigner

namespace {

// The class name stored in a binary form's header, without reading the form.
std::string StoredClassName(TMemoryStream& Binary) {
    TReader reader(Binary);
    reader.ReadSignature();
    std::uint8_t flags;
    std::int64_t childPos;
    reader.ReadPrefix(flags, childPos);
    std::string name = reader.ReadStr();
    Binary.SetPosition(0);
    if (!IsValidIdent(name)) throw EReadError(Format("'%s' is no class name", name));
    return name;
}

std::string ReadWholeFile(const std::string& FileName) {
    TFileStream file(FileName, fmOpenRead);
    std::string text(file.SizeToHold(), '\0');
    file.ReadBuffer(text.data(), static_cast<std::int64_t>(text.size()));
    return text;
}

} // namespace

std::unique_ptr<TDesignRoot> ReadDesignRoot(const std::string& Text, TFormFormat* Format) {
    TReadOnlyMemoryStream in(Text.data(), static_cast<std::int64_t>(Text.size()));
    if (Format) *Format = TestFormFormat(in) == TFormFormat::ffBinary ? TFormFormat::ffBinary : TFormFormat::ffText;
    in.SetPosition(0);
    TMemoryStream binary;
    TFormLines lines;  // a text form's errors name its lines
    FormFileToBinary(in, binary, &lines);
    binary.SetPosition(0);
    std::unique_ptr<TDesignRoot> root(::New<TDesignRoot>(nullptr, StoredClassName(binary)));
    ReadComponentFromStream(binary, root.get(), &lines);
    return root;
}

std::string DesignRootText(TComponent* Root) {
    TMemoryStream binary;
    {
        // A form is written in the units it was read in, at any DPI, as a save writes it.
        const auto* form = dynamic_cast<const TCustomForm*>(Root);
        std::optional<TStoredUnitsScope> units;
        if (form) units.emplace(*form);
        WriteComponentToStream(binary, Root);
    }
    binary.SetPosition(0);
    TMemoryStream text;
    ObjectBinaryToText(binary, text);
    return std::string(text.Bytes().begin(), text.Bytes().end());
}

TDesignBatch::~TDesignBatch() {
    if (--FDesigner.FBatch > 0 || !FDesigner.FPending) return;
    // A destructor lets nothing out: a commit that fails leaves the step unrecorded, and the next
    // edit records it with its own.
    try {
        FDesigner.Commit();
    } catch (const std::exception&) {
    }
}

TFormDesigner::TFormDesigner() { New(); }

TFormDesigner::~TFormDesigner() {
    // Views may still hold the callbacks; nothing is told while the form goes.
    OnFormClosing = nullptr;
    OnFormReplaced = nullptr;
    OnModified = nullptr;
    OnSelectionChanged = nullptr;
    OnStateChanged = nullptr;
}

void TFormDesigner::New() {
    std::unique_ptr<TDesignRoot> root(::New<TDesignRoot>(nullptr, "TForm1"));
    root->SetName("Form1");
    root->SetCaption("Form1");
    root->SetClientWidth(320);
    root->SetClientHeight(120);
    root->Font()->ChangeScale(root->Dpi(), 96);  // the default font is the one of 96 DPI
    Replace(std::move(root), "", TFormFormat::ffText);
}

void TFormDesigner::LoadFromText(const std::string& Text) { Load(Text, ""); }

void TFormDesigner::Load(const std::string& Text, const std::string& FileName) {
    std::unique_ptr<TDesignRoot> root;
    TFormFormat format = TFormFormat::ffText;
    try {
        root = ReadDesignRoot(Text, &format);
    } catch (const Exception&) {
        if (!FileName.empty()) RaiseInFormFile(FileName);
        throw;
    }
    Replace(std::move(root), FileName, format);
}

std::string TFormDesigner::SaveToBinary() const {
    TMemoryStream binary;
    const TStoredUnitsScope units(*FRoot);  // written in the units it was read in, at any DPI
    WriteComponentToStream(binary, FRoot.get());
    return std::string(binary.Bytes().begin(), binary.Bytes().end());
}

std::string TFormDesigner::SaveToText() const { return DesignRootText(FRoot.get()); }

void TFormDesigner::Open(const std::string& FileName) { Load(ReadWholeFile(FileName), FileName); }

void TFormDesigner::Save(const std::string& FileName) { Save(FileName, FFormat); }

void TFormDesigner::Save(const std::string& FileName, TFormFormat Format) {
    if (Format != TFormFormat::ffText && Format != TFormFormat::ffBinary)
        throw EWriteError("A form is saved as a text or a binary form file");
    const std::string text = SaveToText();
    const std::string bytes = Format == TFormFormat::ffBinary ? SaveToBinary() : text;
    SaveBytesToFile(FileName, bytes.data(), static_cast<std::int64_t>(bytes.size()));
    FHistory.Record(text);  // a change nothing reported is one step too, before the save
    FFileName = FileName;
    FFormat = Format;
    FSaved = text;
    SetModified(false);
    if (OnStateChanged) OnStateChanged();
}

void TFormDesigner::Replace(std::unique_ptr<TDesignRoot> Root, const std::string& FileName, TFormFormat Format) {
    std::string text = DesignRootText(Root.get());
    FHistory.Reset(text);
    FSaved = std::move(text);
    Root->OnMoved = [this] { Modified(); };
    if (FRoot && OnFormClosing) OnFormClosing();
    FSelected.clear();
    std::unique_ptr<TDesignRoot> old = std::exchange(FRoot, std::move(Root));
    if (old) old->Hide();
    FRetired = std::move(old);  // the one before goes with everything on it
    FSelected = {FRoot.get()};
    FFileName = FileName;
    FFormat = Format;
    FModified = false;
    if (OnFormReplaced) OnFormReplaced();
    if (OnSelectionChanged) OnSelectionChanged();
    if (OnStateChanged) OnStateChanged();
}

void TFormDesigner::SetModified(bool Value) {
    if (FModified == Value) return;
    FModified = Value;
    if (OnStateChanged) OnStateChanged();
}

void TFormDesigner::Modified() {
    if (FBatch > 0) {
        FPending = true;
        return;
    }
    Commit();
}

void TFormDesigner::Commit() {
    FPending = false;
    FHistory.Record(SaveToText());
    SetModified(FHistory.Current() != FSaved);
    if (OnModified) OnModified();
}

void TFormDesigner::Undo() {
    if (CanUndo()) Restore(FHistory.Undo());
}

void TFormDesigner::Redo() {
    if (CanRedo()) Restore(FHistory.Redo());
}

// The state is read as a new form, which takes the place of the one shown; the file, its format,
// the history and the selected names stay.
void TFormDesigner::Restore(const std::string& Text) {
    std::vector<std::string> names;
    for (const TComponent* c : FSelected) names.push_back(c == FRoot.get() ? std::string() : c->Name());
    std::unique_ptr<TDesignRoot> root = ReadDesignRoot(Text, nullptr);
    root->OnMoved = [this] { Modified(); };
    if (OnFormClosing) OnFormClosing();
    FSelected.clear();
    std::unique_ptr<TDesignRoot> old = std::exchange(FRoot, std::move(root));
    old->Hide();
    FRetired = std::move(old);
    std::vector<TComponent*> selected;
    for (const std::string& n : names)
        if (TComponent* c = n.empty() ? nullptr : FRoot->FindComponent(n)) selected.push_back(c);
    FSelected = selected.empty() ? std::vector<TComponent*>{FRoot.get()} : selected;
    if (OnFormReplaced) OnFormReplaced();
    if (OnSelectionChanged) OnSelectionChanged();
    SetModified(FHistory.Current() != FSaved);
    if (OnModified) OnModified();
}

std::vector<TComponent*> TFormDesigner::DesignComponents() const {
    std::vector<TComponent*> out;
    for (int i = 0; i < FRoot->ComponentCount(); ++i) {
        TComponent* c = FRoot->Components(i);
        if (!c->Is<TControl>() && !c->HasParent()) out.push_back(c);
    }
    return out;
}

std::string TFormDesigner::UniqueName(const TClassInfo& Class) const {
    std::string base = Class.Name;
    if (base.size() > 1 && (base[0] == 'T' || base[0] == 't')) base.erase(0, 1);
    for (int n = 1;; ++n) {
        std::string name = base + IntToStr(n);
        if (!FRoot->FindComponent(name) && !SameText(name, FRoot->Name())) return name;
    }
}

TComponent* TFormDesigner::AddComponent(const TClassInfo& Class, TWinControl* Parent, TPoint At) {
    if (!Class.Create) throw EComponentError(Format("Cannot create a %s", Class.Name));
    std::unique_ptr<TComponent> c(Class.Create(FRoot.get()));
    c->SetName(UniqueName(Class));
    if (auto* control = dynamic_cast<TControl*>(c.get())) {
        // A new control says what it is, as other designers name it: its caption or text.
        for (const char* text : {"Caption", "Text"})
            if (const TPropInfo* p = Class.FindProp(text); p && p->Kind == TPropKind::String && p->GetStr(*control).empty())
                p->SetStr(*control, control->Name());
        control->SetLeft(SnapToGrid(At.X, DesignGrid));
        control->SetTop(SnapToGrid(At.Y, DesignGrid));
        control->SetParent(Parent ? Parent : TargetContainer());
    }
    TComponent* added = c.release();  // the form owns it now
    Modified();
    Select(added);
    return added;
}

void TFormDesigner::DeleteComponent(TComponent* Component) {
    if (!Component || Component == FRoot.get() || Component->Owner() != FRoot.get())
        throw EComponentError("Only components on the form can be deleted");
    Select(nullptr);  // the inspector lets go of it first
    delete Component;
    Modified();
}
