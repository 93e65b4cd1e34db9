/*
 * Turns the upload dialog's button presses into a read of device memory into a HEX file. OnUpload
 * checks the module and works out the mode, from the file name or from the mode dialog. It asks
 * UploadLastAddress whether that mode can be read, extends the file name, asks the user to confirm
 * and hands over to StartTransfer. The base dialog then drives RunOwnState, where each word goes
 * NextWord, SendRead, ReadReply and WordDone in turn until m_BytesDone reaches m_LastAddress. The
 * words go into m_Writer as records, and ErrorTextsFor supplies the texts for any error state left
 * behind.
 */
#include "UpLoadDialog.h"

#include "core/QivCom.h"
#include "firmware/ModeFromFileName.h"
#include "sys/sys.h"
#include "ui/file_dialog.h"
#include "ui/message_box.h"

#include <cstdio>

namespace {

// NextWord waits this many milliseconds before each word's segment is sent.
constexpr uint32_t WORD_REPLY_MS = 500;
// Each read returns one 32-bit word, so the address and m_BytesDone both advance by this many
// bytes.
constexpr uint32_t WORD_BYTES = 4;
// The mode that, on the interface module only, asks for a bank count in OnUpload and takes one
// from the start reply in OnStartReply.
constexpr uint32_t APPLICATION_DATA = 11;

const CFirmwareTransferDialog::Ids kIds{CUpLoadDialog::IDD,          CUpLoadDialog::IDC_UPLOAD,
                                        CUpLoadDialog::IDC_PROGRESS, CUpLoadDialog::IDC_STATUS,
                                        CUpLoadDialog::IDC_HELP,     2074};

// The last two entries are the read start and end commands, not programming ones.
const CFirmwareTransferDialog::Texts kTexts{"QIV Firmware Upload v%.1f",
                                            "&Upload",
                                            "Upload",
                                            "Reading",
                                            "Reading completed successfully!",
                                            "Firmware Upload successfull",
                                            "Exiting Read mode... Please wait!",
                                            "Upload Failed(%u)",
                                            RD_PGM_START,
                                            RD_PGM_END};

const char *const kHelp =
    "QIV Firmware Upload Instructions\n\nModuleID \x96 Select the module id you want to program from the "
    "pull down "
    "list.\nIf the interface is in boot mode only the interface device will be displayed\nin this list.\n\n"
    "Filename \x96 Select the filename of the firmware you what to program.\nCurrently all downloaded files "
    "will be "
    "in Intel Hex format.\n\nMode \x96 Select the Upload destination mode. Mode types are module "
    "depended.\nMode "
    "types are: 10 - Main code space (default), 11 - Main data space,\n20 - ADU code space, 30 - PLD code "
    "space, 40 "
    "- Boot code space\n50 - PIC code space, 60 - Personality 1,  61 - Personalisty 2\n62 - Personality 3,  "
    "\n\n"
    "UpLoad \x96 Selecting this button apends the Module type if not specified, \ncurrent date, current "
    "time, and "
    ".hex to file name specified and calculates total Upload time. Then prompts the user with this "
    "information and "
    "ask\nthe user to confirm the Upload.  \n\nTerminate \x96 Selecting this button will ask the user if "
    "they what "
    "to terminate the program\nsequence. \n\n";

} // namespace

// m_Writer reports its own file errors through this dialog's message box, which is why ERR_FILE
// carries no box text of its own.
CUpLoadDialog::CUpLoadDialog(CQivCom &com)
    : CFirmwareTransferDialog(com, kIds, kTexts),
      m_Writer([this](const std::string &text, const std::string &caption) { MessageBox(text, caption); }),
      m_ModeDialog(this), m_BanksDialog(this) {
    onCommand(IDC_FILE_BUTTON, [this] { OnFilename(); });
    onCommand(IDC_UPLOAD, [this] { OnUpload(); });
    onCommand(IDC_HELP, [this] { OnHelp(); });
}

void CUpLoadDialog::OnFilename() {
    ui::FileDialog dialog(false, {}, {}, {}, this);
    // A cancelled file dialog leaves the chosen file as it was.
    if (dialog.DoModal() == ui::IDOK)
        SetFile(dialog.GetPathName());
}

