#include "IdeComStruct.h"

#include "registry/registry.h"

namespace {

// Value names in the order the IDE reads and writes them.
constexpr const char *kNames[] = {"Type",      "RS232Port", "Baud",        "FlowCtrl", "Parity",
                                  "StopBits",  "USBPort",   "IPAddress",   "IPPort",   "RxTimeOut",
                                  "TxTimeOut", "Verbose",   "DebugWindow", "DeviceNum"};

// Reads the fields as DWORDs in the order of kNames, or writes them.
template <typename Visit> void visitFields(_IdeComStruct &s, Visit visit) {
    visit(kNames[0], s.Type);
    visit(kNames[1], s.RS232Port);
    visit(kNames[2], s.Baud);
    visit(kNames[3], s.FlowCtrl);
    visit(kNames[4], s.Parity);
    visit(kNames[5], s.StopBits);
    visit(kNames[6], s.USBPort);
    visit(kNames[7], s.IPAddress);
    visit(kNames[8], s.IPPort);
    visit(kNames[9], s.RxTimeOut);
    visit(kNames[10], s.TxTimeOut);
    visit(kNames[11], s.Verbose);
    visit(kNames[12], s.DebugWindow);
    visit(kNames[13], s.DeviceNum);
}

} // namespace

_IdeComStruct IdeComDefaults() {
    // Type RS-232 on COM1 at 9600 baud, no parity, two stop bits, no flow
    // control, device 1, the first USB device, TCP port 23, 30 s time-outs.
    return _IdeComStruct{LINK_RS232, 1, 5, 0, 2, 0, 1, 0, kFactoryIPAddress, 23, 30000, 30000, 0, 0};
}

bool LoadIdeComSettings(_IdeComStruct &s) {
    registry::Key key;
    if (!key.create(kLinkSettingsKey))
        return false;
    visitFields(s, [&](const char *name, auto &field) {
        uint32_t v = 0;
        if (!key.queryDWord(name, v))
            return;
        using Field = std::remove_reference_t<decltype(field)>;
        if constexpr (sizeof(Field) == 1) {
            field = static_cast<uint8_t>(v);
        } else if constexpr (sizeof(Field) == 2) {
            // A port beyond 16 bits is no port: the value in force stays.
            if (v <= 0xFFFF)
                field = static_cast<uint16_t>(v);
        } else {
            field = v;
        }
    });
    return true;
}

bool SaveIdeComSettings(const _IdeComStruct &in) {
    registry::Key key;
    if (!key.create(kLinkSettingsKey))
        return false;
    _IdeComStruct s = in;
    bool ok = true;
    visitFields(s, [&](const char *name, auto &field) { ok = key.setDWord(name, field) && ok; });
    return ok;
}

LoginCredentials LoadLoginCredentials() {
    LoginCredentials c;
    registry::Key key;
    if (key.create(kLinkSettingsKey) || key.openReadOnly(kLinkSettingsKey)) {
        key.queryString("LoginUser", c.user);
        key.queryString("LoginPassword", c.password);
    }
    return c;
}

uint32_t BaudRateOfIndex(unsigned index) {
    static const uint32_t rates[] = {110, 300, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    return index < 10 ? rates[index] : 0;
}
