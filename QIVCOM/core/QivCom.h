// The communication object of the library: link settings, the open
// transport, the receive ring, framed mode and the entries into the
// library's windows. The library keeps exactly one, `theCom`; tests build
// their own.
#pragma once

#include "CanPacket.h"
#include "LowLevelCommand.h"
#include "ModuleTypes.h"
#include "QivComHost.h"
#include "QivComStruct.h"
#include "QivComWindows.h"
#include "Reports.h"
#include "net/socket.h"
#include "serial/port.h"
#include "usb/device.h"

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>

namespace sys {
class Deadline;
}

inline constexpr const char *QIV_REGISTRY_KEY = "SOFTWARE\\Vesk\\QIV_DLL";
inline constexpr double QIVCOM_DLL_VERSION = 2.1;
inline constexpr double FRAMED_MIN_VERSION = 10.0;
inline constexpr double UPLOAD_MIN_VERSION = 11.5;
inline constexpr int MAX_USB_DEVICES = 127;
inline constexpr uint32_t SCRATCH_SIZE = 4096;
inline constexpr uint32_t PULL_SIZE = 4096;
// The longest text a wrapped packet carries, so that the packet fits m_TxPacket.
inline constexpr int MAX_WRAPPED_TEXT = 4096 - CAN_OVERHEAD;
// What a modal dialog returns when the user dismisses it.
inline constexpr int IDCANCEL = 2;

// Lists the device paths of the controller's driver into `paths` (at most
// MAX_USB_DEVICES); returns the count.
int EnumUsbDevices(std::string (&paths)[MAX_USB_DEVICES]);

class CQivCom {
public:
    CQivCom();
    ~CQivCom();
    CQivCom(const CQivCom &) = delete;
    CQivCom &operator=(const CQivCom &) = delete;

    // Settings.
    void SetDefaults();
    int LoadRegistry();

    // Ports (serial, USB, TCP/IP) and their dispatch by link type.
    int OpenRS232();
    int UpdateUsbDevices();
    int OpenUSB(const std::string &path);
    void SetUsbTimeOut(uint32_t ms);
    double GetUsbDriverVersion(bool log);
    int OpenTCPIP();
    int WriteString(const char *text);
    int Write(const void *data, uint32_t count);
    int WriteRS232(const void *data, uint32_t count);
    int WriteUSB(const void *data, uint32_t count);
    int WriteTCPIP(const void *data, uint32_t count);
    int ReadPort(void *buffer, uint32_t count);
    int ReadRS232(void *buffer, uint32_t count);
    int ReadUSB(void *buffer, uint32_t count);
    int ReadTCPIP(void *buffer, uint32_t count);
    int GetLenUSB(uint8_t character);

    // Receive ring.
    uint32_t RxBufferUpdate();
    int GetRxLen(uint8_t character);
    int Read(void *buffer, uint32_t n, bool nulTerminate);
    int Wait4LF(uint32_t ms);
    void DumpRx();
    int RxBufferSearch(CanPacket &record, uint32_t timeout, uint32_t *position, bool remove);
    int ReadPacketAt(CanPacket &record, uint32_t position, uint32_t head) const;
    int RxBufferRemove(uint32_t position);
    uint32_t RxWaiting() const;
    void PollRx();
    // Blocks until the link may have new bytes or `ms` pass: the pause
    // between two polls of GetRxLen.
    void WaitRx(uint32_t ms) { BlockOnLink(ms); }
    // How many waits for a reply have run out of time since the object was
    // built: a sequence of requests compares it before and after a step and
    // stops at the first step that found the controller silent.
    uint32_t ReplyTimeOuts() const { return m_ReplyTimeOuts; }
    // True while the controller has sent nothing since a wait for its reply
    // ran out, and the program has not been back in its message loop since:
    // the errand that found it silent asks it nothing more that it would
    // only wait out another time-out for.
    bool ControllerSilent() const { return m_Unanswered; }

    // Framed packets and wrapped text.
    int SendCAN(uint8_t device, uint8_t command, uint16_t index, uint32_t data);
    int GetIndexData(uint8_t device, uint16_t index, int32_t &data);
    int Wait4CAN(uint8_t device, uint8_t command, uint32_t &index, int32_t &data);
    int WriteWrap(uint16_t index, int length, const void *text);
    int ReadK7(uint16_t index, int length, int nulTerminate, void *buffer);
    int Wait4K7(uint16_t index);
    int SetupWrapperMode(int on);

