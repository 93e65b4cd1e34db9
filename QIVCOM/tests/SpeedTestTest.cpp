// The communication speed test against the simulated controller: the rows
// it writes, the tests it skips, and what it leaves behind on the link and
// in the modules.
#include "windows/SpeedTest.h"
#include "WindowsFixture.h"
#include "windows/CTerminal.h"
#include "windows/QivComResources.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QWindow>

#include <algorithm>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>

using namespace qivtest;

namespace {

class RecordingView : public SpeedTestView {
public:
    uint32_t GetDisplayMode() const override { return mode; }
    void SetDisplayMode(uint32_t value) override {
        mode = value;
        modes.push_back(value);
    }
    void InsertText(uint32_t colour, const std::string &text) override {
        colours.push_back(colour);
        all += text;
    }
    void Repaint() override { ++repaints; }

    // The table's rows by module number: the six figures as printed.
    std::map<int, std::vector<std::string>> rows() const {
        std::map<int, std::vector<std::string>> table;
        static const std::regex row(R"(^(\d+) +(\S*) +(-?\d+\.\d\d)ms +(-?\d+\.\d\d)ms +(-?\d+\.\d\d)ms +)"
                                    R"((-?\d+\.\d\d)ms +(-?\d+\.\d\d)ms +(-?\d+\.\d\d)ms\r$)");
        std::istringstream lines(all);
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (std::regex_match(line, m, row))
                table[std::stoi(m[1])] = {m[3], m[4], m[5], m[6], m[7], m[8]};
        }
        return table;
    }

    uint32_t mode = DisplayMode::Default;
    std::vector<uint32_t> modes;
    std::vector<uint32_t> colours;
    std::string all;
    int repaints = 0;
};

enum Column { ASCII_WR, ASCII_RD, LOWLEVEL_WR, LOWLEVEL_RD, CAN_WR, CAN_RD };

class SpeedTestTest : public WindowsTest {
protected:
    SpeedTestTest() { sys::test::setVirtualSleep(true); }
    void open(const std::string &profile, bool withTerminal = false) {
        serveController(profile);
        makeCom(withTerminal);
        // Below version 10.0 the module discovery shares one deadline with
        // its 1.2 s settle: a shorter time-out would leave the identify
        // requests none at all, and the test would stop at the first.
        com_->m_Settings.RxTimeOut = 2000;
        ASSERT_EQ(com_->Open(), 1);
    }
    RecordingView view_;
};

TEST_F(SpeedTestTest, AnAsciiInterfaceTimesEveryModuleButSkipsThePackets) {
    open("v8.4");
    RunSpeedTest(*com_, view_);
    auto rows = view_.rows();
    ASSERT_EQ(rows.size(), 3u) << view_.all;
    for (int n : {1, 2}) {
        for (Column c : {ASCII_WR, ASCII_RD, LOWLEVEL_WR, LOWLEVEL_RD})
            EXPECT_NE(rows[n][c][0], '-') << n << " " << c;
        EXPECT_EQ(rows[n][CAN_WR], "-0.00");
        EXPECT_EQ(rows[n][CAN_RD], "-0.00");
    }
    // The interface takes only ASCII lines.
    EXPECT_EQ(rows[32][LOWLEVEL_WR], "-0.00");
    EXPECT_EQ(rows[32][LOWLEVEL_RD], "-0.00");
    EXPECT_NE(rows[32][ASCII_RD][0], '-');
    EXPECT_NE(view_.all.find("32  OXU     "), std::string::npos);
    EXPECT_NE(view_.all.find("QIV Communication Bandwidth Test.\r\nDLL Version: 2.10  Sep 29 2009 10:29:38 "
                             "Interface: v8.40 Communication: RS232 9600\r\n"),
              std::string::npos);
    EXPECT_NE(view_.all.find("Test Completed!. Note negative value indicates a skipped test.\r\n"),
              std::string::npos);
    for (uint32_t colour : view_.colours)
        EXPECT_EQ(colour, SpeedTestColour::Purple);
    EXPECT_TRUE(sim_->waitForLine("ACCEL X=20", 1000));
    EXPECT_TRUE(sim_->waitForLine("ISTAT 0", 1000));
}

