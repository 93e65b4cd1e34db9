// What the workcell program's tests share besides the simulated
// controller: the program's panels loaded headless, its global state reset,
// its popups answered by script.
#pragma once

#include "Opsdeck.h"
#include "OpsdeckPanels.h"
#include "sim_fixture.h"

#include "panel/panel.h"
#include "panel/panel_files.h"
#include "panel/test_driver.h"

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
        recv_buff[0] = '\0';
        c_port = 1;
        QIV_error = 0;
        auto_load_flag = 0;
        auto_load_fname.clear();
    }

    // Starts the program's panels as main does, with the run timer held
    // (tests step the executor themselves).
    void start(std::vector<std::string> args = {}) {
        args.insert(args.begin(), "Opsdeck");
        std::vector<char *> argv;
        for (auto &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ASSERT_TRUE(Ovrix_Start_Up(static_cast<int>(args.size()), argv.data())) << LastPanelError();
        SetCtrlAttribute(mainPanel, MAIN_RUN_TIMER, ATTR_ENABLED, 0);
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
        SetCtrlVal(runPanel, RUN_INPUT, line.c_str());
        panel::test::fire(runPanel, RUN_GO, EVENT_COMMIT);
    }

    // One tick of the run timer.
    void tick() { panel::test::fire(mainPanel, MAIN_RUN_TIMER, EVENT_TIMER_TICK); }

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
};
