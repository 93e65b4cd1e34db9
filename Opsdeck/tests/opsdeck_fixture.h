// What the workcell program's tests share besides the simulated
// controller: the program's panels loaded headless, its global state reset,
// its popups answered by script.
#pragma once

#include "Opsdeck.h"
#include "OpsdeckPanels.h"
#include "sim_fixture.h"

#include "panel/panel.h"
#include "panel/panel_files.h"
#include "testing/panel/test_driver.h"
#include "sim/faults.h"

#include <iterator>

class OpsdeckTest : public SimLinkTest {
protected:
    explicit OpsdeckTest(const std::string &profile = "workcell") : SimLinkTest(profile) {}

    void SetUp() override {
        SimLinkTest::SetUp();
        panel::addPanelFolder(OPSDECK_DATA);
        resetProgram();
    }

    void TearDown() override {
        if (mainPanel > 0)
            DiscardPanel(mainPanel);
        mainPanel = runPanel = setupPanel = robotPanel = readoutPanel = piezoPanel = rotationPanel = 0;
        SimLinkTest::TearDown();
    }

    // The program's state as it is when the program starts.
    static void resetProgram() {
        run_mode = RUN_MODE_CLOSED;
        k3rom_mode = 0;
        for (auto &m : module)
            m = ModuleRecord{};
        exec_data = ExecRecord{};
        Ovrix_Error = 0;
        Ovrix_Reply_Status = REPLY_NONE;
        link_lost_error = 0;
        recv_buff[0] = '\0';
        c_port = 1;
        QIV_error = 0;
        auto_load_flag = 0;
        auto_load_fname.clear();
    }

    // Starts the program's panels as main does, with the run timer slowed to
    // an hour (tests step the executor themselves, tick by tick).
    void start(std::vector<std::string> args = {}) {
        args.insert(args.begin(), "Opsdeck");
        std::vector<char *> argv;
        for (auto &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ASSERT_TRUE(Ovrix_Start_Up(static_cast<int>(args.size()), argv.data())) << LastPanelError();
        GetCtrlAttribute(mainPanel, MAIN_RUN_TIMER, ATTR_INTERVAL, &runInterval);
        SetCtrlAttribute(mainPanel, MAIN_RUN_TIMER, ATTR_INTERVAL, 3600.0);
    }

    // '*com 1' as a user sends it: the link opens and the modules are scanned.
    void goOnline() {
        start();
        send("*com 1");
        ASSERT_EQ(run_mode, RUN_MODE_ONLINE);
        sim.clearTranscript();
    }

    // Types a line into the input box and presses Go.
    void send(const std::string &line) {
        setText(runPanel, RUN_INPUT, line);
        click(runPanel, RUN_GO);
    }

    // One tick of the run timer.
    void tick() { panel::test::tick(mainPanel, MAIN_RUN_TIMER); }

    // Brings a sheet to the top as the user does (a control of the main
    // panel needs none).
    void showSheet(int panel) {
        const int sheets[] = {runPanel,     setupPanel, joystickPanel, stagePanel,   robotPanel,
                              readoutPanel, piezoPanel, armPanel,      rotationPanel};
        for (int i = 0; i < static_cast<int>(std::size(sheets)); ++i)
            if (sheets[i] == panel)
                panel::test::chooseTab(mainPanel, tabCtrl, i);
    }
    // The user's click on a control, its sheet brought to the top first.
    void click(int panel, int control) {
        showSheet(panel);
        panel::test::click(panel, control);
    }
    static ui::Window &win(int panel) { return *panel::test::window(panel); }
    // Replaces a field's text as the user does, its sheet brought to the top
    // first; the field keeps the focus.
    void setText(int panel, int control, const std::string &text) {
        showSheet(panel);
        ui::test::setText(win(panel), control, text);
    }
    // A value typed into a field and left with Tab.
    void enter(int panel, int control, const std::string &text) {
        setText(panel, control, text);
        ui::test::pressKey(win(panel), ui::VK_TAB);
    }
    // Picks an item of a ring or list as the user does.
    void choose(int panel, int control, int index) {
        showSheet(panel);
        ui::test::choose(win(panel), control, index);
    }
    // The controller stops answering anything, as when it is paused, and the
    // link finds that out at once.
    void silence() {
        kyv_timeouts = KyvTimeouts{0.1, 0.1, 0.1, 0.1};
        sim.addFault(sim::Fault(sim::FaultKind::Silence));
    }
    int dimmed(int panel, int control) {
        int d = 0;
        GetCtrlAttribute(panel, control, ATTR_DIMMED, &d);
        return d;
    }
    // Whether a numeric shows no value, and what the user sees in it (""
    // while it shows none).
    int unknown(int panel, int control) {
        int u = 0;
        GetCtrlAttribute(panel, control, ATTR_VALUE_UNKNOWN, &u);
        return u;
    }
    std::string shown(int panel, int control) { return ui::test::text(*panel::test::window(panel), control); }
    // Runs the event loop (timers tick) until a message box comes, which is
    // answered OK; false when none came.
    bool pumpUntilABox() {
        script.answerBox(ui::IDOK);
        size_t before = script.boxes().size();
        return ui::test::pumpUntil([&] { return script.boxes().size() > before; }, 5000);
    }
    // Whether `text` is the message of a run list not loaded from `path`
    // for want of the file, followed by `after`.
    static bool notLoaded(const std::string &text, const std::string &path, const std::string &after = "") {
        std::string head = "The run list was not loaded from " + path + ":\n";
        std::string tail = "No such file or directory." + after;
        return text.rfind(head, 0) == 0 && text.size() >= head.size() + tail.size() &&
               text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    }
    // The texts of the message boxes shown, in order.
    std::vector<std::string> boxTexts() {
        std::vector<std::string> texts;
        for (const auto &b : script.boxes())
            texts.push_back(b.text);
        return texts;
    }

    std::string text(int panel, int control) {
        char buffer[512] = "";
        GetCtrlVal(panel, control, buffer);
        return buffer;
    }
    int intVal(int panel, int control) {
        int v = 0;
        GetCtrlVal(panel, control, &v);
        return v;
    }
    std::vector<std::string> runList() {
        int n = 0;
        GetNumListItems(runPanel, RUN_LIST, &n);
        std::vector<std::string> lines;
        for (int i = 0; i < n; ++i) {
            char label[256] = "";
            GetLabelFromIndex(runPanel, RUN_LIST, i, label);
            lines.emplace_back(label);
        }
        return lines;
    }
    void setRunList(const std::vector<std::string> &lines) {
        ClearListCtrl(runPanel, RUN_LIST);
        for (const auto &l : lines)
            run_list_append(l.c_str());
    }

    panel::test::Script script;
    double runInterval = 0; // the run timer's own interval, in seconds
};
