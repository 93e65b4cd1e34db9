// The Run sheet: editing the run list, sending the typed line, saving and
// loading run-list files through the file dialog.
#include "opsdeck_fixture.h"

#include "sys/files.h"

#include <fstream>
#include <sys/stat.h>

namespace {

using Lines = std::vector<std::string>;

struct RunTabTest : OpsdeckTest {
    void SetUp() override {
        OpsdeckTest::SetUp();
        start();
    }
    void press(int control) { click(runPanel, control); }
    void type(const std::string &line) { setText(runPanel, RUN_INPUT, line); }
    // A click on a line (which also copies it into the input box).
    void select(int index) { choose(runPanel, RUN_LIST, index); }
    int current() {
        int index = -1;
        GetCtrlIndex(runPanel, RUN_LIST, &index);
        return index;
    }
    static std::string contents(const std::string &path) {
        std::string text, reason;
        sys::readFile(path, text, UINT64_MAX, reason);
        return text;
    }
};

TEST_F(RunTabTest, AddInsertAndMove) {
    type("*rem a");
    press(RUN_INSERT); // into an empty list
    type("*rem b");
    press(RUN_ADD);
    type("*rem c");
    press(RUN_ADD);
    select(2);
    type("*rem x");
    press(RUN_INSERT);
    EXPECT_EQ(runList(), (Lines{"*rem a", "*rem b", "*rem x", "*rem c"}));

    CheckListItem(runPanel, RUN_LIST, 3, 1);
    select(3);
    press(RUN_UP);
    EXPECT_EQ(runList(), (Lines{"*rem a", "*rem b", "*rem c", "*rem x"}));
    EXPECT_EQ(current(), 2);
    int checked = 1;
    IsListItemChecked(runPanel, RUN_LIST, 2, &checked);
    EXPECT_EQ(checked, 0); // a moved line loses its check mark
    press(RUN_DOWN);
    press(RUN_DOWN); // on the last line: nothing
    EXPECT_EQ(runList(), (Lines{"*rem a", "*rem b", "*rem x", "*rem c"}));
    EXPECT_EQ(current(), 3);
    select(0);
    press(RUN_UP); // on the first line: nothing
    EXPECT_EQ(runList(), (Lines{"*rem a", "*rem b", "*rem x", "*rem c"}));

    // A click on a line copies it into the input box.
    select(1);
    EXPECT_EQ(text(runPanel, RUN_INPUT), "*rem b");
}

TEST_F(RunTabTest, DeleteAsksAndTakesTheCheckedLinesOrTheCurrentOne) {
    press(RUN_DELETE); // empty: no question
    EXPECT_TRUE(script.boxes().empty());
    setRunList({"l0", "l1", "l2", "l3"});
    CheckListItem(runPanel, RUN_LIST, 1, 1);
    CheckListItem(runPanel, RUN_LIST, 3, 1);
    select(0);
    script.answerBox(ui::IDNO);
    press(RUN_DELETE);
    EXPECT_EQ(runList().size(), 4u);
    script.answerBox(ui::IDYES);
    press(RUN_DELETE);
    EXPECT_EQ(runList(), (Lines{"l0", "l2"}));
    ASSERT_EQ(script.boxes().size(), 2u);
    EXPECT_EQ(script.boxes()[1].caption, "OpsDECK Delete");
    EXPECT_EQ(script.boxes()[1].text, "Delete Selected Command?");
    select(1);
    script.answerBox(ui::IDYES);
    press(RUN_DELETE);
    EXPECT_EQ(runList(), Lines{"l0"});
}

TEST_F(RunTabTest, ClearEmptiesAndResets) {
    setRunList({"*rem a", "*rem b"});
    exec_data.line = 1;
    exec_data.state = 4;
    press(RUN_CLEAR);
    EXPECT_TRUE(runList().empty());
    EXPECT_EQ(exec_data.line, 0);
    EXPECT_EQ(exec_data.state, 0);
}

TEST_F(RunTabTest, GoSendsTheTypedLineEvenDuringARun) {
    setRunList({"*rem a"});
    exec_data.state = 6;
    type("*label typed");
    press(RUN_GO);
    EXPECT_EQ(text(runPanel, RUN_STATUS), "LABEL: typed ");
    EXPECT_EQ(std::string(exec_data.cmd), "*label typed");
    EXPECT_EQ(exec_data.state, 6);
    type("*label entered");
    ui::test::pressKey(win(runPanel), ui::VK_RETURN);
    EXPECT_EQ(text(runPanel, RUN_STATUS), "LABEL: entered ");
}

TEST_F(RunTabTest, SaveAndLoadRoundTrip) {
    std::string path = dir + "/list.ovx";
    setRunList({"*beep 2", "VER"});
    script.answerFile(path);
    press(RUN_SAVE);
    EXPECT_EQ(contents(path), "cnt 2\r\n*beep 2\r\nVER\r\n");
    ASSERT_EQ(script.fileDialogs().size(), 1u);
    EXPECT_EQ(script.fileDialogs()[0].title, "Save File");

    setRunList({"*rem"});
    exec_data.line = 0;
    exec_data.state = 3;
    script.answerFile(path);
    script.answerBox(ui::IDYES); // append
    press(RUN_LOAD);
    EXPECT_EQ(runList(), (Lines{"*rem", "*beep 2", "VER"}));
    EXPECT_EQ(script.boxes().back().caption, "Load Script");
    EXPECT_EQ(script.boxes().back().text, "Append to existing script?");
    EXPECT_EQ(exec_data.state, 3); // the executor is not touched

    script.answerFile(path);
    script.answerBox(ui::IDNO);
    press(RUN_LOAD);
    EXPECT_EQ(runList(), (Lines{"*beep 2", "VER"}));

    script.cancelFile();
    press(RUN_LOAD);
    EXPECT_EQ(runList(), (Lines{"*beep 2", "VER"}));
}

TEST_F(RunTabTest, AFileWithoutItsCountChangesNothing) {
    std::string path = dir + "/bad.ovx";
    std::ofstream(path) << "*beep 2\nVER\n";
    setRunList({"kept"});
    script.answerFile(path);
    script.answerBox(ui::IDOK);
    press(RUN_LOAD);
    EXPECT_EQ(runList(), Lines{"kept"});
    ASSERT_EQ(script.boxes().size(), 1u); // no append question, only the error
    EXPECT_EQ(script.boxes()[0].caption, "Load File");
    EXPECT_NE(script.boxes()[0].text.find("bad.ovx"), std::string::npos);

    // A file that cannot be read says so too.
    script.answerFile(dir + "/missing.ovx");
    script.answerBox(ui::IDOK);
    press(RUN_LOAD);
    EXPECT_EQ(script.boxes().back().caption, "Load File");
    EXPECT_NE(script.boxes().back().text.find("No such file"), std::string::npos);
    EXPECT_EQ(runList(), Lines{"kept"});

    // A save that cannot replace its target keeps it and says so.
    std::filesystem::create_directories(dir + "/folder.ovx/inside");
    script.answerFile(dir + "/folder.ovx");
    script.answerBox(ui::IDOK);
    press(RUN_SAVE);
    EXPECT_EQ(script.boxes().back().caption, "Save File");
    EXPECT_TRUE(std::filesystem::exists(dir + "/folder.ovx/inside"));
}

// Load refuses what is no run-list file of a sane size at once, naming the
// reason; the list stays as it was.
TEST_F(RunTabTest, LoadRefusesFifosDevicesAndOversizedFiles) {
    std::string fifo = dir + "/fifo.ovx", big = dir + "/big.ovx";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(big) << "cnt 1\r\n" << std::string(4096, 'x') << "\r\n";
    struct Case {
        std::string path, reason;
    } cases[] = {{fifo, "not a regular file"}, {"/dev/zero", "not a regular file"}, {big, "file too large"}};
    setRunList({"kept"});
    for (const auto &c : cases) {
        script.clear();
        script.answerFile(c.path);
        script.answerBox(ui::IDOK);
        click(runPanel, RUN_LOAD);
        ASSERT_EQ(script.boxes().size(), 1u) << c.path;
        EXPECT_EQ(script.boxes()[0].caption, "Load File");
        EXPECT_EQ(script.boxes()[0].text,
                  "The run list was not loaded from " + c.path + ":\ncannot read it: " + c.reason + ".");
        EXPECT_EQ(runList(), Lines{"kept"});
    }
}

// Save through a symbolic link writes the file it points at and keeps the
// link.
TEST_F(RunTabTest, SaveThroughALinkWritesItsTarget) {
    std::string target = dir + "/target.ovx", link = dir + "/link.ovx";
    std::ofstream(target) << "cnt 0\r\n";
    std::filesystem::create_symlink(target, link);
    setRunList({"VER"});
    script.answerFile(link);
    click(runPanel, RUN_SAVE);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(contents(target), "cnt 1\r\nVER\r\n");
}

TEST_F(RunTabTest, LooksRight) {
    setRunList({"*com 1", "!3 84 3 1000", "!3 71", "MOVE X=100", "$hello", "*sleep 0.5", "*end"});
    type("WHERE X");
    SetCtrlVal(runPanel, RUN_STATUS, ":A 1234");
    std::string png = std::string(OPSDECK_BUILD) + "/run_tab.png";
    EXPECT_TRUE(panel::test::grab(mainPanel, png));
}

} // namespace
