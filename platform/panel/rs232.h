// The RS-232 functions of the panel programs: serial ports addressed by
// number, each opened, configured, read and written by one call.
//
// Ports are numbered from 1. Port n is the device "COMn" names (see
// serial::devicePath: $QIV_COMn, else /dev/ttyS(n-1)) unless the open names
// another device. Every function runs on the caller's thread and returns
// only when it is done: a wait blocks in poll() on the port's descriptor
// until its bytes come or its time-out passes, so it costs no processor
// time, and no function ever runs a panel callback or a timer tick inside
// itself.
//
// Results: a function returns its value (a count, a byte, a length) or one
// of the negative codes below. Every function except ReturnRS232Err and
// GetRS232ErrorString also records its code: ReturnRS232Err() tells the
// code of the last call, 0 when it succeeded.
#pragma once

// The highest port number (the highest "COMn" the serial layer maps).
enum { RS232_MAX_PORT = 999 };

enum {
    RS232_NO_ERROR = 0,
    RS232_ERR_SYSTEM = -1,       // the system refused a request on an open port
    RS232_ERR_INVALID_PORT = -2, // port number out of 1..999, or its device does not exist
    RS232_ERR_NOT_OPEN = -3,     // the port is not open
    RS232_ERR_IO = -4,           // the line failed (hung up, or the device went away)
    RS232_ERR_NOT_A_PORT = -6,   // the device exists but is not a serial port
    RS232_ERR_CANNOT_OPEN = -7,  // the device is in use (by anyone) or access is denied
    RS232_ERR_PARAMETER = -13,   // a count, buffer, mode or time-out is out of range
    RS232_ERR_BAUD = -14,        // a rate the port cannot run at
    RS232_ERR_PARITY = -24,      // parity outside 0..4
    RS232_ERR_DATA_BITS = -25,   // data bits outside 5..8
    RS232_ERR_STOP_BITS = -26,   // stop bits other than 1 or 2
    RS232_ERR_TIMEOUT = -99,     // the time-out passed before the call was done
};

// Parity codes of OpenComConfig.
enum {
    RS232_PARITY_NONE = 0,
    RS232_PARITY_ODD = 1,
    RS232_PARITY_EVEN = 2,
    RS232_PARITY_MARK = 3,
    RS232_PARITY_SPACE = 4
};

// Bits of GetComStat: the line errors the port's driver counted since the
// last GetComStat (or the open). A pseudo-terminal counts none.
enum {
    RS232_STAT_INPUT_LOST = 0x0001, // the driver's input queue overflowed
    RS232_STAT_PARITY = 0x0010,
    RS232_STAT_OVERRUN = 0x0020,
    RS232_STAT_FRAMING = 0x0040,
    RS232_STAT_BREAK = 0x0080,
};

// Opens port `portNumber` and configures it: raw bytes, `baudRate` (110 to
// 115200, one of the standard rates), `parity` (RS232_PARITY_*), `dataBits`
// 5..8, `stopBits` 1 or 2, no handshake, a time-out of 10 s. `deviceName`
// NULL or "" means "COM<portNumber>"; any other name ("COM3",
// "/dev/ttyUSB0") is opened in its place. A port that is already open is
// closed first and opened again. The open is exclusive: a second open of
// the same device, from this program or another, fails with -7.
// The queue sizes are accepted for their callers' sake; the system's own
// terminal queues are used whatever they say.
// Returns 0, or -2 (bad number, or no such device), -6, -7, -13, -14, -24,
// -25, -26. Parameters are checked before anything is closed, so a call with
// a bad parameter leaves an open port as it was.
int OpenComConfig(int portNumber, const char *deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize);
// OpenComConfig with 9600 baud, no parity, 8 data bits, 1 stop bit.
int OpenCom(int portNumber, const char *deviceName);
// Closes the port; what was not yet sent is dropped. Returns 0, -2 or -3.
int CloseCom(int portNumber);

// Bounds each later read and write call on the port to `seconds` (at most
// one day; a fraction counts to the millisecond). 0 means do not wait: a
// read takes what has already arrived, a write what the driver takes at
// once. Returns 0, -2, -3 or -13 (negative seconds).
int SetComTime(int portNumber, double seconds);

// Reads exactly `count` bytes into `buffer` within the time-out. Returns
// `count`; or -99 when fewer came in time: the bytes that did come are in
// the buffer and are gone from the input queue. Also -2, -3, -4, -13.
int ComRd(int portNumber, char *buffer, int count);
// Reads one byte within the time-out: 0..255, or -99, -2, -3, -4.
int ComRdByte(int portNumber);
// Reads into `buffer` until the byte `terminator` comes, `maxCount` bytes
// are stored or the time-out passes. The terminator is taken from the input
// queue but neither stored nor counted; nothing after it is taken. Returns
// the count stored; ReturnRS232Err() is then -99 when the time-out passed
// before the terminator came (the stored bytes stay in the buffer), 0 when
// the terminator came or the buffer filled. Also -2, -3, -4, -13.
int ComRdTerm(int portNumber, char *buffer, int maxCount, int terminator);
// Blocks until at least `count` (1..255) bytes are in the input queue or
// `seconds` pass, taking none of them: for waits that must not read before
// the whole reply is there. Returns the input queue's length (>= count);
// or -99 (the queue keeps what came), -2, -3, -4, -13.
int WaitInQLen(int portNumber, int count, double seconds);

// Writes `count` bytes within the time-out. Returns `count`, or -99 when the
// time-out passed first (some bytes may have gone), -2, -3, -4, -13.
int ComWrt(int portNumber, const char *buffer, int count);
// Writes the low eight bits of `byte`. Returns 1, or -99, -2, -3, -4.
int ComWrtByte(int portNumber, int byte);

// Discard what was received and not read / written and not sent.
// Return 0, -2 or -3.
int FlushInQ(int portNumber);
int FlushOutQ(int portNumber);
// Bytes received and not read / written and not yet sent; or -1, -2, -3.
// A pseudo-terminal passes on every byte at once, so its output queue is
// always empty.
int GetInQLen(int portNumber);
int GetOutQLen(int portNumber);
// The RS232_STAT_* bits of the line errors since the last call; or -2, -3.
int GetComStat(int portNumber);

// Hardware handshake (CTS/RTS): mode 0 off, 1 on. Returns 0, -1, -2, -3, -13.
int SetCTSMode(int portNumber, int mode);
// Software handshake (XON/XOFF, both ways): mode 0 off, 1 on. While on, the
// bytes 0x11 and 0x13 from the peer steer the output and never reach a read.
// Returns 0, -1, -2, -3, -13.
int SetXMode(int portNumber, int mode);

// The code the last RS-232 call recorded: 0 when it succeeded.
int ReturnRS232Err(void);
// A text for any code: the codes above have their own, 0 "No error.", any
// other "Unknown RS-232 error.". The text lives as long as the program.
const char *GetRS232ErrorString(int errorCode);
