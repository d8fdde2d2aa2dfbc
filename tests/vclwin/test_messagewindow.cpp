#include <gtest/gtest.h>

#include "Pump.h"
#include "vcl/win/MessageWindow.h"
#include "vcl/win/WinApi.h"

namespace {

// A callable that records what it hears and answers WM_USER + 5 itself.
struct TRecorder {
    HWND Wnd = nullptr;
    std::vector<TMessage> Heard;
    TWndMethod Method() {
        return [this](TMessage& m) {
            Heard.push_back(m);
            if (m.Msg == WM_USER + 5) m.Result = 1234;
            else m.Result = ::DefWindowProcA(Wnd, m.Msg, m.WParam, m.LParam);
        };
    }
    bool HeardMsg(UINT Msg) const {
        for (const TMessage& m : Heard)
            if (m.Msg == Msg) return true;
        return false;
    }
};

std::string ClassOf(HWND Wnd) {
    char name[256] = {};
    ::GetClassNameA(Wnd, name, sizeof name);
    return name;
}

bool ClassRegistered(const std::string& Name) {
    WNDCLASSEXA info{};
    info.cbSize = sizeof info;
    return ::GetClassInfoExA(::GetModuleHandleA("vcl.dll"), Name.c_str(), &info) != 0;
}

TEST(AllocateHWnd, HiddenTopLevelWindowHandsMessagesToItsCallable) {
    TRecorder rec;
    rec.Wnd = AllocateHWnd(rec.Method());
    ASSERT_TRUE(rec.Wnd);
    EXPECT_FALSE(::IsWindowVisible(rec.Wnd));
    // Top-level (the desktop is its parent), not message-only, so shell broadcasts reach it.
    EXPECT_EQ(::GetAncestor(rec.Wnd, GA_PARENT), ::GetDesktopWindow());
    EXPECT_EQ(::SendMessageA(rec.Wnd, WM_USER + 5, 7, 8), 1234);
    ASSERT_FALSE(rec.Heard.empty());
    EXPECT_EQ(rec.Heard.back().WParam, 7u);
    EXPECT_EQ(rec.Heard.back().LParam, 8);
    EXPECT_EQ(rec.Heard.back().Result, 0) << "the record reaches the callable with Result 0";

    UINT broadcast = ::RegisterWindowMessageA("LumivorTestBroadcast");
    ::PostMessageA(HWND_BROADCAST, broadcast, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return rec.HeardMsg(broadcast); }));

    // The class name is unique to the module that registered it.
    char module[16];
    std::snprintf(module, sizeof module, "%08llX", (unsigned long long)(UINT_PTR)::GetModuleHandleA("vcl.dll"));
    EXPECT_NE(ClassOf(rec.Wnd).find(module), std::string::npos) << ClassOf(rec.Wnd);
    DeallocateHWnd(rec.Wnd);
    EXPECT_FALSE(::IsWindow(rec.Wnd));
}

TEST(AllocateHWnd, ExceptionsGoToTheApplicationsHandlerNotThroughUser32) {
    TReportedErrors errors;
    struct Case { std::function<void()> Raise; const char* Reported; };
    std::vector<Case> cases = {
        {[] { throw EConvertError("bad value"); }, "bad value"},
        {[] { throw std::runtime_error("runtime"); }, "runtime"},
        {[] { throw 42; }, "Unknown exception"},
    };
    for (const Case& c : cases) {
        errors.Reports.clear();
        HWND wnd = nullptr;
        wnd = AllocateHWnd([&](TMessage& m) {
            if (m.Msg == WM_USER + 1) {
                m.Result = 99;
                c.Raise();
            }
            m.Result = ::DefWindowProcA(wnd, m.Msg, m.WParam, m.LParam);
        });
        EXPECT_EQ(::SendMessageA(wnd, WM_USER + 1, 0, 0), 99) << "the Result set before the error is returned";
        ASSERT_EQ(errors.Reports.size(), 1u) << c.Reported;
        EXPECT_EQ(errors.Reports[0].Message, c.Reported);
        DeallocateHWnd(wnd);
    }
}

TEST(AllocateHWnd, ClassGoesWithItsLastWindowAndComesBack) {
    TRecorder a, b;
    a.Wnd = AllocateHWnd(a.Method());
    b.Wnd = AllocateHWnd(b.Method());
    std::string name = ClassOf(a.Wnd);
    EXPECT_EQ(ClassOf(b.Wnd), name);
    DeallocateHWnd(a.Wnd);
    EXPECT_TRUE(ClassRegistered(name));
    DeallocateHWnd(b.Wnd);
    EXPECT_FALSE(ClassRegistered(name));
    // Messages of the going window no longer reach the callable.
    EXPECT_FALSE(b.HeardMsg(WM_DESTROY));

    TRecorder c;
    c.Wnd = AllocateHWnd(c.Method());
    EXPECT_EQ(::SendMessageA(c.Wnd, WM_USER + 5, 0, 0), 1234);
    DeallocateHWnd(c.Wnd);
}

TEST(AllocateHWnd, CallableMayFreeItsOwnWindow) {
    struct TOwner {
        HWND Wnd = nullptr;
        std::string State = "alive";  // the callable's captures must survive the unbinding
        std::string SeenAfter;
    } owner;
    owner.Wnd = AllocateHWnd([&owner, copy = std::string(64, 'x')](TMessage& m) {
        if (m.Msg == WM_USER + 2) {
            DeallocateHWnd(owner.Wnd);
            owner.SeenAfter = owner.State + copy.substr(0, 1);
            return;
        }
        m.Result = ::DefWindowProcA(owner.Wnd, m.Msg, m.WParam, m.LParam);
    });
    ::SendMessageA(owner.Wnd, WM_USER + 2, 0, 0);
    EXPECT_FALSE(::IsWindow(owner.Wnd));
    EXPECT_EQ(owner.SeenAfter, "alivex");
}

} // namespace

// The window longs of the table are pointer-sized: a 64-bit program's value above 4 GB (a heap
// address there) goes in and comes back whole, as Windows itself holds it. Cut to the 32-bit calls,
// the table would keep the low half only.
TEST(CallTable, PointerSizedWindowLongsKeepEveryBit) {
    HWND wnd = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(wnd, nullptr);
    const LONG_PTR value = sizeof(LONG_PTR) == 8 ? LONG_PTR(0x0000123456789ABCll) : LONG_PTR(0x56789ABC);
    win::SetWindowLongPtrA(wnd, GWLP_USERDATA, value);
    EXPECT_EQ(win::GetWindowLongPtrA(wnd, GWLP_USERDATA), value);
    EXPECT_EQ(::GetWindowLongPtrA(wnd, GWLP_USERDATA), value);  // Windows' own copy
    ::DestroyWindow(wnd);
}
