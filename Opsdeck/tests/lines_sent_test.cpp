// Each kind of run-list line as the dispatcher sends it: the bytes on the
// wire, the status text, the reply value, the executor record; and the
// keyword lines.
#include "opsdeck_fixture.h"

#include "sys/sys.h"

#include <QLoggingCategory>

#include <cmath>
#include <fstream>

namespace {

// Every test starts online; status() reads the run panel's status text, where each line leaves its
// message.
struct LinesTest : OpsdeckTest {
    void SetUp() override {
        OpsdeckTest::SetUp();
        goOnline();
    }
    std::string status() { return text(runPanel, RUN_STATUS); }
};

// A low-level line is '!', module, command byte and optionally a byte count and one or two
// numbers, split by spaces or commas. Numbers go out three bytes low first, so 1000 is 0xE8 0x03
// 0x00 and -100 is 0x9C 0xFF 0xFF; a count of 6 with one number pads three zero bytes. Too few or
// too many fields return -1; a count of 3 with two numbers returns 1 and sends nothing.
TEST_F(LinesTest, LowLevelLines) {
    sim.edit([](sim::Controller &c) { c.module(3)->position = 1234; });
    struct Case {
        const char *line;
        int result;
        Bytes frame; // empty: nothing sent
        const char *status;
    } cases[] = {
        {"!3 71", 1, {3, 'G', ':'}, "Low level command "},
        {"!3,97,3", 1, {3, 'a', 3}, "Low level read : 1234 "}, // a read is noted once its count came
        {"!3 84 3 1000", 1, {3, 'T', 3, 0xE8, 0x03, 0x00, ':'}, "Low level command write"},
        {"!1 64 6 100 -100",
         1,
         {1, 0x40, 6, 0x64, 0x00, 0x00, 0x9C, 0xFF, 0xFF, ':'},
         "Low level two number command write"},
        {"!1 64 6 100", 1, {1, 0x40, 6, 0x64, 0x00, 0x00, 0, 0, 0, ':'}, "Low level command write"},
        {"!3 85 0", 1, {3, 0x55, 0, ':'}, "Low level no data write"},
        {"!3", -1, {}, "Low level command error !"},
        {"!1 2 3 4 5 6", -1, {}, "Low level command error !"},
        {"!1 64 3 5 6", 1, {}, "Low level two number error"},
    };
    for (const auto &c : cases) {
        sim.clearTranscript();
        EXPECT_EQ(Ovrix_Send_Cmd(c.line), c.result) << c.line;
        EXPECT_EQ(status(), c.status) << c.line;
        // Every low-level line, sent or not, sets the executor's line type.
        EXPECT_EQ(exec_data.type, LINE_LOW_LEVEL);
        if (!c.frame.empty()) {
            EXPECT_TRUE(waitReceived(c.frame)) << c.line;
            EXPECT_EQ(received(), std::vector<Bytes>{c.frame}) << c.line;
        } else {
            Ovrix_Send_Cmd("!1 63"); // a frame behind it shows nothing went before
            ASSERT_TRUE(waitReceived({1, '?', ':'}));
            EXPECT_EQ(received(), (std::vector<Bytes>{{1, '?', ':'}})) << c.line;
        }
    }
    // The last line sent was "!1 63" from the final case's else branch, so the record holds module
    // 1.
    EXPECT_EQ(exec_data.module, 1);
    // The 'T' frame of "!3 84 3 1000" set the simulated module's target.
    EXPECT_EQ(sim.edit([](sim::Controller &c) { return c.module(3)->target; }), 1000);
}

// A '$' line goes to the terminal port: its text and a CR are sent between the 0xFF 'E' escape and
// a lone 0xFF, and the simulator logs the text in terminal mode.
TEST_F(LinesTest, TerminalLines) {
    EXPECT_EQ(Ovrix_Send_Cmd("$hello there"), 1);
    EXPECT_EQ(exec_data.type, LINE_TERMINAL);
    ASSERT_TRUE(waitReceived({0xFF}));
    EXPECT_EQ(received(), (std::vector<Bytes>{{0xFF, 'E'}, bytes("hello there\r"), {0xFF}}));
    auto t = sim.transcript();
    auto hello = std::find_if(t.begin(), t.end(), [](const auto &e) { return e.text == "hello there"; });
    ASSERT_NE(hello, t.end());
    EXPECT_EQ(hello->mode, sim::PortMode::Terminal);
    EXPECT_NE(script.debug().find("Sending to Terminal Port\n"), std::string::npos);
}

// A refusal with code -3 returns -1, sets Ovrix_Error and shows ":N -3", and the typed line stays
// in the input box.
TEST_F(LinesTest, AsciiLinesAndTheirReplies) {
    sim::Fault refuse = sim::Fault::onLine(sim::FaultKind::Refuse, "WHERE");
    refuse.code = -3;
    sim.addFault(refuse);
    EXPECT_EQ(Ovrix_Send_Cmd("WHERE X"), -1);
    EXPECT_EQ(Ovrix_Error, 1);
    EXPECT_EQ(Ovrix_Reply_Status, REPLY_REFUSED);
    EXPECT_EQ(status(), ":N -3");
    EXPECT_EQ(text(runPanel, RUN_INPUT), "WHERE X");

    // With sequences held the slide line is accepted without a number, so a -1 return alone does
    // not mean refused; Ovrix_Reply_Status tells the two apart.
    sim.edit([](sim::Controller &c) { c.sequences.hold = true; });
    EXPECT_EQ(Ovrix_Send_Cmd("slget 1 2"), -1); // ":A" without a number; the typed case goes out
    EXPECT_EQ(Ovrix_Error, 0);
    EXPECT_EQ(Ovrix_Reply_Status, REPLY_ACCEPTED);
    EXPECT_EQ(exec_data.type, LINE_SLIDE_SEQUENCE);
    EXPECT_EQ(lines().back(), "slget 1 2");

    // No reply: -1 with nothing taken from an earlier reply.
    sim.addFault(sim::Fault::onLine(sim::FaultKind::Silence, "VER"));
    EXPECT_EQ(Ovrix_Send_Cmd("VER"), -1);
    EXPECT_EQ(Ovrix_Reply_Status, REPLY_NONE);
    EXPECT_EQ(Ovrix_Error, 0);
    // The status text is left empty rather than keeping the earlier refusal.
    EXPECT_EQ(status(), "");

    // A line longer than the list holds is cut.
    std::string longLine = "REM " + std::string(200, 'a');
    Ovrix_Send_Cmd(longLine.c_str());
    // Both the run-list entry and exec_data.cmd hold the first RUN_LINE_MAX characters.
    EXPECT_EQ(lines().back(), longLine.substr(0, RUN_LINE_MAX));
    EXPECT_EQ(std::string(exec_data.cmd), longLine.substr(0, RUN_LINE_MAX));
}

// The traces of every exchange stay out of the shell that started the
// program unless the logging rules ask for them, and there the line's CR is
// shown as \r (a raw one would send the cursor back over the trace); the
// debug output has them as they are either way.
TEST_F(LinesTest, TracesReachStandardErrorOnlyWhenAskedWithTheirLineEndsEscaped) {
    // Each rule set is tried in turn, and both traces of one ASCII exchange are checked in stderr
    // and in the debug window.
    const struct {
        const char *rules;
        bool shown;
    } cases[] = {{"", false}, {"qiv.panel.debug=true", true}, {"qiv.panel.debug=false", false}};
    const struct {
        const char *debug;
        const char *shell;
    } traces[] = {{"SEND [WHERE X\r]", "SEND [WHERE X\\r]"},
                  {"high level command: WHERE X\r\n", "high level command: WHERE X\\r\n"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rules);
        QLoggingCategory::setFilterRules(c.rules);
        ::testing::internal::CaptureStderr();
        send("WHERE X");
        const std::string shell = ::testing::internal::GetCapturedStderr();
        for (const auto &t : traces) {
            EXPECT_EQ(shell.find(t.shell) != std::string::npos, c.shown) << t.shell << " in: " << shell;
            EXPECT_NE(script.debug().find(t.debug), std::string::npos) << t.debug;
        }
        // Under every rule set tried, no raw CR reaches stderr.
        EXPECT_EQ(shell.find('\r'), std::string::npos) << shell;
    }
    // The rules are reset so later tests see the default logging.
    QLoggingCategory::setFilterRules({});
}

// Ovrix_Query reports a refusal only through its status argument: Ovrix_Error stays 0 and
// exec_data keeps "!3 71", though the query still shows among the sent lines. Ovrix_Vac_Status
// then sends "READ I" as a run-list line, so the still-active refusal sets Ovrix_Error and
// exec_data.cmd.
TEST_F(LinesTest, QueriesLeaveTheExecutorRecordAlone) {
    Ovrix_Send_Cmd("!3 71");
    sim::Fault refuse = sim::Fault::onLine(sim::FaultKind::Refuse, "READ");
    refuse.code = -4;
    sim.addFault(refuse);
    int status = -1;
    EXPECT_EQ(Ovrix_Query("READ I", &status), -1);
    EXPECT_EQ(status, REPLY_REFUSED);
    EXPECT_EQ(Ovrix_Error, 0);
    EXPECT_EQ(std::string(exec_data.cmd), "!3 71");
    EXPECT_EQ(exec_data.type, LINE_LOW_LEVEL);
    EXPECT_EQ(lines().back(), "READ I");
    // The vacuum status line of the robot is a plain run-list line.
    EXPECT_EQ(Ovrix_Vac_Status(), 1);
    EXPECT_EQ(std::string(exec_data.cmd), "READ I");
    EXPECT_EQ(Ovrix_Error, 1);
}

// The simulator turns multi-task in the constructor, before SetUp goes online, so the link comes
// up with k3rom_mode 1.
struct MultiTaskLines : LinesTest {
    MultiTaskLines() {
        sim.edit([](sim::Controller &c) { c.multiTask = true; });
    }
};

TEST_F(MultiTaskLines, SequenceCommandsGetTheirTask) {
    ASSERT_EQ(k3rom_mode, 1);
    sim.edit([](sim::Controller &c) { c.sequences.nextTask = 7; });
    EXPECT_EQ(Ovrix_Send_Cmd("XFER 1 2"), 7);
    EXPECT_EQ(exec_data.type, LINE_SEQUENCE);
    EXPECT_EQ(exec_data.task, 7);
    EXPECT_EQ(Ovrix_Send_Cmd("SLGET 1 2"), 8);
    EXPECT_EQ(exec_data.type, LINE_ASCII); // only the multi-task list counts here
    EXPECT_NE(script.debug().find("K3rom task 7 for command XFER 1 2\r"), std::string::npos);

    // '!' lines are wrapped in the binary and ASCII escapes; keyword lines end in binary mode.
    sim.clearTranscript();
    Ovrix_Send_Cmd("!3 71");
    Ovrix_Send_Cmd("*rem");
    // The escapes reach the simulator after Ovrix_Send_Cmd returns, so the test waits for three
    // escape entries: two around the '!' line and one after "*rem".
    ASSERT_TRUE(sim.waitFor(
        [](const auto &t) {
            return std::count_if(t.begin(), t.end(),
                                 [](const auto &e) { return e.kind == sim::EntryKind::Escape; }) == 3;
        },
        3000));
    EXPECT_EQ(received(), (std::vector<Bytes>{{0xFF, 'B'}, {3, 'G', ':'}, {0xFF, 'A'}, {0xFF, 'B'}}));
}

// Keywords match in any case but as whole words, so "*prints", a bare "*" and "*jump" return -1;
// "*rem" and "*goto" return 1 and leave the status alone. Every line, accepted or not, is typed
// LINE_KEYWORD.
TEST_F(LinesTest, Keywords) {
    struct Case {
        const char *line;
        int result;
        const char *status; // nullptr: unchanged
    } cases[] = {
        {"*print hello", 1, "Print"}, {"*PRINT", 1, "Print"},        {"*label here", 1, "LABEL: here "},
        {"*label", 1, "LABEL:  "},    {"*rem anything", 1, nullptr}, {"*prints", -1, nullptr},
        {"*", -1, nullptr},           {"*jump", -1, nullptr},        {"*goto end", 1, nullptr},
    };
    for (const auto &c : cases) {
        SetCtrlVal(runPanel, RUN_STATUS, "before");
        EXPECT_EQ(Ovrix_Send_Cmd(c.line), c.result) << c.line;
        EXPECT_EQ(status(), c.status ? c.status : "before") << c.line;
        EXPECT_EQ(exec_data.type, LINE_KEYWORD);
    }
    // Of all the cases only "*goto" writes to standard output.
    EXPECT_EQ(script.stdio(), "goto command\n");
    // on starts at 1, so the check passes only if the LED reads back 0.
    int on = 1;
    GetCtrlVal(mainPanel, MAIN_LINK_LED, &on);
    EXPECT_EQ(on, 0);
}

// With virtual sleep and a frozen tick the tick moves by exactly the time a line sleeps. A bare
// *SLEEP waits 1000 ms and 0.5 waits 500; negative, NaN and infinite times do not wait. *beep 3
// beeps three times over 750 ms, and *beep -2 neither beeps nor waits.
TEST_F(LinesTest, SleepAndBeep) {
    sys::test::setVirtualSleep(true);
    sys::test::freezeTick(true); // only the sleeps move the tick
    sys::test::clearBeeps();
    struct Case {
        const char *line;
        uint32_t ms;
        size_t beeps;
    } cases[] = {{"*SLEEP", 1000, 0},  {"*sleep 0.5", 500, 0}, {"*sleep -1", 0, 0}, {"*sleep nan", 0, 0},
                 {"*sleep inf", 0, 0}, {"*beep", 0, 1},        {"*beep 3", 750, 3}, {"*beep -2", 0, 0}};
    for (const auto &c : cases) {
        sys::test::clearBeeps();
        uint32_t before = sys::GetTickCount();
        Ovrix_Send_Cmd(c.line);
        uint32_t waited = sys::GetTickCount() - before;
        EXPECT_EQ(waited, c.ms) << c.line;
        EXPECT_EQ(sys::test::beeps().size(), c.beeps) << c.line;
    }
    // Both switches are put back so later tests run on the real clock.
    sys::test::freezeTick(false);
    sys::test::setVirtualSleep(false);
}

// bad.ovx, with no "cnt" line ahead of its lines, and the absent missing.ovx are each refused with
// a popup, leaving the list and the idle state as they were. next.ovx replaces the list with the
// lines after its header, moves the line from 5 back to 0 and sets state 4.
TEST_F(LinesTest, ChainLoadsAListAndStartsIt) {
    setRunList({"*rem one"});
    std::ofstream(dir + "/next.ovx") << "cnt 2\r\n*rem a\r\n*rem b\r\n";
    std::ofstream(dir + "/bad.ovx") << "*rem a\r\n";
    script.answerBox(ui::IDOK);
    script.answerBox(ui::IDOK);
    Ovrix_Send_Cmd(("*chain " + dir + "/bad.ovx").c_str());
    Ovrix_Send_Cmd(("*chain " + dir + "/missing.ovx").c_str());
    EXPECT_EQ(runList(), std::vector<std::string>{"*rem one"});
    EXPECT_EQ(exec_data.state, 0);
    ASSERT_EQ(script.boxes().size(), 2u);
    EXPECT_TRUE(notLoaded(script.boxes()[1].text, dir + "/missing.ovx", "\nThe run has stopped."))
        << script.boxes()[1].text;
    exec_data.line = 5;
    Ovrix_Send_Cmd(("*chain " + dir + "/next.ovx").c_str());
    EXPECT_EQ(runList(), (std::vector<std::string>{"*rem a", "*rem b"}));
    EXPECT_EQ(exec_data.line, 0);
    EXPECT_EQ(exec_data.state, 4);
}

} // namespace
