#include "version/OpenFailure.h"

#include "sys/sys.h"

std::string OpenFailureText(int type, int error) {
    std::string text;
    switch (type) {
    case 2:
        text = "Failed to open USB device.";
        break;
    case 3:
        text = "Failed to open TCP/IP connection.";
        break;
    default:
        text = "Failed to open Com port.";
        break;
    }
    if (error != 0)
        text += "\r\n" + sys::errorText(error);
    return text;
}
