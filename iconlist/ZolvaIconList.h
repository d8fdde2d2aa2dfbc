// An ordered list of icons that owns the icons it holds, copies what it is given, and reports
// every change through one handler. Form files store it as the binary property "Icons".
#pragma once
#include <cstdint>

#include "vcl/Classes.h"
#include "vcl/IconGraphic.h"
#include "vcl/Streams.h"

class TZolvaIconList : public TPersistent {
    VCL_CLASS(TZolvaIconList)
public:
    TZolvaIconList();
    ~TZolvaIconList() override;

    void BeginUpdate();
    void EndUpdate();
    void SetUpdateState(bool Updating);

    // Every internal use goes through these, so a derived list that overrides one changes the rest.
    virtual void Changed();
    virtual TIcon* Get(int Index) const;
    virtual int GetCount() const;
    virtual void Put(int Index, const TIcon* Icon);
    virtual int Add(const TIcon* Icon);
    virtual void Clear();
    virtual void Delete(int Index);
    virtual void Exchange(int Index1, int Index2);
    virtual int IndexOf(const TIcon* Icon) const;
    virtual void Insert(int Index, const TIcon* Icon);
    virtual void Move(int CurIndex, int NewIndex);

    // Appends Icon itself (the list adopts and frees it); null appends a null entry.
    int AddIcon(TIcon* Icon);
    void IconChanged(TObject* Sender);

    void Assign(const TPersistent* Source) override;
    void DefineProperties(TFiler& Filer) override;
    void ReadData(TStream& Stream);
    void WriteData(TStream& Stream) const;

    TNotifyEvent OnChange;

private:
    void Adopt(TIcon* Icon);
    void AssignList(const TZolvaIconList& Source);
    bool StoreIcons(const TZolvaIconList* Ancestor) const;
    void ReadEntry(TStream& Stream, int Entry);

    std::int32_t FUpdateCount = 0;
    TList FList;
};

// Ends an update bracket on every path.
class TIconListUpdate {
public:
    explicit TIconListUpdate(TZolvaIconList& List) : FList(List) { FList.BeginUpdate(); }
    TIconListUpdate(const TIconListUpdate&) = delete;
    TIconListUpdate& operator=(const TIconListUpdate&) = delete;
    ~TIconListUpdate() { FList.EndUpdate(); }

private:
    TZolvaIconList& FList;
};
