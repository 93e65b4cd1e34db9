// The windows that the communication object opens by itself: the setup
// dialog (after a failed open, from the tray and for QivComShowSetup) and the
// digital read-out. The windows part implements this interface; while none
// is installed the object behaves as if the user dismissed them.
#pragma once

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
};
