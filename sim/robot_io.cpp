/*
 * Handles the robot's WRITE of outputs and its TEACH lines. A WRITE parses every output word
 * before it changes anything, then stores the values and sets or clears each vacuum's sensor bit
 * in the controller's input word. TEACH reads the current positions of the robot's axis modules
 * and stores them in named registers among the controller's axis values.
 */
#include "sim/robot_io.h"

#include "sim/controller.h"
#include "sim/interpreter.h"

#include <cstdlib>

namespace sim {

namespace {

// The vacuum outputs and the input bits of their sensors.
struct Vacuum {
    int output;
    uint32_t sensor;
};
// Each entry pairs an output number with the input bit its sensor drives; writing output 5
// non-zero sets bit 6.
constexpr Vacuum VACUUMS[] = {{1, 1u << 0}, {4, 1u << 1}, {5, 1u << 6}};

// "O4=1": the output's number and value.
bool outputWord(const std::string &w, int &output, int &value) {
    if (w.size() < 4 || w[0] != 'O')
        return false;
    char *end = nullptr;
    long n = std::strtol(w.c_str() + 1, &end, 10);
    // Digits must follow the 'O' directly and then '='; output numbers outside 1..32 are refused.
    if (end == w.c_str() + 1 || *end != '=' || n < 1 || n > 32)
        return false;
    const char *v = end + 1;
    long x = std::strtol(v, &end, 10);
    // The value must run to the end of the word, so "O4=" and "O4=1x" both fail; any integer is
    // accepted.
    if (end == v || *end)
        return false;
    output = static_cast<int>(n);
    value = static_cast<int>(x);
    return true;
}

int32_t positionOf(Controller &c, char axis) {
    Module *m = c.module(AxisRegisters::axisModule(axis));
    // An axis with no module at its address counts as position 0.
    return m ? m->position : 0;
}

} // namespace

std::optional<std::string> RobotIo::run(Controller &c, const std::vector<std::string> &words) {
    if (words.empty())
        return std::nullopt;
    if (words[0] == "WRITE" && words.size() > 1 && words[1][0] == 'O') {
        std::map<int, int> written;
        for (size_t i = 1; i < words.size(); ++i) {
            int output = 0, value = 0;
            if (!outputWord(words[i], output, value))
                return refusal(ERR_UNKNOWN_COMMAND);
            // When an output appears twice, the later word wins; a bad word refuses the whole line
            // before any output changes.
            written[output] = value;
        }
        for (auto [output, value] : written)
            outputs[output] = value;
        for (const Vacuum &v : VACUUMS)
            c.axes.inputs = outputs[v.output] ? c.axes.inputs | v.sensor : c.axes.inputs & ~v.sensor;
        return ACCEPTED;
    }
    if (words[0] != "TEACH")
        return std::nullopt;
    auto &reg = c.axes.values;
    // "TEACH RL" and "TEACH RE": the two fixed reaches R9 and R8.
    if (words.size() == 2 && (words[1] == "RL" || words[1] == "RE")) {
        reg[words[1] == "RL" ? "R9" : "R8"] = positionOf(c, 'R');
        return ACCEPTED;
    }
    // "TEACH s k": station s's turn T(10s) and reach R(10s), slot k's height Z(10s+k).
    if (words.size() != 3)
        return refusal(ERR_NOT_ENOUGH_PARAMETERS);
    char *end = nullptr;
    long station = std::strtol(words[1].c_str(), &end, 10);
    if (*end || station < 0 || station > 99999)
        return refusal(ERR_UNKNOWN_COMMAND);
    long slot = std::strtol(words[2].c_str(), &end, 10);
    if (*end || slot < 0 || slot > 9999)
        return refusal(ERR_UNKNOWN_COMMAND);
    std::string base = std::to_string(10 * station);
    reg["T" + base] = positionOf(c, 'T');
    reg["R" + base] = positionOf(c, 'R');
    // Example: "TEACH 3 2" stores T30, R30 and Z32.
    reg["Z" + std::to_string(10 * station + slot)] = positionOf(c, 'Z');
    return ACCEPTED;
}

} // namespace sim
