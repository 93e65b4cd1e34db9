// The framed commands that write a firmware image into a module's flash and
// read it back, and the interface's switch between its application and its
// boot code. The download and upload dialogs drive these from their timer
// ticks; this part holds no widgets and returns the dialogs' error numbers.
#pragma once

#include "firmware/ImageAddress.h"

#include <cstdint>
#include <string>

class CQivCom;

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

// The key the controller's firmware requires in the index of both start
// commands before it erases or reads a device's memory.
inline constexpr uint16_t PGM_START_INDEX = 0xA5A5;
inline constexpr uint16_t MODULE_MASK = 64;
inline constexpr uint32_t TRANSFER_RX_TIMEOUT = 3000;
// The boot code's serial rate, as an index of the baud table (57600).
inline constexpr uint8_t BOOT_BAUD_INDEX = 8;
inline constexpr int MAX_WORD_ATTEMPTS = 5;
// How long a tick waits for a word's reply before it ends and leaves the
// dialog to its messages. Longer than the kernel's own tick (4 ms at 250 Hz):
// a wait that ends before that tick arms a timer of its own in the processor
// at every word, and takes it back when the echo comes, which on a virtual
// machine cost a download a third more time than its exchanges.
inline constexpr uint32_t WORD_REPLY_WAIT_MS = 5;
// How long a tick goes on taking words before it leaves the dialog to its
// messages, however soon each echo comes: echoes that each come within the
// wait would otherwise hold the window for up to a yield's 1024 words.
inline constexpr uint32_t TICK_SLICE_MS = 10;

// Error numbers of a transfer; the dialogs show each with its own texts.
enum TransferError : uint32_t {
    ERR_TERMINATED = 1000,
    ERR_START_NOT_SENT = 1001,
    ERR_REPORT = 1002,
    ERR_NO_START_REPLY = 1003,
    ERR_NOT_SENT = 1004,
    ERR_NO_REPLY = 1005,
    ERR_WORD = 1006,
    ERR_SEGMENT = 1007,
    // The upload's output file could not be created or written.
    ERR_FILE = 1008,
    // The closing command of a finished transfer could not be sent.
    ERR_END_NOT_SENT = 1009,
    ERR_FORMAT = 1010,
    ERR_BOOT_SWITCH = 1011,
};

// The confirmation text of a program mode: "- Application Code", ... or the
// warning for a mode that the dialog does not name.
std::string DownLoadModeText(uint32_t mode);
std::string UpLoadModeText(uint32_t mode);

// The last address an upload reads, or false when the device cannot be
// read in that mode.
bool UploadLastAddress(uint32_t module, uint32_t mode, int32_t banks, uint32_t &lastAddress);

// One transfer between the library and a device's flash.
class CFirmwareTransfer {
public:
    explicit CFirmwareTransfer(CQivCom &com) : m_Com(com) {}

    // A new transfer to `module` in `mode`: the link's receive time-out
    // becomes 3 s, the live AutoDetect is kept for the way back, any old
    // error report is dropped and the ring emptied.
    void Begin(uint32_t module, uint32_t mode);

    uint32_t Module() const { return m_Module; }
    uint32_t Mode() const { return m_Mode; }

    // True when the device sent an error report since the last look; its
    // index and data are kept for the message.
    bool NewErrorReport();
    uint32_t ReportIndex() const { return m_ReportIndex; }
    uint32_t ReportData() const { return m_ReportData; }

    // PGM_START or RD_PGM_START with the mode: true when sent.
    bool SendStart(uint8_t command);
    // Waits for the start's reply (command | 0x80); true when it came, with
    // its index.
    bool WaitStartReply(uint8_t command, uint32_t &index);
    // Sends the extended address when the word at `address` starts a new
    // segment: 0, or ERR_NOT_SENT, ERR_NO_REPLY, ERR_SEGMENT, ERR_REPORT.
    uint32_t SendSegment(const ImageAddress &address);
    // A word's command (by its length) with the address's low 16 bits.
    bool SendWord(uint8_t command, uint32_t address, uint32_t data);
    // Waits for a word's reply; false when none came in the receive time-out.
    bool WaitWordReply(uint8_t command, uint32_t &index, int32_t &data);
    // PGM_END or RD_PGM_END: true when sent.
    bool SendEnd(uint8_t command, bool success);
    // Pulls what the link has into the ring; true when the ring holds data.
    // With `waitMs`, an empty ring first waits that long at most for the
    // link to deliver, so that a word's echo, which comes back in well under
    // a millisecond, is taken within the same timer tick.
    bool PollRing(uint32_t waitMs = 0);
    // True when the ring holds data already or a poll brings some, within
    // `waitMs` at most: a reply that did not come within the tick that sent
    // its request is waited for on the link, not until the next tick.
    bool RingHasData(uint32_t waitMs);

    // Switch to the boot code. Step 1: reads BOOT_MODE; returns 1 when the
    // boot code runs already, 0 after asking the interface to restart into
    // it, -1 when the read failed.
    int RequestBootCode();
    // Closes the port while the interface restarts.
    void ClosePort();
    // Step 2: reopens at the boot code's rate and checks BOOT_MODE; false
    // when the boot code does not answer.
    bool ReopenInBootCode();

    // Back to the application: BOOT_MODE 0 and the port closed; then, once
    // the interface has restarted, the stored settings reloaded, the link
    // reopened and AutoDetect given its value from before the transfer.
    void LeaveBootCode();
    bool ReopenInApplication();

private:
    CQivCom &m_Com;
    uint32_t m_Module = 0;
    uint32_t m_Mode = 0;
    uint32_t m_SavedAutoDetect = 0;
    uint32_t m_ReportIndex = 0;
    uint32_t m_ReportData = 0;
};

// The word command of a length of 1 to 4 bytes, and the bits of the data
// that its echo must repeat.
uint8_t WriteCommandFor(int length);
uint32_t EchoMask(int length);
