// The macro operations against the simulated controller, with the windows
// replaced by a recorder.
#include "ide_fixture.h"

#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>

// Opening through the operations sends an escape entry and then exactly two command lines, CR OFF
// and VER. The version reply sets the interface pane and m_InterfaceVersion, disables the open
// command and enables the close command.
TEST(OpenSequence, EscapeCrOffAndVersion) {
    Ops t;
    t.ops.OnCommOpen();
    EXPECT_NE(t.view.terminal.find("Com Port Opened.\n"), std::string::npos);
    EXPECT_EQ(t.view.interfacePane, "Interface: v8.4\n");
    EXPECT_FALSE(t.view.openEnabled);
    EXPECT_TRUE(t.view.closeEnabled);
    // The expected value is the float 8.4f widened to double, not the double literal 8.4, because
    // the version is held at float precision.
    EXPECT_DOUBLE_EQ(t.ops.m_InterfaceVersion, static_cast<double>(8.4f));
    bool escape = false;
    // The escape is recorded as an entry of its own kind, not as a command line, so lines() cannot
    // show it and the raw transcript is scanned instead; the size check keeps bytes[1] in range.
    for (const auto &e : t.f.sim.transcript())
        escape |= e.kind == sim::EntryKind::Escape && e.bytes.size() >= 2 && e.bytes[1] == 0x41;
    EXPECT_TRUE(escape);
    // There are no other lines: nothing but these two commands goes out during an open.
    EXPECT_EQ(t.f.lines(), (std::vector<std::string>{"CR OFF", "VER"}));

    // A second open on an open link only reports it in the terminal. The close afterwards turns
    // the enabled states of the open and close commands the other way.
    t.ops.OnCommOpen();
    EXPECT_NE(t.view.terminal.find("Device already open.\n"), std::string::npos);
    t.ops.OnCommClose();
    EXPECT_FALSE(t.link.IsOpen());
    EXPECT_TRUE(t.view.openEnabled);
    EXPECT_FALSE(t.view.closeEnabled);
}

// The raw link starts an NLOAD and closes without MEND, which leaves the controller inside a load.
// The next open through the operations must end that load, giving the order NLOAD HOME, CR OFF,
// MEND, CR OFF, VER.
TEST(OpenSequence, PendingLoadIsEnded) {
    // Over the serial line the controller's state outlives the IDE's link.
    Ops t("v8.4", Transport::Pty);
    ASSERT_EQ(t.link.Open(), 1);
    t.link.WriteString("NLOAD HOME\r");
    // This waits until the simulator has really taken NLOAD, so that the close cannot overtake it.
    ASSERT_TRUE(t.f.sim.waitForLine("NLOAD", 2000));
    t.link.Close();
    t.ops.OnCommOpen();
    EXPECT_EQ(t.f.lines(), (std::vector<std::string>{"NLOAD HOME", "CR OFF", "MEND", "CR OFF", "VER"}));
    EXPECT_EQ(t.view.interfacePane, "Interface: v8.4\n");
}

// There are three profiles. "old" replies 7.5 and gets the warning. v7.9 opens without it. A
// silent VER leaves the link open with the MISSING pane until CheckInterfaceVersion, called again
// after the fault is cleared, returns 0 and restores the pane.
TEST(OpenSequence, VersionGates) {
    {
        Ops t("old");
        t.ops.OnCommOpen();
        EXPECT_NE(t.view.terminal.find("WARNING: QIV Interface version (7.5) incompatable. Contact QIV for "
                                       "updates.\n"),
                  std::string::npos);
        EXPECT_EQ(t.view.interfacePane, "Interface: v7.5\n");
    }
    {
        Ops t("v7.9");
        t.ops.OnCommOpen();
        // On failure the terminal text is printed, so the unexpected warning can be seen.
        EXPECT_EQ(t.view.terminal.find("incompatable"), std::string::npos) << t.view.terminal;
    }
    {
        Ops t("v8.4");
        t.f.sim.addFault(lineFault(sim::FaultKind::Silence, "VER"));
        t.ops.OnCommOpen();
        EXPECT_NE(t.view.terminal.find("WARNING: QIV Interface not found.\n"), std::string::npos);
        EXPECT_EQ(t.view.interfacePane, "Interface: MISSING!\n");
        EXPECT_TRUE(t.link.IsOpen());
        t.f.sim.clearFaults();
        EXPECT_EQ(t.ops.CheckInterfaceVersion(), 0);
        EXPECT_EQ(t.view.interfacePane, "Interface: v8.4\n");
    }
}

