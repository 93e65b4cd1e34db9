// The speed field applies its value when the focus leaves it, however the
// user moves the focus: keys and clicks go through Qt's event system.
#include "fixture.h"

#include "Qiv4UsbDlg.h"
#include "Qiv4UsbResources.h"
#include "ResourceIds.h"

#include "testing/ui/test_driver.h"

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

} // namespace
