// The driver's waits for a box end at their deadline with a failure and the
// box closed, never in a hang.
#include "testing/ui/test_driver.h"
#include "ui/message_box.h"
#include "ui/types.h"

#include <QWidget>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// A real box, waited for with an act that takes it (or passes it by) and
// leaves it open; what the box returned.
int boxLeftOpen(bool taken, std::uint32_t type) {
    ui::test::whenModalShown([taken](QWidget &) { return taken; }, 300);
    return ui::MessageBox(nullptr, "Nobody answers this box", "Left open", type);
}

TEST(WhenModalShown, AWaitForABoxEndsAtItsDeadlineWithTheBoxClosed) {
    ui::test::RealBoxes real;
    int answer = 0;
    EXPECT_NONFATAL_FAILURE(answer = boxLeftOpen(true, ui::MB_YESNO),
                            "box \"Left open\" was still open 300 ms after the test acted on it");
    EXPECT_EQ(answer, ui::dismissalOf(ui::MB_YESNO));
    EXPECT_NONFATAL_FAILURE(answer = boxLeftOpen(false, ui::MB_OKCANCEL),
                            "no box the test waited for showed within 300 ms; closed \"Left open\"");
    EXPECT_EQ(answer, ui::dismissalOf(ui::MB_OKCANCEL));
}

// A wait outlives no test: one whose box never came fails the test that set it.
TEST(WhenModalShown, AWaitWhoseBoxNeverShowedFailsItsTest) {
    auto waitInVain = [] {
        ui::test::RealBoxes real;
        ui::test::whenModalShown([](QWidget &) { return true; });
    };
    EXPECT_NONFATAL_FAILURE(waitInVain(), "a box the test waited for never showed");
}

} // namespace