// With the simulator stopped the open fails. The link's setup-dialog callback must then run
// exactly once, and the command states stay those of a closed link.
TEST(OpenSequence, FailedOpenOffersSetupAndReportsIt) {
    Ops t;
    t.f.sim.stop();
    int setupShown = 0;
    t.link.SetSetupDialog([&] { ++setupShown; });
    t.ops.OnCommOpen();
    EXPECT_EQ(setupShown, 1);
    EXPECT_NE(t.view.terminal.find("Failed to Open Comm Port.\n"), std::string::npos);
    EXPECT_TRUE(t.view.openEnabled);
    EXPECT_FALSE(t.view.closeEnabled);
}

// SCAN is given type 'I' in the simulator, and its row (the second) reports type 0 while HOME's
// row reports 1. The caption starts with the 26 characters "Macro Directory.  MemUsed:" and ends
// with a percent sign.
TEST(Directory, RowsMarksAndMemoryLine) {
    Ops t;
    t.f.sim.edit([](sim::Controller &c) { c.macros.find("SCAN")->type = 'I'; });
    t.openAndList("SCAN");
    ASSERT_EQ(t.view.rows.size(), 2u);
    EXPECT_EQ(t.view.rows[0].name, "HOME");
    EXPECT_EQ(t.view.rows[0].type, 1);
    EXPECT_EQ(t.view.rows[0].size, 1024u);
    EXPECT_EQ(t.view.rows[0].labels, 2u);
    EXPECT_EQ(t.view.rows[1].type, 0);
    EXPECT_EQ(t.view.rows[1].args, 2u);
    EXPECT_EQ(t.view.caption.substr(0, 26), "Macro Directory.  MemUsed:");
    EXPECT_EQ(t.view.caption.back(), '%');
    // A listing on an open link must leave the receive timer switched on when it returns.
    EXPECT_TRUE(t.view.timerOn);

    // A new macro before SCAN: the mark follows SCAN by name.
    t.f.sim.edit([](sim::Controller &c) {
        c.macros.remove("HOME");
        c.macros.create("AAA", 0, 300, 0);
        c.macros.create("HOME", 0, 1024, 2);
    });
    t.ops.OnMacroRefresh();
    ASSERT_EQ(t.view.rows.size(), 3u);
    EXPECT_EQ(t.view.rows.at(static_cast<size_t>(t.view.mark)).name, "SCAN");
}

// With the link closed the refresh sends no line and never switches the timer off, so
// timerOffCount stays 0.
TEST(Directory, ClosedLinkSendsNothing) {
    Ops t;
    t.ops.OnMacroRefresh();
    EXPECT_TRUE(t.f.lines().empty());
    EXPECT_EQ(t.view.timerOffCount, 0);
}

// The editor's old text is replaced, not appended to. MLIST goes out with a space after the name.
TEST(Upload, MacroTextIntoTheEditor) {
    Ops t;
    t.openAndList("HOME");
    t.view.editor = "old text\n";
    t.ops.OnMacroUpload();
    EXPECT_EQ(t.view.editor, "10 MOVE 1 0\n20 WAIT 1\nRETURN\n");
    EXPECT_TRUE(t.view.timerOn);
    EXPECT_TRUE(t.f.received("MLIST HOME "));
}

