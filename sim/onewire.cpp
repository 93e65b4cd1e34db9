/*
 * Builds the 40-byte 1-Wire records the simulated chips hold and times how long a select or record
 * write keeps a module busy. storeRecord lays out one record field by field and replaces one bank
 * of the module's oneWire array with it. The two public record functions call storeRecord with
 * fixed values, one for the bench wheel and one for the "onewire" profile. holdOneWireBusy stamps
 * the start tick and copies the controller's busy time, and oneWireBusy measures the elapsed ticks
 * against that copy.
 */
#include "sim/onewire.h"

#include "sim/controller.h"
#include "sim/kinds.h"

#include "OneWireRecord.h"

namespace sim {
namespace {

struct RecordValues {
    uint8_t family;
    uint32_t romSerial; // the low 32 bits of the chip's 48-bit serial
    int32_t serialNumber;
    int32_t mfgDate; // day numbers
    int32_t maintDate;
    uint16_t deviceType;
    uint8_t recordVersion;
    // Bytes 26..38, the device data.
    uint8_t data[13];
};

void storeRecord(Module &m, int bank, const RecordValues &v) {
    OneWireRecord r;
    r.bytes[0] = v.family;
    r.SetField(1, 4, v.romSerial);
    // Byte 7 is the CRC-8 over bytes 0..6, the family byte and the serial bytes, so it has to be
    // computed after the serial is in place.
    r.bytes[7] = static_cast<uint8_t>(Crc8(r.bytes.data(), 7));
    r.SetField(OW_SERIAL_NUMBER, 4, static_cast<uint32_t>(v.serialNumber));
    r.SetField(OW_MFG_DATE, 4, static_cast<uint32_t>(v.mfgDate));
    r.SetField(OW_MAINT_DATE, 4, static_cast<uint32_t>(v.maintDate));
    r.SetField(OW_DEVICE_TYPE, 2, v.deviceType);
    r.bytes[OW_RECORD_VERSION] = v.recordVersion;
    std::copy(std::begin(v.data), std::end(v.data), r.bytes.begin() + OW_DEVICE_DATA);
    // The page CRC is written after every other byte so that it covers the finished record;
    // changing any field after this line would leave it stale.
    r.bytes[OW_PAGE_CRC] = ComputePageCrc(r);
    // bank must lie in 0..ONEWIRE_BANKS-1, and the whole bank is overwritten.
    m.oneWire[static_cast<size_t>(bank)] = r.bytes;
}

// 2010-02-11 and 2012-06-01 as day numbers.
constexpr int32_t MADE = 2455239, SERVICED = 2456080;

} // namespace

void storeBenchWheelRecords(Module &wheel) {
    // Data: apertures, aperture diameter, open kick, home offset, motor
    // type, open coast, close kick, close coast, record ID, axis ID.
    storeRecord(
        wheel, 0,
        {0x2D, 0x00D04C31, 71001, MADE, SERVICED, 1, 1, {6, 0, 25, 0, 3, 0x90, 0x01, 2, 4, 5, 6, 1, 1}});
    storeRecord(
        wheel, 1,
        {0x2D, 0x00D04C32, 71002, MADE, SERVICED, 1, 1, {6, 0, 32, 0, 3, 0x2C, 0x01, 2, 4, 5, 6, 2, 2}});
}

bool oneWireBusy(const Module &m) {
    // A busy time of zero means the module is never busy; otherwise it stays busy until
    // oneWireBusyMs ticks have passed since the start.
    return m.oneWireBusyMs != 0 && now() - m.oneWireBusyStart < m.oneWireBusyMs;
}

void holdOneWireBusy(const Controller &c, Module &m) {
    m.oneWireBusyStart = now();
    // The controller's value is copied now, so a later change to it does not alter a busy time
    // already started.
    m.oneWireBusyMs = c.oneWireBusyMs;
}

void oneWireProfile(Controller &c) {
    c.version = 11.5;
    c.oneWireBusyMs = 2;
    // The third argument is the firmware version times ten, so the wheel and stage run 1.2 and the
    // far motor 1.1.
    Module &wheel = c.addModule(2, filterWheelKind(), 12);
    Module &stage = c.addModule(10, motorKind(), 12);
    Module &far = c.addModule(25, motorKind(), 11);
    storeRecord(wheel, 0,
                {0x2D, 0x00A01F05, 41001, MADE, SERVICED, 1, 1, {6, 0, 25, 0, 3, 120, 0, 2, 4, 5, 6, 7, 1}});
    storeRecord(
        wheel, 1,
        {0x2D, 0x00A01F06, 41002, MADE, SERVICED, 2, 1, {0, 0, 0, 0, 1, 0x10, 0x27, 3, 1, 0xE8, 0x03, 2, 2}});
    storeRecord(
        stage, 0,
        {0x2D, 0x00B02A11, 52001, MADE, SERVICED, 0, 2, {0xA0, 0x0F, 2, 0, 1, 0x88, 0x13, 3, 0, 0, 0, 1, 1}});
    // Banks 1..3 of the stage carry a maintenance date of 0, while its bank 0 has one.
    storeRecord(stage, 1,
                {0x2D, 0x00B02A12, 52002, MADE, 0, 4, 1, {12, 0, 2, 0, 1, 0xE8, 0x03, 3, 0, 0, 0, 1, 2}});
    storeRecord(stage, 2,
                {0x2D, 0x00B02A13, 52003, MADE, 0, 5, 1, {8, 0, 2, 0, 1, 0xE8, 0x03, 3, 0, 0, 0, 1, 3}});
    storeRecord(stage, 3,
                {0x2D, 0x00B02A14, 52004, MADE, 0, 3, 1, {0x10, 0x27, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 4}});
    storeRecord(far, 0,
                {0x2D,
                 0x00C03B21,
                 63001,
                 MADE,
                 SERVICED,
                 0,
                 2,
                 {0x40, 0x1F, 2, 0, 2, 0xD0, 0x07, 3, 1, 0xD0, 0x07, 2, 1}});
}

} // namespace sim
