/*
 * Runs the firmware download on top of CFirmwareTransferDialog, which supplies the ids, the texts
 * and the state loop. OnDownload checks the file, module and mode, shows a confirmation with the
 * size and the estimated time, and then starts the transfer. RunOwnState then does one step per
 * call, setting m_State for the next call. For the interface's application code it first switches
 * to boot code, then sends the start/erase command, and for each word it handles the segment, the
 * write, the echo check and either a retry or an advance. ErrorTextsFor turns each failure state
 * into texts.
 */
#include "DownLoadDialog.h"

#include "core/QivCom.h"
#include "firmware/ModeFromFileName.h"
#include "ui/file_dialog.h"
#include "ui/message_box.h"

#include <cstdio>

namespace {

// The boot switch runs REQUEST, CLOSE, RESET_WAIT and REOPEN in that order, one state per call.
constexpr uint32_t STATE_BOOT_REQUEST = 2;
constexpr uint32_t STATE_BOOT_CLOSE = 3;
constexpr uint32_t STATE_BOOT_RESET_WAIT = 4;
constexpr uint32_t STATE_BOOT_REOPEN = 5;
// How long the port stays closed while the interface restarts.
constexpr uint32_t BOOT_RESET_MS = 2000;
constexpr uint32_t WORD_REPLY_MS = 500;
// Time per word, used only for the estimate shown in the confirmation.
constexpr uint32_t MS_PER_WORD = 8;

const CFirmwareTransferDialog::Ids kIds{CDownLoadDialog::IDD,          CDownLoadDialog::IDC_DOWNLOAD,
                                        CDownLoadDialog::IDC_PROGRESS, CDownLoadDialog::IDC_STATUS,
                                        CDownLoadDialog::IDC_HELP,     2004};

const CFirmwareTransferDialog::Texts kTexts{"QIV Firmware Download v%.1f",
                                            "&DownLoad",
                                            "Download",
                                            "Programming",
                                            "Programming completed successfully!",
                                            "Firmware download successfull",
                                            "Changing to application mode... Please wait!",
                                            "Download Failed(%u)",
                                            PGM_START,
                                            PGM_END};

const char *const kHelp =
    "QIV Firmware Download Instructions\n\nModuleID \x96 Select the module id you want to program from the "
    "pull "
    "down list.\nIf the interface is in boot mode only the interface device will be displayed\nin this "
    "list.\n\n"
    "Filename \x96 Select the filename of the firmware you what to program.\nCurrently only Motorola "
    "S-Records and "
    "Intel Hex file formats are supported.\n\nMode \x96 Select the download destination mode. Mode types are "
    "module "
    "depended.\nMode types are: 10 - Main code space (default), 11 - Main data space,\n20 - ADU code space, "
    "30 - "
    "PLD code space, 40 - Boot code space\n50 - PIC code space, 60 - Personality 1,  61 - Personality 2 \n62 "
    "- "
    "Personality 3.\n\nDownLoad \x96 Selecting this button pre scans the firmware file for compatibility, "
    "errors\n"
    "and calculates total download time. Then prompts the user with this information and ask\nthe user to "
    "confirm "
    "the download.  Note downloading firmware will erase the previous\nfirmware version.\n\nTerminate \x96 "
    "Selecting this button will ask the user if they what to terminate the program\nsequence. Note "
    "terminating the "
    "program sequence will leave the module in an unprogrammed\nstate where only the boot/download code will "
    "function.\n\n";

// Maps the reader's file type to the name shown in the confirmation; any other value gives
// Unknown.
const char *FileTypeName(uint32_t type) {
    switch (type) {
    case CHexImageReader::kIntelHexFile:
        return "Intel Hex";
    case CHexImageReader::kMotorolaFile:
        return "Motorola S-Record";
    default:
        return "Unknown";
    }
}

} // namespace