// An upload that brings no macro (refused, unanswered, or with the link
// closed) leaves the editor's text as it was; an empty macro empties it.
TEST(Upload, NothingUploadedKeepsTheEditorsText) {
    // Four uploads run in turn: the macro deleted in the simulator (the controller's -110 box), an
    // unanswered MLIST, a closed link, and an empty recreated macro. Only the last of these
    // changes the editor.
    Ops t;
    t.openAndList("HOME");
    t.f.sim.edit([](sim::Controller &c) { c.macros.remove("HOME"); });
    t.view.editor = "unsaved work\n";
    t.ops.OnMacroUpload();
    EXPECT_EQ(t.boxTexts(), "QIV Error: MLIST Error Found: -110 \nUnknow Macro Name\n");
    EXPECT_EQ(t.view.editor, "unsaved work\n");

    t.view.boxes.clear();
    // Silence leaves MLIST without an answer, so the upload ends on its time-out. The timer must
    // still come back on.
    t.f.sim.addFault(lineFault(sim::FaultKind::Silence, "MLIST"));
    t.ops.OnMacroUpload();
    EXPECT_EQ(t.view.editor, "unsaved work\n");
    EXPECT_TRUE(t.view.timerOn);

    t.ops.OnCommClose();
    t.ops.OnMacroUpload();
    EXPECT_EQ(t.boxTexts(),
              "Upload failed!: Communication not openned.\nPlease open a communication port first.\n\n");
    EXPECT_EQ(t.view.editor, "unsaved work\n");

    t.f.sim.clearFaults();
    t.f.sim.edit([](sim::Controller &c) { c.macros.create("HOME", 0, 1024, 2); });
    t.ops.OnCommOpen();
    t.ops.OnMacroUpload();
    EXPECT_EQ(t.view.editor, "");
}

// No row is marked, so each of the six commands gets GetSelectedRow's Warning box and sends
// nothing. The transcript is cleared after the open so that the open's own lines are not counted.
TEST(Commands, NeedAMarkedRow) {
    Ops t;
    t.ops.OnCommOpen();
    t.f.sim.clearTranscript();
    for (auto op :
         {&MacroOperations::OnMacroUpload, &MacroOperations::OnMacroDownload, &MacroOperations::OnMacroDelete,
          &MacroOperations::OnMacroRun, &MacroOperations::OnMacroStop, &MacroOperations::OnDownloadBinary})
        (t.ops.*op)();
    EXPECT_EQ(t.view.boxes.size(), 6u);
    for (const auto &b : t.view.boxes)
        EXPECT_EQ(b.caption, "Warning");
    EXPECT_TRUE(t.f.lines().empty());
}

// The editor holds an empty line and has no final LF, and three lines reach the macro. Counting
// back from the end, the sent lines are MEND, RETURN, 20 GOTO 10, 10 PRINT "A", and then NLOAD
// HOME at end()[-5].
TEST(Download, LinesCountedAndEmptyLinesSkipped) {
    Ops t;
    t.openAndList("HOME");
    t.view.editor = "10 PRINT \"A\"\n\n20 GOTO 10\nRETURN";
    t.ops.OnMacroDownload();
    EXPECT_EQ(t.boxTexts(), "");
    EXPECT_EQ(t.macroLines("HOME"), (std::vector<std::string>{"10 PRINT \"A\"", "20 GOTO 10", "RETURN"}));
    EXPECT_EQ(t.view.terminal.find("ERROR"), std::string::npos) << t.view.terminal;
    EXPECT_EQ(t.f.lines().back(), "MEND");
    EXPECT_EQ(t.f.lines().end()[-5], "NLOAD HOME");
    EXPECT_TRUE(t.view.timerOn);
}

// Lines "PRINT i" are added until the text reaches 1900 bytes: i 0-9 take 8 bytes each (80), 10-99
// take 9 (810) and 100-200 take 10 (1010), exactly 1900. That is more than the room of 1848, so
// v8.4 first sends BUFSIZE SCAN 1 2028, the size plus 128.
TEST(Download, ResizesTheBufferFromVersion8_4) {
    Ops t;
    t.openAndList("SCAN"); // InSize 0, Size 2048: room 1848
    std::string text;
    for (int i = 0; text.size() < 1900; ++i)
        text += "PRINT " + std::to_string(i) + "\n";
    t.view.editor = text;
    t.ops.OnMacroDownload();
    EXPECT_EQ(t.boxTexts(), "");
    EXPECT_TRUE(t.f.received("BUFSIZE SCAN 1 " + std::to_string(text.size() + 128)));
    // One stored line per LF, which is 201 lines here.
    EXPECT_EQ(t.macroLines("SCAN").size(), static_cast<size_t>(std::count(text.begin(), text.end(), '\n')));
    // The directory was listed again and shows the new code size.
    int row = t.view.rowNamed("SCAN");
    ASSERT_GE(row, 0);
    // The new listing shows the enlarged buffer, 1900 + 128 = 2028, as SCAN's inSize.
    EXPECT_EQ(t.view.rows[static_cast<size_t>(row)].inSize, text.size() + 128);
}

