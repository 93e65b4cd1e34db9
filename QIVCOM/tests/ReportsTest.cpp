// Reports from a framed interface: taken out of the ring as they arrive,
// stored and merged per device and command, posted to registered windows,
// and kept out of the replies they arrive among.
#include "ProtocolFixture.h"
#include "ui/frame.h"
#include "testing/ui/test_driver.h"

using namespace qivtest;

namespace {

// Code 0x400 is the lowest message number the library accepts: in Registrations it refuses 0x3FF
// and takes 0x400.
constexpr uint32_t REPORT_MESSAGE = 0x400;

// One posted report message. Its wParam packs the device from bit 24, the command in bits 16 to 23
// and the index in the low bits. Its lParam carries the data as a signed value.
struct Posted {
    ui::WParam wParam;
    ui::LParam lParam;
};

// A client window that records the report messages posted to it.
class ReportWindow : public ui::Frame {
public:
    // The handler is installed before Create, so every report posted to the window after it exists
    // is appended to posted in arrival order. The tests index posted by that order.
    explicit ReportWindow(uint32_t message = REPORT_MESSAGE) {
        onMessage(message, [this](ui::WParam w, ui::LParam l) {
            posted.push_back({w, l});
            return ui::LResult{0};
        });
        Create("reports");
    }
    ~ReportWindow() override { DestroyWindow(); }
    std::vector<Posted> posted;
};

// Keeps every OnReport call as {device, command, index, data} and answers 0.
// StoredPostedAndReadOnce expects exactly one call for one report, even with two windows
// registered.
class RecordingSink : public QivReportSink {
public:
    uint32_t OnReport(uint32_t devNum, uint32_t cmdNum, uint32_t index, uint32_t data) override {
        calls.push_back({devNum, cmdNum, index, data});
        return 0;
    }
    std::vector<std::array<uint32_t, 4>> calls;
};

class ReportsTest : public SimProtocolTest {
protected:
    // Pulls until the store holds a new report of `device` and `command`.
    int waitReport(CQivCom &com, int device, int command, int &index, int &data) {
        // Busy-polls for at most 2 s, pulling the ring on each turn so that arriving reports get
        // stored.
        sys::Deadline deadline(2000);
        // A timeout returns -9, the same code GetReport gives for a slot holding no report. A
        // caller expecting 0 therefore fails either way.
        int result = -9;
        while (!deadline.expired()) {
            com.RxBufferUpdate();
            // Slots are indexed by device and by command minus REPORT_FIRST. The first read
            // through GetReport with 0 turns a REPORT_NEW slot into a read one.
            if (com.m_Reports[device][command - REPORT_FIRST].State == REPORT_NEW)
                return com.GetReport(device, command, 0, index, data, nullptr);
        }
        return result;
    }
};

TEST_F(ReportsTest, StoredPostedAndReadOnce) {
    CQivCom &com = openOn("framed");
    ReportWindow first, second;
    RecordingSink readOut;
    // The sink sees each stored report once, alongside the window posts and the terminal line.
    com.m_pReportSink = &readOut;
    ASSERT_EQ(com.ReportRegister(first.GetSafeHwnd(), REPORT_MESSAGE), 0);
    ASSERT_EQ(com.ReportRegister(second.GetSafeHwnd(), REPORT_MESSAGE), 0);

    // The data goes out as the bit pattern of -500 and must come back as the signed int -500.
    sim_->sendReport(2, REPORT_POSITION, 0, static_cast<uint32_t>(-500));
    int index = -1, data = 0, age = -1;
    EXPECT_EQ(waitReport(com, 2, REPORT_POSITION, index, data), 0);
    EXPECT_EQ(data, -500);
    EXPECT_EQ(index, 0);
    // A second read of the same report answers 1 (already read) instead of 0, and fills age with
    // the ticks since the report was stored.
    EXPECT_EQ(com.GetReport(2, REPORT_POSITION, 0, index, data, &age), 1);
    EXPECT_GE(age, 0);
    // Passing 1 instead of 0 clears the slot and still answers 1. The next read then finds nothing
    // and answers -9.
    EXPECT_EQ(com.GetReport(2, REPORT_POSITION, 1, index, data, nullptr), 1);
    EXPECT_EQ(com.GetReport(2, REPORT_POSITION, 0, index, data, nullptr), -9);
    EXPECT_EQ(data, -500) << "the values stay readable after a clear";

    // Posting goes through the window message queue, so the queue must be pumped before either
    // window has anything recorded.
    ASSERT_TRUE(ui::test::pumpUntil([&] { return !first.posted.empty() && !second.posted.empty(); }, 2000));
    for (const ReportWindow *window : {&first, &second}) {
        ASSERT_EQ(window->posted.size(), 1u);
        // Device 2 lands in bits 24 and up, and command 20 (REPORT_POSITION) in bits 16 to 23.
        // Index 0 adds nothing to the low bits.
        EXPECT_EQ(window->posted[0].wParam, ui::WParam{2} << 24 | ui::WParam{20} << 16);
        EXPECT_EQ(window->posted[0].lParam, -500);
    }
    ASSERT_EQ(readOut.calls.size(), 1u);
    EXPECT_EQ(readOut.calls[0], (std::array<uint32_t, 4>{2, 20, 0, static_cast<uint32_t>(-500)}));
    EXPECT_TRUE(terminal().logged("[REP] DevNum=2 CmdNum=20 Index=0 Length=4 Data=-500\r\n"));
    // The sink pointer is reset before readOut is destroyed at the end of the test.
    com.m_pReportSink = nullptr;
}

TEST_F(ReportsTest, MergedReportsAreOredAndPostedOneByOne) {
    CQivCom &com = openOn("framed");
    ReportWindow window;
    ASSERT_EQ(com.ReportRegister(window.GetSafeHwnd(), REPORT_MESSAGE), 0);
    int index = 0, data = 0;
    // Two merged reports: the stored index becomes 0x10 | 0x02 = 0x12 and the data 0x01 | 0x04 =
    // 0x05.
    sim_->sendReport(3, REPORT_MERGED, 0x10, 0x01);
    EXPECT_EQ(waitReport(com, 3, REPORT_MERGED, index, data), 0);
    sim_->sendReport(3, REPORT_MERGED, 0x02, 0x04);
    EXPECT_EQ(waitReport(com, 3, REPORT_MERGED, index, data), 0);
    EXPECT_EQ(data, 0x05);
    EXPECT_EQ(index, 0x12);
    // Each window post carries only its own report's values, not the merged ones. The second post
    // has lParam 0x04 and index 0x02 in the low bits of wParam, with command 25.
    ASSERT_TRUE(ui::test::pumpUntil([&] { return window.posted.size() == 2; }, 2000));
    EXPECT_EQ(window.posted[0].lParam, 0x01);
    EXPECT_EQ(window.posted[1].lParam, 0x04);
    EXPECT_EQ(window.posted[1].wParam, ui::WParam{3} << 24 | ui::WParam{25} << 16 | 0x02);
}

// Reports among the bytes of replies and bytes that are no packet: the
// reports are taken out, everything else keeps its order.
TEST_F(ReportsTest, ReportsAmongReplyBytes) {
    CQivCom &com = makeCom();
    // Command 0xD4 has its top (reply) bit set, so this packet is a reply and must stay in the
    // ring.
    std::string reply = Packet(1, 0xD4, 5, Value32(777));
    std::string stream =
        "xx" + Packet(4, 15, 3, Value32(0x80)) + reply + Packet(33, 20, 0, Value32(1)) + "#\x01";
    for (char c : stream)
        com.m_pRxBuffer[com.m_RxHead++] = static_cast<uint8_t>(c);
    // Without framed mode GetReport answers -19 (see StoreLimits), so the mode is set before
    // reading reports back.
    com.m_WrapperMode = 1;
    // Both reports are taken out and counted, including the one for device 33. StoreLimits shows
    // device 33 lies outside the store: GetReport answers -4 and StoreReport answers 1.
    EXPECT_EQ(com.ProcessReports(), 2);
    int index = 0, data = 0;
    EXPECT_EQ(com.GetReport(4, REPORT_ERROR, 0, index, data, nullptr), 0);
    EXPECT_EQ(index, 3);
    EXPECT_EQ(data, 0x80);
    // Copies the waiting bytes from tail onward, modulo the ring size, without consuming them. The
    // test can then check the order of what is left.
    std::string left(com.RxWaiting(), '\0');
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = static_cast<char>(com.m_pRxBuffer[(com.m_RxTail + i) % com.m_RxSize]);
    EXPECT_EQ(left, "xx" + reply + "#\x01");
}

TEST_F(ReportsTest, ReportsDuringAnExchange) {
    CQivCom &com = openOn("framed");
    // Every packet the simulator sends arrives in 3-byte pieces 5 ms apart. The GetPosition
    // exchange therefore has to assemble its reply across several pulls, with the report sent just
    // before it.
    sim::Fault split{sim::FaultKind::Split};
    split.traffic = sim::Traffic::Packet;
    split.bytes = 3;
    split.delayMs = 5;
    sim_->addFault(split);
    sim_->edit([](sim::Controller &c) { c.module(1)->position = 4321; });
    sim_->sendReport(1, REPORT_ERROR, 7, 0x100);
    // The reply search skips the report without losing it, so the report is still found in the
    // store afterwards.
    EXPECT_EQ(com.GetPosition(1), 4321);
    int index = 0, data = 0;
    EXPECT_EQ(waitReport(com, 1, REPORT_ERROR, index, data), 0);
    EXPECT_EQ(data, 0x100);
    // Bytes that are no packet between two replies are passed over.
    sim_->clearFaults();
    // Adds 5 extra bytes after one packet, once. The following exchanges must pass over those
    // bytes.
    sim::Fault trailing{sim::FaultKind::Long};
    trailing.traffic = sim::Traffic::Packet;
    trailing.bytes = 5;
    trailing.times = 1;
    sim_->addFault(trailing);
    EXPECT_EQ(com.GetPosition(1), 4321);
    EXPECT_EQ(com.SetPosition(1, 99), 0);
    EXPECT_EQ(com.GetPosition(1), 99);
    // A moving axis reports its position while the library asks for it.
    sim_->clearFaults();
    // While the axis moves toward 5000, position reports arrive. The first one must already exceed
    // the 99 set above.
    EXPECT_EQ(com.Goto(1, 5000), 0);
    EXPECT_EQ(waitReport(com, 1, REPORT_POSITION, index, data), 0);
    EXPECT_GT(data, 99);
    EXPECT_EQ(com.Stop(1), 0);
}

TEST_F(ReportsTest, StoreLimits) {
    CQivCom &com = makeCom();
    int index = 0, data = 0;
    // Framed mode is off, so the store refuses with -19 before checking any range.
    EXPECT_EQ(com.GetReport(1, 20, 0, index, data, nullptr), -19);
    com.m_WrapperMode = 1;
    // Devices 33 and -1 and commands 9 and 40 answer -4, while device 32 with command 39 is in
    // range but empty (-9). Valid devices therefore run 0..32 and valid commands 10..39.
    EXPECT_EQ(com.GetReport(33, 20, 0, index, data, nullptr), -4);
    EXPECT_EQ(com.GetReport(-1, 20, 0, index, data, nullptr), -4);
    EXPECT_EQ(com.GetReport(1, 9, 0, index, data, nullptr), -4);
    EXPECT_EQ(com.GetReport(1, 40, 0, index, data, nullptr), -4);
    EXPECT_EQ(com.GetReport(32, 39, 0, index, data, nullptr), -9);

    // The age counts across the wrap of the tick count (held still, so
    // that only the test moves it).
    sys::test::freezeTick(true);
    // Ten ticks before the 32-bit wrap. After moving to 10, the unsigned difference 10 -
    // 0xFFFFFFF6 wraps to 20.
    sys::test::setTick(0xFFFFFFF6);
    CanPacket report = MakeCanPacket(1, 39, 2, 9);
    EXPECT_EQ(com.StoreReport(report), 0);
    sys::test::setTick(10);
    int age = 0;
    EXPECT_EQ(com.GetReport(1, 39, 0, index, data, &age), 0);
    EXPECT_EQ(age, 20);
    sys::test::freezeTick(false);
    // StoreReport answers 0 when it stores a report and 1 for device 33, which lies outside the
    // store.
    EXPECT_EQ(com.StoreReport(MakeCanPacket(33, 20, 0, 1)), 1);
    // The report line follows the window's report display bit.
    terminal().mode = DisplayMode::Default & ~DisplayMode::Reports;
    // Command 10 is the lowest stored command. With the Reports display bit cleared it is stored
    // without a terminal line.
    com.StoreReport(MakeCanPacket(2, 10, 0, 1));
    EXPECT_FALSE(terminal().logged("CmdNum=10"));
    // A packet with the reply bit set is no report.
    com.m_RxHead = com.m_RxTail = 0;
    std::string reply = Packet(1, 0x8A, 0, Value32(1));
    for (char c : reply)
        com.m_pRxBuffer[com.m_RxHead++] = static_cast<uint8_t>(c);
    // Command 0x8A has the reply bit set, so nothing is taken and every byte of the packet stays.
    EXPECT_EQ(com.ProcessReports(), 0);
    EXPECT_EQ(com.RxWaiting(), reply.size());
}

TEST_F(ReportsTest, Registrations) {
    CQivCom &com = makeCom();
    std::vector<std::unique_ptr<ReportWindow>> windows;
    // Seventeen windows, one more than the sixteen registration slots.
    for (int i = 0; i < 17; ++i)
        windows.push_back(std::make_unique<ReportWindow>());
    auto handle = [&](int i) { return windows[static_cast<size_t>(i)]->GetSafeHwnd(); };

    EXPECT_EQ(com.ReportRegister(handle(0), 0x3FF), -1);
    EXPECT_EQ(com.ReportRegister(ui::kNoWindow, 0x400), -1);
    EXPECT_TRUE(terminal().logged("Invalid parameter."));
    // Registering the same window again replaces its code instead of taking a second slot. Slot 0
    // ends with 0x401 and slot 1 stays empty.
    EXPECT_EQ(com.ReportRegister(handle(0), 0x400), 0);
    EXPECT_EQ(com.ReportRegister(handle(0), 0x401), 0);
    EXPECT_EQ(com.m_ReportWindows[0].UserCode, 0x401u);
    EXPECT_EQ(com.m_ReportWindows[1].hWnd, ui::kNoWindow);
    for (int i = 1; i < 16; ++i)
        EXPECT_EQ(com.ReportRegister(handle(i), 0x400 + static_cast<uint32_t>(i)), 0);
    // All sixteen slots are full, so the seventeenth window is refused and logged.
    EXPECT_EQ(com.ReportRegister(handle(16), 0x500), -1);
    EXPECT_TRUE(terminal().logged("Error: Failed to registered for windows messages. hWnd="));

    // Unregistering shifts every later entry down by one. Slot 0 now holds handle(1) with its own
    // code 0x401, and the last slot empties.
    EXPECT_EQ(com.ReportUnRegister(handle(0)), 0);
    EXPECT_EQ(com.m_ReportWindows[0].hWnd, handle(1));
    EXPECT_EQ(com.m_ReportWindows[0].UserCode, 0x401u);
    EXPECT_EQ(com.m_ReportWindows[1].hWnd, handle(2));
    EXPECT_EQ(com.m_ReportWindows[15].hWnd, ui::kNoWindow);
    // After the shift, handle(15) sits in slot 14, the last used slot. Removing it moves nothing,
    // so handle(14) stays in slot 13.
    EXPECT_EQ(com.ReportUnRegister(handle(15)), 0);
    EXPECT_EQ(com.m_ReportWindows[13].hWnd, handle(14));
    EXPECT_EQ(com.m_ReportWindows[14].hWnd, ui::kNoWindow);
    // A window that never got a slot unregisters with 0 and still logs the line.
    EXPECT_EQ(com.ReportUnRegister(handle(16)), 0);
    EXPECT_TRUE(terminal().logged("UnRegistered for windows messages. hWnd=0x"));
}

} // namespace
