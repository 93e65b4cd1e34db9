// Reports: taken out of the receive ring after each pull while framed mode
// is on, stored per device and command, handed to the read-out and posted
// to the windows that registered for them.
#include "QivCom.h"
#include "sys/sys.h"
#include "ui/window.h"

// Scans the ring from tail to head and returns how many reports it took out; the other bytes stay
// in place for the readers.
int CQivCom::ProcessReports() {
    int taken = 0;
    uint32_t p = m_RxTail;
    while (m_RxSize != 0 && p != m_RxHead) {
        CanPacket packet;
        // A byte that does not start a packet ReadPacketAt can read, or a packet whose command
        // lies outside 10..39, is stepped over one byte at a time.
        if (m_pRxBuffer[p] != CAN_START || ReadPacketAt(packet, p, m_RxHead) != 0 ||
            packet.CmdNum < REPORT_FIRST || packet.CmdNum > REPORT_LAST) {
            p = Advance(p, 1);
            continue;
        }
        StoreReport(packet);
        // The removal moves the bytes in front of the report up to close the
        // gap, so the byte that followed it keeps its position.
        uint32_t next = Advance(p, uint32_t{packet.Length} + CAN_OVERHEAD);
        // When a removal fails the scan stops, and that report is not counted.
        if (RxBufferRemove(p) != 0)
            break;
        ++taken;
        p = next;
    }
    return taken;
}

int CQivCom::StoreReport(const CanPacket &packet) {
    // Device numbers above INTERFACE_DEVNUM have no row in the store, so the report is dropped
    // with 1.
    if (packet.DevNum > INTERFACE_DEVNUM)
        return 1;
    // Command 10 maps to slot 0 and command 39 to slot 29; callers must pass a report command.
    int slot = packet.CmdNum - REPORT_FIRST;
    _ReportStruct &entry = m_Reports[packet.DevNum][slot];
    uint32_t data = static_cast<uint32_t>(packet.DataValue());
    entry.State = REPORT_NEW;
    entry.Slot = static_cast<uint8_t>(slot);
    entry.Tick = sys::GetTickCount();
    // For command 25 the index and data bits accumulate across reports, because nothing here
    // resets them between arrivals.
    if (packet.CmdNum == REPORT_MERGED) {
        entry.Index |= packet.Index;
        entry.Data |= data;
    } else {
        entry.Index = packet.Index;
        entry.Data = data;
    }
    if (m_pReportSink)
        m_pReportSink->OnReport(packet.DevNum, packet.CmdNum, packet.Index, data);
    // Device, command and index are packed into one word: device 3, command 20, index 5 gives
    // 0x03140005.
    ui::WParam wParam = ui::WParam{packet.DevNum} << 24 | ui::WParam{packet.CmdNum} << 16 | packet.Index;
    auto lParam = static_cast<ui::LParam>(packet.DataValue());
    for (const _ReportWindowStruct &window : m_ReportWindows) {
        // Registered windows fill the table from the front, which ReportUnRegister preserves, so
        // the first empty entry ends the list.
        if (window.hWnd == ui::kNoWindow)
            break;
        ui::PostMessage(window.hWnd, window.UserCode, wParam, lParam);
    }
    if (m_pTerminal && (m_pTerminal->GetDisplayMode() & DisplayMode::Reports))
        LogFormat(LogColour::Purple, "[REP] DevNum=%u CmdNum=%u Index=%u Length=%u Data=%d\r\n",
                  packet.DevNum, packet.CmdNum, packet.Index, packet.Length, packet.DataValue());
    return 0;
}

int CQivCom::ReportRegister(ui::Handle hWnd, uint32_t userCode) {
    if (hWnd == ui::kNoWindow || userCode < REPORT_MIN_USER_CODE) {
        LogFormat(
            LogColour::Red,
            "Error: Failed to registered for windows messages. Invalid parameter. hWnd=%u UserCode=%d.\r\n",
            static_cast<unsigned>(hWnd), static_cast<int>(userCode));
        return -1;
    }
    _ReportWindowStruct *slot = nullptr;
    for (_ReportWindowStruct &window : m_ReportWindows) {
        // A window that is already registered only gets its message number replaced; when all 16
        // entries belong to other windows, registration fails with -1.
        if (window.hWnd == hWnd || window.hWnd == ui::kNoWindow) {
            slot = &window;
            break;
        }
    }
    if (!slot) {
        LogFormat(LogColour::Red,
                  "Error: Failed to registered for windows messages. hWnd=%u UserCode=%d.\r\n",
                  static_cast<unsigned>(hWnd), static_cast<int>(userCode));
        return -1;
    }
    slot->hWnd = hWnd;
    slot->UserCode = userCode;
    LogFormat(LogColour::Grey, "Registered for windows messages. hWnd=0x%X UserCode=%d.\r\n",
              static_cast<unsigned>(hWnd), static_cast<int>(userCode));
    return 0;
}

int CQivCom::ReportUnRegister(ui::Handle hWnd) {
    for (int i = 0; i < MAX_REPORT_WINDOWS && hWnd != ui::kNoWindow; ++i) {
        if (m_ReportWindows[i].hWnd != hWnd)
            continue;
        // The later entries move down one place so the table stays contiguous; an unknown handle
        // changes nothing and still returns 0.
        for (int j = i; j + 1 < MAX_REPORT_WINDOWS; ++j)
            m_ReportWindows[j] = m_ReportWindows[j + 1];
        m_ReportWindows[MAX_REPORT_WINDOWS - 1] = {};
        break;
    }
    LogFormat(LogColour::Grey, "UnRegistered for windows messages. hWnd=0x%X.\r\n",
              static_cast<unsigned>(hWnd));
    return 0;
}

int CQivCom::GetReport(int devNum, int cmdNum, int clear, int &index, int &data, int *age) {
    // Reports are only stored while framed mode is on, so without it the result is -19.
    if (!m_WrapperMode)
        return -19;
    if (devNum < 0 || devNum > INTERFACE_DEVNUM || cmdNum < REPORT_FIRST || cmdNum > REPORT_LAST)
        return -4;
    _ReportStruct &entry = m_Reports[devNum][cmdNum - REPORT_FIRST];
    // The outputs are filled even when no report has arrived, in which case the result is -9.
    index = entry.Index;
    data = static_cast<int>(entry.Data);
    if (age)
        *age = static_cast<int>(sys::GetTickCount() - entry.Tick);
    if (entry.State == REPORT_NONE)
        return -9;
    // The first read of a new report gives 0 and later reads give 1; a nonzero `clear` brings back
    // -9 until the next report arrives.
    bool wasNew = entry.State == REPORT_NEW;
    entry.State = clear ? REPORT_NONE : REPORT_READ;
    return wasNew ? 0 : 1;
}