// On v8.0, 821 bytes of text against the stated room of 824 are refused with one box and a
// terminal line, and NLOAD is never sent.
TEST(Download, TooLargeForVersion8_0IsRefused) {
    Ops t("v8.0");
    t.openAndList("HOME"); // InSize 0, Size 1024: room 824
    t.view.editor = std::string(820, 'A') + "\n";
    t.ops.OnMacroDownload();
    ASSERT_EQ(t.view.boxes.size(), 1u);
    EXPECT_EQ(t.view.boxes[0].caption, "Download failed!");
    EXPECT_NE(t.view.terminal.find("Macro failed to download. Increase macro size.\r\n"), std::string::npos);
    EXPECT_FALSE(t.f.received("NLOAD HOME"));
    EXPECT_TRUE(t.view.timerOn);
}

TEST(Download, RefusalsBeforeAnythingIsSent) {
    struct Case {
        std::string text;
        std::string caption;
        std::string start;
    };
    const Case cases[] = {
        {"10 A\n:B\n", "Download Failed", "Your macro code contains a ':' on line 2.\n"},
        {"A\n" + std::string(8192, 'x') + "\n", "Download Failed", "Your macro code line 2 is longer than"},
        // Two label lines where the macro has room for one: Cancel stops it.
        {"1 A\n2 B\n", "Warning",
         "Your macro code contains a 2 labels and the current macro has only "
         "reversed enough space for 1 labels."},
    };
    for (const Case &c : cases) {
        Ops t;
        t.f.sim.edit([](sim::Controller &ctl) { ctl.macros.find("HOME")->labels = 1; });
        t.openAndList("HOME");
        // The transcript is cleared after the listing, so lines() holds only what the download
        // sends.
        t.f.sim.clearTranscript();
        t.view.editor = c.text;
        // The queued Cancel is what stops the label case. The first two cases stop whatever the
        // answer is.
        t.view.answers.push_back(BoxAnswer::Cancel);
        t.ops.OnMacroDownload();
        ASSERT_EQ(t.view.boxes.size(), 1u) << c.text;
        EXPECT_EQ(t.view.boxes[0].caption, c.caption);
        EXPECT_EQ(t.view.boxes[0].text.substr(0, c.start.size()), c.start);
        EXPECT_TRUE(t.f.lines().empty());
        EXPECT_TRUE(t.view.timerOn);
    }
}

// An Ok to the same label warning lets the download go on, and both lines are stored.
TEST(Download, LabelWarningAcceptedGoesOn) {
    Ops t;
    t.f.sim.edit([](sim::Controller &ctl) { ctl.macros.find("HOME")->labels = 1; });
    t.openAndList("HOME");
    t.view.editor = "1 A\n2 B\n";
    t.view.answers.push_back(BoxAnswer::Ok);
    t.ops.OnMacroDownload();
    EXPECT_EQ(t.macroLines("HOME"), (std::vector<std::string>{"1 A", "2 B"}));
}

// The simulator refuses the line starting "20 WAIT" with -5. The terminal reports the size
// mismatch and the controller's error is boxed. MEND still goes out, and the following line B
// never does.
TEST(Download, SizeMismatchEndsTheLoad) {
    Ops t;
    t.openAndList("HOME");
    t.f.sim.addFault(lineFault(sim::FaultKind::Refuse, "20 WAIT", -5));
    t.view.editor = "A\n20 WAIT 5\nB\n";
    t.ops.OnMacroDownload();
    EXPECT_NE(t.view.terminal.find("ERROR: NLOAD size no match\r\n"), std::string::npos);
    EXPECT_EQ(t.boxTexts(), "QIV Error: NLOAD Error Found: -5 \nSyntax error\n");
    // This waits up to 2000 ms for MEND to reach the simulator.
    EXPECT_TRUE(t.f.sim.waitForLine("MEND", 2000));
    EXPECT_FALSE(t.f.received("B"));
    EXPECT_TRUE(t.view.timerOn);
}

// The link is closed directly, not through OnCommClose, so the row stays marked and the refusal
// comes from the link state alone: one box and one terminal line.
TEST(Download, ClosedLinkIsRefused) {
    Ops t;
    t.openAndList("HOME");
    t.link.Close();
    t.ops.OnMacroDownload();
    EXPECT_EQ(t.boxTexts(),
              "Download failed!: Communication not openned.\nPlease open a communication port first.\n\n");
    EXPECT_NE(t.view.terminal.find("Communicatio port not opened. Macro failed to download.\r\n"),
              std::string::npos);
}

