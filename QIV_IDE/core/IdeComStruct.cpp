#include "IdeComStruct.h"

#include "registry/registry.h"
#include "serial/baud_rates.h"

#include <cstddef>
#include <cstring>

namespace {

// The values the IDE reads and writes, in its order, with where each lives
// in the packed record (fields are copied bytewise: they are not aligned).
struct FieldPlace {
    const char *name;
    size_t offset;
    size_t width;
};
#define IDE_FIELD(f)                                                                                         \
    { #f, offsetof(_IdeComStruct, f), sizeof(_IdeComStruct::f) }
constexpr FieldPlace kFields[] = {IDE_FIELD(Type),        IDE_FIELD(RS232Port), IDE_FIELD(Baud),
                                  IDE_FIELD(FlowCtrl),    IDE_FIELD(Parity),    IDE_FIELD(StopBits),
                                  IDE_FIELD(USBPort),     IDE_FIELD(IPAddress), IDE_FIELD(IPPort),
                                  IDE_FIELD(RxTimeOut),   IDE_FIELD(TxTimeOut), IDE_FIELD(Verbose),
                                  IDE_FIELD(DebugWindow), IDE_FIELD(DeviceNum)};
#undef IDE_FIELD

uint32_t getField(const _IdeComStruct &s, const FieldPlace &f) {
    uint32_t v = 0; // little-endian host: the low bytes of v
    std::memcpy(&v, reinterpret_cast<const char *>(&s) + f.offset, f.width);
    return v;
}

void setField(_IdeComStruct &s, const FieldPlace &f, uint32_t v) {
    std::memcpy(reinterpret_cast<char *>(&s) + f.offset, &v, f.width);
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
    for (const FieldPlace &f : kFields) {
        uint32_t v = 0;
        if (!key.queryDWord(f.name, v))
            continue;
        // A port beyond 16 bits is no port: the value in force stays. One-byte
        // fields take the low byte.
        if (f.width == 2 && v > 0xFFFF)
            continue;
        setField(s, f, v);
    }
    return true;
}

bool SaveIdeComSettings(const _IdeComStruct &s) {
    registry::Key key;
    if (!key.create(kLinkSettingsKey))
        return false;
    bool ok = true;
    for (const FieldPlace &f : kFields)
        ok = key.setDWord(f.name, getField(s, f)) && ok;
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
    return serial::baudRateOfIndex(index);
}
