/*
 * Runs the workcell's axis command lines against the controller's modules and the register table.
 * run chooses the command by its first word: READ, WRITE and JOYSTICK work on AxisRegisters' own
 * fields, while MOVE, WHERE, HERE, SPEED and ACCEL reach modules through axisModule, which turns a
 * letter into a bus address by its place in AXIS_LETTERS. A malformed word is refused with
 * ERR_UNKNOWN_COMMAND, and a known letter whose module is absent with ERR_NOT_IMPLEMENTED.
 */
#include "sim/axis_registers.h"

#include "sim/controller.h"
#include "sim/interpreter.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace sim {

namespace {

constexpr const char AXIS_LETTERS[] = "XYBRCZTIAF";

std::string answer(long long value) {
    // For example, 42 becomes ":A 42\n".
    return ":A " + std::to_string(value) + "\n";
}

// A whole signed decimal number.
bool number(const std::string &text, int32_t &value) {
    if (text.empty())
        return false;
    char *end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // Trailing characters reject the word: "12x" fails, "-5" passes.
    if (*end)
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

// A register name: an axis letter and one or more digits.
bool registerName(const std::string &name) {
    // "Z26" passes; "Z" (no digits) and "Q1" (no such axis) fail.
    if (name.size() < 2 || !AxisRegisters::axisModule(name[0]))
        return false;
    for (size_t i = 1; i < name.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// "X" or "X=5": the axis's module and the value, if one is given.
Module *axisOf(Controller &c, const std::string &word, std::optional<int32_t> &value, bool &bad) {
    bad = false;
    value.reset();
    // A word longer than one character must have '=' second; "X=" fails later, since an empty
    // number is refused.
    if (word.empty() || (word.size() > 1 && word[1] != '=')) {
        bad = true;
        return nullptr;
    }
    if (word.size() > 1) {
        int32_t v = 0;
        if (!number(word.substr(2), v)) {
            bad = true;
            return nullptr;
        }
        value = v;
    }
    int address = AxisRegisters::axisModule(word[0]);
    // A letter outside the table counts as bad, unlike a known letter whose module is absent,
    // which yields null without bad.
    if (!address) {
        bad = true;
        return nullptr;
    }
    return c.module(address);
}

} // namespace

int AxisRegisters::axisModule(char letter) {
    // The letter 0 is guarded because strchr would find the string's terminator and map it to 11.
    const char *p = letter ? std::strchr(AXIS_LETTERS, letter) : nullptr;
    // The position plus one gives the address: 'B' sits at index 2, so it names module 3.
    return p ? static_cast<int>(p - AXIS_LETTERS) + 1 : 0;
}

std::optional<std::string> AxisRegisters::run(Controller &c, const std::vector<std::string> &words) {
    if (words.empty())
        return std::nullopt;
    const std::string &cmd = words[0];
    bool axisCommand = cmd == "WHERE" || cmd == "HERE" || cmd == "SPEED" || cmd == "ACCEL";
    if (cmd != "READ" && cmd != "WRITE" && cmd != "MOVE" && cmd != "JOYSTICK" && !axisCommand)
        return std::nullopt;
    // JOYSTICK and MOVE still succeed with no arguments.
    if (words.size() < 2 && cmd != "JOYSTICK" && cmd != "MOVE")
        return refusal(ERR_NOT_ENOUGH_PARAMETERS);

    if (cmd == "READ") {
        // "I" is checked before registerName, which would reject it for having no digits.
        if (words[1] == "I")
            return answer(inputs);
        if (!registerName(words[1]))
            return refusal(ERR_UNKNOWN_COMMAND);
        auto it = values.find(words[1]);
        return answer(it == values.end() ? 0 : it->second);
    }
    if (cmd == "WRITE") {
        // "WRITE X1=50" splits at the first '=' and stores 50 under "X1".
        size_t eq = words[1].find('=');
        int32_t v = 0;
        if (eq == std::string::npos || !registerName(words[1].substr(0, eq)) ||
            !number(words[1].substr(eq + 1), v))
            return refusal(ERR_UNKNOWN_COMMAND);
        values[words[1].substr(0, eq)] = v;
        return ACCEPTED;
    }
    if (cmd == "JOYSTICK") {
        // A JOYSTICK with no directions clears the list.
        joystick.assign(words.begin() + 1, words.end());
        return ACCEPTED;
    }
    if (cmd == "MOVE") {
        // "X=100" moves to a value, "X1" to a register.
        for (size_t i = 1; i < words.size(); ++i) {
            const std::string &w = words[i];
            // Words whose letter names no module are skipped silently; an empty word reads its
            // terminator, which names none.
            Module *m = axisModule(w[0]) ? c.module(axisModule(w[0])) : nullptr;
            if (!m)
                continue;
            int32_t target = 0;
            if (w.size() > 1 && w[1] == '=' && number(w.substr(2), target))
                m->position = m->target = target;
            else if (registerName(w)) {
                auto it = values.find(w);
                m->position = m->target = it == values.end() ? 0 : it->second;
            }
        }
        return std::nullopt;
    }
    std::optional<int32_t> value;
    bool bad = false;
    Module *m = axisOf(c, words[1], value, bad);
    if (bad)
        return refusal(ERR_UNKNOWN_COMMAND);
    if (!m)
        return refusal(ERR_NOT_IMPLEMENTED);
    if (cmd == "WHERE")
        return value ? refusal(ERR_UNKNOWN_COMMAND) : answer(m->position);
    if (cmd == "HERE") {
        if (!value)
            return refusal(ERR_NOT_ENOUGH_PARAMETERS);
        m->position = m->target = *value;
        return ACCEPTED;
    }
    // One reference serves both commands; a negative value wraps, so SPEED X=-1 stores 4294967295.
    uint32_t &field = cmd == "SPEED" ? m->speed : m->accel;
    if (!value)
        return answer(field);
    field = static_cast<uint32_t>(*value);
    return ACCEPTED;
}

} // namespace sim