// The name is upper-cased in MLOAD and the new row is marked. After that, a name that already
// exists (given in lower case) and a name with a blank are each refused with a box, and no line is
// sent.
TEST(Create, UpperCaseNameAndRefusals) {
    Ops t;
    t.openAndList();
    t.ops.CreateMacro("abc", 1, 512, 10);
    EXPECT_TRUE(t.f.received("MLOAD ABC 1 512 10"));
    int row = t.view.rowNamed("ABC");
    ASSERT_GE(row, 0);
    EXPECT_EQ(t.view.mark, row);
    EXPECT_TRUE(t.view.timerOn);

    t.f.sim.clearTranscript();
    t.ops.CreateMacro("home", 0, 256, 10);
    t.ops.CreateMacro("A B", 0, 256, 10);
    EXPECT_EQ(t.boxTexts(), "New macro failed: This name already exists.\n"
                            "Name Error: Macro Name can not hold blanks or control characters.\n");
    EXPECT_TRUE(t.f.lines().empty());
}

// Run sends the macro's name as a line, and the simulator marks SCAN running until MSTOP SCAN. The
// delete answered No sends nothing. The one answered Yes shows its question in boxes[1] and
// removes SCAN from the listing.
TEST(DeleteRunStop, EachCommandAndItsRefusal) {
    Ops t;
    t.openAndList("SCAN");
    t.ops.OnMacroRun();
    EXPECT_TRUE(t.f.sim.waitForLine("SCAN", 2000));
    EXPECT_TRUE(t.f.sim.edit([](sim::Controller &c) { return c.macros.find("SCAN")->running; }));
    t.ops.OnMacroStop();
    EXPECT_TRUE(t.f.received("MSTOP SCAN "));
    EXPECT_FALSE(t.f.sim.edit([](sim::Controller &c) { return c.macros.find("SCAN")->running; }));

    t.view.answers.push_back(BoxAnswer::No);
    t.ops.OnMacroDelete();
    EXPECT_FALSE(t.f.received("MDELETE SCAN "));
    t.view.answers.push_back(BoxAnswer::Yes);
    t.view.mark = t.view.rowNamed("SCAN");
    t.ops.OnMacroDelete();
    EXPECT_EQ(t.view.boxes[1].text, "Are your sure you want to delete SCAN?");
    EXPECT_EQ(t.view.rowNamed("SCAN"), -1);

    // Deleting what the controller no longer has: its error, then the listing.
    t.view.mark = t.view.rowNamed("HOME");
    t.f.sim.edit([](sim::Controller &c) { c.macros.remove("HOME"); });
    t.view.answers.push_back(BoxAnswer::Yes);
    t.ops.OnMacroDelete();
    // The controller's -110 reply becomes the box text. The directory is then listed again, and it
    // is empty now that both macros are gone.
    EXPECT_EQ(t.view.boxes.back().text, "MDELETE Error Found: -110 \nUnknow Macro Name");
    EXPECT_TRUE(t.view.rows.empty());
    EXPECT_TRUE(t.view.timerOn);
}