// A busy module is left out; one without an axis letter keeps its row, with
// only the tests that need no letter.
TEST_F(SpeedTestTest, BusyModulesGetNoRowAndModulesWithoutAnAxisLetterNoLines) {
    serveController("framed");
    sim_->addModule(10, "motor");
    sim_->addModule(6, "filter");
    sim_->edit([](sim::Controller &c) { c.stuckBusy[2] = true; });
    makeCom(false);
    ASSERT_EQ(com_->Open(), 1);
    RunSpeedTest(*com_, view_);
    auto rows = view_.rows();
    std::vector<int> numbers;
    for (const auto &[n, figures] : rows)
        numbers.push_back(n);
    EXPECT_EQ(numbers, (std::vector<int>{1, 6, 10, 32})) << view_.all;
    EXPECT_EQ(rows[10][ASCII_WR], "-0.00");
    EXPECT_EQ(rows[10][ASCII_RD], "-0.00");
    EXPECT_NE(rows[10][LOWLEVEL_RD][0], '-');
    EXPECT_NE(rows[10][CAN_RD][0], '-');
    // Only module 1 is named in lines.
    for (const auto &entry : sim_->transcript())
        if (entry.text.rfind("ACCEL", 0) == 0) {
            EXPECT_EQ(entry.text.rfind("ACCEL X", 0), 0u) << entry.text;
        }
    // A filter wheel has no ASCII tests; framed interfaces time the packets.
    EXPECT_EQ(rows[6][ASCII_WR], "-0.00");
    EXPECT_NE(rows[6][LOWLEVEL_WR][0], '-');
    EXPECT_NE(rows[1][CAN_RD][0], '-');
    EXPECT_NE(rows[1][CAN_WR][0], '-');
}

// Every kind of module the demo controller holds answers every exchange of
// the test, so each row holds timings.
TEST_F(SpeedTestTest, EveryModuleOfTheDemoControllerAnswers) {
    open("demo", true);
    // Every exchange is answered, so a long time-out costs nothing here and
    // a loaded machine's late reply is not taken for a silent module.
    com_->m_Settings.RxTimeOut = 10000;
    RunSpeedTest(*com_, view_);
    auto rows = view_.rows();
    EXPECT_EQ(rows.size(), 28u) << view_.all;
    EXPECT_EQ(view_.all.find("Timeout"), std::string::npos) << view_.all;
    // Nor did the exchanges around the rows (the motors' accelerations) wait out a time-out.
    EXPECT_FALSE(terminal().logged("Timeout error"));
}

// An exchange that times out shows as such, not as a time, and ends the
// test there: a silent controller would otherwise cost a time-out for every
// test of every module left.
TEST_F(SpeedTestTest, StopsAtTheFirstAnswerThatDoesNotCome) {
    open("framed");
    // Long enough that only the silenced request runs out, on a loaded machine too.
    com_->m_Settings.RxTimeOut = 1000;
    sim_->addFault(sim::Fault::onModule(sim::FaultKind::Silence, 2, 'q'));
    sim_->clearTranscript();
    RunSpeedTest(*com_, view_);
    static const std::regex timedOut(R"(\n2 +\S* +-0\.00ms +-0\.00ms +\d+\.\d\dms +)"
                                     R"( Timeout +-0\.00ms +-0\.00ms\r\n)");
    EXPECT_TRUE(std::regex_search(view_.all, timedOut)) << view_.all;
    EXPECT_EQ(view_.rows().size(), 1u) << view_.all;
    static const std::regex aborted(R"(Timeout +-0\.00ms +-0\.00ms\r\n\r\n)"
                                    R"(Unable to detect QIV interface speed test Aborted!\r\n$)");
    EXPECT_TRUE(std::regex_search(view_.all, aborted)) << view_.all;
    EXPECT_EQ(view_.all.find("Test Completed!."), std::string::npos);
    // Nothing was asked after the request that went unanswered: the motor
    // got its acceleration back, and framed mode was switched on again.
    auto transcript = sim_->transcript();
    auto unanswered = std::find_if(transcript.rbegin(), transcript.rend(), [](const sim::TranscriptEntry &e) {
        return e.kind == sim::EntryKind::Binary && e.bytes.size() > 1 && e.bytes[0] == 2 && e.bytes[1] == 'q';
    });
    ASSERT_NE(unanswered, transcript.rend());
    for (auto e = transcript.rbegin(); e != unanswered; ++e)
        EXPECT_TRUE(e->kind == sim::EntryKind::Reply || e->text == "REPORT BINARY" ||
                    (e->kind == sim::EntryKind::Packet && e->bytes[2] == CAN_SET_INDEX))
            << sim::describe(*e);
    // The display mode and framed mode are back as they were.
    EXPECT_EQ(view_.modes.back(), DisplayMode::Default);
    EXPECT_EQ(com_->m_WrapperMode, 1u);
}

TEST_F(SpeedTestTest, WithNoModuleOnlyTheInterfaceIsTimed) {
    open("empty");
    RunSpeedTest(*com_, view_);
    auto rows = view_.rows();
    ASSERT_EQ(rows.size(), 1u) << view_.all;
    EXPECT_EQ(rows[32][LOWLEVEL_WR], "-0.00");
    EXPECT_EQ(rows[32][LOWLEVEL_RD], "-0.00");
}

