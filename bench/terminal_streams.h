// What the terminal benchmarks share: the shapes of stream a controller may
// send (1 MiB each), keys typed meanwhile, the figures taken of a terminal
// showing one, and the goals they are held to. Each shape runs in a child process of its own, so
// that its peak memory is its own.
#pragma once

#include "measure.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace bench {

inline constexpr size_t kStreamBytes = 1 << 20;
inline constexpr size_t kChunkBytes = 4096;
// A key is typed each time this much more of the stream has been shown.
inline constexpr size_t kKeyEvery = 64 * 1024;

// Goals on this kind of machine.
inline constexpr double kMaxChunkMs = 5.0;     // mean per 4 KiB chunk, in each half
inline constexpr double kMaxHalfRatio = 1.2;   // second half over first
inline constexpr double kMaxKeyMs = 50.0;      // a typed line on its way to the device
inline constexpr double kMaxBytesPerChar = 64; // peak memory added per character of the bound

struct TerminalStream {
    const char *name;
    std::string bytes;
    // The USB terminal's display options the shape is shown with.
    bool binaryMode = false, displayAll = false, lfOnColon = false;
};

inline std::string LinesOf32() {
    std::string s;
    char line[64];
    for (unsigned i = 1; s.size() < kStreamBytes; ++i) {
        std::snprintf(line, sizeof line, "L%07u :A %04u %04u POS .%03u\r\n", i, i % 10000, (i * 7) % 10000,
                      i % 1000);
        s += line;
    }
    s.resize(kStreamBytes);
    return s;
}

inline std::string LinesOf4K() {
    std::string s;
    for (unsigned i = 0; s.size() < kStreamBytes; ++i)
        s += std::string(kChunkBytes - 2, static_cast<char>('A' + i % 26)) + "\r\n";
    s.resize(kStreamBytes);
    return s;
}

inline std::string EndlessLine() {
    std::string s(kStreamBytes, ' ');
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<char>('!' + i % 94);
    return s;
}

// Every byte value but CR and LF.
inline std::string BinaryWithoutLineEnds() {
    std::string s(kStreamBytes, ' ');
    uint8_t b = 0;
    for (char &c : s) {
        while (b == '\r' || b == '\n')
            ++b;
        c = static_cast<char>(b++);
    }
    return s;
}

// Records of a few printable fields between colons, with control bytes.
inline std::string ColonsAndNonPrintables() {
    std::string s;
    for (unsigned i = 0; s.size() < kStreamBytes; ++i) {
        s += 'R';
        s += std::to_string(i);
        s += ":\x01\x02"
             "DATA";
        s += static_cast<char>(0x80 + i % 128);
        s += ":\x1B"
             "END:";
    }
    s.resize(kStreamBytes);
    return s;
}

inline std::vector<TerminalStream> TerminalStreams() {
    std::vector<TerminalStream> streams;
    streams.push_back({"32-byte lines", LinesOf32()});
    streams.push_back({"4 KiB lines", LinesOf4K()});
    streams.push_back({"endless line", EndlessLine()});
    streams.push_back({"binary, no CR/LF", BinaryWithoutLineEnds(), true});
    streams.push_back({"LF on colon, non-printables", ColonsAndNonPrintables(), false, true, true});
    return streams;
}

// The resident size and its peak since the last ResetPeakMemory, in bytes.
inline double MemoryBytes(const char *field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::atof(line.c_str() + std::string(field).size()) * 1024.0;
    return 0;
}
inline double ResidentBytes() {
    return MemoryBytes("VmRSS:");
}
inline double PeakBytes() {
    return MemoryBytes("VmHWM:");
}
inline void ResetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Types `text` into the widget with the focus: key events put in the queue,
// to be handled in their turn as a user's keys are.
inline void PostKeys(const std::string &text) {
    QWidget *target = QApplication::focusWidget();
    for (char c : text) {
        const int key = c == '\r' ? int(Qt::Key_Return) : int(c);
        const QString s = c == '\r' ? QString("\r") : QString(QChar(c));
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, s));
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, s));
    }
}

