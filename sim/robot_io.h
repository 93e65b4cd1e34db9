// The workcell robot's vacuum and teach points: the vacuum outputs written
// with "WRITE O4=1 O5=0 O1=1" (each output's sensor follows it into the
// input word "READ I" answers) and "TEACH", which stores the robot's axes
// in the registers its goto moves through.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sim {

class Controller;

class RobotIo {
public:
    // The outputs written, by number; one never written is 0.
    std::map<int, int> outputs;

    // The reply to a WRITE of outputs or to TEACH; nullopt for other lines
    // (a WRITE of registers is the axis commands'). `words` are upper case.
    std::optional<std::string> run(Controller &c, const std::vector<std::string> &words);
};

} // namespace sim