void CUpLoadDialog::OnHelp() {
    MessageBox(kHelp, "Upload Help", ui::MB_ICONQUESTION);
}

// Both names are built from their values before SetFile runs and are stored after it. Whatever
// SetFile itself stored, each member ends as its old value plus the suffix.
void CUpLoadDialog::AppendSuffix(const std::string &suffix) {
    std::string path = m_PathName + suffix;
    std::string name = m_FileName + suffix;
    SetFile(path);
    m_PathName = path;
    m_FileName = name;
}

void CUpLoadDialog::OnUpload() {
    if (!BeginStart())
        return;
    // Cleared before any check, so a refused or cancelled request leaves no last address from an
    // earlier upload.
    m_LastAddress = 0;
    uint32_t module = SelectedModule();
    // Module 0 and any number above the interface's are refused; the interface has the highest
    // number accepted.
    if (module == 0 || module > INTERFACE_DEVNUM) {
        MessageBox("Invalid Module. Please choose the module you want to program.", "Error");
        return;
    }
    char text[1024];
    // A result of 0 means the name holds no mode. The mode dialog is asked then, and a dialog
    // result of 0 cancels the upload.
    uint32_t mode = ModeFromFileName(m_FileName.c_str());
    bool modeInName = mode != 0;
    if (!modeInName) {
        mode = static_cast<uint32_t>(m_ModeDialog.DoModal());
        if (mode == 0)
            return;
    }
    // A device that cannot be read in this mode is said so before anything
    // starts, and the file name keeps no mode that would refuse again.
    if (!UploadLastAddress(module, mode, GetBanksDialog::MIN_BANKS, m_LastAddress)) {
        std::snprintf(text, sizeof text,
                      "Module: %s\r\nMode: %u %s\r\n\nThis mode cannot be read from this device. A module "
                      "is read in its personality modes (60 and up), the interface in modes 10, 11 and 60.",
                      ModuleLine(module).c_str(), mode, UpLoadModeText(mode).c_str());
        Status("Nothing uploaded: the device cannot be read in this mode.");
        MessageBox(text, "Upload not possible", ui::MB_OK | ui::MB_ICONEXCLAMATION);
        return;
    }
    // Only a mode that came from the dialog is written into the name, for example "_M60" for mode
    // 60. It is added after the readability check, so a refused mode leaves the name unchanged.
    if (!modeInName) {
        std::snprintf(text, sizeof text, "_M%d", static_cast<int>(mode));
        AppendSuffix(text);
    }
    // The interface's data space is sized by banks. The prompt starts at MIN_BANKS, and the last
    // address is worked out again with the count the user keeps.
    if (module == INTERFACE_DEVNUM && mode == APPLICATION_DATA) {
        m_BanksDialog.m_Banks = GetBanksDialog::MIN_BANKS;
        m_BanksDialog.DoModal();
        m_Banks = m_BanksDialog.m_Banks;
        UploadLastAddress(module, mode, m_Banks, m_LastAddress);
    }
    sys::LocalTime now = sys::localTime();
    // Appends month, day and four-digit year, then hour and minute with no separator, and the
    // extension, each field zero-padded.
    std::snprintf(text, sizeof text, "_%02d-%02d-%04d_%02d%02d.HEX", now.month, now.day, now.year, now.hour,
                  now.minute);
    AppendSuffix(text);
    std::snprintf(text, sizeof text,
                  "Module: %s\r\nFileName: %s\r\nFileType: %s   FileSize:%u bytes   Upload:%.1f Minutes\r\n"
                  "Mode: %u %s\r\n\nAre you sure you want to Upload this firmware from this module?\r\n",
                  ModuleLine(module).c_str(), m_FileName.c_str(), "Unknown", 0u, 0.5, mode,
                  UpLoadModeText(mode).c_str());
    // A cancel here starts nothing, but the suffixes already added stay on the file name.
    if (MessageBox(text, "Confirm firmware Upload", ui::MB_OKCANCEL | ui::MB_ICONEXCLAMATION) != ui::IDOK)
        return;
    StartTransfer(module, mode, "Communicating with device... Please wait!");
}

