// The object inspector's rows, apart from its window: one row per published property of the
// inspected component in declared order (its Name first), each with the property editor that the
// registry chooses for it, its value text, and what the row lets the user do.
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
    TComponent* Inspected() const { return FComponent; }

    int Count() const { return static_cast<int>(FRows.size()); }
    const TInspectorRow& Row(int Index) const;
    int IndexOf(const std::string& Name) const;  // -1 when no row has that name
    const std::string& EditorName(int Index) const;  // the row's editor class, empty for Name

    // The values the row offers (paValueList), sorted when its editor asks for that; a component
    // reference also offers none, the empty text.
    std::vector<std::string> Values(int Index);
    // Hands the text to the row's editor (the Name row renames the component); every row's value
    // text is read again afterwards. Raises what the editor raises for a text it refuses.
    void SetValue(int Index, const std::string& Text);
    // Runs the row's dialog (paDialog), then reads every value text again.
    void Edit(int Index);
    void Refresh();  // the value texts again, after a change made elsewhere

private:
    struct TEntry {
        TInspectorRow Row;
        std::unique_ptr<TPropertyEditor> Editor;  // null for the Name row
        std::string EditorName;                   // its class's name, empty for the Name row
    };
    TEntry& Entry(int Index);
    static std::string ValueOf(TEntry& Entry, TComponent* Component);

    IDesigner& FDesigner;
    TComponent* FComponent = nullptr;
    std::vector<TEntry> FRows;
};
