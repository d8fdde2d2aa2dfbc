#include "vcl/Classes.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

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

void TList::Check(int Index) const {
    if (Index < 0 || Index >= Count()) Error(Index);
}

void* TList::Get(int Index) const {
    Check(Index);
    return FItems[static_cast<std::size_t>(Index)];
}

void TList::Put(int Index, void* Item) {
    Check(Index);
    FItems[static_cast<std::size_t>(Index)] = Item;
}

int TList::Add(void* Item) {
    FItems.push_back(Item);
    return Count() - 1;
}

void TList::Insert(int Index, void* Item) {
    if (Index < 0 || Index > Count()) Error(Index);
    FItems.insert(FItems.begin() + Index, Item);
}

void TList::Delete(int Index) {
    Check(Index);
    FItems.erase(FItems.begin() + Index);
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

TComponent* TComponent::FindComponent(const std::string& AName) const {
    if (AName.empty()) return nullptr;
    for (TComponent* c : FComponents)
        if (SameText(c->FName, AName)) return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
    if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
    ValidateRename(AComponent, "", AComponent->FName);
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
    if (IsDesigning()) AComponent->SetDesigning(true);
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
    if (it == FComponents.end()) return;
    Notification(AComponent, opRemove);
    // Notification may have changed the list; look again.
    it = std::find(FComponents.begin(), FComponents.end(), AComponent);
    if (it != FComponents.end()) FComponents.erase(it);
    AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents() {
    while (!FComponents.empty()) {
        TComponent* c = FComponents.back();
        FComponents.pop_back();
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
    if (FOwner) FOwner->ValidateRename(this, FName, NewName);
    FName = NewName;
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

void TComponent::NotifyOwned(TComponent* AComponent, TOperation Operation) {
    // A copy: a notified component may free others it owns.
    std::vector<TComponent*> owned = FComponents;
    for (TComponent* c : owned)
        if (c != AComponent && std::find(FComponents.begin(), FComponents.end(), c) != FComponents.end())
            c->Notification(AComponent, Operation);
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