// Every motor gets its acceleration back, with or without an axis letter.
TEST_F(SpeedTestTest, LeavesTheLinkTheModulesAndTheWindowAsTheyWere) {
    open("framed");
    sim_->addModule(10, "motor");
    sim_->edit([](sim::Controller &c) {
        c.module(1)->accel = 15000;
        c.module(10)->accel = 12000;
        c.module(1)->params[0] = 0x12345678;
    });
    ASSERT_EQ(com_->m_WrapperMode, 1u);
    view_.mode = 5;
    RunSpeedTest(*com_, view_);
    EXPECT_EQ(view_.modes, (std::vector<uint32_t>{0, 5}));
    EXPECT_EQ(com_->m_WrapperMode, 1u);
    EXPECT_EQ(sim_->edit([](sim::Controller &c) { return c.module(1)->accel; }), 15000u);
    EXPECT_EQ(sim_->edit([](sim::Controller &c) { return c.module(10)->accel; }), 12000u);
    EXPECT_EQ(sim_->edit([](sim::Controller &c) { return *c.getIndex(1, 0); }), 0x12345678u);
}

TEST_F(SpeedTestTest, RefusesWithoutALinkAndDuringAFirmwareTransfer) {
    makeCom(false);
    RunSpeedTest(*com_, view_);
    EXPECT_EQ(view_.all, "\r\nCommunication port not opened! speed test Aborted!\r\n");
    EXPECT_EQ(view_.colours, (std::vector<uint32_t>{SpeedTestColour::Maroon}));

    open("v8.4");
    com_->m_TransferRunning = 1;
    sim_->clearTranscript();
    view_.all.clear();
    RunSpeedTest(*com_, view_);
    EXPECT_EQ(view_.all, "\r\nFirmware transfer in progress, speed test Aborted!\r\n");
    EXPECT_TRUE(sim_->transcript().empty());
}

TEST_F(SpeedTestTest, TheTransactionWindowsMenuItemShowsTheTableInPurple) {
    open("v8.4");
    CTerminal *terminal = CTerminal::Open(*com_);
    ASSERT_NE(terminal, nullptr);
    terminal->Edit()->Clear(); // the window's own first line
    ui::test::command(*terminal, QivComRes::ID_SPEED_TEST);
    std::string text;
    for (const ui::ColorRun &run : ui::test::colorRuns(*terminal, 2000)) {
        text += run.text;
        // Line breaks between paragraphs carry no colour of their own.
        if (run.text.find_first_not_of("\r\n") != std::string::npos) {
            EXPECT_EQ(run.color, SpeedTestColour::Purple) << run.text;
        }
    }
    EXPECT_NE(text.find("ID  TYPE     ASCII_WR"), std::string::npos);
    EXPECT_NE(text.find("Test Completed!."), std::string::npos);
    EXPECT_EQ(terminal->GetDisplayMode(), DisplayMode::Default);
    terminal->DestroyWindow();
}

// Notes how many rows of the table the log held at each paint of its text.
class RowsAtPaint : public QObject {
public:
    explicit RowsAtPaint(QPlainTextEdit &edit) : edit_(edit) { edit.viewport()->installEventFilter(this); }
    std::set<int> seen;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint) {
            static const std::regex row(R"((^|\n)\d+ +\S* +-?\d+\.\d\dms)");
            std::string text = edit_.toPlainText().toStdString();
            seen.insert(static_cast<int>(
                std::distance(std::sregex_iterator(text.begin(), text.end(), row), std::sregex_iterator())));
        }
        return false;
    }

private:
    QPlainTextEdit &edit_;
};

// The test keeps the thread from dispatching messages, so the window shows
// each row only if it is painted there and then.
TEST_F(SpeedTestTest, TheTransactionWindowPaintsEveryRowAsItComes) {
    open("v8.4");
    CTerminal *terminal = CTerminal::Open(*com_);
    ASSERT_NE(terminal, nullptr);
    auto *edit = qobject_cast<QPlainTextEdit *>(terminal->Edit()->widget());
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(ui::test::pumpUntil([&] { return edit->window()->windowHandle()->isExposed(); }));
    RowsAtPaint painted(*edit);
    ui::test::command(*terminal, QivComRes::ID_SPEED_TEST);
    // Rows 1, 2 and 32: each was on the screen before the next was timed.
    EXPECT_EQ(painted.seen, (std::set<int>{0, 1, 2, 3}));
    terminal->DestroyWindow();
}

} // namespace
