// The 1-Wire page: the record of the device chosen on the page, read
// through the module's select and primary read, saved back whole with the
// edited fields and a new page CRC; one parameter record of the module's
// memory; both devices printed or cleared.
#include "filter_onewire.h"

#include "filter.h"
#include "filterPanels.h"
#include "filter_memory.h"
#include "filter_pages.h"

#include "panel/panel.h"

OneWireRecord MainRecord, AuxRecord;

namespace {

enum { OW_DEVICE = 52, OW_RECORD_NUMBER = 33, OW_PAGE_CRC_CONTROL = 20 };
enum { MAIN_DEVICE = 0 };

// A record field on the page: its offset, width and control.
struct Field {
    size_t offset, width;
    int control;
};
constexpr Field SHOWN[] = {{0, 1, 2}, {7, 1, 4}, {8, 4, 5}, {12, 4, 6}, {16, 4, 7}, {20, 2, 8}};
constexpr Field SAVED[] = {{22, 1, 9},  {26, 2, 10}, {28, 2, 11}, {30, 1, 16}, {31, 2, 12}, {33, 1, 17},
                           {34, 1, 15}, {35, 1, 13}, {36, 1, 14}, {37, 1, 18}, {38, 1, 19}};

// Parameter record bytes shown one to a control (runs of consecutive bytes
// on consecutive controls), and the two 16-bit values, high byte first.
constexpr Field PARAM_BYTES[] = {{0, 9, 23}, {11, 1, 35}, {16, 9, 36}, {27, 1, 47}};
constexpr Field PARAM_WORDS[] = {{9, 2, 32}, {25, 2, 46}};
constexpr unsigned short PARAM_BASE = 0xF000;
constexpr int PARAM_RECORD = 32;

// A select or a record write keeps the module busy for milliseconds; one
// that stays busy this long is not going to finish.
constexpr double IDLE_WAIT_SECONDS = 5.0;

// The device MainRecord was read from, or -1 while no read succeeded since
// the last failed one: only that device's record is written back.
int MainDevice = -1;

int Value(int control) {
    int v = 0;
    GetCtrlVal(OneWirePanel, control, &v);
    return v;
}

// Waits for the module to be idle; false (after saying so) when it stayed
// busy, and what was to follow is not sent.
bool WaitIdle() {
    const double deadline = Timer() + IDLE_WAIT_SECONDS;
    while (Is_Busy()) {
        if (Timer() >= deadline) {
            MessagePopup("Module Busy", "The module stayed busy: the 1-Wire command was not sent.");
            return false;
        }
    }
    return true;
}

// Selects device `device` (0-based) for the primary read and write.
bool Select(int device) {
    const unsigned char data[5] = {ONEWIRE_SELECT, static_cast<unsigned char>(device + 1), 0, 0, 0};
    SendCommand(LL_INDEX, 5, data);
    return WaitIdle();
}

bool ReadRecord(int command, unsigned char *record) {
    if (ReadReply(command, ONEWIRE_RECORD_SIZE, record) == ONEWIRE_RECORD_SIZE)
        return true;
    MessagePopup("Comm Error:", "Error reading the 1 wire device.");
    return false;
}

void ShowRecord() {
    for (const Field &f : SHOWN)
        SetCtrlVal(OneWirePanel, f.control, static_cast<int>(MainRecord.Field(f.offset, f.width)));
    for (const Field &f : SAVED)
        SetCtrlVal(OneWirePanel, f.control, static_cast<int>(MainRecord.Field(f.offset, f.width)));
    SetCtrlVal(OneWirePanel, OW_PAGE_CRC_CONTROL, static_cast<int>(MainRecord.PageCrc()));
}

void PrintRow(const unsigned char *a, const unsigned char *b, const char *end) {
    for (int i = 0; i < 8; ++i)
        StdioPrintf("%2X ", a[i]);
    StdioPrintf("     ");
    for (int i = 0; i < 8; ++i)
        StdioPrintf("%2X ", b[i]);
    StdioPrintf("%s", end);
}

// Bytes 8..39 of both records, eight to a row, a blank line after.
void PrintPages(const unsigned char *a, const unsigned char *b) {
    for (size_t row = OW_SERIAL_NUMBER; row < ONEWIRE_RECORD_SIZE; row += 8)
        PrintRow(a + row, b + row, row + 8 == ONEWIRE_RECORD_SIZE ? "\n\n" : "\n");
}

void WriteRecord(int command, const unsigned char *bytes) {
    SendCommand(command, ONEWIRE_RECORD_SIZE, bytes);
}

} // namespace

void ReadMain1Wire(void) {
    const int device = Value(OW_DEVICE);
    MainDevice = -1;
    OneWireRecord read;
    if (!Select(device) || !ReadRecord(LL_1WIRE_READ_PRIMARY, read.bytes.data()))
        return; // the controls keep what they showed
    MainRecord = read;
    MainDevice = device;
    ShowRecord();
}

unsigned short FlipShort(unsigned short value) {
    return static_cast<unsigned short>(value << 8 | value >> 8);
}

