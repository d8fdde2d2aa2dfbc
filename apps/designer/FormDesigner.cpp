#include "apps/designer/FormDesigner.h"

#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <set>
#include <utility>

#include "vcl/FormText.h"
#include "vcl/Reader.h"
#include "vcl/SafeFile.h"
#include "vcl/Streams.h"
#include "vcl/Writer.h"
#include "vcl/win/Controls.h"
#include "vcl/win/ExtCtrls.h"
#include "vcl/win/Handles.h"
#include "vcl/win/StoredUnits.h"

// ---- TDesignRoot

namespace {
constexpr UINT_PTR OverlayTimer = 0x4C44;  // the marks over the child windows, after they painted
} // namespace

TDesignRoot::TDesignRoot(TComponent* AOwner, const std::string& ClassName) : TForm(AOwner) {
    // ClassType returns this record, so the root goes under the file's class name while its parent
    // link leads to the real TForm.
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
    // Back to the start, because the caller reads the same stream again as a whole form.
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

// No callback is set yet, so views that attach later hear nothing of this first form.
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
    // With Button1 and Button3 on the form, TButton gives the base "Button" and the result
    // Button2.
    if (base.size() > 1 && (base[0] == 'T' || base[0] == 't')) base.erase(0, 1);
    for (int n = 1;; ++n) {
        std::string name = base + IntToStr(n);
        // The form is not among its own components, so its name is compared separately.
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
    // Told after the deletion, so views that list the components again no longer find it.
    Modified();
}

// ---- The designer's selection and the layout commands on it.

namespace {

bool TakesControls(const TComponent* C) { return dynamic_cast<const TCustomForm*>(C) || dynamic_cast<const TPanel*>(C); }

// Whether Control sits, at any depth, inside Container.
bool IsInside(const TControl* Control, const TControl* Container) {
    for (const TWinControl* p = Control->Parent(); p; p = p->Parent())
        if (p == Container) return true;
    return false;
}

} // namespace

bool TFormDesigner::IsSelected(const TComponent* Component) const {
    return std::find(FSelected.begin(), FSelected.end(), Component) != FSelected.end();
}

void TFormDesigner::SetSelected(std::vector<TComponent*> Components) {
    if (Components.empty()) Components = {FRoot.get()};
    if (Components == FSelected) return;
    FSelected = std::move(Components);
    if (OnSelectionChanged) OnSelectionChanged();
}

void TFormDesigner::Select(TComponent* Component) { SetSelected({Component ? Component : FRoot.get()}); }

void TFormDesigner::ToggleSelected(TComponent* Component) {
    if (!Component || Component == FRoot.get()) return Select(nullptr);
    std::vector<TComponent*> next = FSelected;
    std::erase(next, FRoot.get());
    if (IsSelected(Component)) std::erase(next, Component);
    else next.push_back(Component);
    SetSelected(std::move(next));
}

void TFormDesigner::SelectMany(const std::vector<TComponent*>& Components) {
    std::vector<TComponent*> next;
    for (TComponent* c : Components)
        if (c && c != FRoot.get() && std::find(next.begin(), next.end(), c) == next.end()) next.push_back(c);
    SetSelected(std::move(next));
}

std::vector<TControl*> TFormDesigner::SelectedControls() const {
    std::vector<TControl*> out;
    for (TComponent* c : FSelected) {
        auto* control = dynamic_cast<TControl*>(c);
        if (!control || control == FRoot.get()) continue;
        const bool inSelected = std::any_of(FSelected.begin(), FSelected.end(), [&](TComponent* other) {
            auto* o = dynamic_cast<TControl*>(other);
            return o && o != FRoot.get() && IsInside(control, o);
        });
        if (!inSelected) out.push_back(control);
    }
    return out;
}

TWinControl* TFormDesigner::TargetContainer() const {
    TComponent* first = Selection();
    if (TakesControls(first)) return static_cast<TWinControl*>(dynamic_cast<TControl*>(first));
    if (auto* control = dynamic_cast<TControl*>(first); control && control->Parent()) return control->Parent();
    return FRoot.get();
}

void TFormDesigner::DeleteSelection() {
    std::vector<std::string> names;
    for (TComponent* c : FSelected)
        if (c != FRoot.get()) names.push_back(c->Name());
    if (names.empty()) return;
    TDesignBatch batch(*this);
    Select(nullptr);  // the inspector lets go of them first
    // By name: deleting a panel takes what sits in it, which may have been selected too.
    for (const std::string& n : names)
        if (TComponent* c = FRoot->FindComponent(n)) DeleteComponent(c);
}

void TFormDesigner::MoveComponentTo(TComponent* Component, TPoint At) {
    if (!Component || Component->Owner() != FRoot.get() || Component->Is<TControl>())
        throw EComponentError("Only components on the form that are no controls have a place of their own");
    SetDesignPlace(*Component, At);
    Modified();
}

// A form of 96 DPI shown at 144 keeps its places in the units of 96, as it keeps its controls'
// bounds: a place taken at 144 is saved in them too.
TPoint TFormDesigner::DesignPlace(const TComponent& Component) const {
    const int shown = FRoot->Dpi(), stored = FRoot->PixelsPerInch();
    return {::MulDiv(Component.DesignLeft(), shown, stored), ::MulDiv(Component.DesignTop(), shown, stored)};
}

void TFormDesigner::SetDesignPlace(TComponent& Component, TPoint At) {
    const int shown = FRoot->Dpi(), stored = FRoot->PixelsPerInch();
    Component.SetDesignPos(::MulDiv(At.X, stored, shown), ::MulDiv(At.Y, stored, shown));
}

namespace {
TPoint Moved(TPoint P, int DX, int DY) { return {P.X + DX, P.Y + DY}; }
} // namespace

void TFormDesigner::MoveSelection(int DX, int DY, bool Snap) {
    const std::vector<TControl*> controls = SelectedControls();
    std::vector<TComponent*> placed;  // tiles with a place of their own
    for (TComponent* c : FSelected)
        if (c != FRoot.get() && !c->Is<TControl>() && c->HasDesignPos()) placed.push_back(c);
    if (controls.empty() && placed.empty()) return;
    if (controls.empty()) {
        TDesignBatch batch(*this);
        for (TComponent* c : placed) SetDesignPlace(*c, Moved(DesignPlace(*c), DX, DY));
        return Modified();
    }
    if (Snap) {
        const TControl* first = controls.front();
        DX = SnapToGrid(first->Left() + DX, DesignGrid) - first->Left();
        DY = SnapToGrid(first->Top() + DY, DesignGrid) - first->Top();
    }
    if (DX == 0 && DY == 0) return;
    TDesignBatch batch(*this);
    for (TControl* c : controls) c->SetBounds(c->Left() + DX, c->Top() + DY, c->Width(), c->Height());
    for (TComponent* c : placed) SetDesignPlace(*c, Moved(DesignPlace(*c), DX, DY));
    Modified();
}

void TFormDesigner::SizeSelection(int DW, int DH) {
    TDesignBatch batch(*this);
    for (TControl* c : SelectedControls()) c->SetBounds(c->Left(), c->Top(), std::max(1, c->Width() + DW), std::max(1, c->Height() + DH));
    Modified();
}

void TFormDesigner::SetControlBounds(TControl* Control, const TRect& Bounds) {
    if (!Control || Control == FRoot.get() || Control->Owner() != FRoot.get())
        throw EComponentError("Only controls on the form can be moved or sized");
    Control->SetBoundsRect(Bounds);
    Modified();
}

void TFormDesigner::Arrange(TArrangeKind Kind) {
    const std::vector<TControl*> controls = SelectedControls();
    std::vector<TRect> rects;
    for (const TControl* c : controls) rects.push_back(c->BoundsRect());
    const std::vector<TRect> arranged = Arranged(rects, Kind, DesignGrid);
    TDesignBatch batch(*this);
    for (std::size_t i = 0; i < controls.size(); ++i) controls[i]->SetBoundsRect(arranged[i]);
    Modified();
}

void TFormDesigner::TabOrderAsSelected() {
    const std::vector<TControl*> controls = SelectedControls();
    if (controls.empty() || !controls.front()->Parent()) return;
    const TWinControl* container = controls.front()->Parent();
    std::vector<TWinControl*> order;  // the selected ones of that container, as selected
    for (TControl* c : controls)
        if (auto* w = dynamic_cast<TWinControl*>(c); w && w->Parent() == container) order.push_back(w);
    std::vector<TWinControl*> rest;
    for (int i = 0; i < container->ControlCount(); ++i)
        if (auto* w = dynamic_cast<TWinControl*>(container->Controls(i)); w && std::find(order.begin(), order.end(), w) == order.end())
            rest.push_back(w);
    std::stable_sort(rest.begin(), rest.end(), [](const TWinControl* a, const TWinControl* b) {
        return (a->TabOrder() < 0 ? INT_MAX : a->TabOrder()) < (b->TabOrder() < 0 ? INT_MAX : b->TabOrder());
    });
    order.insert(order.end(), rest.begin(), rest.end());
    TDesignBatch batch(*this);
    for (std::size_t i = 0; i < order.size(); ++i) order[i]->SetTabOrder(static_cast<int>(i));
    Modified();
}

void TFormDesigner::Reparent(TControl* Control, TWinControl* NewParent, TPoint At) {
    if (!Control || Control == FRoot.get() || Control->Owner() != FRoot.get() || !NewParent)
        throw EComponentError("Only controls on the form can be moved into a container");
    if (NewParent == Control || IsInside(NewParent, Control))
        throw EComponentError(Format("%s cannot go inside itself", Control->Name()));
    if (!TakesControls(NewParent)) throw EComponentError(Format("%s takes no controls", NewParent->Name()));
    TDesignBatch batch(*this);
    if (Control->Parent() != NewParent) Control->SetParent(NewParent);
    Control->SetBounds(At.X, At.Y, Control->Width(), Control->Height());
    Modified();
}

// ---- The clipboard's text forms of the designer: the selected components
// written as the objects of a text form file, and such text read back into the form. Both go through
// a scratch form read from text, so that what is copied and pasted is exactly what a form file holds.

namespace {

constexpr const char* Eol = "\r\n";

// Whether C is one of Names or sits, at any depth, in one of them (a control in a panel, an item
// in its menu).
bool KeptWith(const TComponent* C, const std::set<std::string>& Names) {
    for (const TComponent* p = C; p; p = p->GetParentComponent())
        if (Names.count(p->Name())) return true;
    return false;
}

// The objects inside the root of a text form file, each line moved out by the root's indent: the
// lines from the root's first child to the root's own "end".
std::string ChildObjects(const std::string& FormText) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < FormText.size();) {
        std::size_t end = FormText.find(Eol, at);
        if (end == std::string::npos) end = FormText.size();
        lines.push_back(FormText.substr(at, end - at));
        at = end + 2;
    }
    std::string out;
    bool inChildren = false;
    for (std::size_t i = 1; i < lines.size() && lines[i] != "end"; ++i) {
        const std::string& l = lines[i];
        inChildren = inChildren || l.rfind("  object ", 0) == 0 || l.rfind("  inherited ", 0) == 0 ||
                     l.rfind("  inline ", 0) == 0;
        if (inChildren) out += (l.rfind("  ", 0) == 0 ? l.substr(2) : l) + Eol;
    }
    return out;
}

