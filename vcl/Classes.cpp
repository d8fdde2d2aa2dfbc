#include "vcl/Classes.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <typeinfo>

#include "vcl/Filer.h"
#include "vcl/ScopeExit.h"

const TClassInfo& TObject::StaticClass() {
    static const TClassInfo info = [] { TClassInfo i; i.Name = "TObject"; return i; }();
    return info;
}
const TClassInfo& TObject::ClassType() const { return StaticClass(); }
std::string TObject::ClassName() const { return ClassType().Name; }

// ---- TPersistent

const TClassInfo& TPersistent::StaticClass() {
    static const TClassInfo info = TClassBuilder<TPersistent>("TPersistent", TObject::StaticClass()).Build();
    return info;
}

void TPersistent::Assign(const TPersistent* Source) {
    if (Source) {
        Source->AssignTo(this);
        return;
    }
    AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest) const { Dest->AssignError(this); }

void TPersistent::AssignError(const TPersistent* Source) const {
    std::string from = Source ? Source->ClassName() : std::string("nil");
    throw EConvertError(Format(SConst::SAssignError, from, ClassName()));
}

// ---- TList

void TList::Error(int Index) { throw EListError(Format(SConst::SListIndexError, Index)); }

void TList::Put(int Index, void* Item) {
    Check(Index);
    FItems[static_cast<std::size_t>(Index)] = Item;
}

void TList::Insert(int Index, void* Item) {
    if (Index < 0 || Index > Count()) Error(Index);
    FItems.insert(FItems.begin() + Index, Item);
}

void TList::Exchange(int Index1, int Index2) {
    Check(Index1);
    Check(Index2);
    std::swap(FItems[static_cast<std::size_t>(Index1)], FItems[static_cast<std::size_t>(Index2)]);
}

void TList::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex) {
        Check(CurIndex);
        return;
    }
    Check(NewIndex);
    void* item = Get(CurIndex);
    FItems.erase(FItems.begin() + CurIndex);
    FItems.insert(FItems.begin() + NewIndex, item);
}

int TList::IndexOf(const void* Item) const {
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

int TList::Remove(const void* Item) {
    int i = IndexOf(Item);
    if (i >= 0) Delete(i);
    return i;
}

// ---- TComponent

const TClassInfo& TComponent::StaticClass() {
    // Name and Tag are written by the writer itself, before the published properties.
    static const TClassInfo info = TClassBuilder<TComponent>("TComponent", TPersistent::StaticClass())
        .Integer("Tag", [](const TComponent& c) { return c.Tag(); },
                 [](TComponent& c, std::int64_t v) { c.SetTag(static_cast<std::int32_t>(v)); }, 0)
        .Build();
    return info;
}

// ---- components counted by class

namespace {
struct TInstanceCounts {
    std::mutex Lock;  // components may be made and freed on any thread
    std::unordered_map<const TClassInfo*, std::size_t> Live;
};
TInstanceCounts& InstanceCounts() {
    static TInstanceCounts counts;
    return counts;
}

void Uncount(const TClassInfo& Class) {
    TInstanceCounts& c = InstanceCounts();
    std::lock_guard g(c.Lock);
    auto it = c.Live.find(&Class);
    if (it != c.Live.end() && --it->second == 0) c.Live.erase(it);
}
} // namespace

TComponent* CountInstance(TComponent* Created) {
    try {
        const TClassInfo& cls = Created->ClassType();  // the whole object exists: its own class
        TInstanceCounts& c = InstanceCounts();
        std::lock_guard g(c.Lock);
        ++c.Live[&cls];
        Created->FCountedAs = &cls;
    } catch (...) {
        delete Created;
        throw;
    }
    return Created;
}

std::vector<std::pair<const TClassInfo*, std::size_t>> LiveInstancesByClass() {
    TInstanceCounts& c = InstanceCounts();
    std::lock_guard g(c.Lock);
    return {c.Live.begin(), c.Live.end()};
}

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    Destroying();
    // Whoever asked to hear of this component's end is told now, while it still has its name.
    while (!FFreeNotifies.empty()) {
        TComponent* other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        other->RemoveNotify(this);
        other->Notification(this, opRemove);
    }
    DestroyComponents();
    if (FOwner) FOwner->RemoveComponent(this);
    if (FCountedAs) Uncount(*FCountedAs);
}

TComponent* TComponent::Components(int Index) const {
    if (Index < 0 || Index >= ComponentCount()) TList::Error(Index);
    return FComponents[static_cast<std::size_t>(Index)];
}

