// A frame's key indicator panes follow the lock keys.
#include "ui/frame.h"
#include "testing/ui/test_driver.h"
#include "ui/test_hooks.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <map>

namespace {

struct LockState {
    LockState() {
        ui::hooks::lockKeyState = [this](ui::LockKey key) { return on[key]; };
    }
    ~LockState() { ui::hooks::lockKeyState = nullptr; }
    std::map<ui::LockKey, std::optional<bool>> on;
};

TEST(LockKeyPanes, ShowTheirTextOnlyWhileTheLockIsOn) {
    LockState locks;
    locks.on = {{ui::LockKey::Caps, false}, {ui::LockKey::Num, true}, {ui::LockKey::Scroll, std::nullopt}};
    ui::Frame frame;
    ASSERT_TRUE(frame.Create("Locks"));
    frame.SetStatusPanes({30, 30, 34});
    frame.SetLockKeyPane(1, ui::LockKey::Caps, "CAP");
    frame.SetLockKeyPane(2, ui::LockKey::Num, "NUM");
    frame.SetLockKeyPane(3, ui::LockKey::Scroll, "SCRL");
    frame.ShowWindow(ui::SW_SHOW);
    EXPECT_EQ(frame.GetPaneText(1), "");
    EXPECT_EQ(frame.GetPaneText(2), "NUM");
    EXPECT_EQ(frame.GetPaneText(3), "SCRL") << "a state nobody can tell shows the text";

    // Pressing and releasing a lock key shows its new state.
    locks.on[ui::LockKey::Caps] = true;
    QTest::keyPress(frame.widget(), Qt::Key_CapsLock);
    EXPECT_EQ(frame.GetPaneText(1), "CAP");
    locks.on[ui::LockKey::Num] = false;
    QTest::keyRelease(frame.widget(), Qt::Key_NumLock);
    EXPECT_EQ(frame.GetPaneText(2), "");

    // A lock changed in another program shows once the frame is active again.
    locks.on[ui::LockKey::Caps] = false;
    locks.on[ui::LockKey::Scroll] = true;
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(frame.widget(), &activate);
    EXPECT_EQ(frame.GetPaneText(1), "");
    EXPECT_EQ(frame.GetPaneText(3), "SCRL");
}

// Without a display to ask (the offscreen platform), the panes show their text.
TEST(LockKeyPanes, OffscreenTheStateIsUnknownAndTheTextShows) {
    EXPECT_FALSE(ui::LockKeyOn(ui::LockKey::Caps).has_value());
    ui::Frame frame;
    ASSERT_TRUE(frame.Create("Locks"));
    frame.SetStatusPanes({30});
    frame.SetLockKeyPane(1, ui::LockKey::Num, "NUM");
    EXPECT_EQ(frame.GetPaneText(1), "NUM");
}

} // namespace