void UpdateROMParameters(unsigned short n) {
    const unsigned short address = static_cast<unsigned short>(PARAM_BASE + PARAM_RECORD * n);
    unsigned char record[PARAM_RECORD] = {};
    SetupPeek(MEM_SPACE_PARAMS, address, PARAM_RECORD);
    Peek(PARAM_RECORD, record);
    for (const Field &f : PARAM_BYTES)
        for (size_t i = 0; i < f.width; ++i)
            SetCtrlVal(OneWirePanel, f.control + static_cast<int>(i), record[f.offset + i]);
    for (const Field &f : PARAM_WORDS) {
        unsigned short raw = static_cast<unsigned short>(record[f.offset] | record[f.offset + 1] << 8);
        SetCtrlVal(OneWirePanel, f.control, static_cast<int>(FlipShort(raw)));
    }
}

void Dump1Wire(void) {
    unsigned char a[ONEWIRE_RECORD_SIZE], b[ONEWIRE_RECORD_SIZE];
    // Half a dump would print bytes that never came.
    if (!ReadRecord(LL_1WIRE_READ_PRIMARY, a) || !ReadRecord(LL_1WIRE_READ_SECONDARY, b))
        return;
    StdioPrintf("------ MAIN R0M -------      ------- AUX ROM -------\n");
    PrintRow(a, b, "\n");
    StdioPrintf("------ MAIN RAM -------      ------- AUX RAM -------\n");
    PrintPages(a, b);
}

void Clear1Wire(void) {
    if (!ConfirmPopup("Clear Dallas One Wire", "Are you sure you want to reset the One Devices?"))
        return;
    StdioPrintf("--- DELETING MAIN & AUX ONE WIRE DEVICES! ---\n");
    // The primary write serves the device selected last: the main one, so
    // that the secondary write does not clear the same device twice.
    if (!Select(MAIN_DEVICE))
        return;
    const unsigned char zeros[ONEWIRE_RECORD_SIZE] = {};
    WriteRecord(LL_1WIRE_WRITE_PRIMARY, zeros);
    if (!WaitIdle())
        return;
    WriteRecord(LL_1WIRE_WRITE_SECONDARY, zeros);
    if (!WaitIdle())
        return;
    Dump1Wire();
}

void Dump1WLocalBuffer(void) {
    StdioPrintf("--LOCAL MAIN RAM DUMP--      --LOCAL AUX RAM DUMP---\n");
    PrintPages(MainRecord.bytes.data(), AuxRecord.bytes.data());
}

int F1Wire(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    if (!(FirmwareVersion >= 2.9 || FirmwareYear >= 2008)) {
        MessagePopup("Firmware Revision Error", "The firmware does not support this function.");
        return 0;
    }
    if (!OpenPage(OneWirePanel, PANEL_ONEWIRE))
        return 0;
    DisplayPanel(OneWirePanel);
    ReadMain1Wire();
    UpdateROMParameters(0);
    return 0;
}

namespace {

int GetRecord(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        UpdateROMParameters(static_cast<unsigned short>(Value(OW_RECORD_NUMBER)));
    return 0;
}

int F1W_MainUpdate(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        ReadMain1Wire();
    return 0;
}

int Main1WSave(int, int, int event, void *, int, int) {
    if (event != EVENT_COMMIT)
        return 0;
    // A record that did not come, or came from the other device, would
    // overwrite this one with what it never held.
    const int device = Value(OW_DEVICE);
    if (device != MainDevice) {
        MessagePopup("Saving Main 1 Wire Data!",
                     "The record shown was not read from this device: nothing was written.\n"
                     "Read the device first.");
        return 0;
    }
    if (!ConfirmPopup("Saving Main 1 Wire Data!", "Are you sure you want to over write the 1 wire devices?"))
        return 0;
    for (const Field &f : SAVED)
        MainRecord.SetField(f.offset, f.width, static_cast<uint32_t>(Value(f.control)));
    MainRecord.bytes[OW_PAGE_CRC] = ComputePageCrc(MainRecord);
    ShowRecord();
    if (Select(device))
        WriteRecord(LL_1WIRE_WRITE_PRIMARY, MainRecord.bytes.data());
    return 0;
}

int F1W_Dump1Wire(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        Dump1Wire();
    return 0;
}

int F1W_Reset1Wire(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        Clear1Wire();
    return 0;
}

int F1WP_Cancel(int, int, int event, void *, int, int) {
    if (event == EVENT_COMMIT)
        ClosePage(OneWirePanel);
    return 0;
}

} // namespace

void RegisterOneWireCallbacks(void) {
    RegisterCtrlCallback("F1Wire", F1Wire);
    RegisterCtrlCallback("GetRecord", GetRecord);
    RegisterCtrlCallback("F1W_MainUpdate", F1W_MainUpdate);
    RegisterCtrlCallback("Main1WSave", Main1WSave);
    RegisterCtrlCallback("F1W_Dump1Wire", F1W_Dump1Wire);
    RegisterCtrlCallback("F1W_Reset1Wire", F1W_Reset1Wire);
    RegisterCtrlCallback("F1WP_Cancel", F1WP_Cancel);
}
