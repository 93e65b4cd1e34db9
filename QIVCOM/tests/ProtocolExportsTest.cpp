// The packet, report, module, motion, low-level and 1-Wire exports through
// the shared library: a client process bound by the C++ names against the
// simulated controller, and the library's table of exported names.
#include "ExportedNames.h"
#include "Fixture.h"
#include "sim/simulator.h"
#include "testing/run_process.h"

#include <cstdio>
#include <set>
#include <sstream>

using namespace qivtest;

namespace {

using ProtocolExportsTest = LibraryTest;

TEST_F(ProtocolExportsTest, ClientRunsTheExports) {
    sim::Simulator sim("framed");
    store("Type", 3);
    store("IPAddress", 0x7F000001);
    store("IPPort", sim.serveTcp());
    store("RxTimeOut", 1000);
    ProcessResult result = RunProcess(QIVCOM_PROTOCOL_CLIENT, {"QIV_REGISTRY=" + registryRoot_.path()});
    EXPECT_EQ(result.status, 0);
    // Each line is one show() call. Before QivComOpen, most calls give -1, IsBusy gives 1 and the
    // motor status 255. GetIndex gives -10 and leaves value at 7, and null pointers give -4. After
    // opening, the acceleration set as 100 reads back as 14280, and the goto target 200 comes back
    // in a report. Byte 39 of the 1-Wire record returns 39, and the 'T' request answers index 5
    // with the 42 set just before. After close, GetPosition gives -1 again.
    EXPECT_EQ(result.output, "closed 255 1 -1 -1 0 0\n"
                             "closed index -10 7 -10 0 -1\n"
                             "lengths -1 -1 -1\n"
                             "null -4 -4 -4 -4 -4 -4\n"
                             "register -1\n"
                             "open 1\n"
                             "index 0 115\n"
                             "motion 0 -500 0 14280\n"
                             "goto 0\n"
                             "report 1 200\n"
                             "1wire 0 0 39\n"
                             "ids 2\n"
                             "1 VRAK  V1.2\n"
                             "k7 0 24 0\n"
                             "OXU Interface V11.50\n"
                             "can 0 0 0 5 42\n"
                             "plain 42\n"
                             "close 0 -1\n");
}

// Every one of these exports is in the library under its type-qualified
// name and under its plain name.
TEST_F(ProtocolExportsTest, BothNamesOfEveryExport) {
    auto names = ExportedNames(QIVCOM_LIBRARY);
    // If no names were read, nothing further is checked.
    ASSERT_FALSE(names.empty());
    std::vector<const char *> exports = {"QivComSendCAN",
                                         "QivComSetIndex",
                                         "QivComGetIndex",
                                         "QivComWait4CAN",
                                         "QivComWriteK7",
                                         "QivComReadK7",
                                         "QivComWait4K7",
                                         "QivComSetupWrapperMode",
                                         "QivComReportRegister",
                                         "QivComReportUnRegister",
                                         "QivComGetReport",
                                         "QivComIsModulePresent",
                                         "QivComGetIds",
                                         "QivComGetPosition",
                                         "QivComSetPosition",
                                         "QivComGetTarget",
                                         "QivComSetTarget",
                                         "QivComGoto",
                                         "QivComStop",
                                         "QivComIsBusy",
                                         "QivComGetVelocity",
                                         "QivComSetVelocity",
                                         "QivComGetAccel",
                                         "QivComSetAccel",
                                         "QivComGetAcc",
                                         "QivComSetAcc",
                                         "QivComGetModuleStatus",
                                         "QivComGetMotorStatus",
                                         "QivComReadRaw",
                                         "QivComReadByte",
                                         "QivComReadWord",
                                         "QivComRead3Byte",
                                         "QivComReadDWord",
                                         "QivComWriteRaw",
                                         "QivComWriteCommand",
                                         "QivComWriteByte",
                                         "QivComWriteWord",
                                         "QivComWrite3Byte",
                                         "QivComWriteDWord",
                                         "QivComGet1Wire",
                                         "QivComSet1Wire"};
    ExpectBothNames(names, exports);
    // These Itanium-mangled names pin the parameter lists: GetPosition takes one int, and ReadK7
    // takes three ints and a char pointer, so a changed signature fails here.
    EXPECT_TRUE(names.count("_Z17QivComGetPositioni"));
    EXPECT_TRUE(names.count("_Z12QivComReadK7iiiPc"));
}

} // namespace
