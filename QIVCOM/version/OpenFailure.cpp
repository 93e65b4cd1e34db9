/*
 * Turns a failed link opening into message-box text. Three helpers name the serial port, USB node
 * or TCP/IP peer. OpenFailureText heads that name with a line for the link type, where any type
 * but 2 or 3 reads as a Com port.
 */
#include "version/OpenFailure.h"

#include "net/socket.h"
#include "serial/port.h"
#include "sys/sys.h"
#include "usb/device.h"

std::string SerialLinkName(const std::string &port) {
    return port + " (" + serial::devicePath(port) + ")";
}

std::string UsbLinkName(const std::string &node) {
    return node.empty() ? "USB devices in " + usb::deviceFolder() : "USB device " + node;
}

std::string TcpipLinkName(uint32_t address, unsigned port) {
    return "TCP/IP " + net::addressText(address) + ":" + std::to_string(port);
}

std::string OpenFailureText(int type, const std::string &link, int error) {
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
    // A link with an error gives "link: reason"; a link with error 0 gives the link ending in a
    // line break.
    if (!link.empty())
        text += "\r\n" + link + (error != 0 ? ": " + sys::errorText(error) : "\r\n");
    else if (error != 0)
        text += "\r\n" + sys::errorText(error);
    return text;
}
