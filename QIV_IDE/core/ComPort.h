// The IDE's own link to the controller: RS-232, USB or TCP/IP, ASCII lines
// only, with a fixed receive ring for the serial and TCP/IP links (on USB the
// driver's buffer takes the ring's place).
#pragma once

#include "IdeComStruct.h"
#include "sys/message_box.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace serial {
class Port;
}
namespace usb {
class Device;
}
namespace net {
class Socket;
}

class CComPort {
public:
    static constexpr uint32_t kRingSize = 8192;
    static constexpr uint32_t kMaxUsbPaths = 127;

    CComPort();
    ~CComPort();
    CComPort(const CComPort &) = delete;
    CComPort &operator=(const CComPort &) = delete;

    void SetDefaults();
    // Closes whatever is open and opens the link of `Type`: 1 open, 0 failed.
    int Open();
    // The link the last open tried and the system's reason (none known, as
    // for a login that was not answered, names the link alone), when it
    // failed; empty when it succeeded. The link is the one tried, also after the
    // setup dialog has changed the settings' type.
    std::string OpenFailure() const;
    // Takes `settings` when given, opens, and on failure runs the setup
    // dialog; returns whether a link is open afterwards.
    int OpenEx(const _IdeComStruct *settings, int unused);
    void ShowSetup();
    int Close();
    bool IsOpen() const;

    int Write(const char *data, uint32_t len);
    int WriteString(const char *text);
    // 0: bytes waiting; any other byte: 1-based position of its first
    // occurrence among them, 0 when none.
    uint32_t GetRxLen(uint8_t c);
    // The bytes waiting and the 1-based position of the first `c` among
    // those same bytes (0 when none), from one look at the link. Each look
    // takes in what has come, so a count asked after a search may take in
    // bytes behind a `c` the search did not see.
    struct RxStatus {
        uint32_t count;
        uint32_t position;
    };
    RxStatus GetRxStatus(uint8_t c);
    // Takes up to `n` bytes (the ring does not pull here); with `terminate` a
    // NUL follows them, so `buf` must hold n + 1 bytes.
    uint32_t Read(char *buf, uint32_t n, bool terminate);
    void DumpRx();
    // Position of the first LF once one waits, 0 when `ms` pass first.
    uint32_t Wait4LF(uint32_t ms);
    // Bytes waiting once any wait, 0 when `ms` pass first.
    uint32_t WaitRx(uint32_t ms);
    // Reads the line whose LF is at `lfPos` (as Wait4LF gave it), keeping at
    // most `keep` characters of it; the rest of the line is read and dropped.
    std::string ReadLine(uint32_t lfPos, size_t keep);

    int IsAvail(const char *name);
    float GetInterfaceVersion();

    // The span of one operation on the link, from its first request to its
    // end; spans nest, the outermost one counts. A link that fails within it
    // closes with its one box; the operation's later writes and reads go
    // nowhere without another box, and LostInOperation() tells it to stop
    // rather than go on or report success.
    class Operation {
    public:
        explicit Operation(CComPort &link) : link_(link) { ++link_.m_Operations; }
        ~Operation() {
            if (--link_.m_Operations == 0)
                link_.m_LostInOperation = false;
        }
        Operation(const Operation &) = delete;
        Operation &operator=(const Operation &) = delete;

    private:
        CComPort &link_;
    };
    bool LostInOperation() const { return m_LostInOperation; }

    // The hooks of the windows: message boxes and the setup dialog.
    void SetMessageBox(MessageBoxFn box) { box_.install(std::move(box)); }
    void SetSetupDialog(std::function<void()> show) { showSetup_ = std::move(show); }
    // Called after a failed transfer has closed the link.
    void SetLinkLost(std::function<void()> lost) { lost_ = std::move(lost); }
    // Runs each time the open link is asked what it holds, before it looks,
    // with the descriptor it reads: tests have bytes arrive at a moment of
    // their choosing (and wait on the descriptor until they are there).
    void SetPullHook(std::function<void(int fd)> hook) { pullHook_ = std::move(hook); }
    // Runs while a TCP/IP open waits for the host (the connect, the login's
    // prompts), every few milliseconds, so that the windows stay painted.
    void SetOpenIdle(std::function<void()> idle) { openIdle_ = std::move(idle); }

    const std::vector<std::string> &UsbPaths() const { return m_UsbPaths; }

    _IdeComStruct m_Settings{};

private:
    int OpenSerial();
    int OpenUsb();
    int OpenTcpip();
    uint32_t FindUsbDevices();
    // Moves what the serial port or socket holds into the ring.
    void Pull();
    uint32_t RingCount() const { return (m_RxHead + kRingSize - m_RxTail) % kRingSize; }
    void RingAppend(const uint8_t *data, uint32_t n);
    bool UsbStatus(uint8_t terminator, uint32_t &count, uint32_t &lf, uint32_t &term);
    // Blocks until the link's descriptor is readable or `ms` pass; false
    // when there is nothing to wait on.
    uint32_t WaitFor(uint8_t c, uint32_t ms);
    bool WaitForInput(uint32_t ms);
    // The descriptor that received bytes come through, -1 when closed.
    int LinkFd() const;
    // Why a readable link gives no more bytes: the ring or the driver's
    // buffer is full, or the peer hung up.
    enum class Stall { None, Full, HungUp };
    Stall PullStall() const;
    void FailTransfer(int error, const char *caption);
    BoxAnswer Box(const std::string &text, const std::string &caption, BoxButtons, BoxIcon);

    uint32_t m_RxTail = 0;
    uint32_t m_RxHead = 0;
    std::array<uint8_t, kRingSize> m_RxBuffer{};
    std::array<uint8_t, kRingSize> m_PullBuffer{};
    std::unique_ptr<serial::Port> m_Serial;
    std::unique_ptr<usb::Device> m_Usb;
    std::unique_ptr<net::Socket> m_pSocket;
    std::vector<std::string> m_UsbPaths;
    int m_OpenError = 0;
    int m_OpenType = 0;
    std::string m_OpenLink; // the link the last open tried, named for the user
    bool m_OpenFailed = false;
    BoxHook box_;
    std::function<void()> showSetup_;
    std::function<void()> lost_;
    std::function<void()> openIdle_;
    std::function<void(int)> pullHook_;
    int m_Operations = 0;
    bool m_LostInOperation = false;
};
