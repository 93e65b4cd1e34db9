/*
 * Runs one ASCII command line. `execute` picks the handler by the upper-cased first word, in this
 * order: built-in commands, macro and file commands, robot and axis commands, sequences, and
 * finally a macro of that name. Anything left is refused as an unknown command. Two connection
 * states take over the input: while `loading` is set, every line except MEND is stored as macro
 * source. While `receivingFile` is set, raw bytes go to `receiveFileData` until the announced
 * length has arrived. `withLineEnds` turns LF into CR LF after "CR ON", except for RETRIEVE
 * replies.
 */
#include "sim/interpreter.h"

#include "sim/controller.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace sim {

namespace {

// A file upload is acknowledged once for every 256 bytes received.
constexpr uint32_t FILE_CHUNK = 256;
// The interface version from which macro buffers can be resized.
constexpr double RESIZE_MIN_VERSION = 8.4;

std::vector<std::string> words(const std::string &line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// Parses decimal only. Empty text, or text with anything after the digits, is rejected.
bool number(const std::string &text, uint32_t &value) {
    char *end = nullptr;
    unsigned long v = std::strtoul(text.c_str(), &end, 10);
    if (text.empty() || *end)
        return false;
    value = static_cast<uint32_t>(v);
    return true;
}

// Lists the addresses that hold a module, separated by spaces and closed by ':'. For example,
// modules at 1 and 3 give "1 3:", and no modules give ":". No LF is added.
std::string moduleList(const Controller &c) {
    std::string out;
    for (int a = 1; a <= MODULE_COUNT; ++a)
        if (c.module(a))
            out += (out.empty() ? "" : " ") + std::to_string(a);
    return out + ":";
}

// One source line of a macro load: answered by its byte count (CR included).
std::string loadLine(Controller &c, ConnectionState &s, const std::string &line) {
    Macro *m = c.macros.find(s.loading);
    if (!m)
        return refusal(ERR_UNKNOWN_MACRO);
    // One byte is added for the stripped CR. For example, a 6-character line counts 7 and is
    // answered "7\n". A refused line is not stored, and the load stays open.
    uint32_t bytes = static_cast<uint32_t>(line.size()) + 1;
    if (m->codeBytes() + bytes > m->codeRoom())
        return refusal(ERR_MACRO_MEMORY);
    m->lines.push_back(line);
    return std::to_string(bytes) + "\n";
}

std::string macroCommand(Controller &c, ConnectionState &s, const std::string &cmd,
                         const std::vector<std::string> &w) {
    MacroStore &store = c.macros;
    if (cmd == "MDIR")
        return store.directory() + ACCEPTED;
    if (cmd == "MEND") {
        s.loading.clear();
        return ACCEPTED;
    }
    // MDIR and MEND need no name. Every other macro command needs at least one.
    if (w.size() < 2)
        return refusal(ERR_NOT_ENOUGH_PARAMETERS);
    if (cmd == "MLOAD") {
        uint32_t args = 0, size = 0, labels = 0;
        if (w.size() < 5 || !number(w[2], args) || !number(w[3], size) || !number(w[4], labels))
            return refusal(ERR_NOT_ENOUGH_PARAMETERS);
        switch (store.create(w[1], args, size, labels)) {
        case MacroStore::CreateResult::Created:
            // The name is kept upper-case as the key for `find`. A successful MLOAD answers
            // nothing, and the source lines follow.
            s.loading = upper(w[1]);
            return {};
        case MacroStore::CreateResult::NoMemory:
            return refusal(ERR_MACRO_MEMORY);
        default:
            return refusal(ERR_ILLEGAL_MACRO_NAME);
        }
    }
    if (cmd == "MDELETE")
        return store.remove(w[1]) ? ACCEPTED : refusal(ERR_UNKNOWN_MACRO);
    Macro *m = store.find(w[1]);
    if (!m)
        return refusal(ERR_UNKNOWN_MACRO);
    if (cmd == "MLIST") {
        std::string out;
        for (const auto &line : m->lines)
            out += line + "\n";
        return out + ACCEPTED;
    }
    if (cmd == "NLOAD") {
        m->lines.clear();
        // NLOAD reloads an existing macro: its old code is dropped before the first new line
        // arrives.
        s.loading = m->name;
        return {};
    }
    if (cmd == "MSTOP") {
        m->running = false;
        return ACCEPTED;
    }
    // BUFSIZE name 1 size: resizes the macro's code buffer.
    uint32_t which = 0, size = 0;
    // The 1e-9 tolerance lets a version stored as 8.4 in a double count as at least 8.4.
    if (c.version < RESIZE_MIN_VERSION - 1e-9)
        return refusal(ERR_NOT_IMPLEMENTED);
    if (w.size() < 4 || !number(w[2], which) || !number(w[3], size))
        return refusal(ERR_NOT_ENOUGH_PARAMETERS);
    m->inSize = size;
    // The buffer grows to fit the input and output sizes plus 200 but never shrinks. For example,
    // inSize 1000, outSize 500 and size 1200 give 1700.
    m->size = std::max(m->size, m->inSize + m->outSize + 200);
    return ACCEPTED;
}

std::string fileCommand(Controller &c, ConnectionState &s, const std::string &cmd,
                        const std::vector<std::string> &w) {
    if (cmd == "RETRIEVE") {
        if (w.size() < 2)
            return refusal(ERR_NOT_ENOUGH_PARAMETERS);
        // A stored file takes precedence over a macro of the same name. Its bytes go back as they
        // are.
        auto it = c.macros.files.find(upper(w[1]));
        if (it != c.macros.files.end())
            return {it->second.begin(), it->second.end()};
        const Macro *m = c.macros.find(w[1]);
        if (!m)
            return refusal(ERR_UNKNOWN_MACRO);
        std::string source; // a macro comes back as its source text
        for (const auto &line : m->lines)
            source += line + "\r\n";
        return source;
    }
    uint32_t length = 0;
    if (w.size() < 3 || !number(w[2], length))
        return refusal(ERR_NOT_ENOUGH_PARAMETERS);
    // The upload is refused up front when the announced length does not fit the free macro memory.
    if (c.macros.used() + length > c.macros.memory())
        return refusal(ERR_MACRO_MEMORY);
    s.fileName = upper(w[1]);
    s.fileLength = length;
    s.fileData.clear();
    // A zero-length file is stored at once, with no data phase.
    if (length == 0)
        c.macros.files[s.fileName] = {};
    else
        s.receivingFile = true;
    return ACCEPTED;
}

std::string execute(Controller &c, ConnectionState &s, const std::string &line) {
    std::vector<std::string> w = words(line);
    std::string cmd = w.empty() ? std::string() : upper(w[0]);
    // While a load is open, every line is macro source, even a blank line or a command word. Only
    // MEND ends the load.
    if (!s.loading.empty() && cmd != "MEND")
        return loadLine(c, s, line);
    if (w.empty())
        return {};
    std::string rest = w.size() > 1 ? upper(w[1]) : std::string();

    if (cmd == "VER")
        return c.versionText() + "\n" + ACCEPTED;
    if (cmd == "RCONFIG")
        return moduleList(c);
    // REPORT is taken here only on a framed controller with BINARY or OFF. Other forms fall
    // through to the later handlers.
    if (cmd == "REPORT" && c.framed() && (rest == "BINARY" || rest == "OFF")) {
        s.reportsOn = rest == "BINARY";
        return ACCEPTED;
    }
    if (cmd == "CR" && (rest == "OFF" || rest == "ON")) {
        s.crLineEnds = rest == "ON";
        return ACCEPTED;
    }
    if (cmd == "ISAVAIL") {
        bool available = rest == "BUFSIZE" && c.version >= RESIZE_MIN_VERSION - 1e-9;
        return available ? ":A 1\n" : ":A 0\n";
    }
    if (cmd == "MDIR" || cmd == "MEND" || cmd == "MLOAD" || cmd == "MLIST" || cmd == "NLOAD" ||
        cmd == "MDELETE" || cmd == "MSTOP" || cmd == "BUFSIZE")
        return macroCommand(c, s, cmd, w);
    if (cmd == "LOAD" || cmd == "RETRIEVE")
        return fileCommand(c, s, cmd, w);
    std::vector<std::string> upperWords;
    for (const auto &word : w)
        upperWords.push_back(upper(word));
    // Robot commands are tried before axis commands, and both only while `axisCommands` is set. A
    // handler that returns nothing lets the next one try.
    if (c.axisCommands) {
        if (auto reply = c.robot.run(c, upperWords))
            return *reply;
        if (auto reply = c.axes.run(c, upperWords))
            return *reply;
    }
    if (auto reply = c.sequences.run(upperWords, c.multiTask, now()))
        return *reply;
    // A line that names a macro starts it and is accepted at once.
    if (Macro *m = c.macros.find(cmd)) {
        m->running = true;
        return ACCEPTED;
    }
    return refusal(ERR_UNKNOWN_COMMAND);
}

// Reply lines end in CR LF while the connection asked for it; raw file
// data goes out as it is.
std::string withLineEnds(const ConnectionState &s, std::string text) {
    if (!s.crLineEnds)
        return text;
    std::string out;
    for (char ch : text) {
        if (ch == '\n')
            out += '\r';
        out += ch;
    }
    return out;
}

} // namespace

std::string refusal(int code) {
    return ":N " + std::to_string(code) + "\n";
}

std::string runLine(Controller &c, ConnectionState &s, const std::string &line) {
    std::vector<std::string> w = words(line);
    // Whether the reply is raw is decided from the line before `execute` runs. RETRIEVE replies,
    // refusals included, keep their bytes. A RETRIEVE line sent during a load is source, so its
    // reply gets the usual line ends.
    bool raw = s.loading.empty() && !w.empty() && upper(w[0]) == "RETRIEVE";
    std::string reply = execute(c, s, line);
    return raw ? reply : withLineEnds(s, std::move(reply));
}

std::string receiveFileData(Controller &c, ConnectionState &s, const uint8_t *data, size_t n, size_t &used) {
    std::string replies;
    used = 0;
    while (used < n && s.receivingFile) {
        // A piece ends at the next multiple of 256 or at the announced length. For example, with a
        // length of 600, a call with 300 bytes takes 256 (reply "256") and then 44. A second call
        // with 300 bytes takes 212 (reply "256") and then 88, which completes the file (reply
        // "88").
        size_t chunkLeft = FILE_CHUNK - s.fileData.size() % FILE_CHUNK;
        size_t take = std::min({chunkLeft, n - used, size_t(s.fileLength - s.fileData.size())});
        s.fileData.insert(s.fileData.end(), data + used, data + used + take);
        used += take;
        bool whole = s.fileData.size() == s.fileLength;
        if (s.fileData.size() % FILE_CHUNK == 0 || whole) {
            size_t chunk = s.fileData.size() % FILE_CHUNK ? s.fileData.size() % FILE_CHUNK : FILE_CHUNK;
            replies += std::to_string(chunk) + "\n";
        }
        if (whole) {
            // Once the file is whole the loop stops. Any bytes left in `data` stay uncounted in
            // `used`, for the caller to handle.
            c.macros.files[s.fileName] = std::move(s.fileData);
            s.fileData.clear();
            s.receivingFile = false;
        }
    }
    return withLineEnds(s, std::move(replies));
}

} // namespace sim
