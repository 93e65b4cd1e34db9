// The macro operations over each transport (TCP/IP, serial on a
// pseudo-terminal, USB), against the simulated controller.
#include "ide_fixture.h"

#include "sys/sys.h"

#include <cerrno>
#include <fstream>
#include <functional>
#include <map>
#include <sys/ioctl.h>

class OnEachTransport : public ::testing::TestWithParam<Transport> {};

namespace {

// Waits until `n` bytes wait to be read from `fd`, or two seconds passed.
bool holds(int fd, size_t n) {
    sys::Deadline deadline(2000);
    for (;;) {
        int waiting = 0;
        if (::ioctl(fd, FIONREAD, &waiting) == 0 && static_cast<size_t>(waiting) >= n)
            return true;
        if (deadline.expired())
            return false;
        sys::waitReadable(fd, deadline.remaining());
    }
}

bool running(Ops &t, const std::string &name) {
    return t.f.sim.edit([&](sim::Controller &c) {
        const sim::Macro *m = c.macros.find(name);
        return m && m->running;
    });
}

} // namespace

// New macro, Refresh, Run, Stop and Delete, each with what the controller
// and the list show afterwards, and a refusal that still lists again.
TEST_P(OnEachTransport, CreateRefreshRunStopAndDelete) {
    Ops t("v8.4", GetParam());
    t.openAndList();
    EXPECT_EQ(t.view.rows.size(), 2u);
    EXPECT_EQ(t.view.caption.substr(0, 26), "Macro Directory.  MemUsed:");

    t.ops.CreateMacro("probe", 1, 512, 10);
    EXPECT_TRUE(t.f.received("MLOAD PROBE 1 512 10"));
    ASSERT_EQ(t.view.rows.size(), 3u);
    int row = t.view.rowNamed("PROBE");
    ASSERT_GE(row, 0);
    EXPECT_EQ(t.view.mark, row);
    EXPECT_EQ(t.view.rows[static_cast<size_t>(row)].args, 1u);

    t.ops.OnMacroRun();
    // The controller's answer comes once the macro runs (the terminal would show it).
    EXPECT_GT(t.link.Wait4LF(2000), 0u);
    EXPECT_TRUE(t.f.received("PROBE "));
    EXPECT_TRUE(running(t, "PROBE"));
    t.ops.OnMacroStop();
    EXPECT_TRUE(t.f.received("MSTOP PROBE "));
    EXPECT_FALSE(running(t, "PROBE"));
    EXPECT_EQ(t.view.rowNamed("PROBE"), t.view.mark) << "the mark follows the macro across the listing";

    t.view.answers.push_back(BoxAnswer::Yes);
    t.ops.OnMacroDelete();
    EXPECT_TRUE(t.f.received("MDELETE PROBE "));
    EXPECT_EQ(t.view.rowNamed("PROBE"), -1);
    EXPECT_EQ(t.view.rows.size(), 2u);
    EXPECT_EQ(t.macroLines("PROBE"), std::vector<std::string>{"<missing>"});

    // Stopping what the controller no longer has: its error, then the listing.
    t.view.mark = t.view.rowNamed("SCAN");
    t.f.sim.edit([](sim::Controller &c) { c.macros.remove("SCAN"); });
    t.ops.OnMacroStop();
    EXPECT_EQ(t.boxTexts(), "Confirm: Are your sure you want to delete PROBE?\n"
                            "QIV Error: MSTOP Error Found: -110 \nUnknow Macro Name\n");
    EXPECT_EQ(t.view.rows.size(), 1u);
    EXPECT_TRUE(t.view.timerOn);
    EXPECT_TRUE(t.link.IsOpen());
}

// Lines come back whole, also those longer than the link's ring, up to the
// longest line download sends.
TEST_P(OnEachTransport, DownloadThenUpload) {
    Ops t("v8.4", GetParam());
    t.openAndList("HOME");
    const std::string texts[] = {
        "10 PRINT \"\xE9t\xE9\"\n20 WAIT 1\nRETURN\n",
        "A\n" + std::string(1500, 'x') + "\nB\n",
        std::string(MacroOperations::kEditorLineSize - 1, 'y') + "\nC\n",
    };
    for (const std::string &text : texts) {
        t.view.editor = text;
        t.ops.OnMacroDownload();
        EXPECT_EQ(t.boxTexts(), "");
        t.view.editor.clear();
        t.ops.OnMacroUpload();
        EXPECT_EQ(t.boxTexts(), "") << "after the upload of " << text.substr(0, 20);
        EXPECT_EQ(t.view.editor, text) << text.substr(0, 20);
        t.openAndList("HOME");
    }
}

