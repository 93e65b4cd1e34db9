// A pseudo-terminal for tests: the port under test opens the slave (through
// $QIV_COMn), the test is the peer on the master side.
#pragma once

#include "sys/sys.h"

#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <termios.h>
#include <unistd.h>

class PseudoTerminal {
public:
    // Maps "COM<comNumber>" to the slave for the life of the object.
    explicit PseudoTerminal(int comNumber) : variable_("QIV_COM" + std::to_string(comNumber)) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        EXPECT_GE(master_, 0);
        EXPECT_EQ(grantpt(master_), 0);
        EXPECT_EQ(unlockpt(master_), 0);
        slavePath_ = ptsname(master_);
        // The test's own descriptor of the slave keeps the terminal alive
        // while the port is closed, and reads back the settings applied.
        slave_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY);
        EXPECT_GE(slave_, 0);
        setenv(variable_.c_str(), slavePath_.c_str(), 1);
    }
    ~PseudoTerminal() {
        unsetenv(variable_.c_str());
        if (slave_ >= 0)
            ::close(slave_);
        closeMaster();
    }
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    const std::string &slavePath() const { return slavePath_; }
    int master() const { return master_; }

    // The peer sends bytes to the port.
    void send(const std::string &bytes) {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // What the port sent, waiting until `n` bytes came or two seconds passed.
    std::string receive(size_t n) {
        std::string got;
        sys::Deadline deadline(2000);
        while (got.size() < n && sys::waitReadable(master_, deadline.remaining()) == 1) {
            char buffer[256];
            ssize_t r = ::read(master_, buffer, std::min(sizeof buffer, n - got.size()));
            if (r <= 0)
                break;
            got.append(buffer, static_cast<size_t>(r));
        }
        return got;
    }
    // Hangs up the line: the port sees its peer go away.
    void closeMaster() {
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }
    termios slaveTermios() const {
        termios t{};
        EXPECT_EQ(tcgetattr(slave_, &t), 0);
        return t;
    }

private:
    std::string variable_;
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
};