// Runs the states this dialog owns; all others are left to the default branch. A word's read moves
// NEXT_WORD, SEND_WORD, WORD_REPLY, WORD_DONE and back to NEXT_WORD, and every failure just stores
// an error state.
bool CUpLoadDialog::RunOwnState() {
    switch (m_State) {
    case STATE_BEGIN:
        // The last address was found when the upload was asked for.
        m_State = STATE_START;
        return false;
    case STATE_START:
        Status("Setting up Read From Device... Please wait!");
        // The read start command; if it cannot be sent, the error is named and the file is never
        // opened.
        if (!m_Transfer.SendStart(RD_PGM_START)) {
            m_State = ERR_START_NOT_SENT;
            return false;
        }
        Wait(60000);
        // The writer gets the path only now, after OnUpload has added every suffix. Its first
        // record uses operation 1; later ones use 0, 2 at a segment change, and -1 at the end
        // (also in CloseFile).
        m_Writer.SetPath(m_PathName);
        m_State = m_Writer.WriteRecord(1) == 0 ? STATE_ERASE_WAIT : ERR_FILE;
        return false;
    case STATE_NEXT_WORD:
        return NextWord();
    case STATE_SEND_WORD:
        return SendRead();
    case STATE_WORD_REPLY:
        return ReadReply();
    case STATE_WORD_DONE:
        return WordDone();
    default:
        // Every state not listed here, including all error states, ends as ~0u.
        m_State = ~0u; // an error without a name of its own
        return true;
    }
}

void CUpLoadDialog::OnStartReply(uint32_t index) {
    // The interface says how many banks its data memory holds; a count of 0
    // would give a last address that no read reaches, so the prompted count
    // stays then.
    if (m_Transfer.Module() != INTERFACE_DEVNUM || m_Transfer.Mode() != APPLICATION_DATA)
        return;
    // Only counts from 1 to one below MAX_BANKS are taken, so MAX_BANKS itself is refused too.
    if (index > 0 && index < static_cast<uint32_t>(GetBanksDialog::MAX_BANKS))
        m_Banks = static_cast<int32_t>(index);
    // Worked out again even when the reported count was refused, then with the prompted m_Banks.
    UploadLastAddress(m_Transfer.Module(), m_Transfer.Mode(), m_Banks, m_LastAddress);
}

bool CUpLoadDialog::NextWord() {
    Wait(WORD_REPLY_MS);
    if (m_Transfer.NewErrorReport()) {
        m_State = ERR_REPORT;
        return false;
    }
    // Strictly greater, whereas WordDone finishes at greater-or-equal, so this exit is reached
    // only if WordDone's check was passed.
    if (m_BytesDone > m_LastAddress) {
        m_State = STATE_FINISH;
        return true;
    }
    // A nonzero result from SendSegment is itself the error state to store.
    if (uint32_t error = m_Transfer.SendSegment(m_Writer.Address())) {
        m_State = error;
        return false;
    }
    // The attempt count is kept per word, so each word gets the full MAX_WORD_ATTEMPTS.
    m_Attempts = 0;
    m_ValidReply = false;
    m_State = STATE_SEND_WORD;
    return true;
}

bool CUpLoadDialog::SendRead() {
    // Every send after the first for the same word is counted as a retry.
    if (m_Attempts > 0)
        ++m_RetryCount;
    ++m_Attempts;
    // Cleared so that a word that is never answered reports 0 in the ERR_WORD text.
    m_Word = 0;
    if (!m_Transfer.SendWord(RD_PGM_READ, m_Writer.Address().Current(), 0)) {
        m_State = ERR_NOT_SENT;
        return false;
    }
    m_State = STATE_WORD_REPLY;
    return m_Transfer.PollRing(WORD_REPLY_WAIT_MS);
}

bool CUpLoadDialog::ReadReply() {
    // While the ring is empty and the reply wait has not run out, this state is simply tried
    // again. Once the wait is over, WaitWordReply decides between a reply and ERR_NO_REPLY.
    if (!m_Transfer.RingHasData(WORD_REPLY_WAIT_MS) && !ReplyWaitOver())
        return false;
    uint32_t index = 0;
    int32_t data = 0;
    if (!m_Transfer.WaitWordReply(RD_PGM_READ, index, data)) {
        m_State = ERR_NO_REPLY;
        return false;
    }
    // The reply's index is matched against the low 16 bits of the address; for example, address
    // 0x12340 must come back as 0x2340. A mismatch is not an error: m_ValidReply stays false and
    // WordDone asks again.
    if (index == (m_Writer.Address().Current() & 0xFFFF)) {
        m_ValidReply = true;
        m_Word = static_cast<uint32_t>(data);
    }
    m_State = STATE_WORD_DONE;
    return true;
}

