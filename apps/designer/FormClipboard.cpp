// The clipboard's text forms of the designer (declared in FormDesigner.h): the selected components
// written as the objects of a text form file, and such text read back into the form. Both go through
// a scratch form read from text, so that what is copied and pasted is exactly what a form file holds.
#include <algorithm>
#include <set>

#include "apps/designer/FormDesigner.h"
#include "vcl/win/Controls.h"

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
