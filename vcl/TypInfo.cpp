#include "vcl/TypInfo.h"

#include <map>
#include <mutex>

#include "vcl/Classes.h"

bool TClassInfo::InheritsFrom(const TClassInfo& Other) const {
    for (const TClassInfo* c = this; c; c = c->Parent)
        if (c == &Other) return true;
    return false;
}

std::vector<const TPropInfo*> TClassInfo::AllProps() const {
    std::vector<const TPropInfo*> out = Parent ? Parent->AllProps() : std::vector<const TPropInfo*>{};
    for (const TPropInfo& p : Props) out.push_back(&p);
    return out;
}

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
struct Registry {
    std::mutex Lock;
    std::map<std::string, const TClassInfo*> Classes;  // upper-cased names: lookups ignore case
};
Registry& TheRegistry() {
    static Registry r;
    return r;
}
std::string Upper(std::string s) {
    for (char& c : s) c = AsciiLower(c);
    return s;
}
} // namespace

void RegisterClass(const TClassInfo& Info) {
    Registry& r = TheRegistry();
    std::lock_guard g(r.Lock);
    r.Classes[Upper(Info.Name)] = &Info;
}

const TClassInfo* FindClass(const std::string& ClassName) {
    Registry& r = TheRegistry();
    std::lock_guard g(r.Lock);
    auto it = r.Classes.find(Upper(ClassName));
    return it == r.Classes.end() ? nullptr : it->second;
}

const TClassInfo& GetClass(const std::string& ClassName) {
    if (const TClassInfo* c = FindClass(ClassName)) return *c;
    throw EClassNotFound(Format("Class %s not found", ClassName));
}