bool CUpLoadDialog::WordDone() {
    if (m_Transfer.NewErrorReport()) {
        m_State = ERR_REPORT;
        return false;
    }
    if (!m_ValidReply) {
        // A word is sent at most MAX_WORD_ATTEMPTS times before its failure is reported as
        // ERR_WORD.
        m_State = m_Attempts < MAX_WORD_ATTEMPTS ? STATE_SEND_WORD : ERR_WORD;
        return false;
    }
    ImageAddress &address = m_Writer.Address();
    // The segment is taken before Advance, so crossing a 64 KiB boundary is seen. For example,
    // 0xFFFC goes to 0x10000 and the segment goes from 0 to 1.
    uint32_t segment = address.Current() >> 16;
    address.Advance(WORD_BYTES);
    m_BytesDone += WORD_BYTES;
    bool yield = CountWordForYield();
    bool full = m_Writer.AppendWord(m_Word);
    bool finished = m_BytesDone >= m_LastAddress;
    int op = finished ? -1 : (address.Current() >> 16) != segment ? 2 : 0;
    // A record is written only when the writer's buffer is full or the last word is in. The last
    // one closes with operation -1.
    if ((full || finished) && m_Writer.WriteRecord(op) != 0) {
        m_State = ERR_FILE;
        return false;
    }
    m_Word = 0;
    WordStatus(address.Current());
    m_State = finished ? STATE_FINISH : STATE_NEXT_WORD;
    // When CountWordForYield asks for a yield, false is returned even though the word succeeded.
    return !yield;
}

// Each error state maps to a status text and a box text. An empty box text is given for a user's
// termination, a file error and any unnamed state.
CFirmwareTransferDialog::ErrorTexts CUpLoadDialog::ErrorTextsFor(uint32_t state) const {
    char box[256];
    switch (state) {
    case ERR_TERMINATED:
        return {"Reading failed: Terminated by user!", {}};
    case ERR_START_NOT_SENT:
        return {"Reading failed: RD_PGM_START Failed to send", "Failed to send RD_PGM_START to module."};
    case ERR_REPORT:
        std::snprintf(box, sizeof box,
                      "Report Error found during Upload.\r\nReport Index:0x%X,  Report Data:0x%X.",
                      m_Transfer.ReportIndex(), m_Transfer.ReportData());
        return {"Programming failed: Report Error Found", box};
    case ERR_NO_START_REPLY:
        return {"Programming failed: RD_PGM_START Response not received",
                "PGM_START Response not received.\nDevice error or failed to erase flash."};
    case ERR_NOT_SENT:
        return {"Reading failed:  PGM_EXTADDRESS Failed to send", "PGM_EXTADDRESS Failed to send"};
    case ERR_NO_REPLY:
        return {"Reading failed: PGM_EXTADDRESS Fail to response", "PGM_EXTADDRESS Fail to response"};
    case ERR_WORD:
        std::snprintf(box, sizeof box, "Failed to read data(0x%X) at address(0x%X)", m_Word,
                      m_Writer.Address().Current());
        return {"Reading failed: Failed to write data", box};
    case ERR_SEGMENT:
        std::snprintf(box, sizeof box, "Failed to read Extended Address(0x%X)", m_Writer.Address().Current());
        return {"Reading failed: Failed to write Extended Address", box};
    case ERR_FILE:
        // The writer has shown why the file could not be written.
        return {"Reading failed: Unable to write file.", {}};
    case ERR_END_NOT_SENT:
        return {"Reading failed: RD_PGM_END Failed to send", "RD_PGM_END Failed to send"};
    case ERR_BOOT_SWITCH:
        return {"Reading failed: Failed to switch to boot mode.", "Failed to switch to boot mode."};
    default:
        return {"Reading failed: State error!", {}};
    }
}