namespace {
std::string NameKey(const std::string& Name) {
    std::string key = Name;
    for (char& c : key) c = AsciiLower(c);
    return key;
}
} // namespace

TComponent* TComponent::FindComponent(const std::string& AName) const {
    if (AName.empty() || !FOwned) return nullptr;
    auto it = FOwned->Names.find(NameKey(AName));
    return it == FOwned->Names.end() ? nullptr : it->second;
}

void TComponent::IndexName(TComponent* AComponent) {
    if (AComponent->FName.empty()) return;
    auto [it, added] = FOwned->Names.emplace(NameKey(AComponent->FName), AComponent);
    if (added) return;
    // Two share the name: the index holds the one that comes first in the list.
    FOwned->SharedNames = true;
    for (TComponent* c : FComponents) {
        if (c == it->second) return;
        if (c == AComponent) {
            it->second = AComponent;
            return;
        }
    }
}

void TComponent::UnindexName(TComponent* AComponent) {
    if (AComponent->FName.empty()) return;
    const std::string key = NameKey(AComponent->FName);
    auto it = FOwned->Names.find(key);
    if (it == FOwned->Names.end() || it->second != AComponent) return;
    FOwned->Names.erase(it);
    if (!FOwned->SharedNames) return;
    for (TComponent* c : FComponents)
        if (c != AComponent && SameText(c->FName, AComponent->FName)) {
            FOwned->Names.emplace(key, c);
            return;
        }
}

namespace {
// Owned components are mostly removed in the reverse order of their making: search from the end.
template <class T> typename std::vector<T>::iterator FindLast(std::vector<T>& V, const T& Item) {
    auto it = std::find(V.rbegin(), V.rend(), Item);
    return it == V.rend() ? V.end() : std::prev(it.base());
}
} // namespace

void TComponent::InsertComponent(TComponent* AComponent) {
    if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
    if (!FOwned) FOwned = std::make_unique<TOwned>();
    ValidateRename(AComponent, "", AComponent->FName);
    FComponents.push_back(AComponent);
    IndexName(AComponent);
    AComponent->FOwner = this;
    AComponent->FHears = THearing::Unknown;
    FOwned->Unknown.push_back(AComponent);
    MayHearNow();  // an owner may act on what its owned components hear
    if (IsDesigning()) AComponent->SetDesigning(true);
    TFlagScope inserting(AComponent->FInserting);
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    auto it = FindLast(FComponents, AComponent);
    if (it == FComponents.end()) return;
    Notification(AComponent, opRemove);
    // Notification may have changed the list; look again.
    it = FindLast(FComponents, AComponent);
    if (it != FComponents.end()) {
        FComponents.erase(it);
        UnindexName(AComponent);
        StopHearing(AComponent);
    }
    AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
    while (!FComponents.empty()) {
        TComponent* c = FComponents.back();
        FComponents.pop_back();
        UnindexName(c);
        StopHearing(c);
        c->FOwner = nullptr;
        // The others still hear of it, as they would if it were freed alone.
        NotifyOwned(c, opRemove);
        delete c;
    }
}

void TComponent::SetName(const std::string& NewName) {
    if (NewName == FName) return;
    if (!NewName.empty() && !IsValidIdent(NewName))
        throw EComponentError(Format("''%s'' is not a valid component name", NewName));
    if (!FOwner) {
        FName = NewName;
        return;
    }
    FOwner->ValidateRename(this, FName, NewName);
    FOwner->UnindexName(this);
    FName = NewName;
    FOwner->IndexName(this);
}

void TComponent::ValidateRename(TComponent* AComponent, const std::string& CurName, const std::string& NewName) {
    if (NewName.empty() || SameText(CurName, NewName)) return;
    TComponent* other = FindComponent(NewName);
    if (other && other != AComponent)
        throw EComponentError(Format("A component named %s already exists", NewName));
}

void TComponent::SetDesigning(bool Value) {
    if (Value) FComponentState.Include(csDesigning);
    else FComponentState.Exclude(csDesigning);
    for (TComponent* c : FComponents) c->SetDesigning(Value);
}

