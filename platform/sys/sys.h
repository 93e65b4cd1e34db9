// The system services that the programs take from the operating system: a
// 32-bit millisecond tick, sleeping, local time, error texts and the beep.
// Each has a test seam so that tests need not wait for real time to pass.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sys {

// Milliseconds since an arbitrary start, on 32 bits: it wraps after 49.7 days
// like the tick the programs were written for, so every comparison of ticks
// must go through the wrap-safe helpers below.
uint32_t GetTickCount();

// Sleeps for the given milliseconds (or advances the virtual clock, see below).
void Sleep(uint32_t ms);

// Milliseconds elapsed since `start`, correct across the tick wrap.
inline uint32_t ticksSince(uint32_t start) {
    return GetTickCount() - start;
}

// A deadline that lasts its full time even when the tick wraps while it runs.
class Deadline {
public:
    explicit Deadline(uint32_t ms) : start_(GetTickCount()), length_(ms) {}
    bool expired() const { return ticksSince(start_) >= length_; }
    // Milliseconds left, 0 once expired.
    uint32_t remaining() const {
        uint32_t elapsed = ticksSince(start_);
        return elapsed >= length_ ? 0 : length_ - elapsed;
    }
    uint32_t start() const { return start_; }
    uint32_t length() const { return length_; }

private:
    uint32_t start_;
    uint32_t length_;
};

// Blocks until `fd` can be read or `timeoutMs` passes. Returns 1 when
// readable (also on hang-up or error, so that the caller's read reports it),
// 0 on time-out, -1 when poll itself failed.
int waitReadable(int fd, uint32_t timeoutMs);

struct LocalTime {
    int year;        // e.g. 2026
    int month;       // 1..12
    int day;         // 1..31
    int hour;        // 0..23
    int minute;      // 0..59
    int second;      // 0..59
    int millisecond; // 0..999
    int dayOfWeek;   // 0 Sunday .. 6 Saturday
};
LocalTime localTime();

// The system's text for an error number, ending in CR LF as the programs
// show it in their boxes.
std::string errorText(int error);

// Sounds the bell (frequency in Hz, duration in ms); recorded while a test
// has turned recording on.
void Beep(uint32_t frequency, uint32_t duration);

namespace test {
// Shifts the tick so that it reads `value` now (to put it near its wrap).
void setTick(uint32_t value);
// Back to the real tick, running, without any shift or virtual advance.
void resetTick();
// Stops the real clock's part of the tick until thawed (then the tick reads
// the real clock again): only setTick and virtual sleeps move it meanwhile,
// so a test can compare ticks exactly. Nothing may wait on a deadline then.
void freezeTick(bool on);
// In virtual mode Sleep returns at once and advances the tick instead.
void setVirtualSleep(bool on);
// In virtual mode, runs inside each Sleep after the tick advanced: what the
// rest of the world does while the caller sleeps. Empty removes it.
void setSleepHook(std::function<void(uint32_t ms)> hook);
struct BeepCall {
    uint32_t frequency;
    uint32_t duration;
};
// Off unless a test turns it on, so that a program keeps nothing of its beeps.
void recordBeeps(bool on);
std::vector<BeepCall> beeps();
// Empties the record and turns recording on.
void clearBeeps();
} // namespace test

} // namespace sys
