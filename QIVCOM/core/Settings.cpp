// Construction, factory settings and the registry load of the communication
// object.
#include "QivCom.h"
#include "registry/registry.h"

#include <cstddef>
#include <cstring>
#include <new>

namespace {

// 192.168.0.200, the controller's factory address.
constexpr uint32_t FACTORY_IP_ADDRESS = 0xC0A800C8;
constexpr const char *FACTORY_LOGIN_USER = "admin";
constexpr const char *FACTORY_LOGIN_PASSWORD = "wox";
// Floor for the ring size: the constructor raises any smaller RxSize to this, including one read
// from the registry.
constexpr uint32_t MIN_RX_SIZE = 16;

} // namespace

// Each entry holds a member's name, byte offset and size, so LoadRegistry can set every listed
// member from the registry value of that name without code for each field.
#define QIV_FIELD(name)                                                                                      \
    { #name, offsetof(_QivComStruct, name), sizeof(_QivComStruct::name) }
const QivComField SettingsFields[QIVCOM_FIELD_COUNT] = {
    QIV_FIELD(Type),       QIV_FIELD(RS232Port),   QIV_FIELD(Baud),      QIV_FIELD(FlowCtrl),
    QIV_FIELD(Parity),     QIV_FIELD(StopBits),    QIV_FIELD(USBPort),   QIV_FIELD(IPAddress),
    QIV_FIELD(IPPort),     QIV_FIELD(RxSize),      QIV_FIELD(RxTimeOut), QIV_FIELD(TxTimeOut),
    QIV_FIELD(Verbose),    QIV_FIELD(DebugWindow), QIV_FIELD(DeviceNum), QIV_FIELD(UpdateTimer),
    QIV_FIELD(AutoDetect), QIV_FIELD(SysTrayIcon),
};
#undef QIV_FIELD

// A width of 1 returns the single byte; any other width is read as four bytes.
uint32_t GetField(const _QivComStruct &settings, const QivComField &field) {
    const auto *bytes = reinterpret_cast<const uint8_t *>(&settings) + field.offset;
    if (field.width == 1)
        return bytes[0];
    uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// A one-byte field keeps only the low byte of the value, so 300 is stored as 44.
void SetField(_QivComStruct &settings, const QivComField &field, uint32_t value) {
    auto *bytes = reinterpret_cast<uint8_t *>(&settings) + field.offset;
    if (field.width == 1)
        bytes[0] = static_cast<uint8_t>(value);
    else
        std::memcpy(bytes, &value, sizeof value);
}

CQivCom::CQivCom() {
    // Defaults come first so that any value the registry lacks keeps its factory setting. The
    // RxSize floor is applied after the load, so it covers registry values too.
    SetDefaults();
    LoadRegistry();
    m_CloseOnReadError = 1;
    // The comparison is signed, so a registry value of 0x80000000 or above counts as negative and
    // is also raised to 16.
    if (static_cast<int32_t>(m_Settings.RxSize) < static_cast<int32_t>(MIN_RX_SIZE))
        m_Settings.RxSize = MIN_RX_SIZE;
    // m_RxSize is set only when the allocation succeeds.
    m_pRxBuffer.reset(new (std::nothrow) uint8_t[m_Settings.RxSize]);
    if (m_pRxBuffer)
        m_RxSize = m_Settings.RxSize;
    else
        Box("Failed to allocate RX buffer.", "Resource error", BoxIcon::None);
}

CQivCom::~CQivCom() {
    m_pSocket.reset();
    Close();
}

void CQivCom::SetDefaults() {
    m_Settings.Type = 1;
    m_Settings.RS232Port = 1;
    m_Settings.Baud = 5;
    m_Settings.Parity = 0;
    m_Settings.StopBits = 2;
    m_Settings.FlowCtrl = 0;
    m_Settings.DeviceNum = 1;
    m_Settings.USBPort = 0;
    m_Settings.IPAddress = FACTORY_IP_ADDRESS;
    m_Settings.IPPort = 23;
    m_Settings.RxSize = 4096;
    m_Settings.RxTimeOut = 30000;
    m_Settings.TxTimeOut = 30000;
    m_Settings.Verbose = 0;
    m_Settings.DebugWindow = 0;
    m_Settings.UpdateTimer = 100;
    m_Settings.AutoDetect = 1;
    m_Settings.SysTrayIcon = 0;
    m_LoginUser = FACTORY_LOGIN_USER;
    m_LoginPassword = FACTORY_LOGIN_PASSWORD;
}

int CQivCom::LoadRegistry() {
    registry::Key key;
    // The key is created if possible, or else opened read-only; if both fail, 1 is returned and
    // the defaults stand.
    if (!key.create(QIV_REGISTRY_KEY) && !key.openReadOnly(QIV_REGISTRY_KEY))
        return 1;
    for (const QivComField &field : SettingsFields) {
        uint32_t value;
        // A value missing from the key leaves that field as it was.
        if (key.queryDWord(field.name, value))
            SetField(m_Settings, field, value);
    }
    std::string text;
    if (key.queryString("LoginUser", text))
        m_LoginUser = text;
    if (key.queryString("LoginPassword", text))
        m_LoginPassword = text;
    key.close();
    return 0;
}
