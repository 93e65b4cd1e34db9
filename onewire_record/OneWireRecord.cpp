/*
 * Reads and writes the record's little-endian fields byte by byte, computes the 1-Wire CRC-8 that
 * ComputePageCrc applies to bytes 8..38, and prints the eight ROM identifier bytes as text.
 */
#include "OneWireRecord.h"

#include <cstdio>

uint32_t OneWireRecord::Field(size_t offset, size_t width) const {
    uint32_t value = 0;
    // Walks from the highest byte down, shifting earlier bytes up by 8. For example, bytes 45 23
    // read as 0x2345. at() throws past byte 39.
    for (size_t i = width; i-- > 0;)
        value = value << 8 | bytes.at(offset + i);
    return value;
}

void OneWireRecord::SetField(size_t offset, size_t width, uint32_t value) {
    // Writes the low byte first, then shifts right by 8, so bits beyond `width` are dropped:
    // 0x12345 with width 2 stores 45 23.
    for (size_t i = 0; i < width; ++i, value >>= 8)
        bytes.at(offset + i) = static_cast<uint8_t>(value);
}

uint8_t Crc8Update(uint8_t data, uint8_t crc) {
    for (int bit = 0; bit < 8; ++bit) {
        bool carry = (crc ^ data) & 1;
        crc >>= 1;
        if (carry)
            crc ^= 0x8C;
        data >>= 1;
    }
    return crc;
}

uint8_t Crc8(const uint8_t *data, size_t length) {
    uint8_t crc = 0;
    for (size_t i = 0; i < length; ++i)
        crc = Crc8Update(data[i], crc);
    return crc;
}

uint8_t ComputePageCrc(const OneWireRecord &record) {
    return Crc8(record.bytes.data() + OW_SERIAL_NUMBER, OW_PAGE_CRC - OW_SERIAL_NUMBER);
}

std::string RomIdText(const OneWireRecord &record) {
    const auto &b = record.bytes;
    char text[80];
    std::snprintf(text, sizeof text, "Family:0x%X, SN:0x%X%X%X%X%X%X, CRC:0x%X", b[0], b[1], b[2], b[3], b[4],
                  b[5], b[6], b[7]);
    return text;
}
