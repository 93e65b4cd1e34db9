// The communication object's entries into the library's windows. The setup
// dialog and the read-out come from the windows part once it is installed
// (SetWindows), the firmware dialogs from theirs (SetFirmwareWindows); while
// one is missing its entry returns what a dismissed dialog returns.
#include "QivCom.h"
#include "QivComFirmwareWindows.h"

#include <map>

namespace {

constexpr int LINK_CLOSED = -10;

// The firmware dialogs of each communication object that has them.
std::map<const CQivCom *, QivComFirmwareWindows *> &FirmwareWindowsByObject() {
    static std::map<const CQivCom *, QivComFirmwareWindows *> windows;
    return windows;
}

} // namespace

void SetFirmwareWindows(CQivCom &com, QivComFirmwareWindows *windows) {
    if (windows)
        FirmwareWindowsByObject()[&com] = windows;
    else
        FirmwareWindowsByObject().erase(&com);
}

QivComFirmwareWindows *FirmwareWindows(const CQivCom &com) {
    auto found = FirmwareWindowsByObject().find(&com);
    return found == FirmwareWindowsByObject().end() ? nullptr : found->second;
}

int CQivCom::ShowSetup() {
    return m_pWindows ? m_pWindows->ShowSetup() : IDCANCEL;
}

int CQivCom::ShowDownLoad() {
    // A closed link is no reason to refuse: the version is read once it is
    // open again.
    if (!ReopenForTransfer())
        return LINK_CLOSED;
    if (m_InterfaceVersion == 0.0)
        InterfaceVersion();
    if (m_InterfaceVersion < FRAMED_MIN_VERSION) {
        Box("Firmware downloads not available on this interface.", "Request denied", BoxIcon::None);
        return -6;
    }
    QivComFirmwareWindows *firmware = FirmwareWindows(*this);
    return firmware ? firmware->ShowDownLoad() : IDCANCEL;
}

int CQivCom::ShowUpLoad() {
    // A closed link is no reason to refuse: the version is read once it is
    // open again.
    if (!ReopenForTransfer())
        return LINK_CLOSED;
    if (m_InterfaceVersion == 0.0)
        InterfaceVersion();
    if (m_InterfaceVersion < UPLOAD_MIN_VERSION) {
        Box("Firmware uploads not available on this interface.", "Request denied", BoxIcon::None);
        return -6;
    }
    QivComFirmwareWindows *firmware = FirmwareWindows(*this);
    return firmware ? firmware->ShowUpLoad() : IDCANCEL;
}

int CQivCom::ShowDRO() {
    if (m_pWindows)
        m_pWindows->ShowDRO();
    return 0;
}

void CQivCom::Debug(int level) {
    if (level == 0) {
        if (m_pTerminal)
            m_pTerminal->Destroy();
        m_pTerminal = nullptr;
        return;
    }
    if (m_pTerminal)
        m_pTerminal->Show();
    else if (m_pHost)
        m_pTerminal = m_pHost->CreateTerminal();
    if (m_pTerminal && level > 0)
        m_pTerminal->SetDisplayMode(static_cast<uint32_t>(level));
}
