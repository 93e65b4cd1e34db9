// The speed field applies its value when the focus leaves it, however the
// user moves the focus: keys and clicks go through Qt's event system.
#include "fixture.h"

#include "Qiv4UsbDlg.h"
#include "Qiv4UsbResources.h"
#include "ResourceIds.h"

#include "QIVCOM/core/MotionUnits.h"
#include "sim/faults.h"
#include "testing/ui/test_driver.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

class FocusTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        RegisterQiv4UsbResources();
    }

    ui::test::Script script;
    CQiv4UsbDlg dlg;
};

TEST_F(FocusTest, LeavingTheSpeedFieldWritesTheSpeedOnceWhicheverWayTheFocusGoes) {
    const struct Way {
        const char *name;
        uint32_t speed;
        std::function<void(CQiv4UsbDlg &)> leave;
    } ways[] = {
        {"Tab", 2000, [](CQiv4UsbDlg &d) { ui::test::pressKey(d, ui::VK_TAB); }},
        {"Shift+Tab", 2200, [](CQiv4UsbDlg &d) { ui::test::pressKey(d, ui::VK_TAB, ui::ModShift); }},
        {"a click on another field", 2400, [](CQiv4UsbDlg &d) { ui::test::click(d, IDC_POLL_RATE); }},
    };
    script.onModal([&](ui::Dialog &) {
        ui::test::chooseText(dlg, IDC_MODULE, "1 VRAK  V1.2");
        for (const Way &way : ways) {
            SCOPED_TRACE(way.name);
            ui::test::setText(dlg, IDC_SPEED, std::to_string(way.speed));
            size_t writes = framesOf(1, 'S').size();
            way.leave(dlg);
            EXPECT_TRUE(ui::test::pumpUntil([&] {
                return sim.edit([](sim::Controller &c) { return c.module(1)->speed; }) == way.speed;
            }));
            EXPECT_EQ(framesOf(1, 'S').size(), writes + 1);
        }
        ui::test::click(dlg, ui::IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_TRUE(script.boxes().empty());
}

// The speed field is a plain edit, whose loss of the focus to its own
// context menu is no kill-focus: nothing is written and no box comes while
// the menu opens, even where the write would find the link gone (a box
// opened inside the menu's opening would hold the dialog). Leaving the field
// for Quit is one: it writes the speed, tells of the lost link, and the
// dialog ends.
TEST_F(FocusTest, TheSpeedFieldsContextMenuIsNoKillFocusButLeavingForQuitIs) {
    size_t writesBefore = 99, writesAtMenu = 99, boxesAtMenu = 99;
    bool menuShown = false;
    // The user closes the menu with Escape once it shows, whether or not the
    // control runs a loop of its own for it.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Shown, and taken by the window system for the window with the
        // focus (a word that, coming after the menu closed, would take the
        // focus from the dialog).
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible() || QGuiApplication::focusWindow() != menu->windowHandle())
            return;
        watch.stop();
        menuShown = true;
        writesAtMenu = framesOf(1, 'S').size();
        boxesAtMenu = script.boxes().size();
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    script.onModal([&](ui::Dialog &) {
        ui::test::chooseText(dlg, IDC_MODULE, "1 VRAK  V1.2");
        ui::test::setText(dlg, IDC_SPEED, "2000");
        // The link goes at the read that follows the speed's write.
        sim.addFault(sim::Fault::onModule(sim::FaultKind::Drop, 1, MOT_READ_SPEED));
        writesBefore = framesOf(1, 'S').size();
        watch.start(5);
        ui::test::rightClick(dlg, IDC_SPEED);
        EXPECT_TRUE(ui::test::pumpUntil([&] { return menuShown && !QApplication::activePopupWidget(); }));
        script.answerBox(ui::IDOK);
        script.answerBox(ui::IDOK);
        ui::test::click(dlg, ui::IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
    EXPECT_EQ(writesAtMenu, writesBefore);
    EXPECT_EQ(boxesAtMenu, 0u);
    EXPECT_EQ(framesOf(1, 'S').size(), writesBefore + 1);
    ASSERT_FALSE(script.boxes().empty());
    EXPECT_EQ(script.boxes().back().text, "Communications Lost");
}

} // namespace
