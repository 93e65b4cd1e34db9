// The interface's ASCII command interpreter: one command line in, the reply
// text out. Replies end in LF and their last line begins ":A" (accepted) or
// ":N -n" (refused); a macro load takes the following lines as source.
#pragma once

#include "sim/transcript.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

class Controller;

// Controller error numbers the interpreter answers with.
enum ControllerError {
    ERR_UNKNOWN_COMMAND = -1,
    ERR_NOT_ENOUGH_PARAMETERS = -3,
    ERR_NOT_IMPLEMENTED = -101,
    ERR_MACRO_MEMORY = -104,
    ERR_ILLEGAL_MACRO_NAME = -109,
    ERR_UNKNOWN_MACRO = -110,
    ERR_UNKNOWN_TASK = -111,
};

// What each connection keeps for itself.
struct ConnectionState {
    PortMode mode = PortMode::Ascii;
    bool reportsOn = false;
    bool crLineEnds = false; // after "CR ON": reply lines end in CR LF instead of LF
    std::string loading;     // the macro whose source lines are coming, empty when none
    // A binary file upload in progress ("LOAD").
    bool receivingFile = false;
    std::string fileName;
    uint32_t fileLength = 0;
    std::vector<uint8_t> fileData;
};

std::string refusal(int code);
inline const std::string ACCEPTED = ":A\n";

// Runs one line (without its CR) and returns the reply bytes, empty when
// the command has none.
std::string runLine(Controller &c, ConnectionState &s, const std::string &line);

// Takes bytes of a file upload; returns the reply line of every chunk that
// completes, and stores the file once it is whole.
std::string receiveFileData(Controller &c, ConnectionState &s, const uint8_t *data, size_t n, size_t &used);

} // namespace sim
