// Random clicks, keys, typed lines and pastes on the USB terminal's windows
// for a while, against a qivsim that is paused, resumed, killed and started
// again. Fails on a crash, a sanitizer report or an event loop that stops
// for longer than the terminal may wait: it reads only what has come, so its
// longest wait is a write that the driver's time-out ends.
#include "OpenUsbDeviceDlg.h"
#include "TerminalFrame.h"
#include "TerminalTexts.h"
#include "UsbMonkey.h"

#include <memory>

namespace {

using UsbTerminalMonkey = UsbMonkeyTest;

TEST_F(UsbTerminalMonkey, RandomInputWithAControllerThatComesAndGoes) {
    RegisterTerminalIcon();
    std::unique_ptr<CTerminalFrame> frame;
    // As the program starts: the frame, then the open dialog over it.
    auto start = [&] {
        if (frame && frame->IsWindow())
            frame->DestroyWindow();
        frame = std::make_unique<CTerminalFrame>();
        ASSERT_TRUE(frame->CreateFrame());
        frame->ShowWindow(ui::SW_SHOW);
        COpenUsbDeviceDlg dialog(frame->m_Device, frame.get());
        dialog.DoModal();
        frame->FocusTerminal();
    };

    ui::test::Monkey monkey = monkeyWith("demo", 6101);
    monkey.lines = {"VER", "WHERE X", "MACRO", "ECHO ON", "HELP", "LIST"};
    monkey.avoid = [](QWidget *, const QString &label) { return label == QLatin1String("Exit"); };
    monkey.whenNoWindow = start;
    ui::test::runMonkeyThroughout(monkey);
    ASSERT_TRUE(frame);
    frame->DestroyWindow();
}

} // namespace
