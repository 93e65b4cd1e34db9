// The digital read-out with its lamps and axis setup, fed with reports as
// the report store hands them over, and the lamp control's drawing.
#include "WindowsFixture.h"
#include "windows/Led.h"

#include <QImage>

using namespace qivtest;

namespace {

constexpr uint32_t STALL_BIT = 1u << 18;

class ReadOutTest : public WindowsTest {
protected:
    // Builds the windows before ShowDRO and returns the read-out they hold.
    CDRO &showReadOut() {
        makeWindows();
        com_->ShowDRO();
        return windows_->m_DRO;
    }
    static uint32_t lamp(CDRO &dro, int id) { return dro.item<CLed>(id)->state(); }
};

TEST_F(ReadOutTest, PositionReportsFillTheAxisFields) {
    CDRO &dro = showReadOut();
    ASSERT_TRUE(dro.IsWindowVisible());
    EXPECT_EQ(dro.GetWindowText(), "QIV DRO");
    for (int id : {2018, 2022, 2026})
        EXPECT_EQ(ui::test::text(dro, id), "0");
    // Command 20 carries a position: module 6 fills field 2026, module 2 fills 2022, and module
    // 1's field 2018 stays 0. The data is unsigned, so -1234 arrives cast and is shown signed.
    EXPECT_EQ(dro.OnReport(6, 20, 0, static_cast<uint32_t>(-1234)), 0u);
    EXPECT_EQ(dro.OnReport(2, 20, 0, 500), 0u);
    EXPECT_EQ(dro.OnReport(3, 20, 0, 77), 0u); // no field for module 3
    EXPECT_EQ(ui::test::text(dro, 2026), "-1234");
    EXPECT_EQ(ui::test::text(dro, 2022), "500");
    EXPECT_EQ(ui::test::text(dro, 2018), "0");
    // Module 40 is answered with 1, where the others give 0.
    EXPECT_EQ(dro.OnReport(40, 20, 0, 9), 1u);
    // Position reports leave every lamp dark.
    for (int id : {2019, 2020, 2023, 2024, 2027, 2028})
        EXPECT_EQ(lamp(dro, id), LedState::Dark);
    EXPECT_TRUE(ui::test::grab(dro, picturePath("read-out")));
}

TEST_F(ReadOutTest, ErrorReportsLightTheLampOfTheirAxisAndClearErrorPutsItOut) {
    CDRO &dro = showReadOut();
    // Command 15 is an error report. Module 1 lights lamp 2021, while module 3 has no lamp, so
    // 2025 and 2029 stay dark.
    dro.OnReport(1, 15, 3, STALL_BIT);
    dro.OnReport(3, 15, 1, 0x1);
    EXPECT_EQ(lamp(dro, 2021), LedState::Lit);
    EXPECT_EQ(lamp(dro, 2025), LedState::Dark);
    EXPECT_EQ(lamp(dro, 2029), LedState::Dark);
    EXPECT_EQ(dro.storedError(3).Data, 0x1u); // kept, though no axis shows it

    // This box is answered from inside the dialog, when button 2067 is clicked.
    script_.answerBox([](const ui::test::BoxRecord &box) {
        EXPECT_EQ(box.text, "Not yet implemented");
        EXPECT_EQ(box.caption, "Warning");
        return ui::IDOK;
    });
    script_.onModal([&](ui::Dialog &d) {
        EXPECT_EQ(d.GetWindowText(), "QIV DRO Setup and Error Status");
        EXPECT_EQ(ui::test::text(d, 2031), "X Axis Setup");
        EXPECT_EQ(d.IsDlgButtonChecked(2051), 1);
        for (int id : {2034, 2035, 2065, 2050, 2052, 2064})
            EXPECT_EQ(d.IsDlgButtonChecked(id), 0) << id;
        EXPECT_EQ(ui::test::text(d, 2032), "0");
        ui::test::click(d, 2067);
        EXPECT_TRUE(ui::test::grab(d, picturePath("read-out-setup")));
        ui::test::click(d, 3);
    });
    // Button 2030 opens the X axis setup. Once button 3 closes it, lamp 2021 is dark and both the
    // data and the index of the stored error are 0.
    ui::test::click(dro, 2030);
    EXPECT_EQ(lamp(dro, 2021), LedState::Dark);
    EXPECT_EQ(dro.storedError(1).Data, 0u);
    EXPECT_EQ(dro.storedError(1).Index, 0u);
}

TEST_F(ReadOutTest, CancelInTheAxisSetupKeepsTheError) {
    CDRO &dro = showReadOut();
    // Module 6's error, with data 0 and index 2, lights the Z lamp 2029.
    dro.OnReport(6, 15, 2, 0);
    EXPECT_EQ(lamp(dro, 2029), LedState::Lit);
    script_.onModal([&](ui::Dialog &d) {
        EXPECT_EQ(ui::test::text(d, 2031), "Z Axis Setup");
        ui::test::click(d, ui::IDCANCEL);
    });
    // Button 2032 opens the Z setup, and cancelling it leaves both the error and the lamp.
    ui::test::click(dro, 2032);
    // An index without error bits still counts as an error.
    EXPECT_EQ(lamp(dro, 2029), LedState::Lit);
}

TEST_F(ReadOutTest, CloseHidesItAndItKeepsTakingReports) {
    CDRO &dro = showReadOut();
    // Cancel only hides the window: m_Shown stays 1, so a report taken while hidden is shown once
    // it reappears.
    ui::test::click(dro, ui::IDCANCEL);
    EXPECT_FALSE(dro.IsWindowVisible());
    EXPECT_EQ(dro.m_Shown, 1u);
    dro.OnReport(1, 20, 0, 42);
    com_->ShowDRO();
    EXPECT_TRUE(dro.IsWindowVisible());
    EXPECT_EQ(ui::test::text(dro, 2018), "42");
}

TEST_F(ReadOutTest, ClosingTheLinkWindowsTakesTheAxisSetupWithTheReadOut) {
    CDRO &dro = showReadOut();
    // Closing the link windows from inside the modal loop takes the setup dialog down along with
    // the read-out and leaves m_Shown at 0.
    script_.onModal([&](ui::Dialog &) { windows_->CloseLinkWindows(); });
    ui::test::click(dro, 2031);
    EXPECT_FALSE(dro.IsWindow());
    EXPECT_FALSE(dro.setup().IsWindow());
    EXPECT_EQ(dro.m_Shown, 0u);
    // Reports that still reach the object change nothing and do not fail.
    EXPECT_EQ(dro.OnReport(1, 15, 0, 1), 0u);
    // ShowDRO creates the window again.
    com_->ShowDRO();
    EXPECT_TRUE(dro.IsWindowVisible());
    EXPECT_EQ(dro.m_Shown, 1u);
}

TEST_F(ReadOutTest, TakesTheControllersReportsOnlyWhileItIsShown) {
    serveController("framed");
    makeWindows();
    ASSERT_EQ(com_->Open(), 1);
    CDRO &dro = windows_->m_DRO;
    // This report only lands in m_Reports: field 2018 still reads 0 after ShowDRO, so only later
    // reports reach the read-out.
    sim_->sendReport(1, 20, 0, 111); // before the read-out exists: stored only
    ASSERT_TRUE(ui::test::pumpUntil([&] {
        // Each pass polls the link once, until the stored report's State is set.
        com_->PollRx();
        return com_->m_Reports[1][10].State != 0;
    }));
    com_->ShowDRO();
    sim_->sendReport(6, 20, 0, static_cast<uint32_t>(-1234));
    sim_->sendReport(2, 15, 1, STALL_BIT);
    EXPECT_TRUE(ui::test::pumpUntil([&] {
        com_->PollRx();
        return ui::test::text(dro, 2026) == "-1234" && lamp(dro, 2025) == LedState::Lit;
    }));
    EXPECT_EQ(ui::test::text(dro, 2018), "0");

    windows_->CloseLinkWindows();
    // Closing the windows unhooks the read-out from the report sink.
    EXPECT_EQ(com_->m_pReportSink, nullptr);
}

// Lamps are checked by their pixels: a 30-pixel control centres the cell, a
// 10-pixel one shows the cell's top-left part.
TEST(LedTest, DrawsTheCellOfItsColourAndStateCentredOrClipped) {
    // An 80 by 40 host holds a 30-pixel control at (10,10) and a 10-pixel one at (60,10).
    ui::Dialog host(9999, "LED", {80, 40});
    ASSERT_TRUE(host.Create(nullptr, true));
    CLed big, small;
    ASSERT_TRUE(big.Create(&host, 1, ui::Rect::fromSize(10, 10, 30, 30)));
    ASSERT_TRUE(small.Create(&host, 2, ui::Rect::fromSize(60, 10, 10, 10)));
    big.LoadLed(LedColour::Red, LedState::Lit);
    small.LoadLed(LedColour::Green, LedState::Dark);
    std::string path = picturePath("leds");
    ASSERT_TRUE(ui::test::grab(host, path));
    QImage picture(QString::fromStdString(path));
    ASSERT_FALSE(picture.isNull());
    // Pixel (12,12) lies near the big control's corner and is taken as the background colour.
    QRgb background = picture.pixel(12, 12);
    EXPECT_EQ(picture.pixel(25, 25), qRgb(255, 0, 0));
    // The small control's bottom-right pixel is green, while a pixel near its top-left corner
    // matches the background.
    EXPECT_EQ(picture.pixel(60 + 9, 10 + 9), qRgb(0, 128, 0));
    EXPECT_EQ(picture.pixel(60 + 2, 10 + 2), background);

    // The Grey state draws (192,192,192) at the centre even though Blue is passed.
    big.SetLed(LedColour::Blue, LedState::Grey, 64);
    ASSERT_TRUE(ui::test::grab(host, path));
    EXPECT_EQ(QImage(QString::fromStdString(path)).pixel(25, 25), qRgb(192, 192, 192));
}

} // namespace
