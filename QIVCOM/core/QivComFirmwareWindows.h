// The firmware download and upload dialogs as the communication object runs
// them. The windows part installs them on an object; while none is
// installed the object's entries return what a dismissed dialog returns.
#pragma once

class CQivCom;

class QivComFirmwareWindows {
public:
    virtual ~QivComFirmwareWindows() = default;
    // Each runs its dialog modally and returns its result, or -23 when the
    // dialog is open already (it then comes to the front).
    virtual int ShowDownLoad() = 0;
    virtual int ShowUpLoad() = 0;
};

// Installs (or, with null, removes) the dialogs of `com`.
void SetFirmwareWindows(CQivCom &com, QivComFirmwareWindows *windows);
QivComFirmwareWindows *FirmwareWindows(const CQivCom &com);