void TComponent::Destroying() {
    if (FComponentState.Contains(csDestroying)) return;
    FComponentState.Include(csDestroying);
    for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::FreeNotification(TComponent* AComponent) {
    if (!AComponent || AComponent == this) return;
    auto add = [](std::vector<TComponent*>& v, TComponent* c) {
        if (std::find(v.begin(), v.end(), c) == v.end()) v.push_back(c);
    };
    add(FFreeNotifies, AComponent);
    add(AComponent->FFreeNotifies, this);
    MayHearNow();
    AComponent->MayHearNow();
    FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    if (!AComponent) return;
    RemoveNotify(AComponent);
    AComponent->RemoveNotify(this);
}

void TComponent::RemoveNotify(TComponent* AComponent) {
    auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
    if (it != FFreeNotifies.end()) FFreeNotifies.erase(it);
}

void TComponent::Loaded() {
    FComponentState.Exclude(csLoading);
    FComponentState.Exclude(csReading);
}

void TComponent::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
    if (Root != this) return;
    for (TComponent* c : FComponents)
        if (!c->HasParent()) Proc(c);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == opRemove) RemoveNotify(AComponent);
    NotifyOwned(AComponent, Operation);
}

// Removals during a broadcast move its place and its end, so that a notified component may free
// others: each survivor present when it began hears once, and the freed are not touched. Those that
// start hearing during it come after its end, as a copy of the list would have had it.
struct TComponent::TBroadcast {
    std::size_t Next;
    std::size_t End;
    TBroadcast* Outer;
};

void TComponent::NotifyOwned(TComponent* AComponent, TOperation Operation) {
    if (FComponents.empty()) return;
    SortUnknown();
    TOwned& owned = *FOwned;
    TBroadcast b{0, owned.Hearing.size(), owned.Broadcasts};
    // The broadcast is known to the owner while it runs, and unlinked however it ends.
    owned.Broadcasts = &b;
    TScopeExit unlink([&] { owned.Broadcasts = b.Outer; });
    while (b.Next < b.End) {
        TComponent* c = owned.Hearing[b.Next++];
        if (c != AComponent) c->Notification(AComponent, Operation);
    }
}

bool TComponent::ActsOnSiblingNews() const { return typeid(*this) != typeid(TComponent); }

bool TComponent::CanAct() const {
    return !FComponents.empty() || !FFreeNotifies.empty() || ActsOnSiblingNews();
}

void TComponent::SortUnknown() {
    std::size_t kept = 0;
    for (TComponent* c : FOwned->Unknown) {
        if (c->FInserting) FOwned->Unknown[kept++] = c;  // its class is not known yet
        else if (c->CanAct()) StartHearing(c);
        else c->FHears = THearing::Deaf;
    }
    FOwned->Unknown.resize(kept);
}

void TComponent::StartHearing(TComponent* AComponent) {
    AComponent->FHears = THearing::Hears;
    FOwned->Hearing.push_back(AComponent);
}

void TComponent::StopHearing(TComponent* AComponent) {
    THearing was = AComponent->FHears;
    AComponent->FHears = THearing::Unknown;
    if (was == THearing::Unknown) {
        auto it = FindLast(FOwned->Unknown, AComponent);
        if (it != FOwned->Unknown.end()) FOwned->Unknown.erase(it);
    } else if (was == THearing::Hears) {
        auto it = FindLast(FOwned->Hearing, AComponent);
        if (it == FOwned->Hearing.end()) return;
        std::size_t i = static_cast<std::size_t>(it - FOwned->Hearing.begin());
        FOwned->Hearing.erase(it);
        for (TBroadcast* b = FOwned->Broadcasts; b; b = b->Outer) {
            if (i < b->Next) --b->Next;
            if (i < b->End) --b->End;
        }
    }
}

// Called when this component starts owning or watching something: from now on it may act.
void TComponent::MayHearNow() {
    if (FOwner && FHears == THearing::Deaf) FOwner->StartHearing(this);
}

bool SameText(const std::string& A, const std::string& B) {
    if (A.size() != B.size()) return false;
    for (std::size_t i = 0; i < A.size(); ++i) {
        if (AsciiLower(A[i]) != AsciiLower(B[i])) return false;
    }
    return true;
}

bool IsValidIdent(const std::string& Ident) {
    auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (Ident.empty() || !alpha(Ident[0])) return false;
    for (char c : Ident)
        if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

// ---- the design place of a component that is no control

void TComponent::SetDesignPos(std::int32_t Left, std::int32_t Top) {
    FDesignLeft = Left;
    FDesignTop = Top;
    FHasDesignPos = true;
}

// Read back as written: a file that holds only one of them keeps the other at 0.
void TComponent::DefineProperties(TFiler& Filer) {
    TPersistent::DefineProperties(Filer);
    Filer.DefineIntegerProperty(
        "Left", [this](std::int32_t Left) { SetDesignPos(Left, FDesignTop); }, [this] { return FDesignLeft; },
        FHasDesignPos);
    Filer.DefineIntegerProperty(
        "Top", [this](std::int32_t Top) { SetDesignPos(FDesignLeft, Top); }, [this] { return FDesignTop; },
        FHasDesignPos);
}
