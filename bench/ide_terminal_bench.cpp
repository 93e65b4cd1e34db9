// The macro IDE's terminal must keep up with a controller that talks without
// pause, whatever the shape of what it sends: each stream shape (1 MiB) is
// printed in 4 KiB chunks from a timer that ticks again at once, as the
// receive timer prints what came. For each shape: the time per chunk in each
// half, the peak memory the stream added per character of the bound, and how
// long a line typed during the stream takes to be handed to the link.
#include "EditPanes.h"
#include "TerminalPrint.h"
#include "terminal_streams.h"

#include "ui/application.h"
#include "ui/frame.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

using Clock = bench::TerminalRun::Clock;
constexpr std::uintptr_t kFeedTimer = 1;

class BenchFrame : public ui::Frame {
public:
    explicit BenchFrame(const std::string &stream) : stream_(stream) {}

    int OnCreate() override {
        return terminal.Create(this, 104, {0, 0, 600, 400}, ui::MultiLine | ui::WantReturn | ui::VScroll)
                   ? 0
                   : -1;
    }
    void OnTimer(std::uintptr_t id) override {
        if (id != kFeedTimer || shown >= stream_.size())
            return;
        const size_t n = std::min(bench::kChunkBytes, stream_.size() - shown);
        const Clock::time_point start = Clock::now();
        terminal.Print(0x008000, stream_.substr(shown, n));
        run.addChunk(n, start);
        shown += n;
        TickNow(kFeedTimer);
    }

    CEditTerm terminal;
    bench::TerminalRun run;
    size_t shown = 0;

private:
    const std::string &stream_;
};

bench::TerminalRun measure(const bench::TerminalStream &stream) {
    ui::ensureEventLoop();
    BenchFrame frame(stream.bytes);
    frame.Create("bench", {0, 0, 640, 480});
    frame.ShowWindow(ui::SW_SHOW);
    std::vector<std::pair<std::string, Clock::time_point>> typed, sent;
    frame.terminal.sendLine = [&](const std::string &line) { sent.push_back({line, Clock::now()}); };
    frame.terminal.FocusEnd();
    QCoreApplication::processEvents();

    const double before = bench::ResidentBytes();
    bench::ResetPeakMemory();
    frame.SetTimer(kFeedTimer, 1);
    while (frame.shown < bench::kStreamBytes) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (frame.shown >= (typed.size() + 1) * bench::kKeyEvery && frame.shown < bench::kStreamBytes) {
            const std::string marker = "KEY" + std::to_string(typed.size());
            typed.push_back({marker, Clock::now()});
            bench::PostKeys("\r" + marker + "\r");
        }
    }
    frame.KillTimer(kFeedTimer);
    QCoreApplication::processEvents();
    bench::TerminalRun run = frame.run;
    run.whole = true;
    run.addedBytes = bench::PeakBytes() - before;
    for (const auto &[marker, at] : typed) {
        auto hit =
            std::find_if(sent.begin(), sent.end(), [&](const auto &s) { return s.first == marker + "\r"; });
        run.keyMs.push_back(
            hit == sent.end() ? 1e9 : std::chrono::duration<double, std::milli>(hit->second - at).count());
    }
    run.kept = frame.terminal.GetTextLength();
    frame.DestroyWindow();
    return run;
}

} // namespace

// An argument picks the shapes whose names hold it ("binary").
int main(int argc, char **argv) {
    return bench::RunEachShape("ide terminal", kTerminalMaxChars, measure, argc > 1 ? argv[1] : "");
}
