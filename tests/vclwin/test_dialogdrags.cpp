// The dialog's controls dragged with the mouse, through the messages Windows sends the window that
// holds it: a drag from one slot's image to another's, the threshold, a freed control, the drag
// cursor, and the ways a drag is cancelled.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "DialogFixtures.h"
#include "vcl/win/WinApi.h"

namespace {

std::unique_ptr<TDlgForm> ShownDialog() {
    auto form = ReadDialog();
    form->Show();
    return form;
}

// The dialog shown, its first two slot images, and the first slot's window, which holds the mouse
// in a drag from its image.
struct TSlotDrag {
    std::unique_ptr<TDlgForm> Form = ShownDialog();
    TImage* Image0 = Form->Find<TImage>("iImage0");
    TImage* Image1 = Form->Find<TImage>("iImage1");
    HWND Slot0 = Form->Find<TPanel>("pHolder0")->Handle();
    // Points are sent in the coordinates of the window that holds the mouse.
    LPARAM At(TControl* c, int x, int y) const {
        TPoint s = c->ClientToScreen({x, y});
        POINT p{s.X, s.Y};
        ::ScreenToClient(Slot0, &p);
        return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
    }
    void Send(UINT Msg, WPARAM Keys, LPARAM Where) const { ::SendMessageA(Slot0, Msg, Keys, Where); }
};

// From image 0 onto image 1, by way of the strip, which refuses: the events and cursors of each step.
void DragImageOntoTheNext(TSlotDrag& d) {
    std::vector<HCURSOR> cursors;
    win::TScopedCall cursor(win::Calls().SetCursor, [&](HCURSOR c) {
        cursors.push_back(c);
        return win::RealCalls().SetCursor(c);
    });
    auto& events = d.Form->Events;
    const TPoint start = d.Image0->ClientToScreen({10, 10});
    ::SetCursorPos(start.X, start.Y);
    d.Send(WM_LBUTTONDOWN, MK_LBUTTON, d.At(d.Image0, 10, 10));
    EXPECT_EQ(::GetCapture(), d.Slot0) << "the mouse is held from the press";
    EXPECT_TRUE(d.Image0->Dragging());
    d.Send(WM_MOUSEMOVE, MK_LBUTTON, d.At(d.Image0, 13, 12));
    EXPECT_EQ(events, std::vector<std::string>{"press iImage0"}) << "3 pixels are below the threshold";
    d.Send(WM_MOUSEMOVE, MK_LBUTTON, d.At(d.Image1, 10, 10));
    d.Send(WM_MOUSEMOVE, MK_LBUTTON, d.At(d.Image1, 12, 10));
    ASSERT_FALSE(cursors.empty());
    EXPECT_EQ(cursors.back(), CursorHandle(crDrag)) << "an accepting target shows the drag cursor";
    d.Form->StripAccepts = false;
    d.Send(WM_MOUSEMOVE, MK_LBUTTON, d.At(d.Form->Find<TPanel>("pHolder"), 53, 5));
    EXPECT_EQ(cursors.back(), CursorHandle(crNoDrop)) << "the strip refuses";
    d.Send(WM_MOUSEMOVE, MK_LBUTTON, d.At(d.Image1, 12, 12));
    d.Send(WM_LBUTTONUP, 0, d.At(d.Image1, 12, 12));
    std::vector<std::string> expected{"press iImage0",
                                      "over iImage1 from iImage0 0 yes",
                                      "over iImage1 from iImage0 2 yes",
                                      "over iImage1 from iImage0 1 yes",
                                      "strip",
                                      "strip",  // left again
                                      "over iImage1 from iImage0 0 yes",
                                      "drop iImage1 from iImage0"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_FALSE(d.Image0->Dragging());
}

// Released before the threshold: no drag, nothing dropped. A press on the slot panel itself
// reaches the panel's handler.
void PressesThatMakeNoDrag(TSlotDrag& d) {
    auto& events = d.Form->Events;
    events.clear();
    d.Send(WM_LBUTTONDOWN, MK_LBUTTON, d.At(d.Image0, 10, 10));
    d.Send(WM_LBUTTONUP, 0, d.At(d.Image0, 11, 10));
    EXPECT_EQ(events, std::vector<std::string>{"press iImage0"});
    EXPECT_EQ(::GetCapture(), nullptr);
    d.Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    d.Send(WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
    EXPECT_EQ(events.back(), "press pHolder0");
}

// A control freed while it is dragged lets the mouse go and is heard of no more.
void FreeTheDraggedImage(TSlotDrag& d) {
    auto& events = d.Form->Events;
    d.Send(WM_LBUTTONDOWN, MK_LBUTTON, d.At(d.Image0, 10, 10));
    ASSERT_TRUE(d.Image0->Dragging());
    LPARAM over1 = d.At(d.Image1, 10, 10);
    delete d.Image0;
    d.Image0 = nullptr;
    EXPECT_EQ(::GetCapture(), nullptr);
    events.clear();
    d.Send(WM_MOUSEMOVE, MK_LBUTTON, over1);
    d.Send(WM_LBUTTONUP, 0, over1);
    EXPECT_TRUE(events.empty());
}

TEST(DialogControls, DragFromOneSlotImageToAnother) {
    TSlotDrag d;
    ::SetForegroundWindow(d.Form->Handle());
    ASSERT_NO_FATAL_FAILURE(DragImageOntoTheNext(d));
    PressesThatMakeNoDrag(d);
    FreeTheDraggedImage(d);
}

// The drag cursor is a cursor of its own: an outlined arrow over a sheet.
TEST(DialogControls, TheDragCursorIsAnOutlinedArrowOverASheet) {
    TMemoryCanvasDC m(32, 32, RGB(0, 0, 255));
    ::DrawIconEx(m.DC(), 0, 0, CursorHandle(crDrag), 32, 32, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(m.Pixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(m.Pixel(3, 8), RGB(255, 255, 255));
    EXPECT_EQ(m.Pixel(15, 21), RGB(255, 255, 255));
    EXPECT_EQ(m.Pixel(25, 5), RGB(0, 0, 255)) << "transparent around it";
}

// A drag that loses the mouse or meets Esc is cancelled: the target hears the drag leave, nothing
// is dropped, and the dragged control hears the end with no target.
TEST(DialogControls, ADragEndsOnEscAndWhenTheMouseIsTaken) {
    auto form = ReadDialog();
    form->Show();
    auto* image0 = form->Find<TImage>("iImage0");
    auto* image1 = form->Find<TImage>("iImage1");
    HWND slot0 = form->Find<TPanel>("pHolder0")->Handle();
    auto at = [&](TControl* c, int x, int y) {
        TPoint s = c->ClientToScreen({x, y});
        POINT p{s.X, s.Y};
        ::ScreenToClient(slot0, &p);
        return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
    };
    auto& events = form->Events;
    image0->OnEndDrag = [&](TObject*, TObject* Target, int, int) { events.push_back(Target ? "end on target" : "end"); };
    struct {
        const char* Name;
        std::function<void()> End;
    } cases[] = {
        {"Esc", [&] { ::SendMessageA(slot0, WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"Esc to another control", [&] { ::SendMessageA(form->Find<TButton>("bOk")->Handle(), WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"the mouse taken", [&] { ::SetCapture(form->Handle()); }},
        {"the mouse let go", [&] { ::ReleaseCapture(); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TPoint s = image0->ClientToScreen({10, 10});
        ::SetCursorPos(s.X, s.Y);
        ::SendMessageA(slot0, WM_LBUTTONDOWN, MK_LBUTTON, at(image0, 10, 10));
        ::SendMessageA(slot0, WM_MOUSEMOVE, MK_LBUTTON, at(image1, 10, 10));
        ASSERT_TRUE(image0->Dragging());
        events.clear();
        c.End();
        EXPECT_FALSE(image0->Dragging());
        EXPECT_EQ(events, (std::vector<std::string>{"over iImage1 from iImage0 1 no", "end"}));
        if (::GetCapture()) ::ReleaseCapture();
        events.clear();
        ::SendMessageA(slot0, WM_LBUTTONUP, 0, at(image1, 10, 10));
        EXPECT_EQ(events, std::vector<std::string>{}) << "nothing is dropped after the end";
    }
    // With no drag on, Esc is the dialog's as before.
    events.clear();
    ::SendMessageA(slot0, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(form->ModalResult(), mrCancel);
}

} // namespace
