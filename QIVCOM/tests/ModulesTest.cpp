// Module discovery below and above interface version 10.0, and the module
// chooser lines built from the identify request.
#include "ProtocolFixture.h"

using namespace qivtest;

namespace {

// Adds counts over the simulator's transcript to the protocol fixture's open link.
class ModulesTest : public SimProtocolTest {
protected:
    int sentLines(const std::string &text) const {
        int n = 0;
        for (const auto &entry : sim_->transcript())
            n += entry.kind == sim::EntryKind::Line && entry.text == text;
        return n;
    }
    // An identify request is a binary frame whose first byte is the module address and whose
    // second is 'i'.
    int identifyRequests(int address) const {
        int n = 0;
        for (const Bytes &frame : received(sim::EntryKind::Binary))
            n += frame.size() >= 2 && frame[0] == address && frame[1] == 'i';
        return n;
    }
};

TEST_F(ModulesTest, DiscoveryBelowTen) {
    // One deadline covers the whole discovery, its settling pause included.
    CQivCom &com = openOn("v7.9", 3000);
    sys::test::setVirtualSleep(true);
    // Module 5 is added after open, so only the RCONFIG that the first IsModulePresent sends lists
    // it.
    sim_->addModule(5, "filter", 23);
    EXPECT_EQ(com.IsModulePresent(5, 0), 23);
    EXPECT_EQ(com.m_ModuleVersion[1], module(1).version);
    EXPECT_EQ(com.m_ModulePresent[5], 1);
    EXPECT_STREQ(com.m_ModuleName[5], "GORPA");
    EXPECT_STREQ(com.m_ModuleName[1], "VRAK ");
    // Address 2 is not listed, so it keeps version 0 and gets no identify request.
    EXPECT_EQ(com.m_ModuleVersion[2], 0);
    // Name first, version second: two requests each, no third.
    EXPECT_EQ(identifyRequests(5), 2);
    EXPECT_EQ(identifyRequests(2), 0);
    EXPECT_EQ(com.IsModulePresent(1, 0), module(1).version);
    EXPECT_EQ(sentLines("RCONFIG"), 1);
    // A second argument of 1 forces a new RCONFIG; with 0 the table from the first discovery
    // answers.
    EXPECT_EQ(com.IsModulePresent(1, 1), module(1).version);
    EXPECT_EQ(sentLines("RCONFIG"), 2);
    // A close marks the table stale.
    com.Close();
    EXPECT_EQ(com.IsModulePresent(1, 0), 0);
}

TEST_F(ModulesTest, DiscoveryBelowTenOnASilentLink) {
    // A 100 ms RxTimeOut makes the silent RCONFIG fail quickly.
    CQivCom &com = openOn("v7.9", 100);
    sys::test::setVirtualSleep(true);
    sim_->addFault(sim::Fault::onLine(sim::FaultKind::Silence, "RCONFIG"));
    EXPECT_EQ(com.IsModulePresent(1, 0), 0);
    EXPECT_TRUE(terminal().logged("RCONFIG failed.\r\n"));
    EXPECT_EQ(com.m_ModulesValid, 0u);

    // A listed module that never identifies keeps the mark of the listing.
    sim_->clearFaults();
    sim_->addFault(sim::Fault::onModule(sim::FaultKind::Silence, 1, 'i'));
    com.m_Settings.RxTimeOut = 3000;
    // The listing still marks module 1, so the result is 1 rather than a version, and the failed
    // identify is logged.
    EXPECT_EQ(com.IsModulePresent(1, 1), 1);
    EXPECT_TRUE(terminal().logged("Command 105a failed.\r\n"));
}

TEST_F(ModulesTest, ModuleRange) {
    CQivCom &com = makeCom();
    EXPECT_EQ(com.IsModulePresent(1, 0), 0);
    openOn("v7.9");
    CQivCom &open = *com_;
    // Addresses 0, 33 and -1 are refused and logged before any RCONFIG goes out.
    EXPECT_EQ(open.IsModulePresent(0, 0), 0);
    EXPECT_EQ(open.IsModulePresent(33, 0), 0);
    EXPECT_EQ(open.IsModulePresent(-1, 0), 0);
    EXPECT_TRUE(terminal().logged("Invalid Module Range.\r\n"));
    EXPECT_EQ(sentLines("RCONFIG"), 0);
}

TEST_F(ModulesTest, DiscoveryOnAFramedInterface) {
    CQivCom &com = openOn("framed");
    // A framed interface fills the table in one pass, the interface itself included at address 32
    // with version 115.
    sim_->addModule(18, "nosepiece", 31);
    EXPECT_EQ(com.IsModulePresent(2, 0), module(2).version);
    EXPECT_EQ(com.m_ModuleType[2], 1);
    EXPECT_STREQ(com.m_ModuleName[2], "VRAK ");
    EXPECT_EQ(com.m_ModuleVersion[18], 31);
    EXPECT_STREQ(com.m_ModuleName[18], "TEWK ");
    EXPECT_EQ(com.m_ModuleVersion[32], 115);
    EXPECT_STREQ(com.m_ModuleName[32], "OXU  ");
    EXPECT_EQ(com.m_ModuleVersion[3], 0);
    EXPECT_EQ(com.m_ModulePresent[3], 0);
    EXPECT_EQ(com.IsModulePresent(18, 0), 31);
}

TEST_F(ModulesTest, FramedDiscoveryEndsOnASilentLink) {
    CQivCom &com = openOn("framed", 100);
    // The T request to address 32 gets no answer, so discovery stops after that one packet.
    sim_->addFault(sim::Fault::onModule(sim::FaultKind::Silence, 32, 'T'));
    EXPECT_EQ(com.IsModulePresent(1, 0), 0);
    EXPECT_EQ(com.m_ModulePresent[1], 0);
    // The one request may still be on its way into the transcript.
    EXPECT_TRUE(receivedCount(sim::EntryKind::Packet, 1));
    EXPECT_EQ(received(sim::EntryKind::Packet).size(), 1u);
}

TEST_F(ModulesTest, ChooserLines) {
    CQivCom &com = openOn("v7.9");
    sim_->addModule(3, "motor", 10);
    sim_->addModule(4, "filter", -5);
    sim::Fault notReady{sim::FaultKind::NotReady};
    notReady.module = 3;
    notReady.times = 5;
    sim_->addFault(notReady);
    std::string lines[21];
    // Three modules answer after the "0 OFF" line, and versions print in tenths: 10 gives V1 and
    // -5 gives V-0.5.
    EXPECT_EQ(com.GetIds(lines), 3);
    EXPECT_EQ(lines[0], "0 OFF");
    EXPECT_EQ(lines[1], "1 VRAK  V1.2");
    EXPECT_EQ(lines[2], "3 VRAK  V1");
    EXPECT_EQ(lines[3], "4 GORPA V-0.5");
    EXPECT_EQ(lines[4], "");
    // Module 3 is not ready five times before it answers name and version, so it gets seven
    // requests; the scan reaches address 20 and never 21.
    EXPECT_EQ(identifyRequests(3), 7);
    EXPECT_EQ(identifyRequests(20), 2);
    EXPECT_EQ(identifyRequests(21), 0);
}

TEST_F(ModulesTest, ChooserOnASilentOrClosedLink) {
    CQivCom &com = openOn("v7.9", 100);
    sim_->addFault(sim::Fault::onModule(sim::FaultKind::Silence, 1, 'i'));
    std::string lines[21];
    EXPECT_EQ(com.GetIds(lines), 0);
    EXPECT_EQ(lines[0], "0 OFF");
    EXPECT_EQ(identifyRequests(2), 0) << "the scan ends at the silent address";
    com.Close();
    lines[0] = "kept";
    // On a closed link GetIds writes nothing, so the "kept" marker survives.
    EXPECT_EQ(com.GetIds(lines), 0);
    EXPECT_EQ(lines[0], "kept");
}

} // namespace
