/*
 * Handles the controller link for firmware transfers. It provides the mode texts and upload
 * address limits, the write command and echo mask for each word length, and CFirmwareTransfer,
 * which sends the start, segment, word and end commands to one module and waits for their replies.
 * Begin records the module and mode, saves the auto-detect setting and sets the transfer receive
 * time-out. The boot-code steps change auto-detect and the baud rate, and ReopenInApplication
 * reloads the stored settings and restores auto-detect from Begin's copy. Begin must therefore
 * come before any boot switch.
 */
#include "FirmwareTransfer.h"

#include "core/QivCom.h"

namespace {

constexpr uint32_t APPLICATION_CODE = 10;
constexpr uint32_t APPLICATION_DATA = 11;
constexpr uint32_t PERSONALITY_1 = 60;
constexpr uint32_t SEGMENT_MASK = 0xFFFF0000u;

} // namespace

std::string DownLoadModeText(uint32_t mode) {
    switch (mode) {
    case 10:
        return "- Application Code";
    case 20:
        return "- ADuC Code";
    case 30:
        return "- PAL Image";
    case 40:
        return "- Boot Code";
    case 50:
        return "- PIC Image";
    default:
        return "- Warning: Are you sure you what to program this mode type?";
    }
}

// Upload has its own texts for the data and personality modes. Any other mode falls back to the
// download text, except that the download warning is replaced by one worded for retrieving.
std::string UpLoadModeText(uint32_t mode) {
    switch (mode) {
    case 11:
        return "- Application Data";
    case 60:
        return "- Personality 1";
    case 61:
        return "- Personality 2";
    case 62:
        return "- Shutter Personality";
    default: {
        std::string text = DownLoadModeText(mode);
        return text.find("Warning") == std::string::npos
                   ? text
                   : "- Warning: Are you sure you what to retrieve this mode type?";
    }
    }
}

// Sets lastAddress and returns whether the mode can be uploaded. Modules other than the interface
// get 0x1FF and allow only modes from 60 upward. The interface's data space spans the given number
// of 64 KB banks; for example, 2 banks give 0x1FFFF.
bool UploadLastAddress(uint32_t module, uint32_t mode, int32_t banks, uint32_t &lastAddress) {
    if (module != INTERFACE_DEVNUM) {
        lastAddress = 0x1FF;
        return mode >= PERSONALITY_1;
    }
    switch (mode) {
    case APPLICATION_CODE:
        lastAddress = 0x3FFFF;
        return true;
    case APPLICATION_DATA:
        // With zero or fewer banks the unsigned arithmetic wraps, and the false return marks the
        // address as unusable.
        lastAddress = static_cast<uint32_t>(banks - 1) * 0x10000u + 0xFFFF;
        return banks > 0;
    case PERSONALITY_1:
        lastAddress = 0x14FF;
        return true;
    // Other interface modes leave lastAddress unchanged.
    default:
        return false;
    }
}

// Lengths 1 to 3 get their own commands; any other length, including 0, uses the 4-byte write.
uint8_t WriteCommandFor(int length) {
    switch (length) {
    case 1:
        return PGM_WRITE1;
    case 2:
        return PGM_WRITE2;
    case 3:
        return PGM_WRITE3;
    default:
        return PGM_WRITE4;
    }
}

uint32_t EchoMask(int length) {
    // Keeps the low bytes of the word; for example, length 3 gives 0xFFFFFF. Lengths of 4 and more
    // take all bits, which avoids shifting by 32.
    return length >= 4 ? 0xFFFFFFFFu : (1u << (8 * length)) - 1;
}

void CFirmwareTransfer::Begin(uint32_t module, uint32_t mode) {
    m_Module = module;
    m_Mode = mode;
    // Saved so that ReopenInApplication can restore it after RequestBootCode has cleared it.
    m_SavedAutoDetect = m_Com.m_Settings.AutoDetect;
    m_Com.m_Settings.RxTimeOut = TRANSFER_RX_TIMEOUT;
    // Fetches and stores any report that is already there; the result is dropped.
    NewErrorReport();
    m_Com.DumpRx();
}

bool CFirmwareTransfer::NewErrorReport() {
    int index = 0;
    int data = 0;
    // A non-zero result from GetReport means no report, and the stored index and data keep their
    // previous values.
    if (m_Com.GetReport(static_cast<int>(m_Module), REPORT_ERROR, 1, index, data, nullptr) != 0)
        return false;
    m_ReportIndex = static_cast<uint32_t>(index);
    m_ReportData = static_cast<uint32_t>(data);
    return true;
}

bool CFirmwareTransfer::SendStart(uint8_t command) {
    // PGM_START_INDEX is sent as the index and the mode as the data word.
    return m_Com.SendCAN(static_cast<uint8_t>(m_Module), command, PGM_START_INDEX, m_Mode) == 0;
}

