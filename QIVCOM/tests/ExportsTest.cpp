// The exports through the shared library: a client process bound by the C++
// names, and the library's table of exported symbols.
#include "ExportedNames.h"
#include "Fixture.h"
#include "sim/simulator.h"
#include "testing/run_process.h"

#include <cstdio>
#include <set>
#include <sstream>

using namespace qivtest;

namespace {

using ExportsTest = LibraryTest;

TEST_F(ExportsTest, ClientRunsTheLinkAndTextExports) {
    sim::Simulator sim("demo");
    store("Type", 3);
    store("IPAddress", 0x7F000001);
    uint16_t port = sim.serveTcp();
    store("IPPort", port);
    store("RxTimeOut", 1000);
    ProcessResult result = RunProcess(QIVCOM_EXPORTS_CLIENT, {"QIV_REGISTRY=" + registryRoot_.path(),
                                                              "QIVCOM_CLIENT_PORT=" + std::to_string(port)});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "version 2.1\n"
                             "closed 0 -10 0\n"
                             "message 0\n"
                             "open 1 1 115\n"
                             "null -4 -4 -4\n"
                             "write 0\n"
                             "wait 21\n"
                             "read 24 OXU Interface V11.50\n:A\n"
                             "writestring 0\n"
                             "dumped 0\n"
                             "plain 1 1\n"
                             "close 0 0\n"
                             "openex 1 1\n");
    // In framed mode the text went out wrapped.
    EXPECT_TRUE(sim.waitFor(
        [](const auto &t) {
            int wrapped = 0;
            for (const auto &e : t)
                wrapped += e.kind == sim::EntryKind::Packet && e.text.find("VER") != std::string::npos;
            return wrapped == 2;
        },
        2000));
}

// A client that ends with the link open: at unload the firmware dialogs,
// destroyed before the communication object, turn the reports off.
TEST_F(ExportsTest, UnloadWithTheLinkOpenTurnsTheReportsOff) {
    sim::Simulator sim("demo");
    uint16_t port = sim.serveTcp();
    ProcessResult result = RunProcess(QIVCOM_EXPORTS_CLIENT, {"QIV_REGISTRY=" + registryRoot_.path(),
                                                              "QIVCOM_CLIENT_PORT=" + std::to_string(port),
                                                              "QIVCOM_CLIENT_LEAVE_OPEN=1"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "openex 1\n");
    EXPECT_TRUE(sim.waitForLine("REPORT OFF", 2000));
}

TEST_F(ExportsTest, ClientOfThePublicHeaderAloneRuns) {
    ProcessResult result = RunProcess(QIVCOM_HEADER_CLIENT, {"QIV_REGISTRY=" + registryRoot_.path()});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "version 2.1 open 0\n");
    // The header compiles as C too, and a C program binds to the plain names.
    result = RunProcess(QIVCOM_HEADER_CLIENT_C, {"QIV_REGISTRY=" + registryRoot_.path()});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "version 2.1 open 0 record 48 report 0\n");
}

// Every exported symbol is a QivCom function: under its type-qualified name
// and, except QivComOpenEx, under its plain name.
TEST_F(ExportsTest, LibraryExportsOnlyTheQivComFunctions) {
    auto names = ExportedNames(QIVCOM_LIBRARY);
    ASSERT_FALSE(names.empty());
    for (const auto &[name, type] : names)
        EXPECT_EQ(type, "T") << name;
    std::vector<const char *> exports = {"QivComGetDLLVersion",
                                         "QivComOpen",
                                         "QivComClose",
                                         "QivComIsOpen",
                                         "QivComInterfaceVersion",
                                         "QivComWriteString",
                                         "QivComWrite",
                                         "QivComReadString",
                                         "QivComRead",
                                         "QivComGetRxLen",
                                         "QivComWait4LF",
                                         "QivComDumpRx",
                                         "QivComShowSetup",
                                         "QivComShowDownLoad",
                                         "QivComShowUpLoad",
                                         "QivComShowDRO",
                                         "QivComDebug",
                                         "QivComUserMessage"};
    ExpectBothNames(names, exports);
    EXPECT_TRUE(names.count("_Z12QivComOpenExP13_QivComStructi"));
    EXPECT_FALSE(names.count("QivComOpenEx"));
    for (const auto &[name, type] : names) {
        size_t at = name.find("QivCom");
        EXPECT_TRUE(at == 0 || (name.rfind("_Z", 0) == 0 && at != std::string::npos && at <= 4)) << name;
    }
}

} // namespace