// A listed line ends at its LF whenever the rest of the reply comes. The
// reply's first piece comes as the link is first asked what it holds after
// the request; the rest, the line's LF and the lines behind it, the second,
// third or fourth time. A count asked apart from the search for the LF
// would take in bytes that came after the search, and the next lines with
// the line.
TEST_P(OnEachTransport, UploadEndsEachLineAtItsLFWheneverTheRestComes) {
    Ops t("v8.4", GetParam());
    t.openAndList("HOME");
    t.f.sim.addFault(lineFault(sim::FaultKind::Silence, "MLIST"));
    for (int restAt : {2, 3, 4}) {
        SCOPED_TRACE(restAt);
        const std::map<int, std::string> pieces = {{1, "10 PR"}, {restAt, "INT 1\nRETURN\n:A\n"}};
        // On USB the request's discard of old input asks the link once before the request goes.
        int asked = GetParam() == Transport::Usb ? -1 : 0;
        t.link.SetPullHook([&](int fd) {
            auto piece = pieces.find(++asked);
            if (piece == pieces.end())
                return;
            t.f.sim.sendUnasked(piece->second);
            ASSERT_TRUE(holds(fd, piece->second.size()));
        });
        t.view.editor = "unsaved work\n";
        t.view.terminal.clear();
        t.ops.OnMacroUpload();
        t.link.SetPullHook({});
        EXPECT_EQ(t.view.editor, "10 PRINT 1\nRETURN\n");
        EXPECT_EQ(t.boxTexts(), "");
        EXPECT_EQ(t.view.terminal, "");
    }
}

// A listed line longer than any macro line is refused whole: a box, and
// the editor keeps its text.
TEST_P(OnEachTransport, UploadRefusesALineLongerThanAnyMacroLine) {
    Ops t("v8.4", GetParam());
    t.f.sim.edit([](sim::Controller &c) {
        c.macros.find("HOME")->lines = {"A", std::string(MacroOperations::kEditorLineSize + 500, 'z'), "B"};
    });
    t.openAndList("HOME");
    t.view.editor = "unsaved work\n";
    t.ops.OnMacroUpload();
    EXPECT_EQ(t.boxTexts(),
              "Upload failed!: Line 2 of HOME is longer than 8191 characters.\nThe macro was not "
              "uploaded.\n");
    EXPECT_EQ(t.view.editor, "unsaved work\n");
    EXPECT_TRUE(t.view.timerOn);
}

// A file of every byte value goes to the controller in chunks and comes
// back whole.
TEST_P(OnEachTransport, BinaryFileThereAndBack) {
    Ops t("v8.4", GetParam());
    t.openAndList();
    std::string data;
    for (int i = 0; i < 600; ++i)
        data += static_cast<char>(i * 7 + 1);
    std::string sent = t.f.dir.path() + "/BLOB";
    std::ofstream(sent, std::ios::binary) << data;
    t.view.files.push_back(sent);
    t.ops.OnUploadBinary();
    EXPECT_NE(t.view.terminal.find("256\n256\n88\n"), std::string::npos) << t.view.terminal;
    auto stored = t.f.sim.edit([](sim::Controller &c) { return c.macros.files["BLOB"]; });
    EXPECT_EQ(std::string(stored.begin(), stored.end()), data);

    t.openAndList("BLOB");
    std::string fetched = t.f.dir.path() + "/blob.bas";
    t.view.files.push_back(fetched);
    t.ops.OnDownloadBinary();
    EXPECT_EQ(readFile(fetched), data);
    EXPECT_EQ(t.boxTexts(), "QIV_IDE: BLOB\n");
    EXPECT_TRUE(t.view.timerOn);
}