// The reader reports its messages through this dialog's message boxes, and the mode dialog opens
// over this one.
CDownLoadDialog::CDownLoadDialog(CQivCom &com)
    : CFirmwareTransferDialog(com, kIds, kTexts),
      m_Reader([this](const std::string &text, const std::string &caption) { MessageBox(text, caption); }),
      m_ModeDialog(this) {
    onCommand(IDC_FILE_BUTTON, [this] { OnFilename(); });
    onCommand(IDC_DOWNLOAD, [this] { OnDownload(); });
    onCommand(IDC_HELP, [this] { OnHelp(); });
}

void CDownLoadDialog::OnFilename() {
    ui::FileDialog dialog(true, {}, {}, {}, this);
    // Only an accepted file dialog changes the file; cancelling keeps the previous choice.
    if (dialog.DoModal() == ui::IDOK)
        SetFile(dialog.GetPathName());
}

void CDownLoadDialog::OnHelp() {
    MessageBox(kHelp, "Download Help", ui::MB_ICONQUESTION);
}

void CDownLoadDialog::OnDownload() {
    // If the base class's BeginStart check fails, the attempt stops before the file is read.
    if (!BeginStart())
        return;
    m_Reader.SetPath(m_PathName);
    // Any non-zero scan result ends the attempt before the module is checked.
    if (m_Reader.ScanFile() != 0)
        return;
    uint32_t module = SelectedModule();
    // Zero means no module was chosen; numbers above INTERFACE_DEVNUM are not accepted as targets.
    if (module == 0 || module > INTERFACE_DEVNUM) {
        MessageBox("Invalid Module. Please choose the module you want to program.", "Error");
        return;
    }
    // A mode taken from the file name skips the mode dialog. A zero from the dialog as well
    // abandons the download.
    uint32_t mode = ModeFromFileName(m_FileName.c_str());
    if (mode == 0)
        mode = static_cast<uint32_t>(m_ModeDialog.DoModal());
    if (mode == 0)
        return;
    // Words are counted as 4 bytes with integer division. For example, 120000 bytes is 30000
    // words, and 30000 × 8 ms is 4.0 minutes, shown as 4.5 because 0.5 is added.
    double minutes = static_cast<double>(MS_PER_WORD) / 60000.0 * (m_Reader.TotalSize() / 4) + 0.5;
    char text[1024];
    std::snprintf(text, sizeof text,
                  "Module: %s\r\nFileName: %s\r\nFileType: %s   FileSize:%u bytes   Download:%.1f Minutes\r\n"
                  "Mode: %u %s\r\n\nAre you sure you want to download this firmware to this module?\r\n"
                  "Warning, continuing will overwrite the previous module firmware.",
                  ModuleLine(module).c_str(), m_FileName.c_str(), FileTypeName(m_Reader.FileType()),
                  m_Reader.TotalSize(), minutes, mode, DownLoadModeText(mode).c_str());
    // Any answer other than OK leaves everything as it was.
    if (MessageBox(text, "Confirm firmware download", ui::MB_OKCANCEL | ui::MB_ICONEXCLAMATION) != ui::IDOK)
        return;
    StartTransfer(module, mode, "Erasing device... Please wait!");
}

