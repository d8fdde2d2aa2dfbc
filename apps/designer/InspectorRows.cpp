/*
 * Pairs each property with its editor and a stored value text, which the grid reads by index.
 * Inspect builds the entries; SetValue and Edit act through an entry's editor and then read all
 * texts again, as one change may show in other rows. The Name row has no editor and works on the
 * component directly.
 */
#include "apps/designer/InspectorRows.h"

#include <algorithm>

namespace {
const std::string NameRow = "Name";
} // namespace

void TInspectorRows::Inspect(TComponent* Component) {
    FRows.clear();
    FComponent = Component;
    if (!Component) return;
    // Name is no published property of this class library but every designer shows it first.
    FRows.push_back({{NameRow, Component->Name(), {}}, nullptr, ""});
    for (const TPropInfo* prop : Component->ClassType().AllProps()) {
        TEntry e;
        const TPropertyEditorClass& editor = GetEditorClass(Component->ClassType(), *prop);
        e.Editor = editor.Create(&FDesigner, {Component}, *prop);
        e.EditorName = editor.Name;
        e.Row.Name = prop->Name;
        // Read once per Inspect; Refresh renews only the value texts.
        e.Row.Attributes = e.Editor->GetAttributes();
        FRows.push_back(std::move(e));
    }
    Refresh();
}

TInspectorRows::TEntry& TInspectorRows::Entry(int Index) {
    if (Index < 0 || Index >= Count()) TList::Error(Index);
    return FRows[static_cast<std::size_t>(Index)];
}

const TInspectorRow& TInspectorRows::Row(int Index) const {
    // Shares the index check of Entry, which changes nothing, so the cast is harmless to a const
    // object.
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

std::string TInspectorRows::ValueOf(TEntry& Entry, TComponent* Component) {
    return Entry.Editor ? Entry.Editor->GetValue() : Component->Name();
}

std::vector<std::string> TInspectorRows::Values(int Index) {
    TEntry& e = Entry(Index);
    if (!e.Editor || !e.Row.HasValueList()) return {};
    std::vector<std::string> values = e.Editor->GetValues();
    // Plain byte order: capitals come before small letters.
    if (e.Row.Attributes.Contains(paSortList)) std::sort(values.begin(), values.end());
    // A reference can also be to no component: the empty text, first.
    if (e.Editor->GetPropInfo().Kind == TPropKind::Component) values.insert(values.begin(), "");
    return values;
}

void TInspectorRows::SetValue(int Index, const std::string& Text) {
    TEntry& e = Entry(Index);
    if (e.Editor) {
        e.Editor->SetValue(Text);
    } else if (Text != FComponent->Name()) {
        // No editor is involved here, so the designer is told directly. If SetName raises, neither
        // Modified nor Refresh runs and the old texts stay.
        FComponent->SetName(Text);
        FDesigner.Modified();
    }
    Refresh();
}

void TInspectorRows::Edit(int Index) {
    TEntry& e = Entry(Index);
    // Rows without a dialog are passed over silently.
    if (!e.Editor || !e.Row.HasDialog()) return;
    e.Editor->Edit();
    Refresh();
}

void TInspectorRows::Refresh() {
    // With nothing inspected the list is empty, so the null component is not touched.
    for (TEntry& e : FRows) e.Row.Value = ValueOf(e, FComponent);
}
