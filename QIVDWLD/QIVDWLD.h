// The firmware download program: checks the library's version, opens the
// link, checks that the interface takes firmware downloads (offering the
// setup window when no interface answers), runs the library's download
// window and closes the link. It has no window of its own.
#pragma once

#include "TransactionSwitch.h"
#include "ui/application.h"

#include <cstdint>
#include <string>

class CQIVDWLDApp : public ui::Application {
public:
    CQIVDWLDApp() : ui::Application("QIVDWLD") {}

    // The program's arguments, joined by spaces (not the program's own
    // path, whose folders are separated by '/').
    std::string m_CommandLine;
    uint32_t m_ShowTransactions = 0;

    // The whole program; always false, so that no message loop runs.
    bool InitInstance() override;
};
