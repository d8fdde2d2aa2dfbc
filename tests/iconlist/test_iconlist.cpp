#include <gtest/gtest.h>

#include <functional>

#include "iconlist/ZolvaIconList.h"
#include "tests/support/IconBytes.h"

using testing_icons::SolidIcon;

namespace {

struct Fixture : ::testing::Test {
    TZolvaIconList List;
    int Notified = 0;
    std::unique_ptr<TIcon> Red = SolidIcon(0xFFFF0000), Blue = SolidIcon(0xFF0000FF);
    void SetUp() override {
        List.OnChange = [this](TObject* Sender) {
            EXPECT_EQ(Sender, &List);
            ++Notified;
        };
    }
    void Fill(int n) {
        for (int i = 0; i < n; ++i) List.Add(Red.get());
        Notified = 0;
    }
};

using IconListNotifications = Fixture;

TEST_F(IconListNotifications, EachOperationNotifiesOnceAndBracketsHoldThemBack) {
    struct Case { const char* What; int Entries; std::function<void(TZolvaIconList&)> Op; int Expected; };
    std::vector<Case> cases = {
        {"Clear of an empty list", 0, [](auto& l) { l.Clear(); }, 1},
        {"Assign null", 0, [](auto& l) { l.Assign(nullptr); }, 1},
        {"Clear of three", 3, [](auto& l) { l.Clear(); }, 1},
        {"three Adds in a bracket", 0, [this](auto& l) {
             l.BeginUpdate(); for (int i = 0; i < 3; ++i) l.Add(Red.get()); l.EndUpdate(); }, 1},
        {"nested brackets", 0, [this](auto& l) {
             l.BeginUpdate(); l.BeginUpdate(); l.Add(Red.get()); l.EndUpdate();
             EXPECT_EQ(Notified, 0); l.EndUpdate(); }, 1},
        {"an empty bracket", 0, [](auto& l) { l.BeginUpdate(); l.EndUpdate(); }, 1},
        {"Exchange of one position", 2, [](auto& l) { l.Exchange(1, 1); }, 1},
        {"Move to the same place", 2, [](auto& l) { l.Move(0, 0); }, 1},
        {"Put on an entry", 2, [this](auto& l) { l.Put(0, Blue.get()); }, 1},
        {"Put at Count", 2, [this](auto& l) { l.Put(2, Blue.get()); }, 1},
        {"Insert", 1, [this](auto& l) { l.Insert(0, Blue.get()); }, 1},
        {"Delete", 2, [](auto& l) { l.Delete(1); }, 1},
        {"AddIcon null", 0, [](auto& l) { l.AddIcon(nullptr); }, 1},
        {"reads only", 2, [this](auto& l) { l.Get(0); l.GetCount(); l.IndexOf(Red.get()); }, 0},
        {"image of an owned icon changed", 1, [this](auto& l) { l.Get(0)->Assign(Blue.get()); }, 1},
        {"Assign a list", 2, [](auto& l) { TZolvaIconList other; other.Add(nullptr); l.Assign(&other); }, 1},
        {"Assign an icon", 2, [this](auto& l) { l.Assign(Blue.get()); }, 1},
    };
    for (auto& c : cases) {
        List.Clear();
        Fill(c.Entries);
        c.Op(List);
        EXPECT_EQ(Notified, c.Expected) << c.What;
    }
}

TEST_F(IconListNotifications, FailedOperationsChangeNothingAndStillCloseTheirBracket) {
    Fill(2);
    TIcon* first = List.Get(0);
    struct Case { const char* What; std::function<void()> Op; int Expected; };
    std::vector<Case> cases = {
        {"Put past Count", [&] { List.Put(3, Blue.get()); }, 1},
        {"Get past the end", [&] { List.Get(2); }, 0},
        {"Delete at -1", [&] { List.Delete(-1); }, 0},
        {"Insert past Count", [&] { List.Insert(3, Blue.get()); }, 0},
        {"Exchange past the end", [&] { List.Exchange(0, 2); }, 0},
        {"Move past the end", [&] { List.Move(0, 2); }, 0},
    };
    for (auto& c : cases) {
        Notified = 0;
        EXPECT_THROW(c.Op(), EListError) << c.What;
        EXPECT_EQ(Notified, c.Expected) << c.What;
        EXPECT_EQ(List.GetCount(), 2) << c.What;
        EXPECT_EQ(List.Get(0), first) << c.What;
    }
    // Nothing was left bracketed.
    Notified = 0;
    List.Add(nullptr);
    EXPECT_EQ(Notified, 1);
}

TEST_F(IconListNotifications, DestroyingAListDoesNotCallItsHandler) {
    int heard = 0;
    {
        TZolvaIconList l;
        l.Add(Red.get());
        l.OnChange = [&](TObject*) { ++heard; };
    }
    EXPECT_EQ(heard, 0);
}

using IconListContent = Fixture;

TEST_F(IconListContent, CopyingOperationsStoreCopiesAndOnlyAddIconAdopts) {
    List.Add(Red.get());
    EXPECT_EQ(List.IndexOf(Red.get()), -1);
    EXPECT_EQ(List.IndexOf(List.Get(0)), 0);
    EXPECT_EQ(List.Get(0)->Image(), Red->Image());

    List.Add(nullptr);  // an empty icon, not a null entry
    ASSERT_NE(List.Get(1), nullptr);
    EXPECT_TRUE(List.Get(1)->Empty());

    List.AddIcon(nullptr);  // a null entry, counted
    EXPECT_EQ(List.GetCount(), 3);
    EXPECT_EQ(List.Get(2), nullptr);

    auto adopted = SolidIcon(0xFF00FF00).release();
    List.AddIcon(adopted);
    EXPECT_EQ(List.IndexOf(adopted), 3);
}

TEST_F(IconListContent, PutKeepsTheEntryObjectAndFillsNullEntries) {
    List.Add(Red.get());
    TIcon* entry = List.Get(0);
    List.Put(0, Blue.get());
    EXPECT_EQ(List.Get(0), entry);
    EXPECT_EQ(entry->Image(), Blue->Image());

    List.Put(List.GetCount(), Red.get());  // appends a copy
    EXPECT_EQ(List.GetCount(), 2);
    EXPECT_EQ(List.Get(1)->Image(), Red->Image());

    List.AddIcon(nullptr);
    List.Put(2, Blue.get());
    ASSERT_NE(List.Get(2), nullptr);
    EXPECT_EQ(List.Get(2)->Image(), Blue->Image());
    Notified = 0;
    List.Get(2)->Assign(Red.get());  // the new object reports its changes too
    EXPECT_EQ(Notified, 1);
}

TEST_F(IconListContent, ReorderingAndDeletingMoveTheSameObjects) {
    List.Add(Red.get());
    List.AddIcon(nullptr);
    List.Add(Blue.get());
    TIcon* red = List.Get(0);
    TIcon* blue = List.Get(2);
    List.Move(0, 2);
    EXPECT_EQ(List.Get(2), red);
    List.Exchange(0, 1);  // [null, blue, red] -> [blue, null, red]
    EXPECT_EQ(List.Get(0), blue);
    EXPECT_EQ(List.Get(1), nullptr);
    List.Delete(1);  // a null entry goes without freeing anything
    EXPECT_EQ(List.GetCount(), 2);
    List.Insert(1, Red.get());
    EXPECT_EQ(List.Get(2), red);
}

TEST_F(IconListContent, AssignRules) {
    TZolvaIconList source;
    source.Add(Red.get());
    source.AddIcon(nullptr);
    List.Add(Blue.get());
    List.Assign(&source);
    ASSERT_EQ(List.GetCount(), 2);
    EXPECT_NE(List.Get(0), source.Get(0));
    EXPECT_EQ(List.Get(0)->Image(), Red->Image());
    ASSERT_NE(List.Get(1), nullptr);  // a null entry of the source becomes an empty icon
    EXPECT_TRUE(List.Get(1)->Empty());

    List.Assign(Blue.get());
    ASSERT_EQ(List.GetCount(), 1);
    EXPECT_EQ(List.Get(0)->Image(), Blue->Image());

    TComponent stranger(nullptr);
    try {
        List.Assign(&stranger);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Cannot assign a TComponent to a TZolvaIconList");
    }
}

TEST_F(IconListContent, AssigningAListToItselfKeepsItsContentAndNotifiesOnce) {
    Fill(2);
    TIcon* first = List.Get(0);
    List.Assign(&List);
    EXPECT_EQ(List.GetCount(), 2);
    EXPECT_EQ(List.Get(0), first);
    EXPECT_EQ(Notified, 1);
}

// A derived list sees every internal use of the operations it overrides.
class TCountingList : public TZolvaIconList {
public:
    int Deletes = 0, Adds = 0, Changes = 0, Counts = 0;
    void Delete(int Index) override { ++Deletes; TZolvaIconList::Delete(Index); }
    int Add(const TIcon* Icon) override { ++Adds; return TZolvaIconList::Add(Icon); }
    void Changed() override { ++Changes; TZolvaIconList::Changed(); }
    int GetCount() const override { ++const_cast<TCountingList*>(this)->Counts; return TZolvaIconList::GetCount(); }
};

TEST(IconListDispatch, InternalUsesGoThroughTheVirtualOperations) {
    TCountingList l;
    auto red = SolidIcon(0xFFFF0000);
    TZolvaIconList source;
    source.Add(red.get());
    source.Add(red.get());
    l.Assign(&source);        // Clear (nothing to delete), then Add for each entry
    EXPECT_EQ(l.Adds, 2);
    l.Put(2, red.get());      // Put at Count appends through Add
    EXPECT_EQ(l.Adds, 3);
    EXPECT_GT(l.Counts, 0);
    l.Clear();                // Clear deletes each entry
    EXPECT_EQ(l.Deletes, 3);
    EXPECT_GT(l.Changes, 0);
}

} // namespace
