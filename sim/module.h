// A module on the controller's bus: its identity, motion state, parameters
// and 1-Wire records, and the kind that decides which binary commands it
// takes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sim {

class Controller;
struct Module;

inline constexpr int INTERFACE_DEVNUM = 32;
inline constexpr int MODULE_COUNT = 31;
inline constexpr int ONEWIRE_BANKS = 4;
inline constexpr int ONEWIRE_RECORD = 40;
inline constexpr uint8_t LL_END = ':';

// One binary command as it came off the wire.
struct BinaryFrame {
    int address = 0;
    uint8_t command = 0;
    std::optional<uint8_t> count; // absent in frames without a count byte
    std::vector<uint8_t> data;
};

// How a command's frame continues after its command byte.
enum class FrameShape {
    // address, command, ':' - or, as some programs send them, with a count
    // and that many data bytes before the ':' (the handler sees them)
    Bare,
    Read,  // address, command, count, ':' - count reply bytes, sent as soon as the count came
    Write, // address, command, count, count data bytes, ':'
    // address, command, a value byte where the count stands, ':' (the
    // handler finds the value in `count`)
    CountValue,
};

// The reply bytes of a command; empty when it has none.
using BinaryHandler = std::function<std::vector<uint8_t>(Controller &, Module &, const BinaryFrame &)>;

struct BinaryCommand {
    FrameShape shape;
    BinaryHandler handler;
};

// A module kind: its type name and code and its own command table.
struct ModuleKind {
    std::string key;  // the name used by profiles and the API ("motor", "filter", ...)
    std::string name; // five characters, as in the identify reply
    int typeCode;     // bits 8..15 of the MODULE_TYPE parameter
    std::map<uint8_t, BinaryCommand> commands;
};

struct Module {
    const ModuleKind *kind = nullptr;
    int address = 0;
    int version = 10; // firmware version times ten
    int typeCode = 0; // bits 8..15 of MODULE_TYPE: the kind's code unless a test sets another
    uint8_t month = 1, day = 1, year = 26;

    int32_t position = 0;
    int32_t target = 0;
    uint32_t speed = 5400;  // pulses per second
    uint32_t accel = 14280; // pulses per second squared
    // The status bytes follow the motion and the limit switches (motors:
    // motorStatusOf, moduleStatusOf) unless a test pins them.
    std::optional<uint8_t> moduleStatus;
    std::optional<uint8_t> motorStatus;
    // Limit switches: the CW switch is active at and above cwLimit, the CCW
    // switch at and below ccwLimit; without a position the switch never trips.
    std::optional<int32_t> cwLimit;
    std::optional<int32_t> ccwLimit;
    uint8_t outputs = 0; // I/O modules: the output byte
    // The ten-byte DSP parameter block, as it travels on the wire.
    std::array<uint8_t, 10> dsp{};
    // Filter-wheel modules: the main and auxiliary wheel positions (1..the
    // wheel's position count).
    uint8_t mainWheel = 1, auxWheel = 1;
    // Their positions per wheel (1..10; 0: DSP byte 9 holds the count), the
    // 32-bit error flags they report, and the index their last index
    // request named (answered by the index reply).
    uint8_t mainPositions = 0, auxPositions = 0;
    uint32_t wheelErrors = 0;
    uint8_t indexAsked = 0;
    // The six bytes of the identify reply's type text when a test gives
    // other ones than the kind's name (cut or filled with NULs to six).
    std::optional<std::string> identity;

    bool moving = false;
    int32_t moveFrom = 0;
    uint32_t moveStart = 0; // tick at which the move began

    std::map<uint16_t, uint32_t> params;   // parameters without a field of their own
    std::map<uint8_t, uint32_t> registers; // command bytes the kind does not know (see genericRegisters)
    std::array<std::array<uint8_t, ONEWIRE_RECORD>, ONEWIRE_BANKS> oneWire{};
    int oneWireSelect = 0;            // the persistent bank selection
    uint32_t oneWireBusyStart = 0;    // tick of the last select or record write
    uint32_t oneWireBusyMs = 0;       // how long it keeps the module busy
    bool identifyVersionNext = false; // identify alternates between identity and version
    // Filter-wheel modules: their memories by `memoryKey` (bytes never
    // written read 0) and where the last read set-up points.
    std::map<uint32_t, uint8_t> memory;
    struct MemoryWindow {
        uint8_t space = 0;
        uint16_t address = 0;
    } memoryRead;
};

} // namespace sim
