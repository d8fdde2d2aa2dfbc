// The component model: object identity, persistent objects, components with owners, the pointer
// list, and events.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vcl/Set.h"
#include "vcl/SysUtils.h"
#include "vcl/TypInfo.h"

class TFiler;

// Every class with an entry in the class table declares it with this line.
#define VCL_CLASS(Name)                                                               \
public:                                                                               \
    static const TClassInfo& StaticClass();                                           \
    const TClassInfo& ClassType() const override { return Name::StaticClass(); }

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    static const TClassInfo& StaticClass();
    virtual const TClassInfo& ClassType() const;
    std::string ClassName() const;
    bool InheritsFrom(const TClassInfo& Class) const { return ClassType().InheritsFrom(Class); }
    template <class T> bool Is() const { return InheritsFrom(T::StaticClass()); }

    // Runs once the most derived constructor has finished (New calls it): the place for work that
    // needs the whole object, such as starting a thread's body or a form's OnCreate.
    virtual void AfterConstruction() {}
};

// Creates an object and runs its AfterConstruction; the way to create forms and threads.
template <class T, class... A> T* New(A&&... Args) {
    T* Object = new T(std::forward<A>(Args)...);
    try {
        Object->AfterConstruction();
    } catch (...) {
        delete Object;
        throw;
    }
    return Object;
}

// An event: a handler called only when assigned, and the method name that form files store. The
// handler lies in the event itself, so setting one (as a list does for every icon it reads) takes
// no memory of its own for a small closure. Only forms under design and forms read from files name
// their handlers, so the name lives apart and an event without one holds a null pointer for it.
template <class F> class TEvent {
public:
    using Function = std::function<F>;

    TEvent() = default;
    TEvent(Function Handler) : FHandler(std::move(Handler)) {}
    TEvent(const TEvent& Other)
        : FHandler(Other.FHandler),
          FMethodName(Other.FMethodName ? std::make_unique<std::string>(*Other.FMethodName) : nullptr) {}
    TEvent(TEvent&&) noexcept = default;
    TEvent& operator=(const TEvent& Other) {
        if (this != &Other) *this = TEvent(Other);
        return *this;
    }
    TEvent& operator=(TEvent&&) noexcept = default;
    // A handler set from code has no method name of a form file's.
    TEvent& operator=(Function Handler) {
        FHandler = std::move(Handler);
        FMethodName.reset();
        return *this;
    }

    explicit operator bool() const { return static_cast<bool>(FHandler); }
    template <class... A> void operator()(A&&... Args) const {
        if (FHandler) FHandler(std::forward<A>(Args)...);
    }
    void Clear() {
        FHandler = nullptr;
        FMethodName.reset();
    }

    // The handler's name in a form file; empty when it has none.
    std::string MethodName() const { return FMethodName ? *FMethodName : std::string(); }
    // Names the handler, keeping it; a form under design holds names without handlers.
    void SetMethodName(std::string Name) {
        if (Name.empty())
            FMethodName.reset();
        else if (FMethodName)
            *FMethodName = std::move(Name);
        else
            FMethodName = std::make_unique<std::string>(std::move(Name));
    }

private:
    Function FHandler;
    std::unique_ptr<std::string> FMethodName;
};

using TNotifyEvent = TEvent<void(TObject* Sender)>;

class TPersistent : public TObject {
    VCL_CLASS(TPersistent)
public:
    // Copies Source into this object; a class that knows no better asks Source (AssignTo).
    virtual void Assign(const TPersistent* Source);
    // Defines properties that are not published (binary blocks and the like).
    virtual void DefineProperties(TFiler& Filer) {}

protected:
    virtual void AssignTo(TPersistent* Dest) const;
    [[noreturn]] void AssignError(const TPersistent* Source) const;
};

class TList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    // Get, Add and Delete run once per item wherever a list is filled, read or emptied: inline.
    void* Get(int Index) const {
        Check(Index);
        return FItems[static_cast<std::size_t>(Index)];
    }
    void Put(int Index, void* Item);
    int Add(void* Item) {
        FItems.push_back(Item);
        return Count() - 1;
    }
    void Insert(int Index, void* Item);
    void Delete(int Index) {
        Check(Index);
        FItems.erase(FItems.begin() + Index);
    }
    void Exchange(int Index1, int Index2);
    void Move(int CurIndex, int NewIndex);
    int IndexOf(const void* Item) const;
    int Remove(const void* Item);
    void Clear() { FItems.clear(); }
    [[noreturn]] static void Error(int Index);

private:
    void Check(int Index) const {
        if (Index < 0 || Index >= Count()) Error(Index);
    }
    std::vector<void*> FItems;
};

enum class TOperation { opInsert = 0, opRemove = 1 };
using enum TOperation;

