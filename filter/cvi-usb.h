// The filter test's port layer: every byte the program sends or receives
// passes through these functions. They have the RS-232 functions' names
// with the prefix Qiv and take the port number first; port 99 is the
// controller's USB device, every other number a serial port handed to the
// RS-232 functions with the same arguments, whose results come back
// unchanged (-99 is their time-out). Above this layer the program does not
// know which path is in use.
//
// The USB side keeps one device open at a time. Its reads wait for their
// bytes up to the receive time-out (5 s until QivSetComTime sets another),
// blocking in poll() on the device, and then take only bytes the driver
// already holds. Its failures show a popup first while verbose is on (the
// start value): -100 when no device is found or the open fails, -99 when a
// write is short or a read does not get its bytes in time, -1 when a driver
// request fails. None of them closes the device.
#pragma once

enum { QIV_USB_PORT = 99 };
// The longest device path UsbScan copies, with its NUL.
enum { QIV_USB_PATH_LEN = 260 };

int QivOpenComConfig(int port, const char *deviceName, long baud, int parity, int dataBits, int stopBits,
                     int inputQueueSize, int outputQueueSize);
int QivOpenCom(int port, const char *deviceName);
// Closes the port. On port 99: non-zero when a device was open and is now
// closed, 0 when none was open.
int QivCloseCom(int port);
// Reads exactly `count` bytes: `count`, or a negative code.
int QivComRd(int port, char *buffer, int count);
// One byte, 0..255, or a negative code (-99 when it did not come).
int QivComRdByte(int port);
int QivComWrt(int port, const char *buffer, int count);
// Writes the low eight bits of `byte`: 1, or a negative code.
int QivComWrtByte(int port, int byte);
// On port 99 the receive time-out becomes the whole seconds (the fraction
// is dropped: 0.5 s reads only what is already waiting).
int QivSetComTime(int port, double seconds);
int QivFlushInQ(int port);
// Port 99 has nothing to do for these three: 0.
int QivFlushOutQ(int port);
int QivSetCTSMode(int port, int mode);
int QivSetXMode(int port, int mode);
// Bytes waiting to be read.
int QivGetInQLen(int port);
// Reads up to and including `terminator` (port 99) or up to it (a serial
// port, as ComRdTerm does): the bytes read, or a negative code.
int QivComRdTerm(int port, char *buffer, int maxCount, int terminator);
// Turns the USB error popups on (non-zero) or off; the codes stay the same.
void QivComSetVerbose(int on);

// The USB device itself.
int QivOpenUSB(void);
int QivWrtUSB(const char *buffer, int count);
int QivRdUSB(char *buffer, int count);
int QivRdUSBTerm(char *buffer, int maxCount, int terminator);
// Terminator 0: the bytes waiting, at once. Another terminator: its 1-based
// position among the waiting bytes, waiting up to the receive time-out for
// it (-99 when it did not come). -1 when the driver request fails.
int GetRxLen(char terminator);
int QivUsbFlushQ(void);
int QivUsbTimeOut(unsigned long seconds);
// 1 and the first device's path (cut to QIV_USB_PATH_LEN - 1 characters)
// when a controller is present, else 0.
int UsbScan(char path[QIV_USB_PATH_LEN]);
