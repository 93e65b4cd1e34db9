// Shared pieces of the library's tests: a registry root and USB folder per
// test, a recording transaction window and host, and a pseudo-terminal that
// plays the controller's side of a serial link.
#pragma once

#include "core/QivCom.h"
#include "registry/registry.h"
#include "sys/sys.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace qivtest {

// One entry in the recording terminal, keeping the colour and text passed to it.
struct LogLine {
    uint32_t colour;
    std::string text;
};

// The transaction window as a list of what was logged.
class RecordingTerminal : public QivTerminal {
public:
    explicit RecordingTerminal(CQivCom &com) : com_(com) {}
    void LogText(uint32_t colour, const char *text) override { lines.push_back({colour, text}); }
    void LogTransaction(uint32_t colour, const uint8_t *data, int length) override {
        // The string is built from pointer and length, so dumps keep zero bytes and anything after
        // them instead of stopping at the first NUL.
        dumps.push_back(
            {colour, std::string(reinterpret_cast<const char *>(data), static_cast<size_t>(length))});
    }
    uint32_t GetDisplayMode() const override { return mode; }
    void SetDisplayMode(uint32_t value) override { mode = value; }
    void Show() override { ++shown; }
    // Clearing the library's terminal pointer keeps the communication object from reaching this
    // window again; the object itself stays alive, owned by the host's terminals list.
    void Destroy() override {
        destroyed = true;
        com_.m_pTerminal = nullptr;
    }

    // Every logged text joined, for searching.
    std::string all() const {
        // Lines are joined with nothing between them, so logged() also matches a text split over
        // two LogText calls.
        std::string joined;
        for (const auto &line : lines)
            joined += line.text;
        return joined;
    }
    bool logged(const std::string &text) const { return all().find(text) != std::string::npos; }

    std::vector<LogLine> lines;
    std::vector<LogLine> dumps;
    uint32_t mode = DisplayMode::Default;
    int shown = 0;
    bool destroyed = false;

private:
    CQivCom &com_;
};

struct BoxRecord {
    std::string text;
    std::string caption;
    BoxIcon icon;
};

class RecordingHost : public QivComHost {
public:
    explicit RecordingHost(CQivCom &com) : com_(com) {}
    void MessageBox(const std::string &text, const std::string &caption, BoxIcon icon) override {
        boxes.push_back({text, caption, icon});
    }
    bool HasFrame() const override { return frame; }
    // Each tray state is recorded in order and the call always reports 1.
    int SetTrayIcon(int state) override {
        trayStates.push_back(state);
        return 1;
    }
    void DestroyFrame() override { frame = false; }
    QivTerminal *CreateTerminal() override {
        // The host owns every terminal it creates; the pointer handed to the library stays valid
        // while the host lives, and terminal() returns the last one made.
        terminals.push_back(std::make_unique<RecordingTerminal>(com_));
        return terminals.back().get();
    }
    void PaintWhileWaiting() override { ++paints; }

    std::vector<BoxRecord> boxes;
    int paints = 0;
    std::vector<int> trayStates;
    std::vector<std::unique_ptr<RecordingTerminal>> terminals;
    bool frame = false;

private:
    CQivCom &com_;
};

