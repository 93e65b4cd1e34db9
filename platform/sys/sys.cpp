/*
 * Implements the tick, sleep, readiness wait, local time, error text and beep on the steady,
 * system and POSIX clocks, with the test switches held in file-scope atomics. GetTickCount adds a
 * shift and a virtual advance to either the steady clock's milliseconds or a frozen reading. In
 * virtual mode Sleep adds to the advance and runs a test's hook instead of waiting. Beep adds to a
 * record guarded by a mutex only while recording is on. resetTick clears the shift, advance and
 * freeze, but not virtual sleep.
 */
#include "sys.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace sys {
namespace {

// Added to every reading. setTick moves it so that the sum lands on a chosen value, and unsigned
// wrap lets it act as a negative shift.
std::atomic<uint32_t> tickOffset{0};
std::atomic<uint32_t> virtualAdvance{0};
std::atomic<bool> virtualSleep{false};
// While frozen, the real clock's part of the tick stays at this reading.
std::atomic<bool> frozen{false};
std::atomic<uint32_t> frozenMs{0};

uint32_t steadyMs() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

std::mutex beepMutex;
std::vector<test::BeepCall> beepCalls;
std::atomic<bool> recordingBeeps{false};

} // namespace

uint32_t GetTickCount() {
    uint32_t real = frozen.load() ? frozenMs.load() : steadyMs();
    // All terms are unsigned 32-bit, so the sum wraps modulo 2^32: real 100 with offset 0xFFFFFFF0
    // reads 0x54.
    return real + tickOffset.load() + virtualAdvance.load();
}

std::mutex sleepHookMutex;
std::function<void(uint32_t)> sleepHook;

void Sleep(uint32_t ms) {
    if (virtualSleep.load()) {
        // The advance is made before the hook runs, so a hook that reads GetTickCount already sees
        // the slept time.
        virtualAdvance.fetch_add(ms);
        std::function<void(uint32_t)> hook;
        {
            std::lock_guard<std::mutex> lock(sleepHookMutex);
            hook = sleepHook;
        }
        if (hook)
            hook(ms);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int waitReadable(int fd, uint32_t timeoutMs) {
    // A deadline rather than a fixed timeout, so that a poll restarted after EINTR waits only for
    // what is left.
    Deadline deadline(timeoutMs);
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        uint32_t left = deadline.remaining();
        // poll takes an int timeout. Larger values are clamped because casting 0xFFFFFFFF would
        // give -1, which poll treats as no timeout.
        int r = ::poll(&p, 1, left > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(left));
        if (r > 0)
            return 1;
        if (r == 0)
            return 0;
        if (errno != EINTR)
            return -1;
    }
}

LocalTime localTime() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    // The millisecond within the current second, which time_t drops.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,           tm.tm_hour,
            tm.tm_min,         tm.tm_sec,     static_cast<int>(ms), tm.tm_wday};
}

std::string errorText(int error) {
    char buffer[256];
    // The GNU strerror_r returns the text, which may not be in our buffer.
    const char *text = strerror_r(error, buffer, sizeof buffer);
    return std::string(text) + "\r\n";
}

void Beep(uint32_t frequency, uint32_t duration) {
    if (recordingBeeps.load()) {
        std::lock_guard<std::mutex> lock(beepMutex);
        beepCalls.push_back({frequency, duration});
    }
    // The bell is written only to a terminal, so redirected standard error gets no control byte.
    // The frequency and duration are not used for sound.
    if (isatty(STDERR_FILENO)) {
        const char bell = '\a';
        [[maybe_unused]] auto written = ::write(STDERR_FILENO, &bell, 1);
    }
}

namespace test {
void setTick(uint32_t value) {
    // Unsigned subtraction wraps: at tick 1000, a value of 7 adds 0xFFFFFC1F to the offset.
    tickOffset.store(tickOffset.load() + (value - GetTickCount()));
}
void resetTick() {
    frozen.store(false);
    tickOffset.store(0);
    virtualAdvance.store(0);
}
void freezeTick(bool on) {
    if (on)
        frozenMs.store(steadyMs());
    frozen.store(on);
}
void setVirtualSleep(bool on) {
    virtualSleep.store(on);
}
void setSleepHook(std::function<void(uint32_t)> hook) {
    std::lock_guard<std::mutex> lock(sleepHookMutex);
    sleepHook = std::move(hook);
}
void recordBeeps(bool on) {
    recordingBeeps.store(on);
}
std::vector<BeepCall> beeps() {
    std::lock_guard<std::mutex> lock(beepMutex);
    return beepCalls;
}
void clearBeeps() {
    std::lock_guard<std::mutex> lock(beepMutex);
    beepCalls.clear();
    // Clearing also turns recording on, so a test needs no separate recordBeeps call.
    recordingBeeps.store(true);
}
} // namespace test

} // namespace sys
