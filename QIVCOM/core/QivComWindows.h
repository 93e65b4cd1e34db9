// The windows that the communication object opens by itself: the setup
// dialog (after a failed open, from the tray and for QivComShowSetup) and the
// digital read-out. The windows part implements this interface; while none
// is installed the object behaves as if the user dismissed them.
#pragma once

#include <cstdint>

class QivComWindows {
public:
    virtual ~QivComWindows() = default;
    // Runs the setup dialog modally and returns its result; when it is
    // already open it comes to the front and the result is 1.
    virtual int ShowSetup() = 0;
    // Creates the read-out on first use and shows it.
    virtual void ShowDRO() = 0;
    // Destroys the windows that live only while the link is open.
    virtual void CloseLinkWindows() = 0;
    // A report that the object stored; the read-out takes it while it is shown.
    virtual void OnReport(uint32_t devNum, uint32_t cmdNum, uint32_t index, uint32_t data) = 0;
};