// A controller that goes away in the middle of an operation: the link closes
// with its one box, the operation stops at its next request without another
// box, says that it failed where it has words for it and never reports
// success, and the editor keeps its text.
TEST_P(OnEachTransport, LinkLostInTheMiddleOfAnOperation) {
    struct Case {
        const char *name;
        const char *dropOn; // the command whose reply is cut off with the link
        int replyBytes;     // of that reply, what still goes out
        std::string editor;
        std::function<void(Ops &)> run;
        const char *says; // what the operation prints, beside its echo
    };
    auto download = [](Ops &t) {
        t.view.mark = t.view.rowNamed("SCAN");
        t.ops.OnMacroDownload();
    };
    std::string oversized; // more than the room of SCAN: asks whether it can grow
    while (oversized.size() < 1900)
        oversized += "PRINT 1234567\n";
    const Case cases[] = {
        {"download, second line", "BRAVO", 0, "ALPHA\nBRAVO\nCHARLIE\n", download,
         "Macro failed to download.\r\n"},
        {"download, resize query", "IsAvail", 0, oversized, download, "Macro failed to download.\r\n"},
        {"upload", "MLIST", 5, "unsaved work\n",
         [](Ops &t) {
             t.view.mark = t.view.rowNamed("HOME");
             t.ops.OnMacroUpload();
         },
         ""},
        {"interface version", "VER", 0, "", [](Ops &t) { t.ops.CheckInterfaceVersion(); }, ""},
        {"binary upload", "LOAD", 0, "",
         [](Ops &t) {
             std::string path = t.f.dir.path() + "/BLOB";
             std::ofstream(path, std::ios::binary) << std::string(600, 'b');
             t.view.files.push_back(path);
             t.ops.OnUploadBinary();
         },
         "Binary File Upload starting.\nERROR in Download.\r\n"},
        {"binary download", "RETRIEVE", 100, "",
         [](Ops &t) {
             t.view.mark = t.view.rowNamed("SCAN");
             t.view.files.push_back(t.f.dir.path() + "/scan.bas");
             t.ops.OnDownloadBinary();
             t.view.boxes.erase(t.view.boxes.begin()); // the name it fetches, shown before
         },
         "Starting Binary Download.\nERROR: The link was closed during the binary download. The file may be "
         "incomplete.\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Ops t("v8.4", GetParam());
        t.f.sim.edit([](sim::Controller &ctl) { ctl.macros.files["SCAN"] = std::vector<uint8_t>(600, 's'); });
        t.openAndList();
        t.view.editor = c.editor;
        t.view.prints.clear();
        t.f.sim.addFault(lineFault(sim::FaultKind::Drop, c.dropOn, -1, c.replyBytes));
        c.run(t);
        EXPECT_EQ(t.boxTexts().substr(0, 16), "Closing Device! ");
        EXPECT_EQ(t.view.boxes.size(), 1u) << t.boxTexts();
        EXPECT_FALSE(t.link.IsOpen());
        EXPECT_TRUE(t.view.timerOn);
        EXPECT_EQ(t.view.editor, c.editor);
        std::string says;
        for (const auto &[colour, text] : t.view.prints)
            if (colour != kTxColor && colour != kRxColor)
                says += text;
        EXPECT_EQ(says, c.says);
    }
}

INSTANTIATE_TEST_SUITE_P(All, OnEachTransport,
                         ::testing::Values(Transport::Tcp, Transport::Pty, Transport::Usb),
                         [](const auto &info) { return transportName(info.param); });

// The USB device's failures, each told by its box: a device missing (no box
// of the device; the open fails and offers the setup), a device another
// program holds, a device that goes away, a command sent to a closed device.
TEST(UsbDevice, FailuresShowTheirBoxes) {
    {
        SCOPED_TRACE("missing");
        Ops t("v8.4", Transport::Usb);
        t.f.sim.stop();
        int setupShown = 0;
        t.link.SetSetupDialog([&] { ++setupShown; });
        t.ops.OnCommOpen();
        EXPECT_EQ(setupShown, 1);
        EXPECT_EQ(t.boxTexts(), "");
        EXPECT_NE(t.view.terminal.find("Failed to Open Comm Port.\n"), std::string::npos);
        EXPECT_FALSE(t.link.IsOpen());
    }
    {
        SCOPED_TRACE("held by another program");
        Ops t("v8.4", Transport::Usb);
        CComPort other;
        ASSERT_EQ(other.Open(), 1);
        t.ops.OnCommOpen();
        EXPECT_EQ(t.boxTexts(), "Failed to open Device: " + sys::errorText(EBUSY) + "\n");
        ASSERT_EQ(t.view.boxes.size(), 1u);
        EXPECT_EQ(t.view.boxes[0].icon, BoxIcon::Error);
        EXPECT_FALSE(t.link.IsOpen());
    }
    {
        SCOPED_TRACE("closed");
        Ops t("v8.4", Transport::Usb);
        t.openAndList("HOME");
        t.ops.OnCommClose();
        t.ops.OnMacroRun();
        EXPECT_EQ(t.boxTexts(), "Failed to write to Device: USB OUT Device closed.\n");
    }
    {
        SCOPED_TRACE("gone");
        Ops t("v8.4", Transport::Usb);
        t.openAndList("HOME");
        t.f.sim.stop();
        t.ops.OnMacroRefresh();
        ASSERT_EQ(t.view.boxes.size(), 1u) << t.boxTexts(); // and none for the listing's request
        EXPECT_EQ(t.view.boxes[0].caption, "Closing Device! Failed to read device length!");
        EXPECT_EQ(t.view.boxes[0].text, sys::errorText(ENODEV));
        EXPECT_EQ(t.view.boxes[0].icon, BoxIcon::Error);
        EXPECT_FALSE(t.link.IsOpen());
        EXPECT_NE(t.view.terminal.find("WARNING: No macro directory received.\n"), std::string::npos);
        EXPECT_TRUE(t.view.timerOn);
    }
}
