// The controller's firmware side: the flash of every device, kept per
// program mode, written and read with the framed commands 40..49, and the
// interface's switch between its application and its boot code through
// parameter 255. Tests reach it as Controller::firmware and set its faults
// to drive a transfer into each of its error paths.
#pragma once

#include "sim/packets.h"
#include "sim/transcript.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace sim {

class Controller;

// The key the controller requires in the index of both start commands
// before it erases or reads a device's memory.
inline constexpr uint16_t PGM_START_INDEX = 0xA5A5;
// The interface's boot code talks at this rate on its serial line.
inline constexpr uint32_t BOOT_BAUD = 57600;
// How long the interface takes to restart before its link drops.
inline constexpr uint32_t RESTART_DROP_MS = 300;

enum FirmwareCommand : uint8_t {
    PGM_START = 40,
    PGM_EXTADDRESS = 41,
    PGM_WRITE4 = 42,
    PGM_WRITE1 = 43,
    PGM_WRITE2 = 44,
    PGM_WRITE3 = 45,
    RD_PGM_START = 46,
    PGM_END = 47,
    RD_PGM_READ = 48,
    RD_PGM_END = 49,
};

// Misbehaviour on demand; counts go down as they hit.
struct FirmwareFaults {
    uint32_t eraseMs = 0;             // how long an erase takes before PGM_START is answered
    int wrongEchoes = 0;              // the next n write echoes carry a changed first byte
    int wrongReads = 0;               // the next n read replies carry the next index
    int wrongSegmentEchoes = 0;       // the next n PGM_EXTADDRESS echoes carry another segment
    bool errorInsteadOfStart = false; // a start is answered by an error report only
    bool errorAfterStart = false;     // an error report follows the start's answer
    int errorAfterWrites = -1;        // an error report follows the n-th write's echo
    int dropAfterWrites = -1;         // the link closes after the n-th write's echo
    int stallAfterWrites = -1;        // a serial line takes nothing more after the n-th write's echo
    bool bootRefused = false;         // BOOT_MODE writes change nothing
    uint32_t errorIndex = 0x0102;     // what the error reports carry
    uint32_t errorData = 0xDEAD;
};

// What the firmware side sends back for one packet.
struct FirmwareAnswer {
    std::vector<uint8_t> bytes;
    uint32_t delayMs = 0; // before the bytes go out
    bool drop = false;    // close the link once they have
    bool stall = false;   // a serial line then takes no more bytes
    // Sent a moment after the answer: an error report the device raises
    // once it has answered.
    std::vector<uint8_t> later{};
};

inline constexpr uint32_t LATE_REPORT_MS = 30;

class Firmware {
public:
    // Erased memory reads 0xFF.
    using Flash = std::map<uint32_t, uint8_t>;

    // True for the packets this side answers instead of the parameter and
    // motion commands: commands 40..49, BOOT_MODE writes and, while the boot
    // code runs, the interface's module mask.
    bool handles(const Controller &c, const Packet &p) const;
    FirmwareAnswer answer(Controller &c, const Packet &p, TransportKind transport);

    // The memory of `device` in program mode `mode`.
    Flash &flash(int device, uint32_t mode) { return flash_[{device, mode}]; }
    // Bytes from 0 to `last`, 0xFF where nothing was written.
    std::vector<uint8_t> image(int device, uint32_t mode, uint32_t last) const;

    FirmwareFaults faults;
    // The bank count an upload of the interface's data memory (mode 11) is told.
    uint16_t dataBanks = 4;
    // The Data of the last PGM_END / RD_PGM_END of each device (none yet: absent).
    std::map<int, int> lastEnd;

private:
    struct Transfer {
        uint32_t mode = 0;
        uint32_t segment = 0;
        int writes = 0;
    };
    FirmwareAnswer start(const Packet &p, bool read);
    FirmwareAnswer write(const Packet &p, unsigned length);
    FirmwareAnswer read(const Packet &p);
    FirmwareAnswer switchBoot(Controller &c, const Packet &p, TransportKind transport);
    std::vector<uint8_t> errorReport(uint8_t device) const;

    std::map<std::pair<int, uint32_t>, Flash> flash_;
    std::map<int, Transfer> transfers_;
};

// The rate the interface's serial line runs at now.
uint32_t lineRate(const Controller &c, uint32_t applicationBaud);

} // namespace sim
