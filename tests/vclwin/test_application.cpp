#include <gtest/gtest.h>

#include <memory>

#include "Pump.h"
#include "vcl/win/Forms.h"
#include "vcl/win/WinApi.h"

namespace {

bool HasTaskbarButton(HWND Wnd) {
    // What the shell gives a button to: a visible top-level window that nobody owns and that is
    // not a tool window (or one that asks for a button outright).
    LONG ex = ::GetWindowLongA(Wnd, GWL_EXSTYLE);
    if (ex & WS_EX_APPWINDOW) return ::IsWindowVisible(Wnd);
    return ::IsWindowVisible(Wnd) && !::GetWindow(Wnd, GW_OWNER) && !(ex & WS_EX_TOOLWINDOW) &&
           ::GetAncestor(Wnd, GA_PARENT) == ::GetDesktopWindow();
}

TEST(TApplication, ItsWindowCarriesTheTaskbarButtonForItsForms) {
    HWND app = Application->Handle();
    Application->SetTitle("Lumivor test");
    char title[64] = {};
    ::GetWindowTextA(app, title, sizeof title);
    EXPECT_STREQ(title, "Lumivor test");
    EXPECT_FALSE(HasTaskbarButton(app)) << "hidden until the main form is shown";

    std::unique_ptr<TForm> main(New<TForm>(nullptr));
    std::unique_ptr<TForm> other(New<TForm>(nullptr));
    Application->SetMainForm(main.get());
    EXPECT_EQ(::GetWindow(main->Handle(), GW_OWNER), app);
    other->Show();
    EXPECT_FALSE(HasTaskbarButton(app)) << "only the main form brings the button";
    main->Show();
    EXPECT_TRUE(HasTaskbarButton(app));
    for (TForm* f : {main.get(), other.get()}) EXPECT_FALSE(HasTaskbarButton(f->Handle()));

    // What hiding an application does: main form and application window hidden, no button left.
    main->Hide();
    win::ShowWindow(app, SW_HIDE);
    EXPECT_FALSE(HasTaskbarButton(app));
    EXPECT_FALSE(::IsWindowVisible(main->Handle()));
    Application->Restore();
    main->Show();
    EXPECT_TRUE(HasTaskbarButton(app));

    Application->Minimize();
    EXPECT_TRUE(::IsIconic(app));
    Application->Restore();
    EXPECT_FALSE(::IsIconic(app));
    EXPECT_TRUE(::IsWindowVisible(main->Handle()));

    main.reset();
    EXPECT_EQ(Application->MainForm(), nullptr) << "a freed main form is forgotten";
    ::ShowWindow(app, SW_HIDE);
}

TEST(TApplication, FirstCreatedFormBecomesTheMainForm) {
    Application->SetMainForm(nullptr);
    TForm* first = Application->CreateForm<TForm>();
    TForm* second = Application->CreateForm<TForm>();
    EXPECT_EQ(Application->MainForm(), first);
    EXPECT_EQ(first->Owner(), static_cast<TComponent*>(Application));
    EXPECT_EQ(Screen->FormCount(), 2);
    delete first;
    EXPECT_EQ(Application->MainForm(), nullptr);
    Application->SetMainForm(second);
    delete second;
    EXPECT_EQ(Application->MainForm(), nullptr);
    EXPECT_EQ(Screen->FormCount(), 0);
}

TEST(TApplication, HandleExceptionReportsAndNeverThrows) {
    std::vector<std::pair<std::string, std::string>> boxes;  // text, caption
    win::TScopedCall box(win::Calls().MessageBoxA, [&](HWND, LPCSTR Text, LPCSTR Caption, UINT) {
        boxes.emplace_back(Text, Caption);
        return IDOK;
    });
    Application->SetTitle("Lumivor test");
    try {
        throw EConvertError("Bad number");
    } catch (...) {
        Application->HandleException(nullptr);
    }
    ASSERT_EQ(boxes.size(), 1u) << "without OnException a message box shows it";
    EXPECT_EQ(boxes[0].first, "Bad number.");
    EXPECT_EQ(boxes[0].second, "Lumivor test");

    TReportedErrors errors;
    TComponent sender(nullptr);
    try {
        throw EListError("List index out of bounds (3)");
    } catch (...) {
        Application->HandleException(&sender);
    }
    ASSERT_EQ(errors.Reports.size(), 1u);
    EXPECT_EQ(errors.Reports[0].Sender, &sender);
    EXPECT_EQ(errors.Reports[0].Message, "List index out of bounds (3)");
    EXPECT_EQ(boxes.size(), 1u) << "OnException replaces the box";

    Application->OnException = [](TObject*, const std::exception&) { throw std::runtime_error("handler failed"); };
    try {
        throw EConvertError("again");
    } catch (...) {
        Application->HandleException(nullptr);  // must swallow what its handler raised
    }
    Application->HandleException(nullptr);  // outside a catch block: nothing to report
    EXPECT_EQ(boxes.size(), 1u);
}

} // namespace