// A refused NLOAD, MLOAD or MSTOP shows the controller's error under the
// command's name; NLOAD's refusal also ends the load with MEND.
TEST(Refusals, NloadMloadAndMstopShowTheirError) {
    // Each case names the command the simulator refuses with -5, how to provoke it, the expected
    // boxes and a text the terminal must contain. An empty terminal text always matches, because
    // find("") returns 0.
    struct Case {
        const char *command;
        void (*run)(Ops &);
        const char *box;
        const char *terminal;
    };
    const Case cases[] = {
        {"NLOAD",
         [](Ops &t) {
             t.view.editor = "A\n";
             t.ops.OnMacroDownload();
         },
         "QIV Error: NLOAD Error Found: -5 \nSyntax error\n", "Error: NLOAD setup command error.\r\n"},
        {"MLOAD", [](Ops &t) { t.ops.CreateMacro("NEWONE", 0, 256, 10); },
         "QIV Error: MLOAD Error Found: -5 \nSyntax error\n", ""},
        {"MSTOP", [](Ops &t) { t.ops.OnMacroStop(); }, "QIV Error: MSTOP Error Found: -5 \nSyntax error\n",
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        Ops t;
        t.openAndList("HOME");
        t.f.sim.addFault(lineFault(sim::FaultKind::Refuse, c.command, -5));
        c.run(t);
        EXPECT_EQ(t.boxTexts(), c.box);
        EXPECT_NE(t.view.terminal.find(c.terminal), std::string::npos);
        EXPECT_TRUE(t.view.timerOn);
        // Of the three commands only NLOAD starts a load that has to be ended, so only it waits
        // for MEND.
        if (std::string(c.command) == "NLOAD") {
            EXPECT_TRUE(t.f.sim.waitForLine("MEND", 2000));
        }
    }
}

// 600 bytes go out as chunks of 256, 256 and 88, and each size is printed on its own line. The
// 20-character file name reaches LOAD as its first 16 characters, followed by the total of 600.
TEST(BinaryTransfer, UploadInChunksOf256) {
    Ops t;
    t.openAndList();
    std::string data;
    // i*7 narrowed to char wraps around, so the data holds a spread of byte values, with a zero
    // first.
    for (int i = 0; i < 600; ++i)
        data += static_cast<char>(i * 7);
    std::string path = t.f.dir.path() + "/A_LONG_FILE_NAME_20C";
    std::ofstream(path, std::ios::binary) << data;
    t.view.files.push_back(path);
    t.ops.OnUploadBinary();
    EXPECT_TRUE(t.f.received("LOAD A_LONG_FILE_NAME 600"));
    auto stored = t.f.sim.edit([](sim::Controller &c) { return c.macros.files["A_LONG_FILE_NAME"]; });
    EXPECT_EQ(std::string(stored.begin(), stored.end()), data);
    EXPECT_NE(t.view.terminal.find("256\n256\n88\n"), std::string::npos) << t.view.terminal;
    EXPECT_EQ(t.view.terminal.find("ERROR in Download."), std::string::npos);
    EXPECT_NE(t.view.terminal.find("Binary File Upload Completed.\n"), std::string::npos);
    EXPECT_EQ(t.ops.m_PathName, path);

    // An empty file: LOAD with 0 and no chunk.
    std::string empty = t.f.dir.path() + "/EMPTY";
    // An empty file still gets LOAD with size 0, and no chunk follows.
    std::ofstream(empty, std::ios::binary).flush();
    t.view.files.push_back(empty);
    t.ops.OnUploadBinary();
    EXPECT_TRUE(t.f.received("LOAD EMPTY 0"));
}

// Three refusals run in turn: a closed link, a file name with a blank (its LOAD is never sent),
// and a LOAD that the controller refuses with -100, whose error text is boxed and also reported in
// the terminal.
TEST(BinaryTransfer, UploadRefusals) {
    Ops t;
    t.ops.OnUploadBinary();
    EXPECT_EQ(t.view.boxes.at(0).caption, "Download failed!");
    t.openAndList();
    std::string blank = t.f.dir.path() + "/two words";
    std::ofstream(blank) << "x";
    t.view.files.push_back(blank);
    t.ops.OnUploadBinary();
    EXPECT_EQ(t.view.boxes.at(1).caption, "Error:");
    EXPECT_FALSE(t.f.received("LOAD two words 1"));

    t.f.sim.addFault(lineFault(sim::FaultKind::Refuse, "LOAD", -100));
    std::string ok = t.f.dir.path() + "/FILE";
    std::ofstream(ok) << "xyz";
    t.view.files.push_back(ok);
    t.ops.OnUploadBinary();
    EXPECT_EQ(t.view.boxes.at(2).text, "LOAD Error Found: -100 \nUnavailable Resources");
    EXPECT_NE(t.view.terminal.find("Error: LOAD setup command error.\r\n"), std::string::npos);
    EXPECT_TRUE(t.view.timerOn);
}

// What is not a regular file is refused before anything is read (a FIFO
// would never end), and so is a file too large, without loading it.
TEST(BinaryTransfer, UploadChecksTheFileBeforeReadingIt) {
    Ops t;
    t.openAndList();
    std::string fifo = t.f.dir.path() + "/FIFO";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string huge = t.f.dir.path() + "/HUGE";
    std::ofstream(huge).flush();
    // The file is made 2147483648 bytes long, one past INT_MAX, by resize_file, without the test
    // writing that many bytes.
    std::filesystem::resize_file(huge, uintmax_t(INT_MAX) + 1);
    t.f.sim.clearTranscript();
    // A FIFO, a folder and the huge file are each refused with their own box, and no line is sent
    // for any of them.
    for (const std::string &path : {fifo, t.f.dir.path(), huge}) {
        t.view.files.push_back(path);
        t.ops.OnUploadBinary();
    }
    EXPECT_EQ(t.boxTexts(), "Error:: \"" + fifo + "\" is not a regular file.\nError:: \"" + t.f.dir.path() +
                                "\" is not a regular file.\nError:: The file is too large to upload.\n");
    EXPECT_TRUE(t.f.lines().empty());
    EXPECT_TRUE(t.view.timerOn);
}

TEST(BinaryTransfer, RetrieveLargerThanTheRing) {
    Ops t;
    // 20000 bytes, more than the link's receive ring, must arrive whole. i*13+1 wraps in uint8_t,
    // so the bytes vary.
    std::vector<uint8_t> data(20000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 13 + 1);
    t.f.sim.edit([&](sim::Controller &c) { c.macros.files["HOME"] = data; });
    t.openAndList("HOME");
    std::string path = t.f.dir.path() + "/home.bas";
    t.view.files.push_back(path);
    t.ops.OnDownloadBinary();
    // The first box shows the macro's name under the caption QIV_IDE, and the recorder answers it
    // Ok.
    EXPECT_EQ(t.view.boxes.at(0).text, "HOME");
    EXPECT_EQ(t.view.boxes.at(0).caption, "QIV_IDE");
    EXPECT_TRUE(t.f.received("RETRIEVE HOME "));
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, data);
    EXPECT_NE(t.view.terminal.find("Binary downlaod completed.\n"), std::string::npos);
}

