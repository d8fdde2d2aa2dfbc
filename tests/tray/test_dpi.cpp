// The tray icon at the shell's DPI: the image handed to the shell is made for the small-icon size at
// the DPI the component's window was last told of, and made again when that or the metrics change.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "tests/support/DpiIcons.h"
#include "tests/tray/support.h"
#include "vcl/win/DpiMetrics.h"

namespace {

std::unique_ptr<TIcon> IconFile(const char* File) {
    auto icon = std::make_unique<TIcon>();
    icon->LoadFromFile(dpi_icons::Path(File));
    return icon;
}

// What Windows sends a top-level window whose monitor's DPI changed.
void SendDpiChanged(TLumivor& Tray, unsigned Dpi) {
    RECT suggested{0, 0, 100, 100};
    SendMessageA(Tray.WindowHandle(), win::WmDpiChanged, MAKEWPARAM(Dpi, Dpi), reinterpret_cast<LPARAM>(&suggested));
}

const dpi_icons::TCase& CaseFor(const char* File, unsigned Dpi) {
    for (const dpi_icons::TCase& c : dpi_icons::Cases)
        if (std::strcmp(c.File, File) == 0 && c.Dpi == Dpi) return c;
    throw std::logic_error("no such case");
}

TEST(TrayIconDpi, ANewDpiOrNewMetricsGiveTheShellTheImageForTheSmallIconSize) {
    TShellRecorder shell;
    TLumivor tray(nullptr);
    std::unique_ptr<TIcon> icon;
    int sideBefore = 0;
    for (const dpi_icons::TCase& c : dpi_icons::Cases) {
        SCOPED_TRACE(Format("%s at %u DPI", c.File, c.Dpi));
        if (!icon || c.Dpi == 96) {
            SendDpiChanged(tray, 96);
            icon = IconFile(c.File);
            tray.SetIcon(icon.get());
            ASSERT_TRUE(tray.IconAdded());
            sideBefore = 16;
        }
        const HICON before = shell.Last().Data.hIcon;
        shell.Clear();
        SendDpiChanged(tray, c.Dpi);
        ASSERT_EQ(shell.Ops(), "MODIFY");
        dpi_icons::ExpectMadeAsTheCaseSays(shell.Last().Data.hIcon, c);
        if (c.Dpi != 96) {
            EXPECT_NE(shell.Last().Data.hIcon, before) << "a new image for the new size";
            EXPECT_EQ(dpi_icons::HandleSize(before).cx, sideBefore) << "the image before outlives the change";
        }
        sideBefore = c.Side;
        // The metrics again at the same DPI: the shell is asked again with the image already made.
        const HICON made = shell.Last().Data.hIcon;
        SendMessageA(tray.WindowHandle(), WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
        EXPECT_EQ(shell.Ops(), "MODIFY MODIFY");
        EXPECT_EQ(shell.Last().Data.hIcon, made);
        // A new taskbar gets the icon at the DPI too (the MODIFY after the ADD is for the empty tip).
        SendMessageA(tray.WindowHandle(), RegisterWindowMessageA("TaskbarCreated"), 0, 0);
        EXPECT_EQ(shell.Ops(), "MODIFY MODIFY DELETE ADD MODIFY");
        EXPECT_EQ(shell.Last().Data.hIcon, made);
    }
}

TEST(TrayIconDpi, AnIconNotInTheTrayHearsTheNewsWithoutACallToTheShell) {
    TShellRecorder shell;
    TLumivor tray(nullptr);
    SendDpiChanged(tray, 144);
    SendMessageA(tray.WindowHandle(), WM_SETTINGCHANGE, 0, 0);
    EXPECT_EQ(shell.Ops(), "");
    auto icon = IconFile("dpi_all.ico");
    tray.SetIcon(icon.get());  // added at the DPI it heard of before
    dpi_icons::ExpectMadeAsTheCaseSays(shell.Last().Data.hIcon, CaseFor("dpi_all.ico", 144));
}

// Frame k of the animation is frame (first + k) of the list: the steps run on this thread, and the
// DPI change shows the frame reached at once.
TEST(TrayIconDpi, AnimationFramesAreMadeForTheDpiOncePerSizeNotPerStep) {
    const char* files[] = {"dpi_all.ico", "dpi_16_32.ico", "dpi_16.ico"};
    TShellRecorder shell;
    TLumivor tray(nullptr);
    TZolvaIconList frames;
    for (const char* f : files) frames.Add(IconFile(f).get());
    const int threads = ThreadCount();
    auto still = IconFile("dpi_16.ico");
    tray.SetIcon(still.get());
    tray.SetIconList(&frames);
    tray.SetInterval(5);
    tray.SetAnimated(true);
    for (const unsigned dpi : {96u, 120u, 144u, 192u}) {
        SCOPED_TRACE(Format("%u DPI", dpi));
        shell.Clear();
        const int first = tray.FrameIndex();
        SendDpiChanged(tray, dpi);
        ASSERT_TRUE(PumpUntil([&] { return shell.Calls.size() >= 6; })) << shell.Ops();
        for (std::size_t k = 0; k < 6; ++k) {
            const int frame = (first + static_cast<int>(k)) % 3;
            SCOPED_TRACE(Format("frame %d (%s), step %u", frame, files[frame], unsigned(k)));
            ASSERT_EQ(shell.Calls[k].Op, static_cast<DWORD>(NIM_MODIFY));
            if (k < 3) dpi_icons::ExpectMadeAsTheCaseSays(shell.Calls[k].Data.hIcon, CaseFor(files[frame], dpi));
            else EXPECT_EQ(shell.Calls[k].Data.hIcon, shell.Calls[k - 3].Data.hIcon) << "made once for the size";
        }
    }
    tray.SetAnimated(false);
    EXPECT_TRUE(PumpUntil([&] { return ThreadCount() <= threads; }));  // none left for the next test
}

} // namespace
