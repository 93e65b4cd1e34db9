// Reports: framed packets of commands 10..39 that the controller sends
// unasked while framed mode is on. The library keeps the latest one of each
// device and command and posts each to the windows registered for them.
#pragma once

#include "ui/types.h"

#include <cstdint>

inline constexpr uint8_t REPORT_FIRST = 10;
inline constexpr uint8_t REPORT_LAST = 39;
inline constexpr uint8_t REPORT_ERROR = 15;
inline constexpr uint8_t REPORT_POSITION = 20;
// Successive reports of this command are merged into the store by OR.
inline constexpr uint8_t REPORT_MERGED = 25;

inline constexpr int REPORT_DEVICES = 33; // device numbers 0..32
inline constexpr int REPORT_SLOTS = REPORT_LAST - REPORT_FIRST + 1;
inline constexpr int MAX_REPORT_WINDOWS = 16;
// Registered message numbers start at the first user message.
inline constexpr uint32_t REPORT_MIN_USER_CODE = 0x400;

enum ReportState : uint8_t { REPORT_NONE = 0, REPORT_NEW = 1, REPORT_READ = 2 };

struct _ReportStruct {
    uint8_t State;
    uint8_t Slot;
    uint16_t Index;
    uint32_t Data;
    uint32_t Tick; // tick count when the last report arrived
};

struct _ReportWindowStruct {
    ui::Handle hWnd;
    uint32_t UserCode;
};

// The digital read-out as the report store sees it: absent unless shown.
class QivReportSink {
public:
    virtual ~QivReportSink() = default;
    virtual uint32_t OnReport(uint32_t devNum, uint32_t cmdNum, uint32_t index, uint32_t data) = 0;
};
