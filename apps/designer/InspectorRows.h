// The object inspector's rows, apart from its window: one row per published property of the
// inspected component in declared order (its Name first), each with the property editor that the
// registry chooses for it, its value text, and what the row lets the user do. With several
// components inspected, the rows are the properties they share whose editors take several
// (paMultiSelect), without Name; a value set goes to all of them as one step to undo.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/win/DesignIntf.h"

struct TInspectorRow {
    std::string Name;
    std::string Value;
    TPropertyAttributes Attributes;
    bool ReadOnly() const { return Attributes.Contains(paReadOnly); }
    bool HasDialog() const { return Attributes.Contains(paDialog); }
    bool HasValueList() const { return Attributes.Contains(paValueList); }
};

class TInspectorRows {
public:
    explicit TInspectorRows(IDesigner& Designer) : FDesigner(Designer) {}

    // Rows for Component (null: none). Rebuild after the component was replaced or deleted.
    void Inspect(TComponent* Component);
    void Inspect(const std::vector<TComponent*>& Components);  // the first one is Inspected()
    TComponent* Inspected() const { return FComponents.empty() ? nullptr : FComponents.front(); }
    int InspectedCount() const { return static_cast<int>(FComponents.size()); }

    int Count() const { return static_cast<int>(FRows.size()); }
    const TInspectorRow& Row(int Index) const;
    int IndexOf(const std::string& Name) const;  // -1 when no row has that name
    const std::string& EditorName(int Index) const;  // the row's editor class, empty for Name

    // The values the row offers (paValueList), sorted when its editor asks for that; a component
    // reference also offers none, the empty text.
    std::vector<std::string> Values(int Index);
    // Hands the text to the row's editor (the Name row renames the component); every row's value
    // text is read again afterwards. Raises what the editor raises for a text it refuses. The
    // value of a row is the components' common value, empty where they differ.
    void SetValue(int Index, const std::string& Text);
    // Runs the row's dialog (paDialog), then reads every value text again.
    void Edit(int Index);
    void Refresh();  // the value texts again, after a change made elsewhere

private:
    struct TEntry {
        TInspectorRow Row;
        // One per inspected component, each with the property as its own class publishes it;
        // none for the Name row.
        std::vector<std::unique_ptr<TPropertyEditor>> Editors;
        std::string EditorName;  // the first editor's class name, empty for the Name row
        TPropertyEditor* Editor() const { return Editors.empty() ? nullptr : Editors.front().get(); }
    };
    TEntry& Entry(int Index);
    std::string ValueOf(TEntry& Entry) const;
    bool AddRow(const TPropInfo& Prop);  // false: not every component has it for several

    IDesigner& FDesigner;
    std::vector<TComponent*> FComponents;
    std::vector<TEntry> FRows;
};
