// Sequence commands of the workcell interface: long jobs (a wafer transfer,
// a move, a slide-loader get or put) that the interface accepts at once and
// then runs while the host polls their state. The standard firmware runs
// one job at a time and answers "STATUS" with one bare letter; the
// multi-task firmware numbers its jobs (tasks) and answers "STATUS <id>"
// per task. Slide-loader jobs report through "SLSTATUS" on either.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sim {

class Sequences {
public:
    // How long a job runs before it ends.
    uint32_t lengthMs = 300;
    // While set, every job stays busy (tests release it when they choose).
    bool hold = false;
    // Jobs started while this is not 0 end with this error number.
    int errorCode = 0;
    // The task id the next job gets (multi-task firmware).
    int nextTask = 1;

    // The reply to a command line when it is a sequence command or a status
    // query; nullopt when the line is neither. `words` are upper case.
    std::optional<std::string> run(const std::vector<std::string> &words, bool multiTask, uint32_t now);

    bool anyBusy(uint32_t now) const;

private:
    struct Job {
        uint32_t start;
        uint32_t length;
        int error;
        bool slideLoader;
    };
    bool busy(const Job &j, uint32_t now) const;
    std::string taskStatus(int task, uint32_t now) const;
    std::string slideStatus(uint32_t now) const;

    std::map<int, Job> jobs_;  // by task id; the standard firmware keeps its jobs under 0
    std::optional<Job> slide_; // the latest slide-loader job
};

} // namespace sim
