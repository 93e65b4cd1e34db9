// Appending to the coloured log must not slow down as the log grows: appends
// 100,000 short coloured lines to a rich edit, as the transaction window and
// the terminals do, and reports the time of the second half over the first
// half (below 1.5 passes) and the peak memory of the process.
#include "ui/application.h"
#include "ui/frame.h"
#include "ui/rich_edit.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <sys/resource.h>

namespace {

constexpr int kLines = 100000;
constexpr ui::Color kColors[] = {ui::rgb(255, 0, 0), ui::rgb(0, 128, 0), ui::rgb(0, 0, 128),
                                 ui::rgb(0, 0, 255)};

double appendLines(ui::RichEdit &log, int from, int to) {
    auto start = std::chrono::steady_clock::now();
    char line[64];
    for (int i = from; i < to; ++i) {
        std::snprintf(line, sizeof line, "[2026/12/14 10:00:00.%02d] line %d\r\n", i % 100, i);
        log.insertText(line, kColors[i % 4], ui::RichEdit::At::End);
        // The window gets to paint now and then, as it would between polls.
        if (i % 1000 == 0)
            ui::pumpMessages();
    }
    ui::pumpMessages();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main() {
    ui::ensureEventLoop();
    ui::Frame frame;
    frame.Create("Log", ui::Rect::fromSize(0, 0, 700, 500));
    ui::RichEdit log;
    log.Create(&frame, 2000, frame.GetClientRect(), ui::HScroll | ui::VScroll);
    log.SetFont({"Courier", 8});
    frame.ShowWindow(ui::SW_SHOW);

    double first = appendLines(log, 0, kLines / 2);
    double second = appendLines(log, kLines / 2, kLines);
    double ratio = second / first;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);

    std::printf("rich edit append: %d lines, first half %.3f s, second half %.3f s\n", kLines, first, second);
    std::printf("second half / first half: %.2f (must stay below 1.5)\n", ratio);
    std::printf("peak memory: %.1f MiB\n", double(usage.ru_maxrss) / 1024.0);
    if (log.GetLineCount() != kLines + 1) {
        std::printf("FAIL: %d lines in the log\n", log.GetLineCount());
        return 1;
    }
    if (ratio >= 1.5) {
        std::printf("FAIL: appending slows down as the log grows\n");
        return 1;
    }
    return 0;
}
