// The box text of a link that did not open, as the library's setup dialog and
// the macro IDE's give it, and the names of the links it tells.
#pragma once

#include <cstdint>
#include <string>

// A serial port by its name and its device: "COM1 (/dev/ttyS0)".
std::string SerialLinkName(const std::string &port);
// The USB device node tried; with none, the folder in which none was found.
std::string UsbLinkName(const std::string &node);
// A TCP/IP peer by its address, most significant byte first, and its port.
std::string TcpipLinkName(uint32_t address, unsigned port);

// The kind of link by its type (1 serial port, 2 USB, 3 TCP/IP) on the first
// line; then the link tried, from the names above, with the system's reason
// for `error` when it is not 0 (the link alone when no reason is known).
std::string OpenFailureText(int type, const std::string &link, int error);
