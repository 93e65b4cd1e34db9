// A quit asked for while a context menu is open ends the message loop: the
// menu, which runs a loop of its own, closes with it. The menu comes from a
// real right click on a date field with a day half typed, which the popup's
// taking of the focus leaves untaken.
#include "testing/ui/test_driver.h"
#include "ui/application.h"
#include "ui/frame.h"
#include "ui/value_controls.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

constexpr int IDC_DATE = 1001;
constexpr std::uintptr_t QUIT_TIMER = 5;

struct DateFrame : ui::Frame {
    int OnCreate() override {
        picker.Create(this, IDC_DATE, {10, 10, 120, 24});
        onNotify(IDC_DATE, ui::Notify::DateChange, [this] { ++changes; });
        return 0;
    }
    void OnTimer(std::uintptr_t id) override {
        if (id != QUIT_TIMER)
            return;
        KillTimer(QUIT_TIMER);
        ui::PostQuitMessage(0);
    }
    std::string shown() { return picker.widget()->findChild<QLineEdit *>()->text().toStdString(); }
    ui::DatePicker picker;
    int changes = 0;
};

TEST(Application, AQuitWhileAContextMenuIsOpenEndsTheLoop) {
    struct App : ui::Application {
        bool InitInstance() override {
            frame.Create("Dates");
            frame.ShowWindow(ui::SW_SHOW);
            m_pMainWnd = &frame;
            // Once the loop runs, the user types a day's first digit and
            // right-clicks the field.
            QTimer::singleShot(0, [this] {
                ui::test::clickInText(frame, IDC_DATE, 0);
                ui::test::type(frame, IDC_DATE, "3");
                typed = frame.shown();
                ui::test::rightClick(frame, IDC_DATE);
            });
            // Once the menu shows (and the window system has given it the
            // focus), the frame's timer asks for the quit.
            QObject::connect(&watch, &QTimer::timeout, [this] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                if (!menu || !menu->isVisible() || QGuiApplication::focusWindow() != menu->windowHandle())
                    return;
                watch.stop();
                menuShown = true;
                changesAtMenu = frame.changes;
                frame.SetTimer(QUIT_TIMER, 1);
            });
            watch.start(5);
            // Ends a loop that the quit did not end, failing the test.
            QObject::connect(&deadline, &QTimer::timeout, [this] {
                expired = true;
                ui::closePopups();
                ui::PostQuitMessage(-1);
            });
            deadline.start(5000);
            return true;
        }
        int ExitInstance() override { return expired ? -1 : 0; }
        DateFrame frame;
        QTimer watch, deadline;
        std::string typed;
        bool menuShown = false;
        int changesAtMenu = -1;
        bool expired = false;
    } app;
    EXPECT_EQ(app.Run(), 0) << "the open menu held the quit";
    EXPECT_TRUE(app.menuShown);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(app.typed, "3.01.1970");
    EXPECT_EQ(app.changesAtMenu, 0);
    EXPECT_EQ(app.frame.shown(), "3.01.1970");
    EXPECT_EQ(app.frame.changes, 0);
}

} // namespace