bool CDownLoadDialog::RunOwnState() {
    switch (m_State) {
    case STATE_BEGIN:
        // Only mode 10 on the interface itself goes through the boot switch; every other download
        // goes straight to the start step.
        m_State = m_Transfer.Module() == INTERFACE_DEVNUM && m_Transfer.Mode() == 10 ? STATE_BOOT_REQUEST
                                                                                     : STATE_START;
        return false;
    case STATE_BOOT_REQUEST: {
        Status("Changing to boot mode... Please wait!");
        int boot = m_Transfer.RequestBootCode();
        // RequestBootCode gives -1 when the query fails, 1 when the interface is already in boot
        // code, and 0 after asking it to switch; only 0 needs the close, wait and reopen steps.
        m_State = boot < 0 ? ERR_BOOT_SWITCH : boot == 1 ? STATE_START : STATE_BOOT_CLOSE;
        // While the interface restarts into its boot code the link is down:
        // ending the transfer then could neither tell the interface nor
        // bring the link back. Terminate returns once the link is reopened.
        if (m_State == STATE_BOOT_CLOSE)
            GetDlgItem(IDC_DOWNLOAD)->EnableWindow(false);
        return false;
    }
    case STATE_BOOT_CLOSE:
        m_Transfer.ClosePort();
        // Wait arms the timer that the next state polls with WaitOver.
        Wait(BOOT_RESET_MS);
        m_State = STATE_BOOT_RESET_WAIT;
        return false;
    case STATE_BOOT_RESET_WAIT:
        Status("Waiting for Reset... Please wait!");
        // Each call before the time is up leaves the state unchanged, so the loop keeps returning
        // here.
        if (WaitOver())
            m_State = STATE_BOOT_REOPEN;
        return false;
    case STATE_BOOT_REOPEN:
        Status("ReOpen Port... Please wait!");
        m_State = m_Transfer.ReopenInBootCode() ? STATE_START : ERR_BOOT_SWITCH;
        // The button is enabled again whether or not the reopen worked.
        GetDlgItem(IDC_DOWNLOAD)->EnableWindow(true);
        return false;
    case STATE_START:
        Status("Erasing device... Please wait!");
        if (!m_Transfer.SendStart(PGM_START)) {
            m_State = ERR_START_NOT_SENT;
            return false;
        }
        // This allows a minute for the erase. ReadRecord(1) must then return 0 for the erase wait
        // to follow; any other result is a file format error.
        Wait(60000);
        m_State = m_Reader.ReadRecord(1) == 0 ? STATE_ERASE_WAIT : ERR_FORMAT;
        return false;
    case STATE_NEXT_WORD:
        return NextWord();
    case STATE_SEND_WORD:
        return SendWord();
    case STATE_WORD_REPLY:
        return WordReply();
    case STATE_WORD_DONE:
        return WordDone();
    default:
        m_State = ~0u; // an error without a name of its own
        return true;
    }
}

bool CDownLoadDialog::NextWord() {
    Wait(WORD_REPLY_MS);
    // An error report from the module ends the download before the next word is taken.
    if (m_Transfer.NewErrorReport()) {
        m_State = ERR_REPORT;
        return false;
    }
    m_WordLength = m_Reader.NextWord();
    // The reader gives the word's byte count: 0 at the end of the image finishes the download, and
    // a negative count is a format error.
    if (m_WordLength <= 0) {
        m_State = m_WordLength == 0 ? STATE_FINISH : ERR_FORMAT;
        return false;
    }
    // SendSegment returns 0 when no new segment starts or the segment was set, and otherwise the
    // error state to enter.
    if (uint32_t error = m_Transfer.SendSegment(m_Reader.Address())) {
        m_State = error;
        return false;
    }
    // The attempt count and echo flag are reset for each word; retries of the same word go back to
    // STATE_SEND_WORD without passing here.
    m_Attempts = 0;
    m_EchoOk = false;
    m_State = STATE_SEND_WORD;
    return true;
}

bool CDownLoadDialog::SendWord() {
    // Every attempt after the first adds to the overall retry count.
    if (m_Attempts > 0)
        ++m_RetryCount;
    ++m_Attempts;
    if (!m_Transfer.SendWord(WriteCommandFor(m_WordLength), m_Reader.Address().Current(),
                             m_Reader.CurrentWord())) {
        m_State = ERR_NOT_SENT;
        return false;
    }
    m_State = STATE_WORD_REPLY;
    // Moves to the reply step and returns whether received bytes are already waiting.
    return m_Transfer.PollRing(WORD_REPLY_WAIT_MS);
}

