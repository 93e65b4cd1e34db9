// The USB terminal must keep up with a controller that talks without pause:
// the simulated controller sends a 1 MiB stream of reply lines over its USB
// node, and the terminal shows it on its receive timer, bounded. Reports the
// time of the second half over the first half (at most 1.5 passes) and the
// peak memory the stream added, as a multiple of the terminal's bound.
#include "TerminalEdit.h"
#include "TerminalFrame.h"

#include "sim/controller.h"
#include "sim/simulator.h"
#include "ui/application.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr size_t kStreamBytes = 1 << 20;
constexpr size_t kLineBytes = 32; // "L0000001 :A 0001 0007 POS .001\r\n"
constexpr unsigned kLines = kStreamBytes / kLineBytes;
// The peak memory the stream may add, in bytes per character of the bound.
constexpr double kMaxMemoryPerBoundChar = 64.0;

std::string stream() {
    std::string s;
    s.reserve(kStreamBytes);
    char line[64];
    for (unsigned i = 1; i <= kLines; ++i) {
        std::snprintf(line, sizeof line, "L%07u :A %04u %04u POS .%03u\r\n", i, i % 10000, (i * 7) % 10000,
                      i % 1000);
        s += line;
    }
    return s;
}

// The process's peak resident size so far, in bytes.
double peakBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) * 1024.0;
    return 0;
}

// The number of the last whole line shown, 0 before any.
unsigned lastLineShown(CTerminalEdit &terminal) {
    int lines = terminal.GetLineCount();
    for (int l = lines - 1; l >= 0 && l >= lines - 3; --l) {
        std::string text = terminal.GetLine(l, 64);
        if (text.size() > 8 && text[0] == 'L' && text.back() == '\r')
            return static_cast<unsigned>(std::atoi(text.c_str() + 1));
    }
    return 0;
}

} // namespace

int main() {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "qiv_usb_terminal_bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "usb");
    setenv("QIV_REGISTRY", (dir / "registry").c_str(), 1);
    setenv("QIV_USB_DIR", (dir / "usb").c_str(), 1);

    sim::Simulator controller("demo");
    controller.setTranscriptLimit(16);
    std::string bytes = stream();
    controller.edit([&](sim::Controller &c) { c.macros.files["STREAM"] = {bytes.begin(), bytes.end()}; });
    std::string node = controller.serveUsb((dir / "usb").string());

    ui::ensureEventLoop();
    CTerminalFrame frame;
    if (!frame.CreateFrame()) {
        std::printf("FAIL: no frame\n");
        return 1;
    }
    frame.ShowWindow(ui::SW_SHOW);
    frame.m_Device.Open(node);
    if (!frame.m_Device.IsOpen()) {
        std::printf("FAIL: the device did not open\n");
        return 1;
    }
    QCoreApplication::processEvents();
    double before = peakBytes();

    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    frame.m_Device.Write("RETRIEVE STREAM\r");
    auto runUntil = [&](unsigned line) {
        auto deadline = Clock::now() + std::chrono::seconds(120);
        while (lastLineShown(frame.m_Terminal) < line && frame.m_Device.IsOpen() && Clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        return lastLineShown(frame.m_Terminal) >= line;
    };
    bool ok = runUntil(kLines / 2);
    auto half = Clock::now();
    ok = ok && runUntil(kLines);
    auto end = Clock::now();
    double first = std::chrono::duration<double>(half - start).count();
    double second = std::chrono::duration<double>(end - half).count();
    double added = peakBytes() - before;
    double perChar = added / double(kTerminalMaxChars);
    long kept = frame.m_Terminal.GetTextLength();
    frame.DestroyWindow();
    controller.stop();
    std::filesystem::remove_all(dir);

    std::printf("usb terminal: %zu bytes in %u lines, first half %.3f s, second half %.3f s\n", kStreamBytes,
                kLines, first, second);
    std::printf("second half / first half: %.2f (must stay at most 1.5)\n", second / first);
    std::printf("terminal holds %ld characters (bound %ld)\n", kept, kTerminalMaxChars);
    std::printf(
        "peak memory added: %.1f MiB, %.1f bytes per character of the bound (must stay at most %.0f)\n",
        added / 1048576.0, perChar, kMaxMemoryPerBoundChar);
    if (!ok) {
        std::printf("FAIL: the stream did not arrive whole\n");
        return 1;
    }
    if (kept > kTerminalMaxChars) {
        std::printf("FAIL: the terminal holds more than its bound\n");
        return 1;
    }
    if (second / first > 1.5) {
        std::printf("FAIL: the display falls behind as the stream goes on\n");
        return 1;
    }
    if (perChar > kMaxMemoryPerBoundChar) {
        std::printf("FAIL: memory grows beyond the bound\n");
        return 1;
    }
    return 0;
}
