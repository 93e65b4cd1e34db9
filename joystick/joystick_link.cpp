/*
 * Builds the module's frames from single byte writes on the port comPort, each one addressed to
 * deviceNumber. Every sender stops at its first failed write. The two read helpers differ only in
 * where the ':' terminator goes: before the reply bytes are read, or after them.
 */
#include "joystick_link.h"
#include "joystick.h"

#include "panel/rs232.h"

namespace {

constexpr int LL_END = ':';

bool writeByte(int byte) {
    return ComWrtByte(comPort, byte) == 1;
}

bool readBytes(int count, char *reply) {
    return ComRd(comPort, reply, count) == count;
}

} // namespace

bool sendBytes(std::initializer_list<int> bytes) {
    for (int b : bytes)
        if (!writeByte(b))
            return false;
    return true;
}

bool sendCommand(int command, std::initializer_list<int> data) {
    if (!sendBytes({deviceNumber, command, static_cast<int>(data.size())}))
        return false;
    return sendBytes(data) && writeByte(LL_END);
}

int askBusy(void) {
    if (!sendBytes({deviceNumber, '?', 0, LL_END}))
        return RS232_ERR_IO;
    // The single reply byte is returned as it came, so a caller can tell 'b', 'B' and any other
    // byte apart.
    return ComRdByte(comPort);
}

bool readReply(int command, int count, char *reply) {
    return sendBytes({deviceNumber, command, count, LL_END}) && readBytes(count, reply);
}

bool readThenEnd(int command, int count, char *reply) {
    return sendBytes({deviceNumber, command, count}) && readBytes(count, reply) && writeByte(LL_END);
}