// What a run of one shape measured.
struct TerminalRun {
    using Clock = std::chrono::steady_clock;
    // Each shown chunk: its bytes and the seconds it took.
    std::vector<std::pair<size_t, double>> chunks;
    std::vector<double> keyMs;
    double addedBytes = 0; // peak memory over the memory before the stream
    long kept = 0;         // characters the terminal holds at the end
    bool whole = false;    // the stream arrived to its end

    void addChunk(size_t bytes, Clock::time_point start) {
        chunks.push_back({bytes, std::chrono::duration<double>(Clock::now() - start).count()});
    }
    // The mean time per 4 KiB chunk of the first or second half of the stream, in ms.
    double halfMs(int half) const {
        double seconds = 0;
        size_t at = 0, bytes = 0;
        for (const auto &[n, s] : chunks) {
            if ((at < kStreamBytes / 2) == (half == 0)) {
                seconds += s;
                bytes += n;
            }
            at += n;
        }
        return bytes ? seconds * 1000.0 * double(kChunkBytes) / double(bytes) : 0;
    }
    double chunkQuantileMs(double q) const {
        std::vector<double> ms;
        for (const auto &[n, s] : chunks)
            ms.push_back(s * 1000.0 * double(kChunkBytes) / double(std::max<size_t>(n, 1)));
        return ms.empty() ? 0 : Quantile(ms, q);
    }
};

// Prints the figures of a run against the goals; true when it meets them all.
inline bool ReportTerminalRun(const char *terminal, const TerminalStream &stream, const TerminalRun &run,
                              long bound) {
    const double first = run.halfMs(0), second = run.halfMs(1);
    const double ratio = first > 0 ? second / first : 0;
    const double perChar = run.addedBytes / double(bound);
    const double worstKey = run.keyMs.empty() ? 1e9 : Quantile(run.keyMs, 1.0);
    const bool ok = run.whole && run.kept <= bound && first <= kMaxChunkMs && second <= kMaxChunkMs &&
                    ratio <= kMaxHalfRatio && perChar <= kMaxBytesPerChar && worstKey <= kMaxKeyMs;
    std::printf("%s, %-28s ms per 4 KiB chunk: first half %.2f, second half %.2f (ratio %.2f), p95 %.2f; "
                "peak memory %.1f B per bound char; %zu keys, slowest %.1f ms; %s\n",
                terminal, (stream.name + std::string(":")).c_str(), first, second, ratio,
                run.chunkQuantileMs(0.95), perChar, run.keyMs.size(), worstKey,
                !run.whole         ? "FAIL: the stream did not arrive whole"
                : run.kept > bound ? "FAIL: over the bound"
                : ok               ? "ok"
                                   : "OVER a goal");
    std::fflush(stdout);
    return ok;
}

// Runs `measure` for each shape whose name holds `only` (every shape when it
// is empty) in a child process of its own; the exit status is 0 when every
// shape met its goals.
inline int RunEachShape(const char *terminal, long bound,
                        const std::function<TerminalRun(const TerminalStream &)> &measure,
                        const std::string &only = {}) {
    std::printf("%s: bound %ld characters; goals per shape: mean <= %.0f ms per 4 KiB chunk in each half, "
                "second half <= %.1fx the first, peak memory <= %.0f B per bound char, typed line at "
                "the device <= %.0f ms\n",
                terminal, bound, kMaxChunkMs, kMaxHalfRatio, kMaxBytesPerChar, kMaxKeyMs);
    std::fflush(stdout);
    int failed = 0;
    for (const TerminalStream &stream : TerminalStreams()) {
        if (std::string(stream.name).find(only) == std::string::npos)
            continue;
        pid_t child = fork();
        if (child == 0)
            _exit(ReportTerminalRun(terminal, stream, measure(stream), bound) ? 0 : 1);
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            ++failed;
    }
    return failed == 0 ? 0 : 1;
}

} // namespace bench
