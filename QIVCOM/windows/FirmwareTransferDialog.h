// What the firmware download and upload dialogs share: the module list, the
// file name field, the status line and progress bar, the 1 ms timer whose
// ticks run the transfer as a state machine, the erase wait, the way back
// to the application after a transfer with the interface, and the ending of
// a transfer on an error. Each dialog adds its own states for the words.
#pragma once

#include "FirmwareTransfer.h"
#include "sys/sys.h"
#include "ui/dialog.h"

#include <cstdint>
#include <string>

class CQivCom;

class CFirmwareTransferDialog : public ui::Dialog {
public:
    // Control and timer ids of one dialog; the list, file field, file
    // button and Quit are the same in both.
    struct Ids {
        int resource;
        int start;
        int progress;
        int status;
        int help;
        std::uintptr_t timer;
    };
    // The words of one dialog.
    struct Texts {
        const char *caption;
        const char *startButton;     // "&DownLoad"
        const char *idleButton;      // the start button's text after a transfer
        const char *progressVerb;    // "Programming" in the status line
        const char *completedStatus; // "Programming completed successfully!"
        const char *completedBox;    // "Firmware download successfull"
        const char *leavingBootCode; // status while the interface restarts
        const char *failureCaption;  // "Download Failed(%u)"
        uint8_t startCommand;        // PGM_START or RD_PGM_START
        uint8_t endCommand;          // PGM_END or RD_PGM_END
    };

    static constexpr int IDC_MODULE_LIST = 2011;
    static constexpr int IDC_FILE_NAME = 2004;
    static constexpr int IDC_FILE_BUTTON = 2010;
    static constexpr int IDC_QUIT = 2;
    static constexpr int QIV_ICON = 2002;
    static constexpr uint32_t STATE_IDLE = 0;
    static constexpr uint32_t STATE_BEGIN = 1;
    static constexpr uint32_t STATE_START = 6;
    static constexpr uint32_t STATE_ERASE_WAIT = 7;
    static constexpr uint32_t STATE_START_REPLY = 8;
    static constexpr uint32_t STATE_NEXT_WORD = 10;
    static constexpr uint32_t STATE_SEND_WORD = 20;
    static constexpr uint32_t STATE_WORD_REPLY = 25;
    static constexpr uint32_t STATE_WORD_DONE = 30;
    static constexpr uint32_t STATE_FINISH = 100;
    static constexpr uint32_t STATE_RESTART_WAIT = 101;
    static constexpr uint32_t STATE_COMPLETED = 110;

    CFirmwareTransferDialog(CQivCom &com, const Ids &ids, const Texts &texts);
    // Leaves the controller's reports off and the link closed, as the
    // library does when it unloads.
    ~CFirmwareTransferDialog() override;

    bool OnInitDialog() override;
    // Escape and the close box, like Quit, do nothing while a transfer runs:
    // it ends only through its own states, which send the end command and
    // close the file.
    void OnCancel() override;
    void OnTimer(std::uintptr_t id) override;
    // 0, or the result of the read that ended the list early.
    int FillModuleList();
    void OnFilenameChange();

    uint32_t State() const { return m_State; }
    uint32_t RetryCount() const { return m_RetryCount; }
    uint32_t BytesDone() const { return m_BytesDone; }
    const std::string &FileName() const { return m_FileName; }
    const std::string &PathName() const { return m_PathName; }

protected:
    // The states of this dialog's own steps; true chains into the next state
    // within the same tick.
    virtual bool RunOwnState() = 0;
    // The texts of an error state: the status line (null: unchanged) and the
    // box (empty: none). Every state names its failure in the status line, so
    // that it never shows a step that is no longer running.
    struct ErrorTexts {
        const char *status;
        std::string box;
    };
    virtual ErrorTexts ErrorTextsFor(uint32_t state) const = 0;
    // The transfer's file when the transfer ends for good.
    virtual void CloseFile() = 0;
    // The start command's reply has come, with its index.
    virtual void OnStartReply(uint32_t index) { (void)index; }
    // The total against which progress is counted.
    virtual uint32_t ProgressTotal() const = 0;

    // The selected module (0 when none), its list line and the start of a
    // transfer once the user confirmed it.
    uint32_t SelectedModule() const;
    const std::string &ModuleLine(uint32_t module) const { return m_ModuleLines[module <= 32 ? module : 0]; }
    void StartTransfer(uint32_t module, uint32_t mode, const char *firstStatus);
    // What a press on the start button does first: while this dialog runs a
    // transfer it asks whether to end it (Yes ends it on the next tick);
    // while another transfer runs it refuses. True when a new transfer may
    // be prepared, with the counts of the last one cleared.
    bool BeginStart();
    void SetFile(const std::string &path);

    void Status(const std::string &text);
    // The bar takes the new position when a tick ends, at most twenty times
    // a second, and before a box. The bar draws itself at once, and drawn
    // with every status line it cost a fast download a tenth of its time.
    void Progress(uint32_t done, uint32_t total);
    // Every 129th confirmed word: "<verb>(0x..) done/totalKByte x.xxMin".
    // The line is shown with the bar, at the same rhythm: on a fast link a
    // new line every few milliseconds was painted at the end of nearly
    // every tick, faster than anyone reads it.
    void WordStatus(uint32_t nextAddress);
    // Shows the pending bar position and status line now when `now`, else
    // when twenty times a second allows.
    void ShowProgress(bool now);
    void Wait(uint32_t ms) { m_Deadline = sys::Deadline(ms); }
    bool WaitOver() const { return m_Deadline.expired(); }
    // A wait for the controller's reply is over also once the link has
    // closed (a controller that went away): no reply can come then.
    bool ReplyWaitOver() const;
    // After a word: counts down to the forced end of the tick; true when the
    // tick is to end here, also when it has run for its slice.
    bool CountWordForYield();

    CQivCom &m_Com;
    CFirmwareTransfer m_Transfer;
    uint32_t m_State = STATE_IDLE;
    uint32_t m_RetryCount = 0;
    uint32_t m_BytesDone = 0;
    uint32_t m_Attempts = 0;
    uint32_t m_StartTick = 0;
    std::string m_FileName;
    std::string m_PathName;

private:
    bool RunState();
    void EraseWait();
    void Finish();
    void RestartWait();
    void Completed();
    void Fail(uint32_t state);
    void EndOfTick();
    void AskTerminate();

    Ids m_Ids;
    Texts m_Texts;
    std::string m_ModuleLines[33];
    sys::Deadline m_Deadline{0};
    sys::Deadline m_TickSlice{0};
    bool m_InTick = false;
    uint32_t m_WordsUntilYield = 0;
    uint32_t m_StatusCountdown = 0;
    int m_PendingProgress = -1;  // none
    std::string m_PendingStatus; // none when empty
    sys::Deadline m_ProgressShown{0};
};
