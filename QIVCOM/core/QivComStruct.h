// The link settings record. Clients pass it to QivComOpenEx, so its byte
// layout is part of the library's interface: 48 bytes, packed, little-endian.
#pragma once

#include <stdint.h>

#pragma pack(push, 1)
struct _QivComStruct {
    uint8_t Type;       // 1 RS-232, 2 USB, 3 TCP/IP; anything else opens nothing
    uint8_t RS232Port;  // 2..10 select COM2..COM10, every other value COM1
    uint8_t Baud;       // index into the baud table; outside 0..9 opens at 9600
    uint8_t Parity;     // 0 none, 1 odd, 2 even, else kept
    uint8_t StopBits;   // 1 or 2, else kept
    uint8_t FlowCtrl;   // kept and edited; never applied
    uint8_t DeviceNum;  // kept; no operation uses it
    uint8_t USBPort;    // kept and edited; the first device is always opened
    uint32_t IPAddress; // first number of the dotted form in the high byte
    uint32_t IPPort;
    uint32_t RxSize;    // ring capacity, taken once at load
    uint32_t RxTimeOut; // ms
    uint32_t TxTimeOut; // ms
    uint32_t Verbose;
    uint32_t DebugWindow;
    uint32_t UpdateTimer; // poll period in ms, taken once at start-up
    uint32_t AutoDetect;
    uint32_t SysTrayIcon;
};
#pragma pack(pop)

// A C client names the record as C++ does; what follows is the library's own.
#ifndef __cplusplus
typedef struct _QivComStruct _QivComStruct;
#else
static_assert(sizeof(_QivComStruct) == 48, "the settings record is exchanged with clients byte for byte");

// The registry value of each field, in the order the registry load reads
// them: one DWORD per field, named as the field.
struct QivComField {
    const char *name;
    uint32_t offset;
    uint32_t width; // 1 or 4 bytes
};
inline constexpr int QIVCOM_FIELD_COUNT = 18;
extern const QivComField SettingsFields[QIVCOM_FIELD_COUNT];

// A field's value widened to a DWORD, and a DWORD stored into a field (a
// one-byte field takes the low byte).
uint32_t GetField(const _QivComStruct &settings, const QivComField &field);
void SetField(_QivComStruct &settings, const QivComField &field, uint32_t value);
#endif