    // Opening, closing and detection.
    int Open();
    int OpenEx(const _QivComStruct *settings, int unused);
    int Close();
    int ClosePort();
    int IsOpen() const;
    // A firmware transfer on a closed link (one a failure closed) first
    // reopens it with the stored settings; when that fails a box says the
    // link is closed. True when the link is open.
    bool ReopenForTransfer();
    bool IsLinkOpen() const;
    double GetInterfaceVersion();
    int InterfaceVersion();

    // The library's windows.
    int ShowSetup();
    int ShowDownLoad();
    int ShowUpLoad();
    int ShowDRO();
    void Debug(int level);
    void SetHost(QivComHost *host) { m_pHost = host; }
    QivComHost *Host() const { return m_pHost; }
    void SetWindows(QivComWindows *windows) { m_pWindows = windows; }
    QivComWindows *Windows() const { return m_pWindows; }

    // Errors and logging.
    int LogError(int code, const char *context);
    int CanTrace(uint32_t colour, const uint8_t *packet);
    void ListErrorCodes();
    int RxBufferMetrics();
    void LogText(uint32_t colour, const char *text);
    void LogFormat(uint32_t colour, const char *format, ...) __attribute__((format(printf, 3, 4)));
    void LogTransaction(uint32_t colour, const uint8_t *data, int length);

    // Binary module commands; writes return the value given, reads the value
    // of the reply sign-extended by its width (0 when none came).
    int WriteCommand(uint8_t module, uint8_t command);
    int WriteByte(uint8_t module, uint8_t command, int32_t value);
    int WriteWord(uint8_t module, uint8_t command, int32_t value);
    int Write3Byte(uint8_t module, uint8_t command, int32_t value);
    int WriteDWord(uint8_t module, uint8_t command, int32_t value);
    int ReadByte(uint8_t module, uint8_t command);
    int ReadWord(uint8_t module, uint8_t command);
    int Read3Byte(uint8_t module, uint8_t command);
    int ReadDWord(uint8_t module, uint8_t command);

    // Parameters and reports.
    int SetIndex(uint8_t device, uint16_t index, uint32_t data);
    int ProcessReports();
    int StoreReport(const CanPacket &packet);
    int ReportRegister(ui::Handle hWnd, uint32_t userCode);
    int ReportUnRegister(ui::Handle hWnd);
    int GetReport(int devNum, int cmdNum, int clear, int &index, int &data, int *age);

    // Module discovery and identity.
    int IsModulePresent(int module, int refresh);
    void ReadConfig();
    void ReadModuleTable();
    int GetIds(std::string *lines);

    // Motion, in the binary form below interface version 10.0 and in framed
    // packets from there on.
    int GetPosition(int axis);
    int SetPosition(int axis, int position);
    int GetTarget(int axis);
    int SetTarget(int axis, int position);
    int Goto(int axis, int position);
    int Stop(int axis);
    int IsBusy(int axis);
    int GetVelocity(int axis);
    int SetVelocity(int axis, int velocity);
    int GetAccel(int axis);
    int SetAccel(int axis, int accel);
    int GetAcc(int axis);
    int SetAcc(int axis, int acc);
    int GetModuleStatus(int axis);
    int GetMotorStatus(int axis);

    // 1-Wire records, 40 opaque bytes per bank.
    int Get1Wire(int module, int bank, uint8_t *buffer);
    int Set1Wire(int module, int bank, const uint8_t *record);

    // Ring state.
    uint32_t m_RxHead = 0;
    uint32_t m_RxTail = 0;
    uint32_t m_RxSize = 0;
    uint32_t m_RxInUse = 0;
    std::unique_ptr<uint8_t[]> m_pRxBuffer;

    char m_Scratch[SCRATCH_SIZE] = {};
    uint8_t m_TxPacket[4096] = {};

    // The open transport: at most one of the serial port, the USB device and
    // the socket is open at a time.
    serial::Port m_Serial;
    usb::Device m_Usb;
    std::unique_ptr<net::Socket> m_pSocket;

    uint32_t m_WrapperMode = 0;
    std::string m_UsbPaths[MAX_USB_DEVICES];
    _QivComStruct m_Settings = {};
    // The TCP/IP login, kept beside the record in the same registry key.
    std::string m_LoginUser;
    std::string m_LoginPassword;
    QivTerminal *m_pTerminal = nullptr;
    double m_InterfaceVersion = 0.0;
    uint32_t m_BootCode = 0;
    uint32_t m_ModulesValid = 0;
    uint32_t m_CloseOnReadError = 1;
    // The system's reason the last open failed (0: none known), and the link
    // it tried, named for the user.
    int m_OpenError = 0;
    std::string m_OpenLink;

