// 1-Wire records of a module's banks in both forms against the simulated
// controller, which keeps its device selection between requests.
#include "ProtocolFixture.h"

#include <array>

using namespace qivtest;

namespace {

using Record = std::array<uint8_t, 40>;

// Byte i of the record is seed * 50 + i kept to eight bits, so seeds above 4 wrap: seed 5 runs
// from 250 to 255, then starts again at 0 from byte 6.
Record Pattern(int seed) {
    Record r;
    for (size_t i = 0; i < r.size(); ++i)
        r[i] = static_cast<uint8_t>(seed * 50 + static_cast<int>(i));
    return r;
}

class OneWireTest : public SimProtocolTest, public ::testing::WithParamInterface<Form> {
protected:
    // Copies the first 40 bytes of the bank inside the simulator's edit, which hands back the
    // lambda's result.
    Record stored(int bank) {
        return sim_->edit([&](sim::Controller &c) {
            Record r;
            std::copy_n(c.module(1)->oneWire[static_cast<size_t>(bank)].begin(), r.size(), r.begin());
            return r;
        });
    }
    // Framed writes await no answer, so the controller may still be taking them.
    bool storedSoon(int bank, const Record &r) {
        sys::Deadline deadline(2000);
        // Spins without pause until the bank matches or 2000 ms pass.
        while (stored(bank) != r)
            if (deadline.expired())
                return false;
        return true;
    }
};

TEST_P(OneWireTest, EachBankWithAPersistentSelection) {
    CQivCom &com = openOn(GetParam().profile);
    // Each bank gets its own seed, 1 to 4, so a read from the wrong bank shows up as the wrong
    // pattern.
    sim_->edit([](sim::Controller &c) {
        for (int bank = 0; bank < 4; ++bank) {
            Record r = Pattern(bank + 1);
            std::copy(r.begin(), r.end(), c.module(1)->oneWire[static_cast<size_t>(bank)].begin());
        }
    });
    // Bank 0 after bank 2: the selection left by the earlier read must not stick.
    for (int bank : {2, 0, 1, 3, 0}) {
        Record got{};
        EXPECT_EQ(com.Get1Wire(1, bank, got.data()), 0) << bank;
        EXPECT_EQ(got, Pattern(bank + 1)) << bank;
    }
    // Seeds bank + 4 differ from the patterns just read, so each write is seen to land. Bank 2 is
    // left out and must still hold seed 3 afterwards.
    for (int bank : {3, 0, 1}) {
        Record r = Pattern(bank + 4);
        EXPECT_EQ(com.Set1Wire(1, bank, r.data()), 0) << bank;
        EXPECT_TRUE(storedSoon(bank, r)) << bank;
    }
    EXPECT_EQ(stored(2), Pattern(3));
    // Success must raise no message box.
    EXPECT_TRUE(host().boxes.empty());
}

TEST_P(OneWireTest, RefusedWithoutLinkOrValidBank) {
    CQivCom &com = openOn(GetParam().profile);
    Record r{};
    // Banks outside 0 to 3 are refused with -4 while the link is open; after Close the same calls
    // give -1.
    EXPECT_EQ(com.Get1Wire(1, 4, r.data()), -4);
    EXPECT_EQ(com.Set1Wire(1, -1, r.data()), -4);
    com.Close();
    EXPECT_EQ(com.Get1Wire(1, 0, r.data()), -1);
    EXPECT_EQ(com.Set1Wire(1, 0, r.data()), -1);
}

INSTANTIATE_TEST_SUITE_P(Forms, OneWireTest, BothForms, FormName);

class OneWireBinaryTest : public SimProtocolTest {};

TEST_F(OneWireBinaryTest, SelectFramesByBank) {
    CQivCom &com = openOn("v7.9");
    Record r{};
    // Expected traffic: bank 2 sends a select frame, then a read frame with command 205. Bank 1
    // then sends only a read frame with command 206. Bank 0 sends a select frame again before its
    // 205 read. Each read frame asks for 40 bytes.
    com.Get1Wire(1, 2, r.data());
    com.Get1Wire(1, 1, r.data());
    com.Get1Wire(1, 0, r.data());
    EXPECT_EQ(
        received(sim::EntryKind::Binary),
        (std::vector<Bytes>{Frame({1, 5, 5, 21, 3, 0, 0, 0, ':'}), Frame({1, 205, 40}), Frame({1, 206, 40}),
                            Frame({1, 5, 5, 21, 1, 0, 0, 0, ':'}), Frame({1, 205, 40})}));
}

TEST_F(OneWireBinaryTest, FailuresShowTheirBoxes) {
    CQivCom &com = openOn("v7.9", 100);
    Record r = Pattern(1);
    // Module 0 gives 1 and a box asking for a module to be selected, and neither call sends a
    // frame.
    EXPECT_EQ(com.Get1Wire(0, 0, r.data()), 1);
    EXPECT_EQ(com.Set1Wire(0, 0, r.data()), 1);
    ASSERT_EQ(host().boxes.size(), 2u);
    EXPECT_EQ(host().boxes[0].text, "You must first select a Module");
    EXPECT_EQ(host().boxes[0].caption, "Error");
    EXPECT_TRUE(received(sim::EntryKind::Binary).empty());

    // A record that never comes: the buffer keeps what it held and the link stays.
    sim_->addFault(sim::Fault::onModule(sim::FaultKind::Silence, 1, 205));
    // The silent read returns -8, leaves r as it was, warns in a box and keeps the link open.
    EXPECT_EQ(com.Get1Wire(1, 0, r.data()), -8);
    EXPECT_EQ(r, Pattern(1));
    EXPECT_EQ(host().boxes.back().text, "Read OneWire command not supported or failed!");
    EXPECT_EQ(host().boxes.back().caption, "Warning: Command Failed");
    EXPECT_EQ(com.IsOpen(), 1);

    // A module that stays busy after the write is asked 99 times.
    com.m_Settings.RxTimeOut = 2000;
    sim::Fault stuck{sim::FaultKind::StuckBusy};
    stuck.module = 1;
    sim_->addFault(stuck);
    sim_->clearTranscript();
    // The write still returns 0 once the busy polls give up; the box is only a warning. The
    // transcript was cleared first, so the 3-byte '?' frames counted below are the busy polls
    // alone.
    EXPECT_EQ(com.Set1Wire(1, 0, r.data()), 0);
    EXPECT_EQ(host().boxes.back().text, "Module is Busy?");
    EXPECT_EQ(host().boxes.back().caption, "Warning");
    int busyRequests = 0;
    for (const Bytes &frame : received(sim::EntryKind::Binary))
        busyRequests += frame.size() == 3 && frame[1] == '?';
    EXPECT_EQ(busyRequests, 99);

    // One that stops answering is not asked 99 times over.
    sim_->clearFaults();
    sim_->addFault(sim::Fault::onModule(sim::FaultKind::Silence, 1, '?'));
    com.m_Settings.RxTimeOut = 100;
    size_t boxes = host().boxes.size();
    // With the busy poll silent, a single time-out ends the write with -8 and exactly one more
    // box.
    EXPECT_EQ(com.Set1Wire(1, 0, r.data()), -8);
    EXPECT_EQ(host().boxes.size(), boxes + 1);
}

class OneWireFramedTest : public SimProtocolTest {};

TEST_F(OneWireFramedTest, PacketsAndAnswerChecks) {
    CQivCom &com = openOn("framed");
    Record r = Pattern(2);
    // Bank 3 is selected by an 'S' packet at index 21, and the rest of the eleven packets carry
    // the record. Packet 3 is a '3' packet at index 8 holding bytes 8 to 11 read little-endian.
    EXPECT_EQ(com.Set1Wire(1, 3, r.data()), 0);
    ASSERT_TRUE(receivedCount(sim::EntryKind::Packet, 11));
    std::vector<Bytes> packets = received(sim::EntryKind::Packet);
    ASSERT_EQ(packets.size(), 11u);
    EXPECT_EQ(packets[0], PacketBytes(1, 'S', 21, 3));
    EXPECT_EQ(packets[3], PacketBytes(1, '3', 8, static_cast<int32_t>(LittleEndianValue(r.data() + 8, 4))));
    // There are no reply entries: the controller sent no answer to the writes.
    EXPECT_TRUE(received(sim::EntryKind::Reply).empty());

    sim::Fault wrong{sim::FaultKind::WrongIndex};
    wrong.module = 1;
    wrong.command = '5';
    wrong.times = 1;
    sim_->addFault(wrong);
    Record got{};
    // One wrong-index answer to the '5' read gives -20. Silence on '5' then gives the -8 time-out
    // and its log line.
    EXPECT_EQ(com.Get1Wire(1, 3, got.data()), -20);
    sim_->addFault(sim::Fault::onModule(sim::FaultKind::Silence, 1, '5'));
    com.m_Settings.RxTimeOut = 100;
    EXPECT_EQ(com.Get1Wire(1, 3, got.data()), -8);
    EXPECT_TRUE(terminal().logged("Error(-8): Wait4CAN()  Timeout error.\r\n"));
}

} // namespace
