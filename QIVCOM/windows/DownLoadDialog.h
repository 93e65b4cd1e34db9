// The firmware download dialog: the user picks a module and an Intel HEX or
// S-record image, confirms, and the image is written word by word into the
// module's flash, each word checked against its echo. A download of the
// interface's application code first restarts the interface into its boot
// code.
#pragma once

#include "FirmwareTransferDialog.h"
#include "GetModeDialog.h"
#include "firmware/HexImageReader.h"

class CDownLoadDialog : public CFirmwareTransferDialog {
public:
    static constexpr int IDD = 2006;
    static constexpr int IDC_DOWNLOAD = 2012;
    static constexpr int IDC_PROGRESS = 2005;
    static constexpr int IDC_STATUS = 2069;
    static constexpr int IDC_HELP = 2013;

    explicit CDownLoadDialog(CQivCom &com);

    void OnFilename();
    void OnDownload();
    void OnHelp();

    CHexImageReader &Reader() { return m_Reader; }

protected:
    bool RunOwnState() override;
    ErrorTexts ErrorTextsFor(uint32_t state) const override;
    void CloseFile() override { m_Reader.ReadRecord(-1); }
    uint32_t ProgressTotal() const override { return m_Reader.TotalSize(); }

private:
    bool NextWord();
    bool SendWord();
    bool WordReply();
    bool WordDone();

    CHexImageReader m_Reader;
    CGetModeDialog m_ModeDialog;
    int m_WordLength = 0;
    bool m_EchoOk = false;
};
