// The table of each class's published properties, in declared order, that form files are read and
// written by; also the class registry that the form reader creates components from.
#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class TObject;
class TPersistent;
class TComponent;
struct TClassInfo;

// How a published property is read, written and edited. Each place that depends on the kind is a
// switch with no default, so a new kind stops the build at each (the form reader's ReadPropValue, the
// form writer's WriteProperty and WriteOrdinal, the designer's DefaultEditorClass); its accessors in
// TPropInfo and its TClassBuilder method are the rest (README, "Where to change what").
enum class TPropKind { Integer, Boolean, String, Enum, Set, Class, Component, Method };

struct TPropInfo {
    std::string Name;
    TPropKind Kind = TPropKind::Integer;
    const TClassInfo* PropClass = nullptr;   // Class and Component kinds; the named type of others (OfType)
    std::vector<std::string> Names;          // Enum members, or Set members by bit
    std::optional<std::int64_t> Default;     // ordinal kinds: a value equal to it is not stored
    // Integer: the range of the property's own type; a value read from outside must lie in it.
    std::int64_t MinValue = INT64_MIN, MaxValue = INT64_MAX;
    std::function<bool(const TPersistent&)> Stored;  // unset: always stored
    // Integer kind: names that stand for values in form files (clBtnFace, crHandPoint); both unset
    // for plain numbers. A value with a name is written by its name.
    std::function<bool(const std::string& Ident, std::int64_t& Value)> IdentToInt;
    std::function<bool(std::int64_t Value, std::string& Ident)> IntToIdent;

    std::function<std::int64_t(const TPersistent&)> GetOrd;  // Integer, Boolean, Enum, Set
    std::function<void(TPersistent&, std::int64_t)> SetOrd;
    std::function<std::string(const TPersistent&)> GetStr;   // String
    std::function<void(TPersistent&, const std::string&)> SetStr;
    std::function<TPersistent*(const TPersistent&)> GetObj;  // Class (the sub-object), Component
    std::function<void(TPersistent&, TPersistent*)> SetObj;  // Component references; Class kind: optional setter
    // Method: the handler's method name, and binding a handler that the root class named.
    std::function<std::string(const TPersistent&)> GetMethod;
    std::function<void(TPersistent&, const std::string& Name, const std::any& Handler)> SetMethod;
};

// A method of a root class that form files can name as an event handler.
struct TMethodInfo {
    std::string Name;
    std::function<std::any(TObject&)> Bind;  // returns the std::function of the event's type
};

// A published field of a root class that the reader sets to the component of the same name.
struct TFieldInfo {
    std::string Name;
    std::function<void(TObject&, TComponent*)> Set;
};

struct TClassInfo {
    std::string Name;
    const TClassInfo* Parent = nullptr;
    std::function<TComponent*(TComponent* Owner)> Create;  // the virtual constructor, components only
    std::vector<TPropInfo> Props;      // this class's own published properties, in declared order
    std::vector<TMethodInfo> Methods;
    std::vector<TFieldInfo> Fields;

    bool InheritsFrom(const TClassInfo& Other) const;
    std::vector<const TPropInfo*> AllProps() const;  // inherited ones first
    const TPropInfo* FindProp(const std::string& PropName) const;
    const TMethodInfo* FindMethod(const std::string& MethodName) const;
    const TFieldInfo* FindField(const std::string& FieldName) const;
};

// windows.h maps RegisterClass to RegisterClassA; in a file that includes it first, this name is
// ours (the library registers its window classes with RegisterClassExA).
#ifdef RegisterClass
#undef RegisterClass
#endif
// The class registry, by name (ignoring case), that the form reader creates components from.
// RegisterClass is for classes that live as long as the process (the class library's own, a
// program's); a module that can be unloaded registers through a TClassRegistration that its
// shut-down destroys. When two live registrations share a name, the later one is found.
void RegisterClass(const TClassInfo& Info);
const TClassInfo* FindClass(const std::string& ClassName);  // null when not registered
const TClassInfo& GetClass(const std::string& ClassName);   // raises EClassNotFound
std::vector<const TClassInfo*> RegisteredClasses();         // every live registration
// Withdraws every live registration of a class for which Doomed answers true (the classes of a
// module being unloaded, whatever registered them).
void WithdrawClasses(const std::function<bool(const TClassInfo&)>& Doomed);

