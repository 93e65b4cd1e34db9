// The setup dialog's fields take a paste as they take typing, on a real X
// display and by every way text comes in: a time-out or port field its first
// line, the address field a dotted address with the line end most copies
// carry. Each test runs alone on its own X server.
#include "WindowsFixture.h"

#include "testing/ui/test_display.h"
#include "ui/value_controls.h"

#include <QString>

using namespace qivtest;
using ui::test::TextWay;

namespace {

enum : int { MODE_TCPIP = 1004, IP_ADDRESS = 1014, IP_PORT = 1015, RX_TIMEOUT = 1016, TX_TIMEOUT = 1018 };

class SetupPasteOnX11 : public WindowsTest {
protected:
    // Before the fixture's script makes the application.
    static void SetUpTestSuite() { whyNoXServer = ui::test::useOwnXServer(); }
    void SetUp() override {
        if (!whyNoXServer.empty())
            GTEST_SKIP() << whyNoXServer;
        makeWindows();
    }
    // Opens the dialog in TCP/IP mode, whose fields all take input, runs
    // `driver` in it and closes it.
    void inSetup(const std::function<void(ui::Dialog &)> &driver) {
        script_.onModal([&](ui::Dialog &d) {
            ui::test::click(d, MODE_TCPIP);
            driver(d);
            ui::test::click(d, ui::IDCANCEL);
        });
        com_->ShowSetup();
    }
    static inline std::string whyNoXServer;
};

TEST_F(SetupPasteOnX11, ATimeOutOrPortFieldTakesTheFirstLine) {
    inSetup([](ui::Dialog &d) {
        for (int id : {RX_TIMEOUT, TX_TIMEOUT, IP_PORT})
            for (TextWay way : ui::test::kTextWays) {
                SCOPED_TRACE(std::to_string(id) + " by " + ui::test::nameOf(way));
                d.SetDlgItemText(id, "");
                ui::test::bringText(d, id, way, QStringLiteral("12ab\nLINE2 def\n"));
                EXPECT_EQ(ui::test::text(d, id), "12ab");
            }
    });
}

TEST_F(SetupPasteOnX11, ADottedAddressPastedIntoTheFirstPartFillsAllFour) {
    inSetup([](ui::Dialog &d) {
        auto *address = d.item<ui::IpAddress>(IP_ADDRESS);
        for (TextWay way : {TextWay::CtrlV, TextWay::MiddleButton, TextWay::ContextMenu})
            for (const char *copied : {"10.1.2.3", "10.1.2.3\n", "10.1.2.3\r\n"}) {
                SCOPED_TRACE(std::string(ui::test::nameOf(way)) + ": " + copied);
                address->ClearAddress();
                ui::test::bringText(d, IP_ADDRESS, way, QString::fromLatin1(copied));
                std::uint32_t value = 0;
                EXPECT_EQ(address->GetAddress(value), 4);
                EXPECT_EQ(value, 0x0A010203u);
            }
    });
}

} // namespace