bool CDownLoadDialog::WordReply() {
    // Returns false and stays in this state until data arrives or the reply wait runs out. After a
    // time-out, WaitWordReply still gets one try.
    if (!m_Transfer.RingHasData(WORD_REPLY_WAIT_MS) && !ReplyWaitOver())
        return false;
    uint32_t index = 0;
    int32_t echo = 0;
    if (!m_Transfer.WaitWordReply(WriteCommandFor(m_WordLength), index, echo)) {
        m_State = ERR_NO_REPLY;
        return false;
    }
    // Only the bytes that were written are compared; for example, a 2-byte word uses the mask
    // 0xFFFF, so the echo's upper bytes are ignored.
    m_EchoOk = ((static_cast<uint32_t>(echo) ^ m_Reader.CurrentWord()) & EchoMask(m_WordLength)) == 0;
    m_State = STATE_WORD_DONE;
    return true;
}

bool CDownLoadDialog::WordDone() {
    if (m_Transfer.NewErrorReport()) {
        m_State = ERR_REPORT;
        return false;
    }
    if (!m_EchoOk) {
        // A wrong echo resends the same word until MAX_WORD_ATTEMPTS attempts in all have been
        // made, then fails with ERR_WORD.
        m_State = m_Attempts < MAX_WORD_ATTEMPTS ? STATE_SEND_WORD : ERR_WORD;
        return false;
    }
    // The address and the byte count advance only after a matching echo, so the progress counts
    // verified bytes.
    m_Reader.Address().Advance(static_cast<uint32_t>(m_WordLength));
    m_BytesDone += static_cast<uint32_t>(m_WordLength);
    bool yield = CountWordForYield();
    WordStatus(m_Reader.Address().Current());
    m_State = STATE_NEXT_WORD;
    // Returns false when CountWordForYield asks to yield between words.
    return !yield;
}

CFirmwareTransferDialog::ErrorTexts CDownLoadDialog::ErrorTextsFor(uint32_t state) const {
    char box[256];
    // Each error state maps to a status line and a message text. The second text is left empty for
    // terminate and for unknown states.
    switch (state) {
    case ERR_TERMINATED:
        return {"Programming failed: Terminated by user!", {}};
    case ERR_START_NOT_SENT:
        return {"Programming failed: PGM_START Failed to send", "Failed to send PGM_START to module."};
    case ERR_REPORT:
        std::snprintf(box, sizeof box,
                      "Report Error found during download.\r\nReport Index:0x%X,  Report Data:0x%X.",
                      m_Transfer.ReportIndex(), m_Transfer.ReportData());
        return {"Programming failed: Report Error Found", box};
    case ERR_NO_START_REPLY:
        return {"Programming failed: PGM_START Response not received",
                "PGM_START Response not received.\nDevice error or failed to erase flash."};
    case ERR_NOT_SENT:
        return {"Programming failed:  PGM_EXTADDRESS Failed to send", "PGM_EXTADDRESS Failed to send"};
    case ERR_NO_REPLY:
        return {"Programming failed: PGM_EXTADDRESS Fail to response", "PGM_EXTADDRESS Fail to response"};
    case ERR_WORD:
        std::snprintf(box, sizeof box, "Failed to write data(0x%X) at address(0x%X)", m_Reader.CurrentWord(),
                      m_Reader.Address().Current());
        return {"Programming failed: Failed to write data", box};
    case ERR_SEGMENT:
        std::snprintf(box, sizeof box, "Failed to write Extended Address(0x%X)",
                      m_Reader.Address().Current());
        return {"Programming failed: Failed to write Extended Address", box};
    case ERR_END_NOT_SENT:
        return {"Programming failed: PGM_END Failed to send", "PGM_END Failed to send"};
    case ERR_FORMAT:
        return {"Programming failed: Data file format error.", "Data file format error."};
    case ERR_BOOT_SWITCH:
        return {"Programming failed: Failed to switch to boot mode.", "Failed to switch to boot mode."};
    default:
        return {"Programming failed: State error!", {}};
    }
}