// Registers classes for its own lifetime and withdraws them when destroyed.
class TClassRegistration {
public:
    explicit TClassRegistration(std::vector<const TClassInfo*> Classes);
    TClassRegistration(const TClassRegistration&) = delete;
    TClassRegistration& operator=(const TClassRegistration&) = delete;
    ~TClassRegistration();

private:
    std::vector<const TClassInfo*> FClasses;
};

// A component made by its class's virtual constructor (TClassInfo::Create: the form reader, a
// designer, GetClass(...).Create), counted under its class until it is destroyed, so that a package
// loader can tell whether objects of a package's classes are still alive before it unmaps their code.
// Frees Created and passes the error on when it cannot be counted.
TComponent* CountInstance(TComponent* Created);
// Every class with counted components alive, and how many.
std::vector<std::pair<const TClassInfo*, std::size_t>> LiveInstancesByClass();

// Builds a class's entry with typed accessors: C is the class, the lambdas take C.
template <class C> class TClassBuilder {
public:
    TClassBuilder(std::string Name, const TClassInfo& Parent) {
        FInfo.Name = std::move(Name);
        FInfo.Parent = &Parent;
    }
    TClassBuilder& Creatable() {
        FInfo.Create = [](TComponent* Owner) -> TComponent* { return CountInstance(new C(Owner)); };
        return *this;
    }
    template <class G, class S>
    TClassBuilder& Integer(std::string Name, G Get, S Set, std::optional<std::int64_t> Default = {}) {
        Ordinal(std::move(Name), TPropKind::Integer, Get, Set, Default);
        // The getter's type is the property's type.
        using T = std::decay_t<decltype(Get(std::declval<const C&>()))>;
        static_assert(std::is_integral_v<T> && sizeof(T) <= sizeof(std::int64_t));
        FInfo.Props.back().MinValue = static_cast<std::int64_t>(std::numeric_limits<T>::min());
        FInfo.Props.back().MaxValue = std::numeric_limits<T>::max() > static_cast<std::uint64_t>(INT64_MAX)
                                          ? INT64_MAX
                                          : static_cast<std::int64_t>(std::numeric_limits<T>::max());
        return *this;
    }
    template <class G, class S>
    TClassBuilder& Boolean(std::string Name, G Get, S Set, std::optional<bool> Default = {}) {
        std::optional<std::int64_t> d;
        if (Default) d = *Default ? 1 : 0;
        return Ordinal(std::move(Name), TPropKind::Boolean, Get, Set, d);
    }
    template <class G, class S>
    TClassBuilder& Enum(std::string Name, std::vector<std::string> Names, G Get, S Set,
                        std::optional<std::int64_t> Default = {}) {
        Ordinal(std::move(Name), TPropKind::Enum, Get, Set, Default);
        FInfo.Props.back().Names = std::move(Names);
        return *this;
    }
    template <class G, class S>
    TClassBuilder& Set(std::string Name, std::vector<std::string> Names, G Get, S SetFn,
                       std::optional<std::int64_t> Default = {}) {
        Ordinal(std::move(Name), TPropKind::Set, Get, SetFn, Default);
        FInfo.Props.back().Names = std::move(Names);
        return *this;
    }
    template <class G, class S> TClassBuilder& String(std::string Name, G Get, S SetFn) {
        TPropInfo p = Base(std::move(Name), TPropKind::String);
        p.GetStr = [Get](const TPersistent& o) { return std::string(Get(static_cast<const C&>(o))); };
        p.SetStr = [SetFn](TPersistent& o, const std::string& v) { SetFn(static_cast<C&>(o), v); };
        FInfo.Props.push_back(std::move(p));
        return *this;
    }
    // A persistent sub-object that the component owns; its properties are stored under "Name.".
    template <class G> TClassBuilder& Object(std::string Name, const TClassInfo& Class, G Get) {
        TPropInfo p = Base(std::move(Name), TPropKind::Class);
        p.PropClass = &Class;
        p.GetObj = [Get](const TPersistent& o) -> TPersistent* { return Get(static_cast<const C&>(o)); };
        FInfo.Props.push_back(std::move(p));
        return *this;
    }
    // The same with a setter of its own, which a designer calls to set the whole value (null too).
    template <class G, class S> TClassBuilder& Object(std::string Name, const TClassInfo& Class, G Get, S SetFn) {
        Object(std::move(Name), Class, Get);
        FInfo.Props.back().SetObj = [SetFn](TPersistent& o, TPersistent* v) { SetFn(static_cast<C&>(o), v); };
        return *this;
    }
    // A reference to another component, stored by name and fixed up when reading ends.
    template <class R, class G, class S> TClassBuilder& Reference(std::string Name, G Get, S SetFn) {
        TPropInfo p = Base(std::move(Name), TPropKind::Component);
        p.PropClass = &R::StaticClass();
        p.GetObj = [Get](const TPersistent& o) -> TPersistent* { return Get(static_cast<const C&>(o)); };
        p.SetObj = [SetFn](TPersistent& o, TPersistent* v) { SetFn(static_cast<C&>(o), dynamic_cast<R*>(v)); };
        FInfo.Props.push_back(std::move(p));
        return *this;
    }
    // An event: E is the event member's type (a TEvent); Field returns a reference to it.
    template <class E, class F> TClassBuilder& Event(std::string Name, F Field) {
        TPropInfo p = Base(std::move(Name), TPropKind::Method);
        p.GetMethod = [Field](const TPersistent& o) {
            return Field(const_cast<C&>(static_cast<const C&>(o))).MethodName();
        };
        p.SetMethod = [Field](TPersistent& o, const std::string& MethodName, const std::any& h) {
            E& ev = Field(static_cast<C&>(o));
            if (h.has_value()) {
                ev = std::any_cast<typename E::Function>(h);
            } else {  // a name without a handler: a form under design
                ev.Clear();
            }
            ev.SetMethodName(MethodName);
        };
        FInfo.Props.push_back(std::move(p));
        return *this;
    }
    template <class E, auto Method> TClassBuilder& Handler(std::string Name) {
        FInfo.Methods.push_back({std::move(Name), [](TObject& o) -> std::any {
            C* self = static_cast<C*>(&o);
            return typename E::Function([self](auto&&... a) { (self->*Method)(a...); });
        }});
        return *this;
    }
    template <class F, auto Member> TClassBuilder& Field(std::string Name) {
        FInfo.Fields.push_back({std::move(Name), [](TObject& o, TComponent* c) {
            static_cast<C&>(o).*Member = dynamic_cast<F*>(c);
        }});
        return *this;
    }
    // Gives the last property a named type of its own (a string that is an about text, say), which
    // the designer can register a property editor for; forms read and write it by its kind.
    TClassBuilder& OfType(const TClassInfo& Type) {
        FInfo.Props.back().PropClass = &Type;
        return *this;
    }
    // Names for the values of the Integer property just added.
    TClassBuilder& Idents(std::function<bool(const std::string&, std::int64_t&)> ToInt,
                          std::function<bool(std::int64_t, std::string&)> ToIdent) {
        FInfo.Props.back().IdentToInt = std::move(ToInt);
        FInfo.Props.back().IntToIdent = std::move(ToIdent);
        return *this;
    }
    TClassBuilder& Stored(std::function<bool(const C&)> Fn) {
        FInfo.Props.back().Stored = [Fn](const TPersistent& o) { return Fn(static_cast<const C&>(o)); };
        return *this;
    }
    TClassInfo Build() { return std::move(FInfo); }

private:
    static TPropInfo Base(std::string Name, TPropKind Kind) {
        TPropInfo p;
        p.Name = std::move(Name);
        p.Kind = Kind;
        return p;
    }
    template <class G, class S>
    TClassBuilder& Ordinal(std::string Name, TPropKind Kind, G Get, S SetFn, std::optional<std::int64_t> d) {
        TPropInfo p = Base(std::move(Name), Kind);
        p.Default = d;
        p.GetOrd = [Get](const TPersistent& o) { return static_cast<std::int64_t>(Get(static_cast<const C&>(o))); };
        p.SetOrd = [SetFn](TPersistent& o, std::int64_t v) { SetFn(static_cast<C&>(o), v); };
        FInfo.Props.push_back(std::move(p));
        return *this;
    }
    TClassInfo FInfo;
};
