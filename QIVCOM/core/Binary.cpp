// Binary module commands: writes and reads of one to four bytes. They go out
// plain, also while framed mode is on; their replies are read like any text
// (from the next wrapped reply while framed mode is on).
#include "QivCom.h"

#include <cstring>

int CQivCom::WriteLowLevel(uint8_t module, uint8_t command, int width, int32_t value) {
    if (!IsOpen())
        return 0;
    uint8_t frame[8] = {module, command, static_cast<uint8_t>(width)};
    for (int i = 0; i < width; ++i)
        frame[3 + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    frame[3 + width] = LL_END;
    Write(frame, static_cast<uint32_t>(4 + width));
    return width == 0 ? 0 : value;
}

int CQivCom::ReadLowLevel(uint8_t module, uint8_t command, uint8_t count, uint8_t *reply) {
    // A reply that never comes must not leave anything that looks like one.
    memset(reply, 0, count);
    if (!IsOpen())
        return -10;
    const uint8_t frame[] = {module, command, count, LL_END};
    Write(frame, sizeof frame);
    return Read(reply, count, false) == count ? 0 : -8;
}

int CQivCom::ReadLowLevelValue(uint8_t module, uint8_t command, int width) {
    uint8_t reply[4];
    if (ReadLowLevel(module, command, static_cast<uint8_t>(width), reply) != 0)
        return 0;
    return SignExtend(LittleEndianValue(reply, width), width);
}

int CQivCom::WriteCommand(uint8_t module, uint8_t command) {
    return WriteLowLevel(module, command, 0, 0);
}

int CQivCom::WriteByte(uint8_t module, uint8_t command, int32_t value) {
    return WriteLowLevel(module, command, 1, value);
}

int CQivCom::WriteWord(uint8_t module, uint8_t command, int32_t value) {
    return WriteLowLevel(module, command, 2, value);
}

int CQivCom::Write3Byte(uint8_t module, uint8_t command, int32_t value) {
    return WriteLowLevel(module, command, 3, value);
}

int CQivCom::WriteDWord(uint8_t module, uint8_t command, int32_t value) {
    return WriteLowLevel(module, command, 4, value);
}

int CQivCom::ReadByte(uint8_t module, uint8_t command) {
    return ReadLowLevelValue(module, command, 1);
}

int CQivCom::ReadWord(uint8_t module, uint8_t command) {
    return ReadLowLevelValue(module, command, 2);
}

int CQivCom::Read3Byte(uint8_t module, uint8_t command) {
    return ReadLowLevelValue(module, command, 3);
}

int CQivCom::ReadDWord(uint8_t module, uint8_t command) {
    return ReadLowLevelValue(module, command, 4);
}
