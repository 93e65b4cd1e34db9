// Motion commands in both forms against the simulated controller: a binary
// interface (7.9) and a framed one (11.5), each with a motor at address 1.
#include "ProtocolFixture.h"
#include "core/MotionUnits.h"

using namespace qivtest;

namespace {

// Each test runs once per Form from BothForms, so every expectation below must hold for both the
// binary 7.9 interface and the framed one, unless it branches on GetParam().framed.
class MotionTest : public SimProtocolTest, public ::testing::WithParamInterface<Form> {
protected:
    CQivCom &open(uint32_t rxTimeOut = 2000) {
        CQivCom &com = openOn(GetParam().profile, rxTimeOut);
        // Confirms that detection picked the form the parameter names: the interface version
        // reaches FRAMED_MIN_VERSION exactly when the profile is framed, so a binary run cannot
        // pass on packets.
        EXPECT_EQ(com.m_InterfaceVersion >= FRAMED_MIN_VERSION, GetParam().framed);
        return com;
    }
    // Polls the busy state until the axis comes to rest.
    bool waitIdle(CQivCom &com, int axis) {
        sys::Deadline deadline(3000);
        // Polls with no pause until 3000 ms pass. An error result such as -8 is not 0, so a link
        // that stops answering ends in false, not true.
        while (!deadline.expired())
            if (com.IsBusy(axis) == 0)
                return true;
        return false;
    }
};

TEST_P(MotionTest, SetAndGetRoundTrip) {
    CQivCom &com = open();
    EXPECT_EQ(com.SetPosition(1, -2), 0);
    EXPECT_EQ(com.GetPosition(1), -2);
    EXPECT_EQ(com.SetTarget(1, 1234), 0);
    EXPECT_EQ(com.GetTarget(1), 1234);
    EXPECT_EQ(module(1).target, 1234);
    EXPECT_EQ(com.SetVelocity(1, 5400), 0);
    EXPECT_EQ(com.GetVelocity(1), 5400);
    EXPECT_EQ(module(1).speed, 5400u);
    EXPECT_EQ(com.SetAccel(1, 100), 0);
    EXPECT_EQ(com.GetAccel(1), 100);
    // Accel and Acc are two units of one setting. 100 reads back as 14280 and 28560 as 50, and
    // each pair multiplies to 1428000.
    EXPECT_EQ(com.GetAcc(1), 14280);
    EXPECT_EQ(module(1).accel, 14280u);
    EXPECT_EQ(com.SetAcc(1, 28560), 0);
    EXPECT_EQ(com.GetAccel(1), 50);
    sim_->edit([](sim::Controller &c) {
        c.module(1)->moduleStatus = 0xC0;
        c.module(1)->motorStatus = 0x91;
    });
    // The same status byte 0xC0 comes back as 192 in the framed form, while the binary form
    // sign-extends the single byte to -64.
    EXPECT_EQ(com.GetModuleStatus(1), GetParam().framed ? 192 : -64);
    EXPECT_EQ(com.GetMotorStatus(1), 0x91);
}

TEST_P(MotionTest, GotoMovesUntilIdleAndStopHalts) {
    CQivCom &com = open();
    EXPECT_EQ(com.Goto(1, 300), 0);
    EXPECT_TRUE(waitIdle(com, 1));
    EXPECT_EQ(com.GetPosition(1), 300);

    // Slowing the simulated motor to 100 keeps the long move running, so IsBusy still sees 1 and
    // Stop has a move to halt.
    sim_->edit([](sim::Controller &c) { c.module(1)->speed = 100; });
    EXPECT_EQ(com.Goto(1, 100000), 0);
    EXPECT_EQ(com.IsBusy(1), 1);
    EXPECT_EQ(com.Stop(1), 0);
    EXPECT_TRUE(waitIdle(com, 1));
    // The halt is shown by the position stopping short of the target, not by any particular value.
    EXPECT_LT(com.GetPosition(1), 100000);
}

TEST_P(MotionTest, ASilentModuleIsNeverIdle) {
    // A 100 ms reply wait keeps each of the timed-out requests below short.
    CQivCom &com = open(100);
    sim_->addFault(sim::Fault(sim::FaultKind::Silence));
    // -8 is the time-out result. Position and target reads give 0 instead, and the motor status
    // 248 is -8 cut to an unsigned byte (256 - 8).
    EXPECT_EQ(com.IsBusy(1), -8);
    EXPECT_EQ(com.GetPosition(1), 0);
    EXPECT_EQ(com.GetTarget(1), 0);
    EXPECT_EQ(com.GetVelocity(1), -8);
    EXPECT_EQ(com.GetAccel(1), -8);
    EXPECT_EQ(com.GetAcc(1), -8);
    EXPECT_EQ(com.GetModuleStatus(1), -8);
    EXPECT_EQ(com.GetMotorStatus(1), 248);
}

TEST_P(MotionTest, StuckBusyStaysBusy) {
    CQivCom &com = open();
    sim::Fault stuck{sim::FaultKind::StuckBusy};
    stuck.module = 1;
    sim_->addFault(stuck);
    // Stop itself is accepted; only the busy state is stuck, and repeated polls must keep
    // returning 1.
    EXPECT_EQ(com.Stop(1), 0);
    EXPECT_EQ(com.IsBusy(1), 1);
    EXPECT_EQ(com.IsBusy(1), 1);
}

TEST_P(MotionTest, ValuesThatCannotBeSentAreRefused) {
    CQivCom &com = open();
    // Address 33 is refused before anything is sent.
    EXPECT_EQ(com.GetPosition(33), -4);
    EXPECT_EQ(com.SetAccel(1, 0), -4);
    EXPECT_EQ(com.SetAcc(1, 0), -4);
    EXPECT_EQ(com.SetAccel(1, 2000000), -4); // no whole number of pulses/s^2
    // The binary form carries position and target in three bytes, speed in a 16-bit raw value and
    // acceleration in one byte, so these values are refused before sending. The framed run skips
    // them.
    if (!GetParam().framed) {
        EXPECT_EQ(com.SetVelocity(1, 0), -4);
        EXPECT_EQ(com.SetVelocity(1, -5), -4);
        EXPECT_EQ(com.SetVelocity(1, 84), -4);
        EXPECT_EQ(com.SetVelocity(1, SPEED_CLOCK + 1), -4);
        // 0x800000 is one past the largest three-byte signed value, 0x7FFFFF, and -0x800001 is one
        // below the smallest.
        EXPECT_EQ(com.SetPosition(1, 0x800000), -4);
        EXPECT_EQ(com.SetTarget(1, -0x800001), -4);
        EXPECT_EQ(com.Goto(1, 0x1000000), -4);
        // 256 is one past what the one-byte acceleration can hold.
        EXPECT_EQ(com.SetAccel(1, 256), -4);
        EXPECT_EQ(com.SetAcc(1, 5000), -4); // 285 units do not fit a byte
    }
    EXPECT_EQ(com.IsBusy(1), 0); // the link still answers
    // A refused call that let out a frame or packet would push this count above the single busy
    // request.
    std::vector<Bytes> sent = received(GetParam().framed ? sim::EntryKind::Packet : sim::EntryKind::Binary);
    ASSERT_EQ(sent.size(), 1u) << "only the busy request went out";
}

TEST_P(MotionTest, EveryOperationReportsAClosedLink) {
    CQivCom &com = open();
    // Clearing after Close keeps the traffic sent while opening out of the emptiness checks at the
    // end.
    com.Close();
    sim_->clearTranscript();
    // Every call is made before any check, so each one meets the closed link.
    const int results[] = {com.GetPosition(1),    com.SetPosition(1, 1),   com.GetTarget(1),
                           com.SetTarget(1, 1),   com.Goto(1, 1),          com.Stop(1),
                           com.GetVelocity(1),    com.SetVelocity(1, 100), com.GetAccel(1),
                           com.SetAccel(1, 1),    com.GetAcc(1),           com.SetAcc(1, 1),
                           com.GetModuleStatus(1)};
    for (int result : results)
        EXPECT_EQ(result, -1);
    // A closed link reads as busy (1), and the motor status is -1 cut to a byte, 255. Both kinds
    // of entry are checked because neither form may send anything.
    EXPECT_EQ(com.IsBusy(1), 1);
    EXPECT_EQ(com.GetMotorStatus(1), 255);
    EXPECT_TRUE(received(sim::EntryKind::Binary).empty());
    EXPECT_TRUE(received(sim::EntryKind::Packet).empty());
}

INSTANTIATE_TEST_SUITE_P(Forms, MotionTest, BothForms, FormName);

// The exact bytes of each form.
class MotionWireTest : public SimProtocolTest {};

TEST_F(MotionWireTest, BinaryFrames) {
    CQivCom &com = openOn("v7.9");
    com.SetPosition(1, -2);
    // In the binary form Goto is two frames, 'T' with the target and then 'G', so five calls give
    // the six frames awaited.
    com.Goto(1, 1000);
    com.SetVelocity(1, 5400);
    com.SetAcc(1, 14280);
    com.Stop(1);
    ASSERT_TRUE(receivedCount(sim::EntryKind::Binary, 6));
    // Values go little-endian after a count byte: -2 as FE FF FF, 1000 as E8 03 00, speed 5400 as
    // raw 0xFC00, and acceleration 14280 as the unit 100.
    EXPECT_EQ(received(sim::EntryKind::Binary), (std::vector<Bytes>{
                                                    Frame({1, 'A', 3, 0xFE, 0xFF, 0xFF, ':'}),
                                                    Frame({1, 'T', 3, 0xE8, 0x03, 0x00, ':'}),
                                                    Frame({1, 'G', ':'}),
                                                    Frame({1, 'S', 2, 0x00, 0xFC, ':'}),
                                                    Frame({1, 'Q', 1, 100, ':'}),
                                                    Frame({1, 'B', ':'}),
                                                }));
}

TEST_F(MotionWireTest, FramedPackets) {
    CQivCom &com = openOn("framed");
    // Goto here is one 'A' packet, while SetAccel becomes two packets, at indexes 210 and 211,
    // both carrying 14280. So four calls give five packets.
    com.Goto(1, 1000);
    com.SetTarget(1, 1234);
    com.SetAccel(1, 100);
    com.Stop(1);
    ASSERT_TRUE(receivedCount(sim::EntryKind::Packet, 5));
    EXPECT_EQ(received(sim::EntryKind::Packet),
              (std::vector<Bytes>{PacketBytes(1, 'A', 0, 1000), PacketBytes(1, 'S', 7, 1234),
                                  PacketBytes(1, 'S', 210, 14280), PacketBytes(1, 'S', 211, 14280),
                                  PacketBytes(1, 'B', 0, 0)}));
}

TEST_F(MotionWireTest, FramedBusyReadsTheMaskOfTheInterface) {
    CQivCom &com = openOn("framed");
    sim_->addModule(5, "motor");
    sim::Fault stuck{sim::FaultKind::StuckBusy};
    stuck.module = 5;
    sim_->addFault(stuck);
    // Axis 5 is held busy by the fault, and axis 4 is clear, so its bit in the interface's mask
    // reads 0.
    EXPECT_EQ(com.IsBusy(5), 1);
    EXPECT_EQ(com.IsBusy(4), 0);
    EXPECT_EQ(com.IsBusy(37), 1); // the axis is taken modulo 32
    // Only the first packet is checked, and it goes to device 32 with 'T' and index 63, not to the
    // axis asked about.
    EXPECT_EQ(received(sim::EntryKind::Packet)[0], PacketBytes(32, 'T', 63, 0));
}

// Only the position read checks the index of its answer; the value still arrives.
TEST_F(MotionWireTest, FramedPositionAnswerForAnotherIndex) {
    CQivCom &com = openOn("framed");
    sim_->edit([](sim::Controller &c) { c.module(1)->position = 321; });
    // There are two wrong-index answers. GetIndexData uses the first, and the first GetPosition
    // uses the second and yields 0. The third request gets a matching answer, 321.
    sim::Fault wrong = sim::Fault::onModule(sim::FaultKind::WrongIndex, 1, 'T');
    wrong.times = 2;
    sim_->addFault(wrong);
    int32_t value = 0;
    // -7 is the non-index-match error, yet the out-parameter is still filled.
    EXPECT_EQ(com.GetIndexData(1, 5, value), -7);
    EXPECT_EQ(value, 321);
    EXPECT_EQ(com.GetPosition(1), 0);
    EXPECT_TRUE(terminal().logged("Error(-7): GetIndexData()Failed. Non-index match. Format error.\r\n"));
    EXPECT_EQ(com.GetPosition(1), 321);
}

} // namespace
