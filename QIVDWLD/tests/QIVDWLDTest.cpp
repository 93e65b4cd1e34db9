// The program against the simulated controller: each case runs in a process
// of its own (tests/QIVDWLDCases.cpp), started with its registry and the
// controller's serial port; this side serves the controller and checks the
// process's result.
#include "TransactionSwitch.h"
#include "core/CanPacket.h"
#include "registry/registry.h"
#include "sim/simulator.h"
#include "testing/run_process.h"
#include "testing/temp_folder.h"
#include "testing/ui/monkey.h"
#include "testing/ui/test_display.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

TEST(TransactionSwitch, IsASlashFollowedByV) {
    struct Case {
        const char *arguments;
        bool set;
    } cases[] = {
        {"/v", true},  {"/V", true},   {"-x /Verbose", true}, {"", false},           {"/", false},
        {"-v", false}, {"//v", false}, {"/x/v", true},        {"file.hex /", false}, {"a/b /v", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HasTransactionSwitch(c.arguments), c.set) << c.arguments;
}

class QivdwldProgram : public ::testing::Test {
protected:
    // The library's stored settings for the child: COM1 at 9600, short
    // receive time-out, version detection on.
    void storeSettings() {
        setenv("QIV_REGISTRY", registry_.c_str(), 1);
        registry::Key key;
        ASSERT_TRUE(key.create("SOFTWARE\\Vesk\\QIV_DLL"));
        for (auto [name, value] : {std::pair{"Type", 1},
                                   {"RS232Port", 1},
                                   {"Baud", 5},
                                   {"RxTimeOut", 500},
                                   {"AutoDetect", 1},
                                   {"SysTrayIcon", 0}})
            ASSERT_TRUE(key.setDWord(name, static_cast<uint32_t>(value)));
        unsetenv("QIV_REGISTRY");
    }

    // Runs one case of the program in its own process; true when it passed.
    // `more` adds variables to the child's environment.
    bool runChild(const std::string &name, const std::string &com1, std::vector<std::string> more = {}) {
        storeSettings();
        std::vector<std::string> environment{"GTEST_FILTER=Program." + name,
                                             "QIV_REGISTRY=" + registry_.string(), "QIV_COM1=" + com1};
        environment.insert(environment.end(), more.begin(), more.end());
        qivtest::ProcessResult result = qivtest::RunProcess(QIVDWLD_CASES, environment);
        EXPECT_EQ(result.status, 0) << result.output;
        return result.status == 0;
    }

    TempFolder folder_{"qivdwld"};
    std::filesystem::path registry_{folder_.path()};
};

// Off until the transaction window beside the download window is mended: its
// menu bar comes up empty when the program runs with /v.
TEST_F(QivdwldProgram, RunsTheDownloadWindowOfAFramedInterface) {
    sim::Simulator controller("demo");
    EXPECT_TRUE(runChild("OpensTheDownloadWindow", controller.servePty()));
}

TEST_F(QivdwldProgram, TellsAnInterfaceBelowVersion10ItCannotTakeDownloads) {
    sim::Simulator controller("v8.4");
    EXPECT_TRUE(runChild("RefusesAnInterfaceWithoutDownloads", controller.servePty()));
}

TEST_F(QivdwldProgram, SaysWhenThePortDoesNotOpen) {
    EXPECT_TRUE(runChild("SaysWhenTheLinkDoesNotOpen", (registry_ / "no-such-port").string()));
}

// The program takes the library the system loader finds first, here one
// that reports an older version than the one it was built with.
TEST_F(QivdwldProgram, RefusesALibraryOlderThanItNeeds) {
    EXPECT_TRUE(runChild("ChecksTheLibraryVersionBeforeOpening", (registry_ / "no-such-port").string(),
                         {"LD_LIBRARY_PATH=" OLDER_QIVCOM_DIR}));
}

TEST_F(QivdwldProgram, OffersTheSetupWhenNoInterfaceAnswers) {
    sim::Simulator controller("demo");
    controller.addFault(sim::Fault::onLine(sim::FaultKind::Silence, "VER"));
    EXPECT_TRUE(runChild("EndsWhenNoInterfaceAnswersAndTheUserCancels", controller.servePty()));
    EXPECT_TRUE(controller.waitForLine("VER", 0));
}

// The interface stays silent for the open and the first version query,
// then answers once the setup window has opened the link again.
TEST_F(QivdwldProgram, RunsTheDownloadWindowAfterTheSetupWindowOpensTheLink) {
    sim::Simulator controller("demo");
    auto silent = sim::Fault::onLine(sim::FaultKind::Silence, "VER");
    silent.times = 2;
    controller.addFault(silent);
    EXPECT_TRUE(runChild("OpensTheDownloadWindowOnceTheSetupReachesTheInterface", controller.servePty()));
}

// The controller stops answering in the middle of the download window's
// module scan: from module 4 on nothing answers. The scan ends at the first
// read that got no reply, so the window comes up after one time-out rather
// than after three for every module left.
TEST_F(QivdwldProgram, EndsTheModuleScanAtTheFirstModuleThatDoesNotAnswer) {
    sim::Simulator controller("demo");
    for (int module = 4; module < 32; ++module)
        controller.addFault(sim::Fault::onModule(sim::FaultKind::Silence, module));
    EXPECT_TRUE(runChild("ShowsTheModulesFoundBeforeTheControllerFellSilent", controller.servePty()));
    std::map<int, int> requests;
    for (const sim::TranscriptEntry &entry : controller.transcript())
        if (entry.kind == sim::EntryKind::Packet && entry.bytes.size() > 1 && entry.bytes[1] >= 4 &&
            entry.bytes[1] < 32)
            ++requests[entry.bytes[1]];
    EXPECT_EQ(requests, (std::map<int, int>{{4, 1}}));
}

// The interface answers the version line and then falls silent: the open
// waits out the report switch, and the program's own version query right
// after it is not asked of the silent link again, so the program offers
// the setup after one time-out, not two.
TEST_F(QivdwldProgram, WaitsOutOneTimeOutForAnInterfaceThatFellSilentDuringTheOpen) {
    sim::Simulator controller("demo");
    sim::Fault silent(sim::FaultKind::Silence);
    silent.traffic = sim::Traffic::Packet;
    controller.addFault(silent);
    controller.addFault(sim::Fault::onLine(sim::FaultKind::Silence, "REPORT BINARY"));
    EXPECT_TRUE(runChild("EndsWhenNoInterfaceAnswersAndTheUserCancels", controller.servePty()));
    int switches = 0, queries = 0;
    for (const sim::TranscriptEntry &entry : controller.transcript())
        if (entry.kind == sim::EntryKind::Packet && entry.bytes.size() > 2) {
            switches += entry.bytes[2] == CAN_WRAPPER;
            queries += entry.bytes[2] == CAN_GET_INDEX;
        }
    EXPECT_EQ(switches, 1);
    EXPECT_EQ(queries, 0);
}

// Random input on the program in a process of its own (the library makes
// its windows' application as it loads), on a private X server started here;
// the case serves its own controller and stops and restarts it.
TEST_F(QivdwldProgram, RandomInputMonkey) {
    if (std::string why = ui::test::useOwnXServer(); !why.empty())
        GTEST_SKIP() << why;
    storeSettings();
    const auto timeoutMs = static_cast<uint32_t>((ui::test::runSeconds(ui::test::Monkey{}) + 120) * 1000);
    qivtest::ProcessResult result = qivtest::RunProcess(
        QIVDWLD_CASES, {"GTEST_FILTER=Program.RandomInputMonkey", "QIV_REGISTRY=" + registry_.string()},
        timeoutMs);
    EXPECT_EQ(result.status, 0) << result.output;
}

} // namespace