// A pseudo-terminal whose slave is the serial port "COM1".
class PtyPeer {
public:
    PtyPeer() {
        // The master is non-blocking, so drain() can read until the buffer is empty instead of
        // hanging.
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        grantpt(master_);
        unlockpt(master_);
        slavePath_ = ptsname(master_);
        // Pointing QIV_COM1 at the slave path makes the library open this pseudo-terminal when it
        // opens COM1.
        setenv("QIV_COM1", slavePath_.c_str(), 1);
    }
    ~PtyPeer() {
        unsetenv("QIV_COM1");
        // A hung-up peer has master_ at -1, so it is not closed a second time here.
        if (master_ >= 0)
            ::close(master_);
    }
    const std::string &slavePath() const { return slavePath_; }
    void send(const std::string &bytes) const {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Collects what the library wrote until `count` bytes came or a second passed.
    std::string receive(size_t count) const {
        std::string got;
        sys::Deadline deadline(1000);
        // Stops at count bytes, at the one-second deadline, or when waitReadable does not report
        // the descriptor ready; one read can take more than count bytes, so the result may be
        // longer.
        while (got.size() < count && !deadline.expired()) {
            if (sys::waitReadable(master_, deadline.remaining()) != 1)
                break;
            char buffer[8192];
            ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0)
                got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }
    // Everything written so far, without waiting for more.
    std::string drain() const {
        std::string got;
        char buffer[8192];
        ssize_t n;
        // On the non-blocking master, read fails once nothing is left, which ends the loop.
        while ((n = ::read(master_, buffer, sizeof buffer)) > 0)
            got.append(buffer, static_cast<size_t>(n));
        return got;
    }
    void hangUp() {
        ::close(master_);
        master_ = -1;
    }

private:
    int master_ = -1;
    std::string slavePath_;
};

// Each test gets its own registry root and USB device folder.
class LibraryTest : public ::testing::Test {
protected:
    LibraryTest() {
        // Set before any CQivCom is built, so the library's registry and USB device folder live in
        // this test's temporary folders.
        setenv("QIV_REGISTRY", registryRoot_.path().c_str(), 1);
        setenv("QIV_USB_DIR", usbFolder_.path().c_str(), 1);
    }
    ~LibraryTest() override {
        // com_ is released in the body so it is destroyed while host_ still exists; members alone
        // would destroy host_ first, since it is declared after com_.
        com_.reset();
        sys::test::resetTick();
        sys::test::setVirtualSleep(false);
    }

    void store(const std::string &name, uint32_t value) {
        registry::Key key;
        // A failed ASSERT here returns only from this helper, and the test itself goes on.
        ASSERT_TRUE(key.create(QIV_REGISTRY_KEY));
        ASSERT_TRUE(key.setDWord(name, value));
    }
    void storeString(const std::string &name, const std::string &value) {
        registry::Key key;
        ASSERT_TRUE(key.create(QIV_REGISTRY_KEY));
        ASSERT_TRUE(key.setString(name, value));
    }

    // Builds the communication object from the stored settings, with a
    // recording host and, when asked, an open transaction window.
    CQivCom &makeCom(bool withTerminal = true) {
        // Assigning a new object destroys any earlier one while the old host is still alive.
        com_ = std::make_unique<CQivCom>();
        host_ = std::make_unique<RecordingHost>(*com_);
        com_->SetHost(host_.get());
        if (withTerminal)
            com_->Debug(-1);
        return *com_;
    }
    RecordingTerminal &terminal() { return *host_->terminals.back(); }
    RecordingHost &host() { return *host_; }
    const std::string &usbFolder() const { return usbFolder_.path(); }

    TempFolder registryRoot_{"qivcom-registry"};
    TempFolder usbFolder_{"qivcom-usb"};
    std::unique_ptr<CQivCom> com_;
    std::unique_ptr<RecordingHost> host_;
};

// Builds a framed packet with any data.
inline std::string Packet(uint8_t device, uint8_t command, uint16_t index, const std::string &data) {
    // Layout: '#', device, command, a zero byte, index low/high, data length low/high, the data,
    // then CR; with four data bytes that makes 13 bytes, as in Packet(32, 'T', 3, Value32(0)).
    std::string p = {'#',
                     static_cast<char>(device),
                     static_cast<char>(command),
                     0,
                     static_cast<char>(index & 0xFF),
                     static_cast<char>(index >> 8),
                     static_cast<char>(data.size() & 0xFF),
                     static_cast<char>(data.size() >> 8)};
    return p + data + '\r';
}

inline std::string Value32(int32_t value) {
    // Little-endian: Value32(1000) gives E8 03 00 00, the data seen in PacketsOnTheWire.
    auto v = static_cast<uint32_t>(value);
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}

} // namespace qivtest
