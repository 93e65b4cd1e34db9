// The USB terminal must keep up with a controller that talks without pause,
// whatever the shape of what it sends: the simulated controller sends each
// stream shape (1 MiB) over its USB node as fast as the terminal reads it,
// and the terminal shows it on its receive timer, bounded. For each shape:
// the time per 4 KiB chunk shown in each half, the peak memory the stream
// added per character of the bound, and how long a line typed during the
// stream takes to reach the controller.
#include "ResourceIds.h"
#include "TerminalEdit.h"
#include "TerminalFrame.h"
#include "terminal_streams.h"

#include "sim/controller.h"
#include "sim/simulator.h"
#include "ui/application.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>

namespace {

using Clock = bench::TerminalRun::Clock;

// The frame, with each receive tick that showed bytes timed.
class TimedFrame : public CTerminalFrame {
public:
    void OnTimer(std::uintptr_t id) override {
        const uint32_t waiting = id == ID_RX_TIMER && m_Device.IsOpen() ? m_Device.GetRxLength() : 0;
        const Clock::time_point start = Clock::now();
        CTerminalFrame::OnTimer(id);
        if (waiting > 0) {
            run.addChunk(std::min(waiting, kRxSliceBytes), start);
            shown += std::min(waiting, kRxSliceBytes);
        }
    }
    bench::TerminalRun run;
    size_t shown = 0;
};

bench::TerminalRun measure(const bench::TerminalStream &stream) {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qiv_usb_terminal_bench_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "usb");
    setenv("QIV_REGISTRY", (dir / "registry").c_str(), 1);
    setenv("QIV_USB_DIR", (dir / "usb").c_str(), 1);

    sim::Simulator controller("demo");
    controller.setTranscriptLimit(16);
    controller.edit([&](sim::Controller &c) {
        c.macros.files["STREAM"] = {stream.bytes.begin(), stream.bytes.end()};
    });
    // When each typed line reached the controller.
    std::mutex mutex;
    std::vector<std::pair<std::string, Clock::time_point>> arrived;
    controller.setTrace([&](const sim::TranscriptEntry &e) {
        if (e.kind != sim::EntryKind::Line)
            return;
        std::lock_guard lock(mutex);
        arrived.push_back({e.text, Clock::now()});
    });
    std::string node = controller.serveUsb((dir / "usb").string());

    ui::ensureEventLoop();
    TimedFrame frame;
    frame.m_Settings.BinaryMode = stream.binaryMode;
    frame.m_Settings.DisplayAll = stream.displayAll;
    frame.m_Settings.LFOnColon = stream.lfOnColon;
    frame.CreateFrame();
    frame.ShowWindow(ui::SW_SHOW);
    frame.m_Device.Open(node);
    QCoreApplication::processEvents();
    frame.m_Terminal.SetFocus();
    QCoreApplication::processEvents();

    bench::TerminalRun run;
    const double before = bench::ResidentBytes();
    bench::ResetPeakMemory();
    frame.m_Device.Write("RETRIEVE STREAM\r");
    std::vector<std::pair<std::string, Clock::time_point>> typed;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(300);
    while (frame.shown < bench::kStreamBytes && frame.m_Device.IsOpen() && Clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (frame.shown >= (typed.size() + 1) * bench::kKeyEvery && frame.shown < bench::kStreamBytes) {
            // Enter first, so that the marker starts a line of its own.
            const std::string marker = "KEY" + std::to_string(typed.size());
            typed.push_back({marker, Clock::now()});
            bench::PostKeys("\r" + marker + "\r");
        }
    }
    run = frame.run;
    run.whole = frame.shown >= bench::kStreamBytes;
    run.addedBytes = bench::PeakBytes() - before;
    // The last keys may still be on their way.
    const Clock::time_point settle = Clock::now() + std::chrono::seconds(2);
    while (Clock::now() < settle) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::lock_guard lock(mutex);
        if (std::count_if(arrived.begin(), arrived.end(), [](const auto &a) {
                return a.first.rfind("KEY", 0) == 0;
            }) == static_cast<long>(typed.size()))
            break;
    }
    {
        std::lock_guard lock(mutex);
        for (const auto &[marker, at] : typed) {
            auto hit = std::find_if(arrived.begin(), arrived.end(),
                                    [&](const auto &a) { return a.first == marker; });
            run.keyMs.push_back(hit == arrived.end()
                                    ? 1e9
                                    : std::chrono::duration<double, std::milli>(hit->second - at).count());
        }
    }
    run.kept = frame.m_Terminal.GetTextLength();
    controller.setTrace(nullptr);
    frame.DestroyWindow();
    controller.stop();
    std::filesystem::remove_all(dir);
    return run;
}

} // namespace

// An argument picks the shapes whose names hold it ("binary").
int main(int argc, char **argv) {
    return bench::RunEachShape("usb terminal", kTerminalMaxChars, measure, argc > 1 ? argv[1] : "");
}
