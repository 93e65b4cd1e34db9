// The 40-byte record of a 1-Wire memory chip as the controller hands it over:
// the chip's ROM identifier (family, 48-bit serial, CRC), then a page with
// the device's serial number, manufacturing and maintenance dates (day
// numbers), device type, record version, spare bytes, 13 bytes of device
// data laid out by the device type, and the page's CRC-8. All integers are
// little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr size_t ONEWIRE_RECORD_SIZE = 40;

// Byte offsets of the record's fields.
enum OneWireOffset : size_t {
    OW_ROM_ID = 0,
    OW_SERIAL_NUMBER = 8,
    OW_MFG_DATE = 12,
    OW_MAINT_DATE = 16,
    OW_DEVICE_TYPE = 20,
    OW_RECORD_VERSION = 22,
    OW_FUTURE = 23,
    OW_DEVICE_DATA = 26,
    OW_PAGE_CRC = 39,
};

struct OneWireRecord {
    std::array<uint8_t, ONEWIRE_RECORD_SIZE> bytes{};

    // The unsigned little-endian value of `width` (1, 2 or 4) bytes at `offset`.
    uint32_t Field(size_t offset, size_t width) const;
    // Stores the low `width` bytes of `value` at `offset`.
    void SetField(size_t offset, size_t width, uint32_t value);

    int32_t SerialNumber() const { return static_cast<int32_t>(Field(OW_SERIAL_NUMBER, 4)); }
    int32_t MfgDate() const { return static_cast<int32_t>(Field(OW_MFG_DATE, 4)); }
    int32_t MaintDate() const { return static_cast<int32_t>(Field(OW_MAINT_DATE, 4)); }
    uint16_t DeviceType() const { return static_cast<uint16_t>(Field(OW_DEVICE_TYPE, 2)); }
    uint8_t RecordVersion() const { return bytes[OW_RECORD_VERSION]; }
    uint8_t PageCrc() const { return bytes[OW_PAGE_CRC]; }
};

// One byte of the 1-Wire CRC-8 (polynomial x^8 + x^5 + x^4 + 1, taken least
// significant bit first).
uint8_t Crc8Update(uint8_t data, uint8_t crc);
// The CRC-8 of `length` bytes, starting from 0.
uint8_t Crc8(const uint8_t *data, size_t length);
// The page CRC the record should hold in byte 39: the CRC-8 of bytes 8..38.
// The ROM identifier carries its own CRC and is not covered.
uint8_t ComputePageCrc(const OneWireRecord &record);

// The ROM identifier as one text: "Family:0x%X, SN:0x%X%X%X%X%X%X, CRC:0x%X",
// each byte without leading zeros.
std::string RomIdText(const OneWireRecord &record);
