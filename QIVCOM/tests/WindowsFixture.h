// A communication object with the library's windows installed, a scripted
// user for their boxes and dialogs, and the simulated controller on a
// pseudo-terminal for the windows that open the link.
#pragma once

#include "Fixture.h"
#include "sim/simulator.h"
#include "testing/ui/test_driver.h"
#include "windows/LibraryWindows.h"

#include <memory>
#include <string>

namespace qivtest {

using ui::test::picturePath;

class WindowsTest : public LibraryTest {
protected:
    ~WindowsTest() override {
        windows_.reset();
        com_.reset();
        sim_.reset();
        unsetenv("QIV_COM1");
    }

    // The simulated controller on COM1, with settings stored that reach it.
    void serveController(const std::string &profile = "v8.4") {
        sim_ = std::make_unique<sim::Simulator>(profile);
        setenv("QIV_COM1", sim_->servePty().c_str(), 1);
        store("Type", 1);
        store("RS232Port", 1);
        store("Baud", 5);
        store("RxTimeOut", 1000);
    }
    // COM1 leads nowhere, so every serial open fails.
    void unplugController() { setenv("QIV_COM1", (registryRoot_.path() + "/no-such-port").c_str(), 1); }

    CLibraryWindows &makeWindows(bool withTerminal = false) {
        makeCom(withTerminal);
        windows_ = std::make_unique<CLibraryWindows>(*com_);
        return *windows_;
    }

    ui::test::Script script_;
    std::unique_ptr<sim::Simulator> sim_;
    std::unique_ptr<CLibraryWindows> windows_;
};

} // namespace qivtest
