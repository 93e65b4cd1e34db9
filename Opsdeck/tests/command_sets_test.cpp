// The module command sets: the conversions on their table of values, the
// frames each operation puts on the wire, what reads store, and the
// operations that must send nothing.
#include "K3_gorpa.h"
#include "K3_vrak.h"
#include "sim_fixture.h"

#include <functional>
#include <string>

namespace {

// The table pins edges and round trips of each conversion: speed_to_long(100) is 10240 (0x2800),
// speed_to_long reaches 65535 at 5529600 and gives 65536 one above, and long_to_speed turns 482
// back into 85. A register of 0 or 65536 reads back as 84. spin_to_long(100) is 8333312
// (0x7F2800), the register the spin frame carries below.
TEST(Conversions, SpeedAndSpinRegisters) {
    struct Case {
        int (*convert)(int);
        int in, out;
    } cases[] = {
        {speed_to_long, 0, 0},           {speed_to_long, 100, 10240},        {speed_to_long, 85, 482},
        {speed_to_long, 5529600, 65535}, {speed_to_long, 5529601, 65536},    {speed_to_hs_spd, 100, 10240},
        {long_to_speed, 65535, 5529600}, {long_to_speed, 482, 85},           {long_to_speed, 0, 84},
        {long_to_speed, 65536, 84},      {hs_spd_to_speed, 65536 + 482, 85}, {spin_to_long, 0, 0},
        {spin_to_long, 1, 2859008},      {spin_to_long, 5529600, 8388607},   {spin_to_long, 5529601, 8388608},
        {spin_to_long, -1, 13918208},    {spin_to_long, 100, 8333312},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.convert(c.in), c.out) << c.in;
}

// Module addresses on the simulated controller, one for each command set; each is the first byte
// of every frame sent to that module.
constexpr int MOTOR = 4, WURAK = 10, FILTER = 15, IO = 16;

struct CommandSetTest : SimLinkTest {
    void SetUp() override {
        SimLinkTest::SetUp();
        // A link that does not come up says why.
        static std::string told;
        // told is static so the captureless lambda handed to kyv_popup can write to it, and it is
        // cleared so the assertion prints only a message from this set-up.
        told.clear();
        kyv_popup = [](const char *title, const char *message) { told = std::string(title) + ": " + message; };
        ASSERT_EQ(system_ok(1), 1) << told;
        // The motor and DSP records are reset so values stored by an earlier test, such as a valid
        // DSP block, cannot change what this test's operations send.
        for (auto &r : motor)
            r = MotorRecord{};
        for (auto &d : DSP_data)
            d = DspRecord{};
        // Clearing the transcript drops the link's set-up traffic, so received() holds only what
        // the test itself sends.
        sim.clearTranscript();
    }
    void TearDown() override {
        // The hook is dropped so later tests do not write into told through it.
        kyv_popup = nullptr;
        SimLinkTest::TearDown();
    }
    // What an action put on the wire: the frames it sent, or nothing when
    // `frames` is empty (a busy query behind it shows nothing went before).
    void expectFrames(const std::function<void()> &action, const std::vector<Bytes> &frames,
                      const char *what) {
        // For a non-empty list the wait is on its last frame, then the whole transcript is
        // compared, so extra, missing or reordered frames all fail.
        sim.clearTranscript();
        action();
        if (frames.empty()) {
            // testbusy(1) puts one query for module 1 on the wire; anything the action sent would
            // sit in front of it.
            ASSERT_EQ(testbusy(1), 0);
            EXPECT_EQ(received(), (std::vector<Bytes>{{1, '?', ':'}})) << what;
            return;
        }
        EXPECT_TRUE(waitReceived(frames.back())) << what;
        EXPECT_EQ(received(), frames) << what;
    }
};

// Values go out in three bytes low first: position -2 as 0xFE 0xFF 0xFF, target 300 as 0x2C 0x01
// 0x00. A step sends its magnitude, then '+' or '-' by sign, with 0 taking '-'. Speed 100 goes as
// 0x2800 and spin 100 as 0x7F2800. Operation 64, and a DSP write with no block read since set-up,
// send nothing, yet every case returns 1.
TEST_F(CommandSetTest, MotorOperationsOnTheWire) {
    int v = 0;
    struct Case {
        const char *what;
        int op, value;
        std::vector<Bytes> frames;
    } cases[] = {
        {"step -5", 41, -5, {{MOTOR, '?', 3, 5, 0, 0, ':'}, {MOTOR, '-', 0, ':'}}},
        {"step 0", 41, 0, {{MOTOR, '?', 3, 0, 0, 0, ':'}, {MOTOR, '-', 0, ':'}}},
        {"step 7", 41, 7, {{MOTOR, '?', 3, 7, 0, 0, ':'}, {MOTOR, '+', 0, ':'}}},
        {"spin 100", 29, 100, {{MOTOR, 0x1E, 0, ':'}, {MOTOR, '0', 3, 0x00, 0x28, 0x7F, ':'}}},
        {"speed 100", 6, 100, {{MOTOR, 'S', 2, 0x00, 0x28, ':'}}},
        {"speed 0", 6, 0, {{MOTOR, 'S', 2, 0, 0, ':'}}},
        {"high bit", 54, 1, {{MOTOR, '&', 1, 0x81, ':'}}},
        {"position", 4, -2, {{MOTOR, 'A', 3, 0xFE, 0xFF, 0xFF, ':'}}},
        {"target and go", 40, 300, {{MOTOR, 'T', 3, 0x2C, 0x01, 0, ':'}, {MOTOR, 'G', ':'}}},
        {"go prefixed", 42, 0, {{0xFF, 'P'}, {MOTOR, 'G', ':'}}},
        {"stop", 20, 0, {{MOTOR, 'B', ':'}}},
        {"target, profile", 61, 9, {{MOTOR, 'T', 3, 9, 0, 0, ':'}, {MOTOR, '%', 0, ':'}}},
        {"motors off", 21, 0, {{MOTOR, '=', 0, ':'}}},
        {"read 'g'", 10, 0, {{MOTOR, 'g', 4}}},
        {"unlisted", 64, 5, {}},
        {"DSP write before a read", 53, 0, {}},
    };
    for (const auto &c : cases) {
        expectFrames(
            [&] {
                v = c.value;
                EXPECT_EQ(motor_cmd(MOTOR, c.op, &v), 1) << c.what;
            },
            c.frames, c.what);
    }
    // The record keeps the last value each field was given in the table: speed from "speed 0",
    // position from "position", target 9 from "target, profile".
    EXPECT_EQ(motor[MOTOR].speed, 0);
    EXPECT_EQ(motor[MOTOR].position, -2);
    EXPECT_EQ(motor[MOTOR].target, 9);
    EXPECT_EQ(motor[MOTOR].moving, 1);
    // Spin writes its converted register back into the value; waiting for its frame keeps it out
    // of the next transcript.
    v = 100;
    motor_cmd(MOTOR, 29, &v);
    EXPECT_EQ(v, 8333312);
    ASSERT_TRUE(waitReceived({MOTOR, '0', 3, 0x00, 0x28, 0x7F, ':'}));
    // Out of range and null values send nothing.
    expectFrames([] { motor_cmd(32, 21, nullptr); }, {}, "module 32");
    expectFrames([] { motor_cmd(MOTOR, 4, nullptr); }, {}, "null value");
}

TEST_F(CommandSetTest, MotorReads) {
    sim.edit([](sim::Controller &c) {
        c.module(MOTOR)->position = -5;
        c.module(MOTOR)->speed = 5529600; // register 0xFFFF
        c.module(MOTOR)->moduleStatus = 0xC1;
    });
    int v = 0;
    EXPECT_EQ(motor_cmd(MOTOR, 1, &v), 0xC1); // never sign-extended
    motor_cmd(MOTOR, 3, &v);
    EXPECT_EQ(v, -5);
    // 5529600 sits in the register as 0xFFFF and comes back through long_to_speed unchanged.
    motor_cmd(MOTOR, 5, &v);
    EXPECT_EQ(v, 5529600);
    EXPECT_EQ(motor_cmd(MOTOR, 59, &v), 0);
    // The identity question answers the version record after an identity.
    char id[7];
    readid(MOTOR, id);
    EXPECT_EQ(motor_cmd(MOTOR, 101, &v), 12);
    EXPECT_EQ(v, 12);

    sim.edit([](sim::Controller &c) { c.removeModule(MOTOR); });
    motor_cmd(MOTOR, 5, &v);
    EXPECT_EQ(v, 84); // register 0 read on time-out
    // The time-out leaves QIV_error at 1.
    EXPECT_EQ(QIV_error, 1);
}

// The read parses byte 0 into p0, bytes 3 and 4 low first into w3 (0x1234), bytes 5 and 6 into w5
// (0x5678) and byte 9 into p9, and marks the record valid.
TEST_F(CommandSetTest, DspBlockIsWrittenBackOnlyAfterACompleteRead) {
    const Bytes block{1, 2, 3, 0x34, 0x12, 0x78, 0x56, 7, 8, 9};
    sim.edit(
        [&](sim::Controller &c) { std::copy(block.begin(), block.end(), c.module(MOTOR)->dsp.begin()); });
    motor_cmd(MOTOR, 52, nullptr);
    const DspRecord &d = DSP_data[MOTOR];
    EXPECT_EQ(d.valid, 1);
    EXPECT_EQ(d.p0, 1);
    EXPECT_EQ(d.w3, 0x1234);
    EXPECT_EQ(d.w5, 0x5678);
    EXPECT_EQ(d.p9, 9);
    // The write sends the stored block back unchanged after '6' and a count of 10, closed by ':'.
    Bytes write{MOTOR, '6', 10};
    write.insert(write.end(), block.begin(), block.end());
    write.push_back(':');
    expectFrames([] { motor_cmd(MOTOR, 53, nullptr); }, {write}, "DSP write");

    // A read that times out clears valid, and the write then sends nothing.
    sim.edit([](sim::Controller &c) { c.removeModule(MOTOR); });
    motor_cmd(MOTOR, 52, nullptr);
    EXPECT_EQ(DSP_data[MOTOR].valid, 0);
    expectFrames([] { motor_cmd(MOTOR, 53, nullptr); }, {}, "DSP write after a failed read");
}

// The high-speed set does not convert: spin sends 100 as three raw bytes and leaves the value at
// 100, and speed stores 100 while still sending 0x2800. Its status read returns 1 with the status
// in the value, where the motor set returns the status itself. Module 16 and operation 43 send
// nothing.
TEST_F(CommandSetTest, HighSpeedSetDiffers) {
    int v = 100;
    expectFrames([&] { EXPECT_EQ(wurak_cmd(WURAK, 29, &v), 1); }, {{WURAK, '0', 3, 100, 0, 0, ':'}}, "spin");
    EXPECT_EQ(v, 100);
    sim.edit([](sim::Controller &c) { c.module(WURAK)->moduleStatus = 7; });
    EXPECT_EQ(wurak_cmd(WURAK, 1, &v), 1);
    EXPECT_EQ(v, 7);
    v = 100;
    expectFrames([&] { wurak_cmd(WURAK, 6, &v); }, {{WURAK, 'S', 2, 0x00, 0x28, ':'}}, "speed");
    EXPECT_EQ(wurak[WURAK].speed, 100);
    expectFrames([&] { wurak_cmd(16, 21, &v); }, {}, "module 16");
    expectFrames([&] { wurak_cmd(WURAK, 43, &v); }, {}, "op 43");
}

// Values outside what an operation takes send nothing: 1700 sends 4, 7 and 10 but not 0 or 11;
// 1701 sends 0 and 6 but not 7; 1711 sends 3 but not 4; 1715 sends 1 and 2 but not 3. Operation
// 1712 sends its 16-bit value low byte first.
TEST_F(CommandSetTest, FilterWheelOperations) {
    int v = 0;
    struct Case {
        int op, value;
        std::vector<Bytes> frames;
    } cases[] = {
        {1700, 4, {{FILTER, '4', 0, ':'}}},
        {1700, 7, {{FILTER, 7, 0, ':'}}},
        {1700, 10, {{FILTER, 10, 0, ':'}}},
        {1700, 0, {}},
        {1700, 11, {}},
        {1701, 0, {{FILTER, '!', 0, ':'}}},
        {1701, 6, {{FILTER, '^', 0, ':'}}},
        {1701, 7, {}},
        {1710, 2, {{FILTER, 'L', 0, ':'}}},
        {1711, 3, {{FILTER, 'P', 0, ':'}}},
        {1711, 4, {}},
        {1715, 1, {{FILTER, 'X', 0, ':'}}},
        {1715, 2, {{FILTER, 'Y', 0, ':'}}},
        {1715, 3, {}},
        {1702, 0, {{FILTER, 'H', 0, ':'}}},
        {1712, 0x1234, {{FILTER, 'S', 2, 0x34, 0x12, ':'}}},
        {1718, 2, {{FILTER, 'W', 1, 2, ':'}}},
        {1720, 1, {}},
    };
    for (const auto &c : cases) {
        std::string what = std::to_string(c.op) + " " + std::to_string(c.value);
        expectFrames(
            [&] {
                v = c.value;
                gorpa_cmd(FILTER, c.op, &v);
            },
            c.frames, what.c_str());
    }
    // Operation 1704 leaves the value as it was, while 1719 writes 0 into it.
    v = 5;
    gorpa_cmd(FILTER, 1700, &v);
    gorpa_cmd(FILTER, 1704, &v);
    EXPECT_EQ(v, 5);
    gorpa_cmd(FILTER, 1719, &v);
    EXPECT_EQ(v, 0);
    expectFrames([] { gorpa_cmd(FILTER, 1702, nullptr); }, {}, "null value");
}

TEST_F(CommandSetTest, IoOutputBits) {
    auto outputs = [&] { return sim.edit([](sim::Controller &c) { return c.module(IO)->outputs; }); };
    int v = 1;
    // After 200 with value 1 and 204 with value 3 the output byte is 0x05, so value 3 names 0x04;
    // 220 with value 1 then clears 0x01, leaving 0x04.
    IO_cmd(IO, 200, &v);
    v = 3;
    IO_cmd(IO, 204, &v);
    EXPECT_TRUE(waitReceived({IO, 'D', 1, 0x05, ':'}));
    EXPECT_EQ(outputs(), 0x05);
    v = 1;
    IO_cmd(IO, 220, &v);
    EXPECT_TRUE(waitReceived({IO, 'D', 1, 0x04, ':'}));
    v = 9;
    // Value 9 is refused before any frame, even the read, is sent.
    expectFrames([&] { IO_cmd(IO, 204, &v); }, {}, "bit 9");
    // A read that failed is not written back.
    sim.addFault(sim::Fault::onModule(sim::FaultKind::Silence, IO, 'd'));
    // Operation 204 reads the outputs with 'd' before it writes; with that read silenced only the
    // read frame goes out and the output byte keeps 0x04.
    v = 2;
    expectFrames([&] { IO_cmd(IO, 204, &v); }, {{IO, 'd', 1}}, "failed read");
    EXPECT_EQ(outputs(), 0x04);
}

} // namespace