    _ReportStruct m_Reports[REPORT_DEVICES][REPORT_SLOTS] = {};
    _ReportWindowStruct m_ReportWindows[MAX_REPORT_WINDOWS] = {};
    QivReportSink *m_pReportSink = nullptr; // the read-out while it is shown
    int32_t m_ModuleVersion[MAX_MODULE + 1] = {};
    int32_t m_ModulePresent[MAX_MODULE + 1] = {};
    int32_t m_ModuleType[MAX_MODULE + 1] = {};
    char m_ModuleName[MAX_MODULE + 1][8] = {};
    // 1 while a firmware transfer runs: the setup dialog's Test and
    // Save&Open, its tray box and the speed test leave the link alone then.
    uint32_t m_TransferRunning = 0;

private:
    bool HasDevice() const { return m_Serial.isOpen() || m_Usb.isOpen(); }
    void Box(const std::string &text, const char *caption, BoxIcon icon = BoxIcon::Error);
    // A serial or USB transfer failed: close the link once and show one box.
    void FailLink(int error, const char *caption);
    void DropPort();
    std::string ReceiveLogin(net::Socket &socket, const char *prompt);
    // Blocks until the link may have bytes for the next pull, or `ms` pass
    // (0: returns at once).
    void BlockOnLink(uint32_t ms);
    // How often the windows are drawn while a wait holds the thread: often
    // enough that none is left blank or taken for hung, seldom enough that
    // the short waits of a transfer cost nothing.
    static constexpr uint32_t PAINT_PERIOD_MS = 50;
    // Lets the host draw its windows, at most once a paint period.
    void PaintWhileWaiting();
    // Sleeps `ms` with the windows kept drawn.
    void SleepPainting(uint32_t ms);
    // A wait for a reply ran out of time.
    void NoteTimeOut() {
        ++m_ReplyTimeOuts;
        m_Unanswered = true;
    }
    // Blocks on the link until bytes may have come or the deadline passes,
    // then pulls; returns what the pull returns.
    uint32_t PullWhenReady(const sys::Deadline &deadline);
    // The packet search over what the ring holds now, without pulling:
    // 0 found (and taken out with `remove`), -8 none.
    int SearchRing(CanPacket &record, uint32_t *position, bool remove);
    // GetRxLen over what the ring holds now, without pulling.
    int RingRxLen(uint8_t character);
    // The descriptor of the link that reads use, or -1.
    int ReadFd() const;
    void CopyOut(uint32_t from, void *buffer, uint32_t n) const;
    // Appends `n` bytes at the head, wrapping; the caller checked the room.
    void CopyIn(const uint8_t *bytes, uint32_t n);
    uint32_t Advance(uint32_t position, uint32_t steps) const;
    int WriteCanPacket(const CanPacket &packet);
    int FindWrappedReply(uint16_t index, uint32_t timeout, CanPacket &record, uint32_t &position);
    int FindK7(uint16_t index, CanPacket &reply, uint32_t &position);
    // Binary frames: a write by width, and a read of `count` reply bytes into
    // a zeroed buffer (0 when they all came, -8 when not).
    int WriteLowLevel(uint8_t module, uint8_t command, int width, int32_t value);
    int ReadLowLevel(uint8_t module, uint8_t command, uint8_t count, uint8_t *reply);
    int ReadLowLevelValue(uint8_t module, uint8_t command, int width);
    bool Framed() const { return m_InterfaceVersion >= FRAMED_MIN_VERSION; }
    int ReadParameter(int device, uint16_t index, int32_t &value);
    int ReadFramedValue(int device, uint16_t index, int32_t &value);
    int ReadIdentity(int module, uint8_t (&reply)[LL_IDENTIFY_LENGTH]);
    int ReadMotorValue(int axis, uint8_t command, int width, uint32_t &value);
    int WritePosition(int axis, uint8_t command, int position);
    int StartOneWire(int module, int bank);
    // 1-based position of the first `character` from `start` up to the head, 0 when none.
    int FindInRing(uint32_t start, uint8_t character) const;

    QivComHost *m_pHost = nullptr;
    QivComWindows *m_pWindows = nullptr;
    uint8_t m_PullBuffer[PULL_SIZE] = {};
    // Bytes pulled so far, to tell a link that only hangs up from one that
    // delivers.
    uint64_t m_PulledTotal = 0;
    uint64_t m_PulledAtWake = 0;
    bool m_WokeReadable = false;
    uint32_t m_ReplyTimeOuts = 0;
    // Set by a wait that ran out of time; cleared by the next byte received,
    // the next open and the next tick of the poll timer (see ControllerSilent).
    bool m_Unanswered = false;
    // When the host last drew its windows during a wait.
    uint32_t m_PaintedAt = 0;
    bool m_Painted = false;
    bool m_Closing = false;
    std::string m_PendingBoxText;
    std::string m_PendingBoxCaption;
};