bool CFirmwareTransfer::WaitStartReply(uint8_t command, uint32_t &index) {
    int32_t data = 0;
    // A reply carries the command with CAN_REPLY_FLAG added. Only its index is passed back; its
    // data is dropped.
    return m_Com.Wait4CAN(static_cast<uint8_t>(m_Module), command | CAN_REPLY_FLAG, index, data) == 0;
}

uint32_t CFirmwareTransfer::SendSegment(const ImageAddress &address) {
    // Only the first word of a new 64 KB segment sends PGM_EXTADDRESS; otherwise nothing is sent
    // and 0 is returned.
    if (!address.StartsNewSegment())
        return 0;
    uint32_t segment = address.Current() & SEGMENT_MASK;
    if (m_Com.SendCAN(static_cast<uint8_t>(m_Module), PGM_EXTADDRESS, 0, segment) != 0)
        return ERR_NOT_SENT;
    uint32_t index = 0;
    int32_t echo = 0;
    if (m_Com.Wait4CAN(static_cast<uint8_t>(m_Module), PGM_EXTADDRESS | CAN_REPLY_FLAG, index, echo) != 0)
        return ERR_NO_REPLY;
    // The module must echo the segment exactly; for example, it must echo 0x00010000 for the
    // address 0x00012345.
    if (static_cast<uint32_t>(echo) != segment)
        return ERR_SEGMENT;
    return NewErrorReport() ? uint32_t{ERR_REPORT} : 0u;
}

bool CFirmwareTransfer::SendWord(uint8_t command, uint32_t address, uint32_t data) {
    // Only the low 16 bits of the address go as the index; the segment command supplies the upper
    // bits.
    return m_Com.SendCAN(static_cast<uint8_t>(m_Module), command, static_cast<uint16_t>(address), data) == 0;
}

bool CFirmwareTransfer::WaitWordReply(uint8_t command, uint32_t &index, int32_t &data) {
    return m_Com.Wait4CAN(static_cast<uint8_t>(m_Module), command | CAN_REPLY_FLAG, index, data) == 0;
}

bool CFirmwareTransfer::SendEnd(uint8_t command, bool success) {
    // The data word is 1 for success and 0 for failure.
    return m_Com.SendCAN(static_cast<uint8_t>(m_Module), command, 0, success ? 1 : 0) == 0;
}

bool CFirmwareTransfer::PollRing(uint32_t waitMs) {
    // Waiting on the link returns at once when bytes are there already, so
    // the pull needs no count of the port beforehand: one query a word fewer.
    if (m_Com.RxWaiting() == 0 && waitMs != 0)
        m_Com.WaitRx(waitMs);
    m_Com.RxBufferUpdate();
    return m_Com.RxWaiting() != 0;
}

bool CFirmwareTransfer::RingHasData(uint32_t waitMs) {
    // Skips the poll, and its wait, when bytes are already buffered.
    return m_Com.RxWaiting() != 0 || PollRing(waitMs);
}

int CFirmwareTransfer::RequestBootCode() {
    int32_t boot = 0;
    // A failed query gives -1; a value of 1 means the interface is already in boot code, and
    // nothing is changed.
    if (m_Com.GetIndexData(INTERFACE_DEVNUM, BOOT_MODE, boot) != 0)
        return -1;
    if (boot == 1)
        return 1;
    m_Com.LogText(LogColour::Blue, "Switch to boot mode!\r\n");
    // Reopening in the boot code must not send the version query.
    m_Com.m_Settings.AutoDetect = 0;
    // ReopenInBootCode later reads BOOT_MODE again to confirm the switch.
    m_Com.SetIndex(INTERFACE_DEVNUM, BOOT_MODE, 1);
    return 0;
}

void CFirmwareTransfer::ClosePort() {
    m_Com.ClosePort();
}

bool CFirmwareTransfer::ReopenInBootCode() {
    // The boot code is reached at BOOT_BAUD_INDEX; the registry load in ReopenInApplication brings
    // back the chosen rate.
    m_Com.m_Settings.Baud = BOOT_BAUD_INDEX;
    // Here, a result of 0 from Open is treated as failure.
    if (m_Com.Open() == 0)
        return false;
    m_Com.DumpRx();
    int32_t boot = 0;
    // True only when the reopened link answers the query and reports boot mode 1.
    return m_Com.GetIndexData(INTERFACE_DEVNUM, BOOT_MODE, boot) == 0 && boot == 1;
}

void CFirmwareTransfer::LeaveBootCode() {
    // Asks the interface to leave boot code and then closes the port; ReopenInApplication opens it
    // again.
    m_Com.SetIndex(INTERFACE_DEVNUM, BOOT_MODE, 0);
    m_Com.ClosePort();
}

bool CFirmwareTransfer::ReopenInApplication() {
    // The stored settings bring back the baud rate and receive time-out
    // that the transfer changed.
    m_Com.LoadRegistry();
    if (m_Com.Open() == 0)
        return false;
    // Auto-detect is set from Begin's copy after the reload, so that copy takes the place of the
    // value just loaded.
    m_Com.m_Settings.AutoDetect = m_SavedAutoDetect;
    m_Com.DumpRx();
    return true;
}
