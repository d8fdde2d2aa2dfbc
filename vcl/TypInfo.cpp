/*
 * Answers questions about a class by walking its chain of Parent tables, and keeps a process-wide
 * registry that maps case-folded names to class tables. Registrations enter through Add, either
 * permanently or for the lifetime of a TClassRegistration, and leave through Withdraw or
 * WithdrawClasses. The registry holds pointers, not copies, so a table must outlive its
 * registrations. One mutex guards the map.
 */
#include "vcl/TypInfo.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <mutex>

#include "vcl/Classes.h"

bool TClassInfo::InheritsFrom(const TClassInfo& Other) const {
    // Classes are compared by the address of their table, so two tables with equal names are still
    // different classes.
    for (const TClassInfo* c = this; c; c = c->Parent)
        if (c == &Other) return true;
    return false;
}

std::vector<const TPropInfo*> TClassInfo::AllProps() const {
    // Recursion reaches the root first, which puts inherited properties ahead of the class's own.
    // The pointers refer into each Props vector and dangle if one is changed.
    std::vector<const TPropInfo*> out = Parent ? Parent->AllProps() : std::vector<const TPropInfo*>{};
    for (const TPropInfo& p : Props) out.push_back(&p);
    return out;
}

// The nearest class wins: a property declared again in a descendant hides the inherited one of
// that name.
const TPropInfo* TClassInfo::FindProp(const std::string& PropName) const {
    for (const TClassInfo* c = this; c; c = c->Parent)
        for (const TPropInfo& p : c->Props)
            if (SameText(p.Name, PropName)) return &p;
    return nullptr;
}

const TMethodInfo* TClassInfo::FindMethod(const std::string& MethodName) const {
    for (const TClassInfo* c = this; c; c = c->Parent)
        for (const TMethodInfo& m : c->Methods)
            if (SameText(m.Name, MethodName)) return &m;
    return nullptr;
}

const TFieldInfo* TClassInfo::FindField(const std::string& FieldName) const {
    for (const TClassInfo* c = this; c; c = c->Parent)
        for (const TFieldInfo& f : c->Fields)
            if (SameText(f.Name, FieldName)) return &f;
    return nullptr;
}

namespace {
// Names are upper-cased: lookups ignore case. Each name keeps its live registrations in order.
struct Registry {
    std::mutex Lock;
    std::map<std::string, std::vector<const TClassInfo*>> Classes;
};
Registry& TheRegistry() {
    // Built on first use, so classes can be registered from static initializers in other source
    // files.
    static Registry r;
    return r;
}
std::string Upper(std::string s) {
    for (char& c : s) c = AsciiLower(c);
    return s;
}
void Withdraw(const TClassInfo& Info) {
    Registry& r = TheRegistry();
    std::lock_guard g(r.Lock);
    auto it = r.Classes.find(Upper(Info.Name));
    if (it == r.Classes.end()) return;
    std::vector<const TClassInfo*>& live = it->second;
    // Drops the latest registration of this table. The base() of a reverse iterator lies one past
    // its element, hence the std::next: in {A, B, A} this erases index 2, leaving {A, B}.
    if (auto last = std::find(live.rbegin(), live.rend(), &Info); last != live.rend()) live.erase(std::next(last).base());
    if (live.empty()) r.Classes.erase(it);
}

// A permanent registration is made once however often it is asked for; a token's always adds one,
// so that withdrawing it leaves any other registration of the same class in place.
void Add(const TClassInfo& Info, bool Permanent) {
    Registry& r = TheRegistry();
    std::lock_guard g(r.Lock);
    std::vector<const TClassInfo*>& live = r.Classes[Upper(Info.Name)];
    if (Permanent && std::find(live.begin(), live.end(), &Info) != live.end()) return;
    live.push_back(&Info);
}
} // namespace

void RegisterClass(const TClassInfo& Info) { Add(Info, true); }

const TClassInfo* FindClass(const std::string& ClassName) {
    Registry& r = TheRegistry();
    std::lock_guard g(r.Lock);
    auto it = r.Classes.find(Upper(ClassName));
    // back() is the latest registration. It needs no empty check because both ways of withdrawing
    // erase a name once its list is empty.
    return it == r.Classes.end() ? nullptr : it->second.back();
}

const TClassInfo& GetClass(const std::string& ClassName) {
    if (const TClassInfo* c = FindClass(ClassName)) return *c;
    throw EClassNotFound(Format("Class %s not found", ClassName));
}

std::vector<const TClassInfo*> RegisteredClasses() {
    Registry& r = TheRegistry();
    std::lock_guard g(r.Lock);
    std::vector<const TClassInfo*> out;
    for (const auto& [name, live] : r.Classes) out.insert(out.end(), live.begin(), live.end());
    return out;
}

// Doomed runs while the registry lock is held, so it must not call back into the registry: the
// mutex is not recursive.
void WithdrawClasses(const std::function<bool(const TClassInfo&)>& Doomed) {
    Registry& r = TheRegistry();
    std::lock_guard g(r.Lock);
    for (auto it = r.Classes.begin(); it != r.Classes.end();) {
        std::erase_if(it->second, [&](const TClassInfo* c) { return Doomed(*c); });
        it = it->second.empty() ? r.Classes.erase(it) : std::next(it);
    }
}

TClassRegistration::TClassRegistration(std::vector<const TClassInfo*> Classes) : FClasses(std::move(Classes)) {
    for (const TClassInfo* c : FClasses) Add(*c, false);
}

TClassRegistration::~TClassRegistration() {
    for (auto it = FClasses.rbegin(); it != FClasses.rend(); ++it) Withdraw(**it);
}
