// The IDE's link settings record and its place in the registry key that the
// IDE shares with the communication library.
#pragma once

#include <cstdint>
#include <string>

inline constexpr const char *kLinkSettingsKey = "SOFTWARE\\Vesk\\QIV_DLL";

enum IdeLinkType : uint8_t { LINK_RS232 = 1, LINK_USB = 2, LINK_TCPIP = 3 };

#pragma pack(push, 1)
// Packed little-endian record, copied whole between the link and its setup
// dialog. The TCP port is held on 16 bits: a one-byte port would reach the
// wrong port and clobber the library's value in the shared key.
struct _IdeComStruct {
    uint8_t Type;
    uint8_t RS232Port;
    uint8_t Baud;
    uint8_t Parity;
    uint8_t StopBits;
    uint8_t FlowCtrl;
    uint8_t DeviceNum;
    uint8_t USBPort;
    uint32_t IPAddress;
    uint16_t IPPort;
    uint32_t RxTimeOut;
    uint32_t TxTimeOut;
    uint8_t Verbose;
    uint8_t DebugWindow;
};
#pragma pack(pop)
static_assert(sizeof(_IdeComStruct) == 24, "_IdeComStruct must stay packed");

// A private address of the controller's factory configuration.
inline constexpr uint32_t kFactoryIPAddress = (192u << 24) | (168u << 16) | (1u << 8) | 200u;

// The factory settings.
_IdeComStruct IdeComDefaults();

// Overlays `s` with the values stored in the shared key. False when the key
// could not be opened for writing (nothing is read then).
bool LoadIdeComSettings(_IdeComStruct &s);
// Writes the 14 values of the record. False when the key cannot be written.
bool SaveIdeComSettings(const _IdeComStruct &s);

// The controller login, kept as string values of the shared key. Never shown
// or logged.
struct LoginCredentials {
    std::string user = "admin";
    std::string password = "wox";
};
LoginCredentials LoadLoginCredentials();

// The baud rate of a baud index, 0 for an index outside 0..9.
uint32_t BaudRateOfIndex(unsigned index);
