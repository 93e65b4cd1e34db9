/*
 * Simulates long-running robot sequences and answers their status queries. Each accepted sequence
 * or slide command records a Job holding its start tick and the current lengthMs and errorCode.
 * The status commands measure the current tick against those jobs, and hold keeps every job busy.
 */
#include "sim/sequences.h"

#include "sim/interpreter.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace sim {

namespace {

constexpr std::array SEQUENCE_COMMANDS{"XFER", "PICKWAF", "PLACEWAF", "MOVE", "NFIND", "PLUVA", "CALIB"};
constexpr std::array SLIDE_COMMANDS{"SLGET", "SLPUT", "SLINIT", "SLUNLOAD"};

template <size_t N> bool listed(const std::array<const char *, N> &list, const std::string &word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

} // namespace

bool Sequences::busy(const Job &j, uint32_t now) const {
    // A job is busy until its length has elapsed since its start, or for as long as hold is set.
    return hold || now - j.start < j.length;
}

bool Sequences::anyBusy(uint32_t now) const {
    for (const auto &[task, job] : jobs_)
        if (busy(job, now))
            return true;
    return false;
}

std::string Sequences::taskStatus(int task, uint32_t now) const {
    auto it = jobs_.find(task);
    if (it == jobs_.end())
        return refusal(ERR_UNKNOWN_TASK);
    if (busy(it->second, now))
        return ":A B\n";
    // A finished job reports its stored error; without one it reports done.
    return it->second.error ? refusal(it->second.error) : ":A A\n";
}

std::string Sequences::slideStatus(uint32_t now) const {
    if (slide_ && busy(*slide_, now))
        return ":A B\n";
    // Until a slide command has run, the answer is N.
    return slide_ && slide_->error ? refusal(slide_->error) : ":A N\n";
}

std::optional<std::string> Sequences::run(const std::vector<std::string> &words, bool multiTask,
                                          uint32_t now) {
    if (words.empty())
        return std::nullopt;
    const std::string &cmd = words[0];
    if (cmd == "STATUS") {
        if (!multiTask)
            return std::string(anyBusy(now) ? "B" : "N"); // one bare letter, no line end
        if (words.size() < 2)
            return std::string(anyBusy(now) ? ":A B\n" : ":A A\n");
        return taskStatus(std::atoi(words[1].c_str()), now);
    }
    if (cmd == "SLSTATUS")
        return slideStatus(now);
    bool slide = listed(SLIDE_COMMANDS, cmd);
    if (!slide && !listed(SEQUENCE_COMMANDS, cmd))
        return std::nullopt;
    // lengthMs and errorCode are copied when the job starts, so changing them affects only later
    // jobs.
    Job job{now, lengthMs, errorCode, slide};
    // A slide job is tracked both as the slide and as an ordinary task.
    if (slide)
        slide_ = job;
    if (!multiTask) {
        // Single-task firmware keeps one job at task 0, and each new command replaces it.
        jobs_[0] = job;
        return ACCEPTED;
    }
    int task = nextTask++;
    jobs_[task] = job;
    return ":A " + std::to_string(task) + "\n";
}

} // namespace sim