// A file named with a point keeps its own extension, and a closed link
// refuses before any file is chosen, so that no file is emptied for nothing.
TEST(BinaryTransfer, RetrieveExtensionAndClosedLink) {
    // The name has a point, so the file dialog gets BIN as its default extension and a filter
    // built from it. The three bytes are written unchanged.
    Ops t;
    t.f.sim.edit([&](sim::Controller &c) { c.macros.files["DATA.BIN"] = {1, 2, 3}; });
    t.openAndList("DATA.BIN");
    std::string path = t.f.dir.path() + "/data.BIN";
    t.view.files.push_back(path);
    t.ops.OnDownloadBinary();
    EXPECT_EQ(t.view.dialogs.at(0), "BIN FILES (*BIN)|*.BIN||");
    EXPECT_EQ(readFile(path), std::string("\x01\x02\x03"));

    // After the close, the refusal comes before any file dialog (dialogs stays at 1), so the file
    // keeps "kept". "Starting Binary Download." appears only once, since find equals rfind.
    t.ops.OnCommClose();
    std::ofstream(path, std::ios::binary) << "kept";
    t.view.files.push_back(path);
    size_t boxes = t.view.boxes.size();
    t.ops.OnDownloadBinary();
    ASSERT_EQ(t.view.boxes.size(), boxes + 1);
    EXPECT_EQ(t.view.boxes.back().caption, "Download failed!");
    EXPECT_EQ(t.view.dialogs.size(), 1u);
    EXPECT_EQ(readFile(path), "kept");
    EXPECT_EQ(t.view.terminal.find("Starting Binary Download.\n"),
              t.view.terminal.rfind("Starting Binary Download.\n"));

    // Open again, a FIFO is refused before anything is asked of the controller.
    t.openAndList("DATA.BIN");
    const std::string fifo = t.f.dir.path() + "/fifo.BIN";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    t.view.files = {fifo}; // the closed link above took no file
    t.ops.OnDownloadBinary();
    EXPECT_EQ(t.view.boxes.back().text, "Failed to save file");
    const std::vector<std::string> lines = t.f.lines();
    // The transcript was never cleared, so a single RETRIEVE means only the first download asked
    // the controller for anything; the FIFO was refused first.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string &l) { return l.rfind("RETRIEVE", 0) == 0; }),
              1);
}
