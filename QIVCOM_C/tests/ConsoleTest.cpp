// The console example run as a process against the simulated controller.
#include "registry/registry.h"
#include "sim/simulator.h"
#include "testing/run_process.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

using namespace qivtest;

namespace {

class ConsoleTest : public ::testing::Test {
protected:
    // QIV_REGISTRY points this process's registry at the temporary folder, so store writes where
    // run's child process will read.
    ConsoleTest() { setenv("QIV_REGISTRY", root_.path().c_str(), 1); }
    ~ConsoleTest() override { unsetenv("QIV_REGISTRY"); }
    // Writes a DWORD under the library's settings key. A failed ASSERT here returns only from this
    // helper, not from the test.
    void store(const std::string &name, uint32_t value) {
        registry::Key key;
        ASSERT_TRUE(key.create("SOFTWARE\\Vesk\\QIV_DLL"));
        ASSERT_TRUE(key.setDWord(name, value));
    }
    ProcessResult run() { return RunProcess(QIVCOM_C_PROGRAM, {"QIV_REGISTRY=" + root_.path()}); }

    TempFolder root_{"qivcom-c"};
};

TEST_F(ConsoleTest, PrintsTheVersionReplyInEitherForm) {
    // Each profile gets its own simulator and port, and the stored settings are written again for
    // it.
    for (const char *profile : {"demo", "v7.9"}) {
        sim::Simulator sim(profile);
        store("Type", 3);
        store("IPAddress", 0x7F000001);
        store("IPPort", sim.serveTcp());
        store("RxTimeOut", 2000);
        ProcessResult result = run();
        EXPECT_EQ(result.status, 0) << profile;
        std::string version = std::string(profile) == "demo" ? "V11.50" : "V7.90";
        // The reply is printed as read, including the prompt line after the version.
        EXPECT_EQ(result.output, "QivCom DLL simple example.\nOXU Interface " + version + "\n:A\n")
            << profile;
        // Checks that the controller really received the command, not just that some output
        // appeared.
        EXPECT_TRUE(sim.waitForLine("ver", 2000)) << profile;
    }
}

TEST_F(ConsoleTest, SilentControllerSaysSoAndFails) {
    // The simulator stays silent on "ver", so the port opens but nothing comes back. The example
    // must report that and exit with 1.
    sim::Simulator sim("v7.9");
    sim::Fault silent(sim::FaultKind::Silence);
    silent.line = "ver";
    sim.addFault(silent);
    // Type 1 selects the serial link, which QIV_COM1 points at the simulator's pty.
    store("Type", 1);
    store("RxTimeOut", 300);
    std::string pty = sim.servePty();
    ProcessResult result = RunProcess(QIVCOM_C_PROGRAM, {"QIV_REGISTRY=" + root_.path(), "QIV_COM1=" + pty});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "QivCom DLL simple example.\nNo reply from the QIV device.\n");
}

TEST_F(ConsoleTest, NoControllerSaysSo) {
    store("Type", 3);
    store("IPAddress", 0x7F000001);
    // Port 1 is used for a link the test expects never to open.
    store("IPPort", 1);
    // The failed open offers the setup dialog; with no display it cannot be
    // shown, counts as cancelled, and the example goes on to say so.
    ProcessResult result = RunProcess(
        QIVCOM_C_PROGRAM, {"QIV_REGISTRY=" + root_.path(), "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "QivCom DLL simple example.\nUnable to open QIV device.\n");
}

} // namespace
