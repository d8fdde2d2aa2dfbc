/// \file
/// An ordered list of icons that owns the icons it holds, copies what it is given, and reports
/// every change through one handler. Form files store it as the binary property "Icons".
#pragma once
#include <cstdint>

#include "vcl/Classes.h"
#include "vcl/IconGraphic.h"
#include "vcl/Streams.h"

/// An ordered list of icons. It owns the icons it holds (frees them with itself) and stores copies
/// of what it is given, so the caller keeps its objects; AddIcon alone adopts the object passed.
/// Positions count from 0. A position out of range raises EListError ("List index out of bounds
/// (n)") and changes nothing. Every change calls OnChange once (held back inside BeginUpdate and
/// EndUpdate). Belongs to the GUI thread; nothing in it takes a lock.
class TZolvaIconList : public TPersistent {
    VCL_CLASS(TZolvaIconList)
public:
    /// An empty list without a change handler.
    TZolvaIconList();
    /// Frees the icons; OnChange is not called.
    ~TZolvaIconList() override;

    ///@{
    /// Holds notifications back until the matching EndUpdate, which calls OnChange once (also
    /// when nothing changed); brackets nest. SetUpdateState(true) is BeginUpdate, false EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    void SetUpdateState(bool Updating);
    ///@}

    // Every internal use goes through these, so a derived list that overrides one changes the rest.
    /// Calls OnChange, unless an update bracket is open.
    virtual void Changed();
    /// The icon at Index (0..Count-1), the list's own object: a change of its image notifies; the
    /// list frees it. Null for a null entry (see AddIcon).
    virtual TIcon* Get(int Index) const;
    /// The number of entries, null ones included.
    virtual int GetCount() const;
    /// Copies Icon's image into the entry at Index (0..Count; Count appends one), which keeps its
    /// object; null makes it empty. One notification.
    virtual void Put(int Index, const TIcon* Icon);
    /// Appends a copy of Icon (null: an empty icon) and returns its position.
    virtual int Add(const TIcon* Icon);
    /// Deletes every entry; one notification, also for an empty list.
    virtual void Clear();
    /// Frees the icon at Index (0..Count-1) and removes its entry.
    virtual void Delete(int Index);
    /// Swaps two entries (both 0..Count-1).
    virtual void Exchange(int Index1, int Index2);
    /// The position of the list's own object Icon (from Get), or -1: a copy given to Add is not found.
    virtual int IndexOf(const TIcon* Icon) const;
    /// Inserts a copy of Icon before Index (0..Count; Count appends).
    virtual void Insert(int Index, const TIcon* Icon);
    /// Moves the entry at CurIndex to NewIndex (both 0..Count-1).
    virtual void Move(int CurIndex, int NewIndex);

    /// Appends Icon itself (the list adopts and frees it); null appends a null entry.
    int AddIcon(TIcon* Icon);
    /// An owned icon's change event: Changed.
    void IconChanged(TObject* Sender);

    /// Copies another list's icons in order (a null entry becomes an empty icon), or makes a list of
    /// one copy of a TIcon; null clears. Other sources raise EConvertError.
    void Assign(const TPersistent* Source) override;
    /// Stores the icons in form files as the binary property "Icons" (a count, then each icon
    /// file's size and bytes), when they differ from the ancestor's.
    void DefineProperties(TFiler& Filer) override;
    ///@{
    /// Reads that block in place of the list's entries; a truncated or oversized block raises
    /// EReadError. WriteData writes it.
    void ReadData(TStream& Stream);
    void WriteData(TStream& Stream) const;
    ///@}

    /// Called after each change with the list as Sender; set by the holder, never owned.
    TNotifyEvent OnChange;

private:
    void Adopt(TIcon* Icon);
    void AssignList(const TZolvaIconList& Source);
    bool StoreIcons(const TZolvaIconList* Ancestor) const;
    void ReadEntry(TStream& Stream, int Entry);

    std::int32_t FUpdateCount = 0;
    TList FList;
};

/// Ends an update bracket on every path: BeginUpdate when made, EndUpdate when it goes.
class TIconListUpdate {
public:
    /// Opens the bracket on List.
    explicit TIconListUpdate(TZolvaIconList& List) : FList(List) { FList.BeginUpdate(); }
    TIconListUpdate(const TIconListUpdate&) = delete;
    TIconListUpdate& operator=(const TIconListUpdate&) = delete;
    ~TIconListUpdate() { FList.EndUpdate(); }

private:
    TZolvaIconList& FList;
};
