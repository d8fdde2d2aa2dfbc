/*
 * Builds the rows from the property editors of the inspected components and carries texts between
 * the grid and those editors. Inspect makes the rows through AddRow, which turns down a property
 * the components do not share, and Refresh fills in the values. The rows hold copies of the value
 * texts, so SetValue and Edit end with a Refresh, and a change made elsewhere needs one too.
 */
#include "apps/designer/InspectorRows.h"

#include <algorithm>

#include "apps/designer/FormDesigner.h"

namespace {
const std::string NameRow = "Name";
} // namespace

void TInspectorRows::Inspect(TComponent* Component) {
    Inspect(Component ? std::vector<TComponent*>{Component} : std::vector<TComponent*>{});
}

namespace {

// Whether Other publishes a property as Prop: same name, kind and type.
bool SameProperty(const TPropInfo& Prop, const TPropInfo* Other) {
    return Other && Other->Kind == Prop.Kind && Other->PropClass == Prop.PropClass && Other->Names == Prop.Names;
}

} // namespace

// The entry is built aside and added only when each component has passed, so a false return leaves
// FRows as it was. Inspect ignores the result: such a property just gets no row.
bool TInspectorRows::AddRow(const TPropInfo& Prop) {
    TEntry e;
    for (TComponent* c : FComponents) {
        const TPropInfo* own = c == FComponents.front() ? &Prop : c->ClassType().FindProp(Prop.Name);
        // Also catches a null own, which the next lines dereference.
        if (!SameProperty(Prop, own)) return false;
        const TPropertyEditorClass& editor = GetEditorClass(c->ClassType(), *own);
        e.Editors.push_back(editor.Create(&FDesigner, {c}, *own));
        if (e.Editors.size() == 1) e.EditorName = editor.Name;
        if (FComponents.size() > 1 && !e.Editors.back()->GetAttributes().Contains(paMultiSelect)) return false;
    }
    e.Row.Name = Prop.Name;
    e.Row.Attributes = e.Editor()->GetAttributes();
    FRows.push_back(std::move(e));
    return true;
}

void TInspectorRows::Inspect(const std::vector<TComponent*>& Components) {
    FRows.clear();
    FComponents = Components;
    if (Components.empty()) return;
    // Name is no published property of this class library but every designer shows it first;
    // several components have no common name.
    if (Components.size() == 1) FRows.push_back({{NameRow, Components.front()->Name(), {}}, {}, ""});
    for (const TPropInfo* prop : Components.front()->ClassType().AllProps()) AddRow(*prop);
    Refresh();
}

TInspectorRows::TEntry& TInspectorRows::Entry(int Index) {
    if (Index < 0 || Index >= Count()) TList::Error(Index);
    return FRows[static_cast<std::size_t>(Index)];
}

const TInspectorRow& TInspectorRows::Row(int Index) const {
    return const_cast<TInspectorRows*>(this)->Entry(Index).Row;
}

int TInspectorRows::IndexOf(const std::string& Name) const {
    for (int i = 0; i < Count(); ++i)
        if (SameText(FRows[static_cast<std::size_t>(i)].Row.Name, Name)) return i;
    return -1;
}

const std::string& TInspectorRows::EditorName(int Index) const {
    return const_cast<TInspectorRows*>(this)->Entry(Index).EditorName;
}

// Two components with 8 and 8 give "8"; with 8 and 16 they give the empty text. The Name row has
// no editors and reads the component itself.
std::string TInspectorRows::ValueOf(TEntry& Entry) const {
    if (Entry.Editors.empty()) return Inspected()->Name();
    std::string value = Entry.Editor()->GetValue();
    for (const auto& other : Entry.Editors)
        if (other->GetValue() != value) return {};
    return value;
}

std::vector<std::string> TInspectorRows::Values(int Index) {
    TEntry& e = Entry(Index);
    if (!e.Editor() || !e.Row.HasValueList()) return {};
    std::vector<std::string> values = e.Editor()->GetValues();
    // Sorted before the empty text is put in, which therefore comes first in sorted and unsorted
    // lists alike.
    if (e.Row.Attributes.Contains(paSortList)) std::sort(values.begin(), values.end());
    // A reference can also be to no component: the empty text, first.
    if (e.Editor()->GetPropInfo().Kind == TPropKind::Component) values.insert(values.begin(), "");
    return values;
}

void TInspectorRows::SetValue(int Index, const std::string& Text) {
    TEntry& e = Entry(Index);
    if (e.Editor()) {
        // One step for all: the designer hears of the change once, after the last component.
        std::unique_ptr<TDesignBatch> batch;
        if (auto* designer = dynamic_cast<TFormDesigner*>(&FDesigner)) batch = std::make_unique<TDesignBatch>(*designer);
        for (const auto& editor : e.Editors) editor->SetValue(Text);
    } else if (Text != Inspected()->Name()) {
        // SetName goes first: if it raises, the designer is not told of a change.
        Inspected()->SetName(Text);
        FDesigner.Modified();
    }
    Refresh();
}

void TInspectorRows::Edit(int Index) {
    TEntry& e = Entry(Index);
    if (!e.Editor() || !e.Row.HasDialog()) return;
    e.Editor()->Edit();
    Refresh();
}

void TInspectorRows::Refresh() {
    // Goes through all rows, since setting one property can change the value of another.
    for (TEntry& e : FRows) e.Row.Value = ValueOf(e);
}
