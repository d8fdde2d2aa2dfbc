#include "iconlist/ZolvaIconList.h"

#include <memory>
#include <vector>

#include "vcl/Filer.h"
#include "vcl/Streams.h"

const TClassInfo& TZolvaIconList::StaticClass() {
    static const TClassInfo info =
        TClassBuilder<TZolvaIconList>("TZolvaIconList", TPersistent::StaticClass()).Build();
    return info;
}

TZolvaIconList::TZolvaIconList() = default;

TZolvaIconList::~TZolvaIconList() {
    // A holder never hears from a list that is going away.
    OnChange.Clear();
    Clear();
}

void TZolvaIconList::BeginUpdate() {
    if (FUpdateCount == 0) SetUpdateState(true);
    ++FUpdateCount;
}

void TZolvaIconList::EndUpdate() {
    --FUpdateCount;
    if (FUpdateCount == 0) SetUpdateState(false);
}

void TZolvaIconList::SetUpdateState(bool Updating) {
    if (!Updating) Changed();
}

void TZolvaIconList::Changed() {
    if (FUpdateCount == 0 && OnChange) OnChange(this);
}

TIcon* TZolvaIconList::Get(int Index) const { return static_cast<TIcon*>(FList.Get(Index)); }

int TZolvaIconList::GetCount() const { return FList.Count(); }

void TZolvaIconList::Adopt(TIcon* Icon) {
    if (Icon) Icon->OnChange = [this](TObject* Sender) { IconChanged(Sender); };
}

void TZolvaIconList::Put(int Index, const TIcon* Icon) {
    TIconListUpdate update(*this);
    if (Index == GetCount()) Add(nullptr);
    TIcon* entry = Get(Index);  // checks Index before anything is allocated
    if (!entry) {
        auto fresh = std::make_unique<TIcon>();
        FList.Put(Index, fresh.get());
        entry = fresh.release();
    }
    Adopt(entry);
    entry->Assign(Icon);
}

int TZolvaIconList::Add(const TIcon* Icon) {
    auto copy = std::make_unique<TIcon>();
    copy->Assign(Icon);
    return AddIcon(copy.release());
}

int TZolvaIconList::AddIcon(TIcon* Icon) {
    std::unique_ptr<TIcon> owned(Icon);
    int index = FList.Add(Icon);
    owned.release();
    Adopt(Icon);
    Changed();
    return index;
}

void TZolvaIconList::Clear() {
    TIconListUpdate update(*this);
    for (int i = GetCount() - 1; i >= 0; --i) Delete(i);
}

void TZolvaIconList::Delete(int Index) {
    TIcon* icon = Get(Index);  // fails before anything is freed
    FList.Delete(Index);
    if (icon) {
        icon->OnChange.Clear();
        delete icon;
    }
    Changed();
}

void TZolvaIconList::Exchange(int Index1, int Index2) {
    FList.Exchange(Index1, Index2);
    Changed();
}

int TZolvaIconList::IndexOf(const TIcon* Icon) const { return FList.IndexOf(Icon); }

void TZolvaIconList::Insert(int Index, const TIcon* Icon) {
    auto copy = std::make_unique<TIcon>();
    copy->Assign(Icon);
    FList.Insert(Index, copy.get());
    Adopt(copy.release());
    Changed();
}

void TZolvaIconList::Move(int CurIndex, int NewIndex) {
    FList.Move(CurIndex, NewIndex);
    Changed();
}

void TZolvaIconList::IconChanged(TObject*) { Changed(); }

void TZolvaIconList::Assign(const TPersistent* Source) {
    if (!Source) {
        Clear();
    } else if (auto* list = dynamic_cast<const TZolvaIconList*>(Source)) {
        AssignList(*list);
    } else if (auto* icon = dynamic_cast<const TIcon*>(Source)) {
        TIconListUpdate update(*this);
        Clear();
        Add(icon);
    } else {
        TPersistent::Assign(Source);
    }
}

void TZolvaIconList::AssignList(const TZolvaIconList& Source) {
    TIconListUpdate update(*this);
    // Clearing first would empty the very list to be copied: a list assigned to itself keeps its
    // content, and the holder still hears the one notification of the bracket.
    if (&Source == this) return;
    Clear();
    for (int i = 0; i < Source.GetCount(); ++i) Add(Source.Get(i));
}

