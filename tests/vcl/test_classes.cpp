#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "vcl/Classes.h"
#include "vcl/Streams.h"

namespace {

// Records every notification it hears, and frees itself into a flag.
class TProbe : public TComponent {
    VCL_CLASS(TProbe)
public:
    using TComponent::TComponent;
    ~TProbe() override { if (Freed) *Freed = true; }
    std::vector<std::pair<TComponent*, TOperation>> Heard;
    bool* Freed = nullptr;

protected:
    void Notification(TComponent* C, TOperation Op) override {
        TComponent::Notification(C, Op);
        Heard.emplace_back(C, Op);
    }
};
const TClassInfo& TProbe::StaticClass() {
    static const TClassInfo info = TClassBuilder<TProbe>("TProbe", TComponent::StaticClass()).Build();
    return info;
}

TEST(TList, IndexErrorsNameTheIndex) {
    TList l;
    int a = 1, b = 2;
    l.Add(&a);
    l.Add(&b);
    struct Case { std::function<void()> Op; const char* Message; };
    std::vector<Case> cases = {
        {[&] { l.Get(2); }, "List index out of bounds (2)"},
        {[&] { l.Get(-1); }, "List index out of bounds (-1)"},
        {[&] { l.Insert(3, &a); }, "List index out of bounds (3)"},
        {[&] { l.Delete(5); }, "List index out of bounds (5)"},
        {[&] { l.Exchange(0, 2); }, "List index out of bounds (2)"},
        {[&] { l.Move(0, 2); }, "List index out of bounds (2)"},
    };
    for (auto& c : cases) {
        try {
            c.Op();
            ADD_FAILURE() << "no error for " << c.Message;
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
    EXPECT_EQ(l.Count(), 2);
    EXPECT_EQ(l.Get(0), &a);
    l.Insert(2, &a);  // Count is a valid place to insert
    l.Move(2, 0);
    EXPECT_EQ(l.IndexOf(&b), 2);
}

TEST(TPersistent, AssignOfUnrelatedClassesNamesBoth) {
    TPersistent p;
    TComponent c(nullptr);
    try {
        p.Assign(&c);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Cannot assign a TComponent to a TPersistent");
    }
    EXPECT_THROW(p.Assign(nullptr), EConvertError);
}

TEST(TComponent, OwnerFreesOwnedAndSiblingsHearOfIt) {
    bool freed = false;
    auto* form = new TComponent(nullptr);
    auto* menu = new TProbe(form);
    auto* tray = new TProbe(form);
    menu->SetName("Menu1");
    tray->SetName("Tray1");
    menu->Freed = &freed;
    EXPECT_EQ(form->FindComponent("tray1"), tray);
    EXPECT_THROW(menu->SetName("TRAY1"), EComponentError);
    EXPECT_THROW(menu->SetName("1x"), EComponentError);

    const TComponent* gone = menu;
    delete menu;  // freed alone: the owner tells the other owned components
    ASSERT_TRUE(freed);
    ASSERT_FALSE(tray->Heard.empty());
    EXPECT_EQ(static_cast<const TComponent*>(tray->Heard.back().first), gone);
    EXPECT_EQ(tray->Heard.back().second, opRemove);
    EXPECT_EQ(form->ComponentCount(), 1);
    delete form;
}

TEST(TComponent, FreeNotificationReachesAcrossOwners) {
    TComponent formA(nullptr), formB(nullptr);
    auto* watcher = new TProbe(&formA);
    auto* watched = new TProbe(&formB);
    watcher->FreeNotification(watched);
    delete watched;
    ASSERT_FALSE(watcher->Heard.empty());
    EXPECT_EQ(watcher->Heard.back().second, opRemove);
    EXPECT_TRUE(watcher->Is<TComponent>());
    EXPECT_FALSE(formA.Is<TProbe>());
    EXPECT_EQ(watcher->ClassName(), "TProbe");
}

// Writes "listener<subject+" (insertion) or "listener<subject-" (removal) for every notification it
// hears, and frees its victims when it hears of the trigger.
class TFreer : public TComponent {
    VCL_CLASS(TFreer)
public:
    TFreer(TComponent* AOwner, const std::string& AName, std::vector<std::string>& ALog)
        : TComponent(AOwner), Log(ALog) { SetName(AName); }
    std::vector<std::string>& Log;
    std::string Trigger;
    std::vector<TComponent*> Victims;

protected:
    void Notification(TComponent* C, TOperation Op) override {
        TComponent::Notification(C, Op);
        Log.push_back(Name() + "<" + C->Name() + (Op == opInsert ? "+" : "-"));
        if (C->Name() != Trigger) return;
        auto victims = std::move(Victims);
        Victims.clear();
        for (TComponent* v : victims) delete v;
    }
};
const TClassInfo& TFreer::StaticClass() {
    static const TClassInfo info = TClassBuilder<TFreer>("TFreer", TComponent::StaticClass()).Build();
    return info;
}

std::vector<std::string> Heard(const std::vector<std::string>& Log, const std::string& Listener) {
    std::vector<std::string> heard;
    for (auto& line : Log)
        if (line.rfind(Listener + "<", 0) == 0) heard.push_back(line.substr(Listener.size() + 1));
    return heard;
}

// A component that frees others while it hears of an insertion, a removal or its owner's end: the
// freed are not touched again (the sanitizers see it) and each survivor hears each event once.
TEST(TComponent, ANotifiedComponentMayFreeItsSiblings) {
    for (const char* event : {"insert", "remove", "destroy"}) {
        SCOPED_TRACE(event);
        std::vector<std::string> log;
        auto* form = new TComponent(nullptr);
        auto* a = new TFreer(form, "A", log);
        auto* freer = new TFreer(form, "F", log);
        new TFreer(form, "B", log);
        auto* c = new TFreer(form, "C", log);
        auto* d = new TFreer(form, "D", log);
        log.clear();
        freer->Victims = {a, d};  // one already told, one not yet
        if (std::string(event) == "insert") {
            freer->Trigger = "";  // the new one has no name yet while it is inserted
            new TComponent(form);
            EXPECT_EQ(form->ComponentCount(), 4);
            EXPECT_EQ(Heard(log, "B"), (std::vector<std::string>{"A-", "D-", "+"}));
            EXPECT_EQ(Heard(log, "C"), Heard(log, "B"));
        } else if (std::string(event) == "remove") {
            freer->Trigger = "C";
            delete c;
            EXPECT_EQ(form->ComponentCount(), 2);
            EXPECT_EQ(Heard(log, "B"), (std::vector<std::string>{"A-", "D-", "C-"}));
        } else {
            freer->Trigger = "D";  // the first to go when the owner frees them, from the end
            freer->Victims = {a, c};  // one before it, and the next to go
            delete form;
            form = nullptr;
            EXPECT_EQ(Heard(log, "B"), (std::vector<std::string>{"A-", "C-", "D-"}));
        }
        delete form;
    }
}

// A plain component is left out of its siblings' news only while it could do nothing with it: one
// that owns a component, from before its owner first sorted it or since, passes the news on.
TEST(TComponent, APlainComponentThatOwnsOthersHearsOfItsSiblings) {
    std::vector<std::string> log;
    TComponent form(nullptr);
    auto* early = new TComponent(&form);
    new TFreer(early, "Early", log);
    auto* late = new TComponent(&form);
    auto* gone = new TFreer(&form, "Gone", log);  // both plain ones are sorted while this is inserted
    new TFreer(late, "Late", log);
    delete gone;
    EXPECT_EQ(Heard(log, "Early"), (std::vector<std::string>{"+", "+", "Gone-"}));  // unnamed while inserted
    EXPECT_EQ(Heard(log, "Late"), (std::vector<std::string>{"Gone-"}));
}

// Acts only on what it linked with FreeNotification, and says so.
class TLinked : public TFreer {
public:
    using TFreer::TFreer;

protected:
    bool ActsOnSiblingNews() const override { return false; }
};

// Such a component still hears of its siblings once it has a link: the link may be to one of them.
TEST(TComponent, AComponentThatActsOnlyOnLinksHearsOfSiblingsOnceLinked) {
    std::vector<std::string> log;
    TComponent form(nullptr), elsewhere(nullptr);
    auto* early = new TLinked(&form, "Early", log);
    early->FreeNotification(new TComponent(&elsewhere));  // linked before its owner first sorts it
    auto* linked = new TLinked(&form, "Linked", log);
    new TLinked(&form, "Alone", log);
    auto* menu = new TFreer(&form, "Menu", log);
    linked->FreeNotification(menu);  // linked after
    elsewhere.InsertComponent(menu);  // leaves the form, is not freed
    EXPECT_EQ(Heard(log, "Early"), (std::vector<std::string>{"+", "+", "+", "Menu-"}));
    EXPECT_EQ(Heard(log, "Linked"), (std::vector<std::string>{"Menu-"}));
    EXPECT_TRUE(Heard(log, "Alone").empty());
}

// An owner that lets its components share names.
class TLenientOwner : public TComponent {
public:
    using TComponent::TComponent;

protected:
    void ValidateRename(TComponent*, const std::string&, const std::string&) override {}
};

// FindComponent follows every renaming, removal and move; where names are shared, the first of
// them in the list is the one found.
TEST(TComponent, FindComponentFollowsNamesAndOwners) {
    TComponent form(nullptr), other(nullptr);
    auto* a = new TComponent(&form);
    auto* b = new TComponent(&form);
    a->SetName("Alpha");
    b->SetName("Beta");
    a->SetName("Gamma");
    EXPECT_EQ(form.FindComponent("alpha"), nullptr);
    EXPECT_EQ(form.FindComponent("GAMMA"), a);
    EXPECT_THROW(b->SetName("gamma"), EComponentError);
    EXPECT_EQ(form.FindComponent("Beta"), b);
    other.InsertComponent(b);
    EXPECT_EQ(form.FindComponent("Beta"), nullptr);
    EXPECT_EQ(other.FindComponent("beta"), b);
    delete a;
    EXPECT_EQ(form.FindComponent("Gamma"), nullptr);
    b->SetName("");
    EXPECT_EQ(other.FindComponent("Beta"), nullptr);

    TLenientOwner lenient(nullptr);
    auto* first = new TComponent(&lenient);
    auto* second = new TComponent(&lenient);
    auto* third = new TComponent(&lenient);
    third->SetName("Same");
    second->SetName("same");
    first->SetName("SAME");
    EXPECT_EQ(lenient.FindComponent("same"), first);
    delete first;
    EXPECT_EQ(lenient.FindComponent("same"), second);
    second->SetName("Other");
    EXPECT_EQ(lenient.FindComponent("same"), third);
    EXPECT_EQ(lenient.FindComponent("other"), second);
}

TEST(TComponent, DesigningReachesOwnedComponents) {
    TComponent form(nullptr);
    form.SetDesigning(true);
    auto* c = new TComponent(&form);
    EXPECT_TRUE(c->IsDesigning());
    form.SetDesigning(false);
    EXPECT_FALSE(c->IsDesigning());
}

// Which handler an event calls (0 for none) and the name it keeps.
template <class E> std::pair<int, std::string> Called(const E& Event) {
    int called = 0;
    Event(&called);
    return {called, Event.MethodName()};
}

TEST(TEvent, CopiesKeepHandlerAndNameApartFromTheOriginal) {
    using TIntEvent = TEvent<void(int* Called)>;
    TIntEvent named;
    named = [](int* c) { *c = 1; };
    named.SetMethodName("First");
    TIntEvent copy(named);
    EXPECT_EQ(Called(copy), std::make_pair(1, std::string("First")));
    TIntEvent assigned;
    assigned = [](int* c) { *c = 2; };
    assigned = copy;
    EXPECT_EQ(Called(assigned), std::make_pair(1, std::string("First")));
    copy = [](int* c) { *c = 3; };  // code sets a handler without a name
    assigned.SetMethodName("Renamed");
    EXPECT_EQ(Called(named), std::make_pair(1, std::string("First")));
    EXPECT_EQ(Called(copy), std::make_pair(3, std::string()));
    EXPECT_EQ(Called(assigned), std::make_pair(1, std::string("Renamed")));

    TIntEvent moved(std::move(assigned));
    EXPECT_EQ(Called(moved), std::make_pair(1, std::string("Renamed")));

    // A form under design: a name without a handler is kept, written, and calls nothing.
    named.Clear();
    named.SetMethodName("Designed");
    EXPECT_FALSE(named);
    EXPECT_EQ(Called(named), std::make_pair(0, std::string("Designed")));
    named = nullptr;
    EXPECT_EQ(Called(named), std::make_pair(0, std::string()));
    moved.SetMethodName("");  // unnamed, still handled
    EXPECT_TRUE(moved);
    EXPECT_EQ(Called(moved), std::make_pair(1, std::string()));
}

TEST(Strings, ShortHintAndBoundedCopy) {
    EXPECT_EQ(GetShortHint("Short|Long text"), "Short");
    EXPECT_EQ(GetShortHint("no bar"), "no bar");
    EXPECT_EQ(GetShortHint("|x"), "");
    char buf[8];
    std::memset(buf, 'Z', sizeof buf);
    StrPLCopy(buf, "abcdefghij", 4);
    EXPECT_STREQ(buf, "abcd");
    EXPECT_EQ(buf[5], 'Z');  // bytes behind the NUL are left alone
    EXPECT_EQ(Format("%s=%d", std::string("x"), 5), "x=5");
}

TEST(Streams, MemoryStreamReadsWhatWasWrittenAndRefusesShortReads) {
    TMemoryStream m;
    m.WriteInt32(-2);
    m.WriteBuffer("abc", 3);
    EXPECT_EQ(m.Size(), 7);
    m.SetPosition(0);
    EXPECT_EQ(m.ReadInt32(), -2);
    char b[4] = {};
    EXPECT_THROW(m.ReadBuffer(b, 4), EReadError);
    m.SetPosition(4);
    m.ReadBuffer(b, 3);
    EXPECT_STREQ(b, "abc");
    EXPECT_THROW(m.Seek(-1, soBeginning), EStreamError);
}

// A stream that claims far more bytes than it gives, as a directory opened as a file does.
class TClaimingStream : public TStream {
public:
    std::int64_t Read(void* Buffer, std::int64_t Count) override {
        const std::int64_t n = std::min<std::int64_t>(Count, 3 - FPosition);
        std::memset(Buffer, 'x', static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
        FPosition += std::max<std::int64_t>(n, 0);
        return std::max<std::int64_t>(n, 0);
    }
    std::int64_t Write(const void*, std::int64_t) override { return 0; }
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override {
        if (Origin == soEnd) return std::int64_t(1) << 62;
        FPosition = Origin == soBeginning ? Offset : FPosition + Offset;
        return FPosition;
    }
    void SetSize(std::int64_t) override {}

private:
    std::int64_t FPosition = 0;
};

TEST(Streams, LoadingTakesTheBytesThatArriveNotTheSizeClaimed) {
    TClaimingStream claims;
    TMemoryStream m;
    EXPECT_THROW(m.LoadFromStream(claims), EReadError);  // no allocation of 2^62 bytes first
    EXPECT_EQ(m.Size(), 0);
}

TEST(Streams, FileStreamErrorsNameTheFile) {
    try {
        TFileStream f("/no/such/dir/x.bin", fmOpenRead);
        FAIL();
    } catch (const EFOpenError& e) {
        EXPECT_NE(e.Message().find("/no/such/dir/x.bin"), std::string::npos);
    }
}

} // namespace
