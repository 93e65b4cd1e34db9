// A 10 MB clipboard pasted into a single-line field must cost no more than
// its transfer from the program that holds it: on a private X server, a
// second process owns the clipboard and the X selection, and the field takes
// the paste by Ctrl+V, the middle button and its context menu. Each paste is
// timed against a baseline of the same round: a read of the clipboard's text
// (two for the context menu, since opening it reads the clipboard once to
// enable its Paste) and the field showing what the paste leaves in it. The
// median ratio may be at most 1.2. The clipboard holds many lines, then one
// long line (of which the field holds 32767 characters).
#include "measure.h"
#include "testing/ui/test_display.h"
#include "testing/ui/test_driver.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/frame.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr qsizetype kBytes = 10 * 1024 * 1024;
constexpr int kRounds = 21;
constexpr double kBound = 1.2;
constexpr int kField = 2001;

using Clock = std::chrono::steady_clock;

QString clipboardText(bool lines) {
    return lines ? QString(QStringLiteral("0123456789abcde\n")).repeated(kBytes / 16)
                 : QString(kBytes, QLatin1Char('x'));
}

// The other program (this one started again with "--hold" and the shape):
// owns the clipboard and the selection until it is ended, and says so on its
// standard output once it does.
int holdClipboard(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    const QString text = clipboardText(std::string(argv[2]) == "lines");
    QGuiApplication::clipboard()->setText(text);
    QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
    if (write(STDOUT_FILENO, "r", 1) != 1)
        return 1;
    return app.exec();
}

pid_t startOwner(bool lines) {
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        execl("/proc/self/exe", "clipboard-owner", "--hold", lines ? "lines" : "line",
              static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char c = 0;
    bool up = pid > 0 && read(fds[0], &c, 1) == 1;
    close(fds[0]);
    return up ? pid : -1;
}

double seconds(const std::function<void()> &act) {
    const Clock::time_point start = Clock::now();
    act();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Way {
    const char *name;
    QClipboard::Mode mode;
    int transfers; // clipboard reads the way makes by itself
    std::function<void(ui::Frame &)> paste;
};

bool measure(const char *shape, ui::Frame &frame, ui::Edit &field, const std::string &expected) {
    const Way ways[] = {
        {"Ctrl+V", QClipboard::Clipboard, 1, [](ui::Frame &f) { ui::test::pressKey(f, 'V', ui::ModCtrl); }},
        {"middle button", QClipboard::Selection, 1, [](ui::Frame &f) { ui::test::middleClick(f, kField); }},
        {"context menu", QClipboard::Clipboard, 2,
         [](ui::Frame &f) { ui::test::chooseFromContextMenu(f, kField, "Paste"); }},
    };
    bool ok = true;
    for (const Way &way : ways) {
        auto read = [&] {
            for (int i = 0; i < way.transfers; ++i)
                (void)QApplication::clipboard()->text(way.mode);
        };
        std::vector<double> ratios, pastes, baselines;
        for (int round = 0; round < kRounds; ++round) {
            // The baseline: the reads, before and after the paste so that a
            // drift of the machine's load weighs on both sides alike, and the
            // field showing what the paste leaves in it.
            field.SetWindowText("");
            const double before = seconds(read);
            const double show = seconds([&] {
                field.SetWindowText(expected);
                ui::test::pump();
            });
            field.SetWindowText("");
            ui::test::click(frame, kField);
            const double paste = seconds([&] { way.paste(frame); });
            const double after = seconds(read);
            if (field.GetWindowText() != expected) {
                std::printf("FAIL: %s by %s left %zu characters in the field\n", shape, way.name,
                            field.GetWindowText().size());
                return false;
            }
            const double baseline = (before + after) / 2 + show;
            pastes.push_back(paste);
            baselines.push_back(baseline);
            ratios.push_back(paste / baseline);
        }
        const double ratio = bench::Median(ratios);
        std::printf("%-10s %-14s paste %.3f s, clipboard read x%d and the field shown %.3f s: ratio %.2f, "
                    "bound %.2f, %s\n",
                    shape, way.name, bench::Median(pastes), way.transfers, bench::Median(baselines), ratio,
                    kBound, ratio <= kBound ? "ok" : "OVER");
        ok &= ratio <= kBound;
    }
    return ok;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::string(argv[1]) == "--hold")
        return holdClipboard(argc, argv);
    if (std::string why = ui::test::useOwnXServer(); !why.empty()) {
        std::printf("FAIL: %s\n", why.c_str());
        return 1;
    }
    bool ok = true;
    for (bool lines : {true, false}) {
        pid_t owner = startOwner(lines);
        if (owner < 0) {
            std::printf("FAIL: the clipboard's owner did not start\n");
            return 1;
        }
        ui::ensureEventLoop();
        ui::Frame frame;
        frame.Create("Paste", ui::Rect::fromSize(0, 0, 400, 60));
        ui::Edit field;
        field.Create(&frame, kField, ui::Rect::fromSize(10, 10, 380, 24));
        frame.ShowWindow(ui::SW_SHOW);
        ui::test::pump();
        ok &= lines ? measure("many lines", frame, field, "0123456789abcde")
                    : measure("one line", frame, field, std::string(32767, 'x'));
        frame.DestroyWindow();
        kill(owner, SIGTERM);
        waitpid(owner, nullptr, 0);
    }
    return ok ? 0 : 1;
}