// ---- the "Icons" block: count, then per entry a data size and that many bytes of icon file.

bool TZolvaIconList::StoreIcons(const TZolvaIconList* Ancestor) const {
    int count = GetCount();
    if (Ancestor && Ancestor->GetCount() == count && count > 0) {
        for (int i = 0; i < count; ++i)
            if (Get(i) != Ancestor->Get(i)) return true;
        return false;
    }
    return count > 0;
}

void TZolvaIconList::DefineProperties(TFiler& Filer) {
    auto* ancestor = dynamic_cast<const TZolvaIconList*>(Filer.Ancestor());
    Filer.DefineBinaryProperty(
        "Icons", [this](TStream& s) { ReadData(s); }, [this](TStream& s) { WriteData(s); },
        StoreIcons(ancestor));
}

// Each icon's bytes go straight from the icon into the block and from the block into the new icon.
void TZolvaIconList::WriteData(TStream& Stream) const {
    int count = GetCount();
    Stream.WriteInt32(count);
    for (int i = 0; i < count; ++i) {
        const TIcon* icon = Get(i);
        const bool stored = icon && !icon->Empty();
        Stream.WriteInt32(stored ? static_cast<std::int32_t>(icon->Image().size()) : 0);
        if (stored) icon->SaveToStream(Stream);
    }
}

// The block is read whole into a list of its own first: a block that fails leaves this list as it
// was. Each entry takes at least its 4-byte size, and the block ends with the last entry.
void TZolvaIconList::ReadData(TStream& Stream) {
    if (Stream.Remaining() < 4) throw EReadError("Icon list: the block ends before its entry count");
    const std::int32_t count = Stream.ReadInt32();
    if (count < 0) throw EReadError(Format("Icon list: the entry count %d is negative", count));
    if (count > Stream.Remaining() / 4)
        throw EReadError(Format("Icon list: %d entries cannot fit in the %lld bytes of the block left", count,
                                static_cast<long long>(Stream.Remaining())));
    TZolvaIconList read;
    for (std::int32_t i = 0; i < count; ++i) read.ReadEntry(Stream, i);
    if (Stream.Remaining() > 0)
        throw EReadError(Format("Icon list: %lld bytes follow the last of its %d entries",
                                static_cast<long long>(Stream.Remaining()), count));
    std::vector<std::unique_ptr<TIcon>> icons;
    icons.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < read.GetCount(); ++i) icons.emplace_back(read.Get(i));
    read.FList.Clear();
    TIconListUpdate update(*this);
    Clear();
    for (auto& icon : icons) AddIcon(icon.release());
}

namespace {
// A memory stream hands out its next bytes in place; only when it cannot (another kind of stream, or
// fewer bytes left than asked for) is the block measured.
std::int32_t ReadDataSize(TStream& Stream, int Entry) {
    if (auto view = Stream.ReadView(4); !view.empty()) return LittleEndian<std::int32_t>(view.data());
    if (Stream.Remaining() < 4)
        throw EReadError(Format("Icon list entry %d: the block ends before its data size", Entry));
    return Stream.ReadInt32();
}

// The size is checked against the bytes that are there before anything is allocated for it.
std::vector<std::uint8_t> ReadIconBytes(TStream& Stream, int Entry, std::int32_t Size) {
    const std::int64_t left = Stream.Remaining();
    if (Size > left)
        throw EReadError(Format("Icon list entry %d: data size %d exceeds the %lld bytes left", Entry, Size,
                                static_cast<long long>(left)));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(Size));
    Stream.ReadBuffer(bytes.data(), Size);
    return bytes;
}
} // namespace

// From a memory stream the icon's bytes are checked where they lie in the block and copied once,
// into the allocation that holds the icon.
void TZolvaIconList::ReadEntry(TStream& Stream, int Entry) {
    const std::int32_t size = ReadDataSize(Stream, Entry);
    if (size <= 0) {
        AddIcon(nullptr);
        return;
    }
    std::unique_ptr<TIcon> icon;
    if (auto view = Stream.ReadView(size); !view.empty()) {
        icon = TIcon::CreateFromBytes(view);
    } else {
        icon = std::make_unique<TIcon>();
        icon->LoadFromBytes(ReadIconBytes(Stream, Entry, size));
    }
    AddIcon(icon.release());
}
