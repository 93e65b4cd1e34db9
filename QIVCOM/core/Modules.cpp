// The module table: which modules answer on the bus, their firmware
// versions and type names, read from "RCONFIG\r" and the identify request
// below interface version 10.0 and from parameters of device 32 and of each
// module on framed interfaces.
#include "QivCom.h"
#include "sys/sys.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// Parameters read by the framed discovery: the presence mask of device 32
// (bit n for module n, bit 0 for the interface) and each module's type.
constexpr uint16_t MODULE_TYPE = 4;
constexpr uint16_t MODULE_MASK = 64;
constexpr uint32_t RCONFIG_MAX_TEXT = 2031;
constexpr uint32_t RCONFIG_SETTLE_MS = 1200;
constexpr int IDENTIFY_ATTEMPTS = 3;
constexpr int LAST_BUS_MODULE = 31;

} // namespace

int CQivCom::IsModulePresent(int module, int refresh) {
    if (!IsLinkOpen())
        return 0;
    DumpRx();
    if (m_InterfaceVersion == 0.0)
        GetInterfaceVersion();
    if (module <= 0 || module > MAX_MODULE) {
        LogText(LogColour::Red, "Invalid Module Range.\r\n");
        return 0;
    }
    if (refresh || !m_ModulesValid) {
        if (Framed())
            ReadModuleTable();
        else
            ReadConfig();
    }
    return m_ModuleVersion[module];
}

void CQivCom::ReadConfig() {
    sys::Deadline deadline(m_Settings.RxTimeOut);
    DumpRx();
    WriteString("RCONFIG\r");
    while (GetRxLen(':') == 0 && !deadline.expired())
        BlockOnLink(deadline.remaining());
    uint32_t waiting = std::min(RxBufferUpdate(), RCONFIG_MAX_TEXT);
    if (waiting == 0) {
        NoteTimeOut();
        LogText(LogColour::Red, "RCONFIG failed.\r\n");
    }
    char text[RCONFIG_MAX_TEXT + 1] = {};
    if (waiting > 0 && Read(text, waiting, true) > 0) {
        m_ModulesValid = 1;
        for (const char *p = text; *p;) {
            if (!isdigit(static_cast<unsigned char>(*p))) {
                ++p;
                continue;
            }
            // Long runs of digits only have to stay out of 1..31.
            long number = 0;
            for (; isdigit(static_cast<unsigned char>(*p)); ++p)
                number = std::min(number * 10 + (*p - '0'), 1000L);
            if (number >= 1 && number <= LAST_BUS_MODULE)
                m_ModuleVersion[number] = 1;
        }
    }
    // After an unanswered RCONFIG the shared deadline has passed: the
    // identify requests below end at once, and nothing is on its way to
    // settle.
    if (waiting != 0)
        sys::Sleep(RCONFIG_SETTLE_MS);
    for (int a = 1; a <= LAST_BUS_MODULE; ++a) {
        if (m_ModuleVersion[a] == 0)
            continue;
        bool gotVersion = false;
        bool gotName = false;
        for (int attempt = 0; attempt < IDENTIFY_ATTEMPTS && !(gotVersion && gotName); ++attempt) {
            RxBufferUpdate();
            m_RxTail = m_RxHead;
            const uint8_t request[] = {static_cast<uint8_t>(a), LL_IDENTIFY, LL_IDENTIFY_LENGTH, LL_END};
            Write(request, sizeof request);
            while (RxBufferUpdate() < LL_IDENTIFY_LENGTH && !deadline.expired())
                BlockOnLink(deadline.remaining());
            if (RxWaiting() < LL_IDENTIFY_LENGTH) {
                NoteTimeOut();
                LogText(LogColour::Red, "Command 105a failed.\r\n");
                return;
            }
            uint8_t reply[LL_IDENTIFY_LENGTH];
            if (Read(reply, LL_IDENTIFY_LENGTH, false) != LL_IDENTIFY_LENGTH) {
                LogText(LogColour::Red, "Command 105b failed.\r\n");
                return;
            }
            if (reply[0] == ID_REPLY_VERSION) {
                m_ModuleVersion[a] = static_cast<int8_t>(reply[ID_REPLY_VERSION_BYTE]);
                m_ModulePresent[a] = 1;
                gotVersion = true;
            } else if (isalpha(reply[0])) {
                memcpy(m_ModuleName[a], reply, MODULE_NAME_LENGTH);
                m_ModuleName[a][MODULE_NAME_LENGTH] = '\0';
                gotName = true;
            }
        }
    }
}

// A parameter read whose failure ends the framed discovery: the variable
// starts at 0, so a failed read never leaves a value of an earlier one.
int CQivCom::ReadParameter(int device, uint16_t index, int32_t &value) {
    value = 0;
    return GetIndexData(static_cast<uint8_t>(device), index, value);
}

void CQivCom::ReadModuleTable() {
    m_ModulesValid = 1;
    for (int a = 1; a <= MAX_MODULE; ++a) {
        int32_t mask = 0;
        int32_t version = 0;
        int32_t type = 0;
        int failed = ReadParameter(INTERFACE_DEVNUM, MODULE_MASK, mask);
        uint32_t bit = a == MAX_MODULE ? 1u : 1u << a;
        if (failed == 0 && !(static_cast<uint32_t>(mask) & bit))
            continue;
        if (failed == 0)
            failed = ReadParameter(a, VERSION_NO, version);
        if (failed == 0)
            failed = ReadParameter(a, MODULE_TYPE, type);
        if (failed != 0) {
            // A silent link: this address counts as empty and the scan ends.
            m_ModuleVersion[a] = 0;
            m_ModulePresent[a] = 0;
            return;
        }
        m_ModuleVersion[a] = version;
        m_ModulePresent[a] = 1;
        m_ModuleType[a] = (type >> 8) & 0xFF;
        memcpy(m_ModuleName[a], ModuleTypeName(m_ModuleType[a]), MODULE_NAME_LENGTH);
        m_ModuleName[a][MODULE_NAME_LENGTH] = '\0';
    }
}
