// Interface version detection: "VER\r" on the first detection, framed
// parameter reads once the interface is known to be framed.
#include "QivCom.h"
#include "version/VersionLine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t VERSION_REPLY_WAIT_MS = 300;

} // namespace

double CQivCom::GetInterfaceVersion() {
    if (!IsOpen())
        return -1.0;
    LogText(LogColour::Blue, "Detecting interface version...\r\n");
    // The open just before found the interface silent (a client asks for
    // the version right after opening): asking again would double the wait.
    if (ControllerSilent()) {
        LogText(LogColour::Red, "Error: GetInterfaceVersion() Timeout error!\r\n");
        return 0.0;
    }
    if (m_InterfaceVersion >= FRAMED_MIN_VERSION) {
        int32_t version = 0;
        if (GetIndexData(INTERFACE_DEVNUM, VERSION_NO, version) != 0)
            return 0.0;
        m_InterfaceVersion = version / 10.0;
        int32_t boot = 0;
        if (GetIndexData(INTERFACE_DEVNUM, BOOT_MODE, boot) != 0)
            return 0.0;
        m_BootCode = static_cast<uint32_t>(boot);
    } else {
        if (!IsLinkOpen()) {
            LogText(LogColour::Red, "Error: GetInterfaceVersion() port not open!!\r\n");
            return 0.0;
        }
        DumpRx();
        WriteString("VER\r");
        int n = Wait4LF(VERSION_REPLY_WAIT_MS);
        if (n <= 0) {
            LogText(LogColour::Red, "Error: GetInterfaceVersion() Timeout error!\r\n");
            return 0.0;
        }
        // A line longer than m_Scratch is cut; the rest of it is dropped.
        uint32_t kept = std::min<uint32_t>(static_cast<uint32_t>(n), sizeof m_Scratch - 1);
        if (Read(m_Scratch, kept, true) < 0)
            return 0.0;
        if (static_cast<uint32_t>(n) > kept) {
            std::vector<char> rest(static_cast<size_t>(n) - kept);
            Read(rest.data(), static_cast<uint32_t>(rest.size()), false);
        }
        VersionLine parsed = ParseVersionLine(std::string_view(m_Scratch, kept));
        m_BootCode = parsed.bootCode;
        int closing = Wait4LF(VERSION_REPLY_WAIT_MS);
        if (closing > 0) {
            std::vector<char> dropped(static_cast<size_t>(closing));
            Read(dropped.data(), static_cast<uint32_t>(closing), false);
        }
        // Held with single precision, as the reply was read.
        m_InterfaceVersion = parsed.version;
    }
    if (m_pTerminal) {
        snprintf(m_Scratch, sizeof m_Scratch, "Interface version = %0.2f ", m_InterfaceVersion);
        if (m_BootCode)
            strncat(m_Scratch, " BOOT CODE ", sizeof m_Scratch - strlen(m_Scratch) - 1);
        strncat(m_Scratch, "\r\n", sizeof m_Scratch - strlen(m_Scratch) - 1);
        LogText(LogColour::Blue, m_Scratch);
    }
    return m_InterfaceVersion;
}

int CQivCom::InterfaceVersion() {
    return static_cast<int>(GetInterfaceVersion() * 10.0);
}
