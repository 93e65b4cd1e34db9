// The workcell interface's axis commands: positions, speeds and
// accelerations of the axes by their letters, named position registers
// ("X1", "Z26", ...), the input word and the joystick directions. Axis
// letters name modules: X 1, Y 2, B 3, R 4, C 5, Z 6, T 7, I 8, A 9, F 10.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sim {

class Controller;

class AxisRegisters {
public:
    // The word "READ I" answers (the vacuum and other inputs).
    uint32_t inputs = 0;
    // The directions of the last JOYSTICK line, as sent ("X+", "Y-", ...).
    std::vector<std::string> joystick;
    // Registers written with WRITE; one never written reads 0.
    std::map<std::string, int32_t> values;

    // The reply to READ, WRITE, WHERE, HERE, SPEED, ACCEL or JOYSTICK;
    // MOVE takes its axes to their targets at once and returns nullopt so
    // that the line also runs as a sequence job. nullopt for other lines.
    // `words` are upper case.
    std::optional<std::string> run(Controller &c, const std::vector<std::string> &words);

    // The module an axis letter names; 0 for none.
    static int axisModule(char letter);
};

} // namespace sim
