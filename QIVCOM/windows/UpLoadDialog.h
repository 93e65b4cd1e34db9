// The firmware upload dialog: reads a module's flash (or the interface's
// code or data memory) back, word by word, into an Intel HEX file whose
// name carries the program mode and the date and time of the upload.
#pragma once

#include "FirmwareTransferDialog.h"
#include "GetBanksDialog.h"
#include "GetModeDialog.h"
#include "firmware/HexImageWriter.h"

class CUpLoadDialog : public CFirmwareTransferDialog {
public:
    static constexpr int IDD = 2017;
    static constexpr int IDC_UPLOAD = 2074;
    static constexpr int IDC_PROGRESS = 2076;
    static constexpr int IDC_STATUS = 2077;
    static constexpr int IDC_HELP = 2075;

    explicit CUpLoadDialog(CQivCom &com);

    void OnFilename();
    void OnUpload();
    void OnHelp();

    uint32_t LastAddress() const { return m_LastAddress; }
    int32_t Banks() const { return m_Banks; }

protected:
    bool RunOwnState() override;
    ErrorTexts ErrorTextsFor(uint32_t state) const override;
    void CloseFile() override { m_Writer.WriteRecord(-1); }
    uint32_t ProgressTotal() const override { return m_LastAddress; }
    void OnStartReply(uint32_t index) override;

private:
    void AppendSuffix(const std::string &suffix);
    bool NextWord();
    bool SendRead();
    bool ReadReply();
    bool WordDone();

    CHexImageWriter m_Writer;
    CGetModeDialog m_ModeDialog;
    GetBanksDialog m_BanksDialog;
    int32_t m_Banks = GetBanksDialog::MIN_BANKS;
    uint32_t m_LastAddress = 0;
    uint32_t m_Word = 0;
    bool m_ValidReply = false;
};