enum class TComponentStateItem {
    csLoading, csReading, csWriting, csDestroying, csDesigning, csAncestor, csUpdating, csFixups,
    csFreeNotification, csInline, csDesignInstance
};
using enum TComponentStateItem;
using TComponentState = TSet<TComponentStateItem>;

VCL_EXCEPTION(EComponentError, Exception);

class TComponent : public TPersistent {
    VCL_CLASS(TComponent)
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int Index) const;
    TComponent* FindComponent(const std::string& AName) const;  // owned ones, case-insensitive
    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    void DestroyComponents();

    const std::string& Name() const { return FName; }
    void SetName(const std::string& NewName);
    std::int32_t Tag() const { return FTag; }
    void SetTag(std::int32_t Value) { FTag = Value; }

    TComponentState ComponentState() const { return FComponentState; }
    bool IsDesigning() const { return FComponentState.Contains(csDesigning); }
    // Puts this component and the ones it owns into (or out of) the designer's state.
    void SetDesigning(bool Value);
    void Destroying();

    // Asks AComponent to tell this one (Notification, opRemove) when it is destroyed, and back.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    // Where a form designer shows the component when it is no control: the top-left corner of its
    // tile in the form's client area, in pixels. Form files keep it as "Left" and "Top" after the
    // published properties, as other designers' form files do; a control's own Left and Top are
    // published properties and never this. Unset (HasDesignPos false) until read or set.
    bool HasDesignPos() const { return FHasDesignPos; }
    std::int32_t DesignLeft() const { return FDesignLeft; }
    std::int32_t DesignTop() const { return FDesignTop; }
    void SetDesignPos(std::int32_t Left, std::int32_t Top);
    void DefineProperties(TFiler& Filer) override;  // "Left" and "Top" of the design place

    // Called by the form reader: around reading and when the whole form has been read.
    void BeginLoading() { FComponentState.Include(csLoading); FComponentState.Include(csReading); }
    void EndReading() { FComponentState.Exclude(csReading); }
    virtual void Loaded();

    // The components written as this one's children when Root is written: for the root, the owned
    // components that have no parent of their own (HasParent false); a menu yields its items.
    virtual void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root);
    // A component nested inside another in a form file (a menu item in its menu) has a parent.
    virtual bool HasParent() const { return false; }
    virtual TComponent* GetParentComponent() const { return nullptr; }
    virtual void SetParentComponent(TComponent* Parent) {}

protected:
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    // Whether this class's Notification may act on a sibling's news for reasons other than its
    // free-notification links and the components it owns (those are seen to without asking): true
    // for every class but TComponent itself. A class that acts only on components it linked with
    // FreeNotification answers false, and its owner then spares it the news of every other.
    virtual bool ActsOnSiblingNews() const;
    virtual void ValidateRename(TComponent* AComponent, const std::string& CurName, const std::string& NewName);

private:
    // Whether an owned component can act on hearing of a sibling. Told of everything, a plain
    // component that owns nothing and watches nothing would do nothing: its owner leaves it out,
    // so that making N components costs N steps and not N * N.
    enum class THearing : std::uint8_t { Unknown, Deaf, Hears };
    struct TBroadcast;  // a notification of the owned components in progress

    void NotifyOwned(TComponent* AComponent, TOperation Operation);
    void RemoveNotify(TComponent* AComponent);
    bool CanAct() const;
    void SortUnknown();
    void StartHearing(TComponent* AComponent);
    void StopHearing(TComponent* AComponent);
    void MayHearNow();
    void IndexName(TComponent* AComponent);
    void UnindexName(TComponent* AComponent);

    TComponent* FOwner = nullptr;
    std::string FName;
    std::int32_t FTag = 0;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    // What only an owner needs to know of the components it owns. Made with the first one it owns:
    // most components own none, and a designer holds thousands of them.
    struct TOwned {
        // The owned components that hear of their siblings, and those not sorted yet (a component
        // is sorted at the first notification after its constructors ran: before that its class is
        // unknown).
        std::vector<TComponent*> Hearing;
        std::vector<TComponent*> Unknown;
        TBroadcast* Broadcasts = nullptr;  // innermost first
        // The named owned components by their names in lower case, so that naming N components
        // costs N look-ups and not N * N comparisons. A rename check of a derived class may let two
        // share a name: the first in the list is the one found, as a search of the list would find it.
        std::unordered_map<std::string, TComponent*> Names;
        bool SharedNames = false;
    };
    std::unique_ptr<TOwned> FOwned;
    THearing FHears = THearing::Unknown;
    bool FInserting = false;  // inside its own insertion, possibly still in TComponent's constructor
    TComponentState FComponentState;
    bool FHasDesignPos = false;
    std::int32_t FDesignLeft = 0, FDesignTop = 0;
    const TClassInfo* FCountedAs = nullptr;  // set by CountInstance
    friend TComponent* CountInstance(TComponent* Created);
};

bool SameText(const std::string& A, const std::string& B);
bool IsValidIdent(const std::string& Ident);
