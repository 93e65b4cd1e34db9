// The library's objects, built when it is loaded and destroyed when it is
// unloaded by the one owner below, in the order its members are listed and
// the reverse: the communication object, the start-up that gives it its
// windows and poll timer, then the firmware dialogs, which at unload still
// turn the controller's reports off through the communication object. The
// layers below may write warnings to std::cerr while the object reads the
// registry, so the standard streams are set up first: <iostream>
// initialises them ahead of the definitions of this file.
#include <iostream>

#include "TheCom.h"
#include "windows/FirmwareTransferWindows.h"
#include "windows/QivComApp.h"

namespace {

struct QivComLibrary {
    QivComLibrary() { app.InitInstance(com); }

    CQivCom com;
    CQIVCOMApp app;
    CFirmwareTransferWindows firmwareWindows{com};
};

QivComLibrary theLibrary;

} // namespace

CQivCom &theCom = theLibrary.com;
