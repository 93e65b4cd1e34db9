// Replies of the controller that the download, the resize and the binary
// transfers must cope with: unexpected lines, missing lines, silences.
#include "ide_fixture.h"

#include <fstream>

namespace {

size_t count(const std::vector<std::string> &lines, const std::string &line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

bool printed(const Ops &t, uint32_t colour, const std::string &text) {
    for (const auto &[c, s] : t.view.prints)
        if (c == colour && s == text)
            return true;
    return false;
}

} // namespace

// Whatever NLOAD answers that is not a refusal is reported in the terminal
// and dropped; the load goes on and ends with one MEND.
TEST(DownloadReplies, UnknownNloadReplyIsReportedAndTheLoadGoesOn) {
    Ops t;
    t.openAndList("HOME");
    t.f.sim.addFault(replyFault("NLOAD", "LOAD READY 3\n"));
    t.view.editor = "10 A\n20 B\n";
    t.ops.OnMacroDownload();
    EXPECT_EQ(t.boxTexts(), "");
    EXPECT_TRUE(printed(t, kErrorColor, "Warning: NLOAD command returned unknown data.\r\n"))
        << t.view.terminal;
    EXPECT_EQ(t.view.terminal.find("ERROR"), std::string::npos) << t.view.terminal;
    EXPECT_EQ(t.macroLines("HOME"), (std::vector<std::string>{"10 A", "20 B"}));
    std::vector<std::string> lines = t.f.lines();
    EXPECT_EQ(lines.back(), "MEND");
    EXPECT_EQ(count(lines, "MEND"), 1u);
    EXPECT_TRUE(t.view.timerOn);
}

// A line ':', 'A', ' ', LF before a line's byte count: the count on the
// next line is the one checked. Without a count behind it, the load ends.
TEST(DownloadReplies, AcceptanceLineBeforeTheByteCount) {
    struct Case {
        const char *reply;
        bool whole;
    };
    for (const Case &c : {Case{":A \n10\n", true}, Case{":A \n", false}, Case{":A \n11\n", false}}) {
        SCOPED_TRACE(c.reply);
        Ops t;
        t.openAndList("HOME");
        t.f.sim.addFault(replyFault("20 WAIT 5", c.reply)); // 9 characters and the CR: 10 bytes
        t.view.editor = "A\n20 WAIT 5\nB\n";
        t.ops.OnMacroDownload();
        if (c.whole) {
            EXPECT_EQ(t.macroLines("HOME"), (std::vector<std::string>{"A", "20 WAIT 5", "B"}));
            EXPECT_EQ(t.view.terminal.find("ERROR"), std::string::npos) << t.view.terminal;
        } else {
            EXPECT_TRUE(printed(t, kErrorColor, "ERROR: NLOAD size no match\r\n")) << t.view.terminal;
            EXPECT_FALSE(t.f.received("B"));
        }
        EXPECT_TRUE(t.f.sim.waitForLine("MEND", 2000));
        EXPECT_EQ(t.boxTexts(), "");
        EXPECT_TRUE(t.view.timerOn);
    }
}

// From version 8.4 on, a controller that says BUFSIZE is not available
// gets no resize: the download is refused before NLOAD.
TEST(DownloadReplies, NoResizeWhenTheControllerHasNone) {
    for (const char *profile : {"v8.4", "demo"}) {
        SCOPED_TRACE(profile);
        Ops t(profile);
        t.openAndList("HOME"); // InSize 0, Size 1024: room 824
        t.f.sim.addFault(replyFault("ISAVAIL", ":A 0\n"));
        t.f.sim.clearTranscript();
        t.view.editor = std::string(900, 'A') + "\n";
        t.ops.OnMacroDownload();
        EXPECT_EQ(t.f.lines(), std::vector<std::string>{"IsAvail BUFSIZE"});
        EXPECT_EQ(t.boxTexts(), "Download failed!: Download macro is larger than current macro size.\nPlease "
                                "delete macro and remake it with a larger code size.\nInterface Version 8.4 "
                                "can do this automatically.\n\n");
        EXPECT_TRUE(printed(t, kErrorColor, "Macro failed to download. Increase macro size.\r\n"));
        EXPECT_EQ(t.macroLines("HOME"), (std::vector<std::string>{"10 MOVE 1 0", "20 WAIT 1", "RETURN"}));
        EXPECT_TRUE(t.view.timerOn);
    }
}

// A chunk of a binary upload that goes unanswered ends the upload there:
// the error line, nothing more of the file, and no completion line.
TEST(BinaryReplies, UnansweredChunkStopsTheUpload) {
    Ops t;
    t.openAndList();
    std::string path = t.f.dir.path() + "/DATA";
    std::ofstream(path, std::ios::binary) << std::string(600, 'd');
    // The LOAD line and the first chunk match the fault: both replies are lost.
    sim::Fault lost = lineFault(sim::FaultKind::Short, "LOAD", -1, 0);
    lost.times = 2;
    t.f.sim.addFault(lost);
    t.view.files.push_back(path);
    t.ops.OnUploadBinary();
    EXPECT_TRUE(printed(t, kErrorColor, "ERROR in Download.\r\n")) << t.view.terminal;
    size_t sent = 0;
    for (const auto &e : t.f.sim.transcript())
        sent += e.kind == sim::EntryKind::Data ? e.bytes.size() : 0;
    EXPECT_EQ(sent, 256u);
    std::string end = "ERROR in Download.\r\n";
    EXPECT_EQ(t.view.terminal.substr(t.view.terminal.size() - end.size()), end);
    EXPECT_EQ(t.boxTexts(), "");
    EXPECT_TRUE(t.view.timerOn);
}

// RETRIEVE ends once the controller has been silent for more than two
// seconds: a pause shorter than that loses nothing, a controller that says
// nothing at all leaves the file empty.
TEST(BinaryReplies, RetrieveEndsOnlyAfterTwoSecondsOfSilence) {
    struct Case {
        const char *name;
        sim::FaultKind kind;
        uint32_t delayMs;
        size_t kept;
    };
    // The data of a controller that answers late comes once the transfer has
    // ended. The pause is a second short of the limit, so that a loaded
    // machine that sends its second half late still keeps within it.
    const Case cases[] = {{"pause of 1 s", sim::FaultKind::Split, 1000, 1000},
                          {"nothing for 4 s", sim::FaultKind::Late, 4000, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Ops t;
        t.f.sim.edit(
            [](sim::Controller &ctl) { ctl.macros.files["DATA"] = std::vector<uint8_t>(1000, 'r'); });
        t.openAndList("DATA");
        sim::Fault f = lineFault(c.kind, "RETRIEVE", -1, 600);
        f.delayMs = c.delayMs;
        t.f.sim.addFault(f);
        std::string path = t.f.dir.path() + "/data.bas";
        t.view.files.push_back(path);
        t.ops.OnDownloadBinary();
        ASSERT_TRUE(std::filesystem::exists(path));
        EXPECT_EQ(readFile(path), std::string(c.kept, 'r'));
        EXPECT_TRUE(printed(t, kInfoColor, "Binary downlaod completed.\n"));
        EXPECT_TRUE(t.view.timerOn);
    }
}