// The form a pasted text holds: its objects inside a scratch form, or, for a whole form file, that
// form. Null when it is neither; Why tells what the reader found.
std::unique_ptr<TDesignRoot> ReadPasted(const std::string& Text, std::string& Why) {
    try {
        std::unique_ptr<TDesignRoot> scratch = ReadDesignRoot(std::string("object Clipboard: TForm") + Eol + Text + Eol + "end" + Eol, nullptr);
        bool holdsForm = false;
        for (int i = 0; i < scratch->ComponentCount(); ++i) holdsForm = holdsForm || scratch->Components(i)->Is<TCustomForm>();
        if (!holdsForm) return scratch;
    } catch (const std::exception& e) {
        Why = e.what();
    }
    try {
        return ReadDesignRoot(Text, nullptr);
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace

std::string TFormDesigner::CopyText() const {
    std::set<std::string> names;
    for (const TComponent* c : FSelected)
        if (c != FRoot.get()) names.insert(c->Name());
    if (names.empty()) return {};
    std::unique_ptr<TDesignRoot> scratch = ReadDesignRoot(SaveToText(), nullptr);
    // A selected control inside one that is not copied comes out to the form, where it is kept.
    for (int i = 0; i < scratch->ComponentCount(); ++i) {
        auto* control = dynamic_cast<TControl*>(scratch->Components(i));
        if (control && names.count(control->Name()) && !KeptWith(control->Parent(), names)) control->SetParent(scratch.get());
    }
    std::vector<std::string> doomed;
    for (int i = 0; i < scratch->ComponentCount(); ++i)
        if (!KeptWith(scratch->Components(i), names)) doomed.push_back(scratch->Components(i)->Name());
    for (const std::string& n : doomed) delete scratch->FindComponent(n);  // a panel may have taken it already
    return ChildObjects(DesignRootText(scratch.get()));
}

void TFormDesigner::Paste(const std::string& Text) {
    std::string why = "no objects";
    std::unique_ptr<TDesignRoot> scratch = ReadPasted(Text, why);
    if (!scratch || scratch->ComponentCount() == 0)
        throw EPasteError("The clipboard holds no components of a text form (" + why + ")");
    TWinControl* target = TargetContainer();
    std::vector<TComponent*> pasted, top;
    for (int i = 0; i < scratch->ComponentCount(); ++i) pasted.push_back(scratch->Components(i));
    TDesignBatch batch(*this);
    for (TComponent* c : pasted) {
        const auto taken = [&](const std::string& n) {
            return FRoot->FindComponent(n) || SameText(n, FRoot->Name()) || (scratch->FindComponent(n) && scratch->FindComponent(n) != c);
        };
        if (taken(c->Name())) {
            std::string base = c->ClassName().size() > 1 ? c->ClassName().substr(1) : c->ClassName();
            int n = 1;
            while (taken(base + IntToStr(n))) ++n;
            c->SetName(base + IntToStr(n));
        }
        scratch->RemoveComponent(c);
        FRoot->InsertComponent(c);
    }
    for (TComponent* c : pasted) {
        auto* control = dynamic_cast<TControl*>(c);
        if (control && control->Parent() == scratch.get()) {
            control->SetParent(target);
            top.push_back(c);
        } else if (!control && c->GetParentComponent() == nullptr) {
            top.push_back(c);
        }
    }
    Modified();
    SelectMany(top);
}
