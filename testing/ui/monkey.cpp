#include "testing/ui/monkey.h"

#include "ui/test_hooks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <execinfo.h>
#include <gtest/gtest.h>
#include <mutex>
#include <pthread.h>
#include <random>
#include <string_view>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define QIV_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QIV_SANITIZED 1
#endif
#endif
#ifdef QIV_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace ui::test {
namespace {

// The last events, for the report of a run that failed.
struct EventLog {
    std::mutex mutex;
    std::deque<std::string> events;
    unsigned seed = 0;
    // A long run watched as it goes prints every event.
    bool printAll = false;

    void add(std::string event) {
        std::lock_guard lock(mutex);
        if (printAll)
            std::fprintf(stderr, "monkey: %s\n", event.c_str());
        events.push_back(std::move(event));
        if (events.size() > 40)
            events.pop_front();
    }
    void print() {
        std::fprintf(stderr, "monkey: seed %u; the last events, oldest first:\n", seed);
        for (const std::string &e : events)
            std::fprintf(stderr, "  %s\n", e.c_str());
        std::fflush(stderr);
    }
};

// Never destroyed: a program that ends its process during a run leaves the
// watchdog's thread reading it after static destruction.
EventLog &theLog = *new EventLog;

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// How long the thread has waited for a processor while ready to run (the
// second figure of its schedstat, in ns), 0 where the kernel does not tell.
std::int64_t runQueueWaitMs(pid_t tid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/schedstat", static_cast<int>(tid));
    unsigned long long running = 0, waiting = 0;
    FILE *f = std::fopen(path, "r");
    if (!f)
        return 0;
    int read = std::fscanf(f, "%llu %llu", &running, &waiting);
    std::fclose(f);
    return read == 2 ? static_cast<std::int64_t>(waiting / 1000000) : 0;
}

// A stalled loop is shown where it stands: the main thread prints its own
// stack and ends the process.
[[noreturn]] void printStackAndAbort(int) {
    const char heading[] = "monkey: the main thread stands here:\n";
    (void)!write(2, heading, sizeof heading - 1);
#ifdef QIV_SANITIZED
    __sanitizer_print_stack_trace();
#else
    void *frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), 2);
#endif
    std::abort();
}

// Beats from a timer in whatever loop runs (a box's included); a thread of
// its own looks at the beat and ends the run when it stops too long. Its
// clock leaves out the time the main thread stood ready while other
// processes had the machine: a loaded machine slows the loop without the
// program making it wait.
class Watchdog {
public:
    // `painted` is told of each wait that kept the windows painted.
    Watchdog(std::uint32_t limitMs, std::function<void()> painted)
        : limitMs_(limitMs), main_(pthread_self()), mainTid_(static_cast<pid_t>(syscall(SYS_gettid))) {
        beat_ = loopClockMs();
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { beat(); });
        timer_.start();
        // A wait that lets the windows paint keeps them alive too.
        hooks::windowsPainted = [this, painted = std::move(painted)] {
            beat();
            painted();
        };
        std::signal(SIGUSR2, printStackAndAbort);
        thread_ = std::thread([this] { watch(); });
    }
    // The loop is running now: a step it calls counts as much as the timer.
    void beat() { beat_ = loopClockMs(); }

    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
        hooks::windowsPainted = nullptr;
        std::signal(SIGUSR2, SIG_DFL);
    }

private:
    void watch() {
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return done_; })) {
            std::int64_t stalled = loopClockMs() - beat_;
            if (stalled > std::int64_t(limitMs_)) {
                std::fprintf(stderr, "monkey: the event loop stopped for %lld ms (at most %u ms allowed)\n",
                             static_cast<long long>(stalled), limitMs_);
                theLog.print();
                pthread_kill(main_, SIGUSR2);
                return;
            }
        }
    }

    std::int64_t loopClockMs() const { return nowMs() - runQueueWaitMs(mainTid_); }

    std::uint32_t limitMs_;
    pthread_t main_;
    pid_t mainTid_;
    std::atomic<std::int64_t> beat_{0};
    QTimer timer_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
};

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char *name;
};

const Key kKeys[] = {
    {Qt::Key_Tab, Qt::NoModifier, "Tab"},       {Qt::Key_Backtab, Qt::ShiftModifier, "Shift+Tab"},
    {Qt::Key_Return, Qt::NoModifier, "Enter"},  {Qt::Key_Escape, Qt::NoModifier, "Escape"},
    {Qt::Key_Space, Qt::NoModifier, "Space"},   {Qt::Key_Backspace, Qt::NoModifier, "Backspace"},
    {Qt::Key_Delete, Qt::NoModifier, "Delete"}, {Qt::Key_Up, Qt::NoModifier, "Up"},
    {Qt::Key_Down, Qt::NoModifier, "Down"},     {Qt::Key_Left, Qt::NoModifier, "Left"},
    {Qt::Key_Right, Qt::NoModifier, "Right"},   {Qt::Key_Home, Qt::NoModifier, "Home"},
    {Qt::Key_End, Qt::NoModifier, "End"},       {Qt::Key_PageDown, Qt::NoModifier, "PageDown"},
    {Qt::Key_A, Qt::ControlModifier, "Ctrl+A"}, {Qt::Key_C, Qt::ControlModifier, "Ctrl+C"},
    {Qt::Key_V, Qt::ControlModifier, "Ctrl+V"}, {Qt::Key_X, Qt::ControlModifier, "Ctrl+X"},
    {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"}, {Qt::Key_Insert, Qt::ShiftModifier, "Shift+Insert"},
};

// A paste doubles a text that holds what it pastes (select all, copy,
// paste, paste...): the run keeps pastes to the long clipboard's size, since
// how fast a long text is laid out is not what it measures.
constexpr qsizetype kLongestPaste = 17 * 1024;

bool pasteTooLong(QClipboard::Mode mode) {
    return QApplication::clipboard()->text(mode).size() > kLongestPaste;
}

QString plain(QString label) {
    return label.remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0);
}

QString describe(QWidget *w) {
    QString what = QString::fromLatin1(w->metaObject()->className());
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        what += QStringLiteral(" '%1'").arg(plain(b->text()));
    return what + QStringLiteral(" in '%1'").arg(w->window()->windowTitle());
}

// The working folder when it lies in the system's temporary folder (a
// test's own), else empty.
QString runFolder() {
    const QString here = QDir::current().canonicalPath();
    const QString temp = QFileInfo(QDir::tempPath()).canonicalFilePath();
    return !temp.isEmpty() && here.startsWith(temp + QLatin1Char('/')) ? here : QString();
}

class Run {
public:
    explicit Run(const Monkey &m) : m_(m), rng_(m.seed) {}

    int steps = 0;

    void painted() { seen(clock_.elapsed() / 1000.0); }

    // Told each time the loop calls a step: the wait of one step and that of
    // the next are two waits, not one (the loop may call the next step
    // before the watchdog's timer after a long one).
    std::function<void()> loopAlive;

    void step() {
        if (loopAlive)
            loopAlive();
        const double t = clock_.elapsed() / 1000.0;
        if (t >= seconds_) {
            finish();
            return;
        }
        QTimer::singleShot(1, [this] { step(); });
        if (m_.schedule)
            m_.schedule(t);
        setClipboard(t);
        QWidget *window = pickWindow();
        if (!window) {
            theLog.add(stamp(t) + "no window shown");
            if (m_.whenNoWindow)
                m_.whenNoWindow();
            return;
        }
        ++steps;
        seen(t);
        const bool fileBoxes = holdFileBoxes();
        holdLongPastes(window);
        const unsigned roll = rng_() % 100;
        if (roll < 50 && (fileBoxes || !qobject_cast<QFileDialog *>(window)))
            click(t, window,
                  roll < 40   ? Qt::LeftButton
                  : roll < 45 ? Qt::RightButton
                              : Qt::MiddleButton,
                  roll >= 38 && roll < 40);
        else if (roll < 92 || m_.lines.empty())
            key(t, window, fileBoxes);
        else
            typeLine(t, window);
    }

    void start(double seconds) {
        seconds_ = seconds;
        home_ = runFolder();
        clock_.start();
        QTimer::singleShot(0, [this] { step(); });
        loop_.exec();
    }

private:
    void seen(double t) const {
        if (m_.alive)
            m_.alive(t);
    }

    std::string stamp(double t) const {
        char text[48];
        std::snprintf(text, sizeof text, "step %d t=%.2fs: ", steps, t);
        return text;
    }

    // The box or menu on top; else, mostly, the active window.
    QWidget *pickWindow() {
        if (QWidget *popup = QApplication::activePopupWidget())
            return popup;
        if (QWidget *modal = QApplication::activeModalWidget())
            return modal;
        std::vector<QWidget *> shown;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && !w->isMinimized() && w->width() > 0 && w->windowType() != Qt::ToolTip &&
                w->windowType() != Qt::Desktop)
                shown.push_back(w);
        if (shown.empty())
            return nullptr;
        QWidget *active = QApplication::activeWindow();
        if (active && active->isVisible() && rng_() % 4)
            return active;
        return shown[rng_() % shown.size()];
    }

    void click(double t, QWidget *window, Qt::MouseButton button, bool twice) {
        QPoint at(int(rng_() % unsigned(std::max(1, window->width()))),
                  int(rng_() % unsigned(std::max(1, window->height()))));
        QWidget *target = window->childAt(at);
        if (!target)
            target = window;
        QPoint local = target->mapFrom(window, at);
        QString label;
        if (auto *b = qobject_cast<QAbstractButton *>(target))
            label = plain(b->text());
        if (auto *menu = qobject_cast<QMenu *>(target); menu && menu->actionAt(local))
            label = plain(menu->actionAt(local)->text());
        if (auto *bar = qobject_cast<QMenuBar *>(target); bar && bar->actionAt(local))
            label = plain(bar->actionAt(local)->text());
        if (auto *tool = qobject_cast<QToolButton *>(target); tool && tool->defaultAction())
            label = plain(tool->defaultAction()->text());
        if ((m_.avoid && m_.avoid(target, label)) || leavesHome(target))
            return;
        if (button == Qt::MiddleButton && pasteTooLong(QClipboard::Selection))
            button = Qt::LeftButton;
        const char *name = button == Qt::LeftButton    ? (twice ? "double click" : "click")
                           : button == Qt::RightButton ? "right click"
                                                       : "middle click";
        theLog.add(stamp(t) + name + " on " + describe(target).toStdString() +
                   (label.isEmpty() ? "" : " '" + label.toStdString() + "'") + " at " +
                   std::to_string(local.x()) + "," + std::to_string(local.y()));
        if (!QApplication::activePopupWidget() && window != QApplication::activeWindow())
            window->activateWindow();
        // Through the window, as the display gives a click: Qt finds the
        // widget under the pointer, a right button brings its context menu,
        // and a popup or a box takes or refuses the click as for a user.
        QPointer<QWindow> handle(window->windowHandle());
        if (!handle)
            return;
        QTest::mouseClick(handle, button, Qt::NoModifier, at);
        if (twice && handle)
            QTest::mouseDClick(handle, button, Qt::NoModifier, at);
    }

    // Qt's file box lists the real folders, and renames and deletes in them
    // (a folder with all it holds, after one question). Every box the run
    // meets is made read-only before it gets an event, so that nothing the
    // run does in it removes or renames a file. It is used as a user would
    // (clicks, its own context menus, keys) only while the run works in a
    // temporary folder, and it is kept there: a box that went elsewhere (a
    // place, a parent folder, the history) is brought back before the next
    // step. Elsewhere it gets keys only, none that goes up a folder. True
    // when file boxes are in the run's hands.
    bool holdFileBoxes() {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QFileDialog *>(w);
            if (!box || !box->isVisible())
                continue;
            box->setOption(QFileDialog::ReadOnly);
            if (!home_.isEmpty() && !insideHome(box->directory().absolutePath()))
                box->setDirectory(home_);
        }
        return !home_.isEmpty();
    }

    bool insideHome(const QString &folder) const {
        const QString real = QFileInfo(folder).canonicalFilePath();
        return !real.isEmpty() && (real == home_ || real.startsWith(home_ + QLatin1Char('/')));
    }

    // A context menu's Paste takes the clipboard whole, as the keys do: it
    // is greyed while the clipboard holds more than the run pastes.
    void holdLongPastes(QWidget *window) {
        if (auto *menu = qobject_cast<QMenu *>(window); menu && pasteTooLong(QClipboard::Clipboard))
            for (QAction *action : menu->actions())
                if (plain(action->text()) == QLatin1String("Paste"))
                    action->setEnabled(false);
    }

    // The ways out of the folder are left alone in a file box.
    bool leavesHome(QWidget *target) const {
        QWidget *box = target->window();
        if (!qobject_cast<QFileDialog *>(box))
            return false;
        static const QStringList ways = {"sidebar", "lookInCombo", "backButton", "forwardButton",
                                         "toParentButton"};
        for (QWidget *w = target; w && w != box; w = w->parentWidget())
            if (ways.contains(w->objectName()))
                return true;
        return false;
    }

    QWidget *keyTarget(QWidget *window) {
        QWidget *focus = QApplication::focusWidget();
        if (focus && focus->window() == window)
            return focus;
        return window->focusWidget() ? window->focusWidget() : window;
    }

    void key(double t, QWidget *window, bool fileBoxesHeld) {
        const bool fileBox = !fileBoxesHeld && qobject_cast<QFileDialog *>(window);
        QWidget *target = keyTarget(window);
        const unsigned pick = rng_() % 100;
        if (pick < 30) {
            // A letter or a digit.
            static const char chars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
            char c = chars[rng_() % (sizeof chars - 1)];
            theLog.add(stamp(t) + "key '" + c + "' to " + describe(target).toStdString());
            QTest::keyClick(target, c);
            return;
        }
        const Key &k = kKeys[rng_() % std::size(kKeys)];
        if (fileBox && k.key == Qt::Key_Backspace)
            return;
        if ((k.key == Qt::Key_V || k.key == Qt::Key_Insert) && pasteTooLong(QClipboard::Clipboard))
            return;
        theLog.add(stamp(t) + "key " + k.name + " to " + describe(target).toStdString());
        QTest::keyClick(target, k.key, k.modifiers);
    }

    void typeLine(double t, QWidget *window) {
        QWidget *target = keyTarget(window);
        const std::string &line = m_.lines[rng_() % m_.lines.size()];
        theLog.add(stamp(t) + "type '" + line + "' Enter to " + describe(target).toStdString());
        QPointer<QWidget> alive(target);
        for (char c : line) {
            if (!alive)
                return;
            QTest::keyClicks(target, QString(QLatin1Char(c)));
        }
        if (alive)
            QTest::keyClick(target, Qt::Key_Return);
    }

    // The clipboard starts empty (nobody owns it on a new X server), then
    // holds a line, then a long text (16 KB: the paste tests take 10 MB).
    void setClipboard(double t) {
        int phase = t < seconds_ / 3 ? 0 : t < 2 * seconds_ / 3 ? 1 : 2;
        if (phase == clipboardPhase_)
            return;
        clipboardPhase_ = phase;
        QString text = phase == 1 ? QStringLiteral("WHERE X\r\n")
                                  : QString(QStringLiteral("0123456789abcdef\n")).repeated(1024);
        QApplication::clipboard()->setText(text);
        QApplication::clipboard()->setText(text, QClipboard::Selection);
        theLog.add(stamp(t) + "clipboard holds " + std::to_string(text.size()) + " characters");
    }

    // When the run's time is up, a program that the run started in its own
    // loop is asked to quit, and the boxes still open are closed as a user
    // would, from inside their own loops: Escape first, and Return for a box
    // that stays after its Escape (one that asks before it goes). The
    // program goes on until its loop returns, and may open more boxes on its
    // way there (a command of the last steps still running on a loaded
    // machine): those are closed too, for as long as the run lives, up to
    // the end's time.
    void finish() {
        const double t = clock_.elapsed() / 1000.0;
        if (!ending_) {
            ending_ = true;
            endedAt_ = frontSince_ = t;
            if (m_.quit) {
                theLog.add(stamp(t) + "the program is asked to quit");
                m_.quit();
            }
        }
        QWidget *top = QApplication::activePopupWidget();
        if (!top)
            top = QApplication::activeModalWidget();
        // The end's time counts from the last change in front: a program on
        // its way out may wait as long as its waits may (the watchdog holds
        // those to their limit) before it shows its next box or returns.
        if (top != front_ || (frontWasBox_ && !front_)) {
            front_ = top;
            frontWasBox_ = top != nullptr;
            frontSince_ = t;
            keysToFront_ = 0;
        }
        if (t - frontSince_ > m_.endSeconds)
            cannotEnd(t - frontSince_, top);
        if (!top) {
            loop_.quit();
            QTimer::singleShot(10, &afterEnd_, [this] { finish(); });
            return;
        }
        ++keysToFront_;
        // Queued before the key: a key that opens another box runs that
        // box's loop until the run closes it from there.
        QTimer::singleShot(10, &afterEnd_, [this] { step(); });
        const bool stayed = top == escaped_;
        escaped_ = stayed ? nullptr : top;
        QWidget *target = keyTarget(top);
        theLog.add(std::string("closing: key ") + (stayed ? "Enter" : "Escape") + " to " +
                   describe(target).toStdString());
        QTest::keyClick(target, stayed ? Qt::Key_Return : Qt::Key_Escape);
    }

    // Says why the run cannot end, and where the main thread stands (this
    // runs in the innermost loop, on top of whatever keeps the others from
    // returning), and ends the process.
    [[noreturn]] void cannotEnd(double waited, QWidget *top) {
        theLog.print();
        if (top && keysToFront_ > 2)
            std::fprintf(stderr,
                         "monkey: the run cannot end: a box would not close: %s took %d Escape and Enter "
                         "keys in turn and stayed\n",
                         describe(top).toStdString().c_str(), keysToFront_);
        else
            std::fprintf(stderr,
                         "monkey: the run cannot end: the program's loop did not return %.1f s after %s\n",
                         waited,
                         frontSince_ > endedAt_ ? "its last box closed"
                         : m_.quit              ? "the program was asked to quit"
                                                : "the run's time was up");
        printStackAndAbort(0);
    }

    const Monkey &m_;
    std::mt19937 rng_;
    QElapsedTimer clock_;
    QEventLoop loop_;
    QObject afterEnd_; // the end's timers go with the run
    double seconds_ = 0;
    QString home_; // the run's temporary working folder; empty: none
    int clipboardPhase_ = 0;
    bool ending_ = false;
    double endedAt_ = 0; // when the run's time was up, in seconds since its start
    // The box in front at the end's last look (none: the loop is to return),
    // since when, and how many keys it took.
    QPointer<QWidget> front_;
    bool frontWasBox_ = false; // a box gone leaves none in front: that is a change too
    double frontSince_ = 0;
    int keysToFront_ = 0;
    QPointer<QWidget> escaped_;
};

unsigned fromEnvironment(const char *name, unsigned fallback) {
    const char *v = std::getenv(name);
    return v && *v ? unsigned(std::strtoul(v, nullptr, 10)) : fallback;
}

} // namespace

int thirdOfRun(double t, double seconds) {
    return seconds > 0 ? std::clamp(int(3 * t / seconds), 0, 2) : 0;
}

void expectAliveInEveryThird(const int (&alive)[3]) {
    static const char *const names[] = {"first", "middle", "last"};
    for (int third = 0; third < 3; ++third)
        EXPECT_GT(alive[third], 0) << "the program's windows took no step and drew nothing in the "
                                   << names[third] << " third of the run";
}

double runSeconds(const Monkey &monkey) {
    const char *text = std::getenv("QIV_MONKEY_SECONDS");
    return text && *text ? std::strtod(text, nullptr) : monkey.seconds;
}

int runMonkey(const Monkey &monkey) {
    const unsigned seed = fromEnvironment("QIV_MONKEY_SEED", monkey.seed);
    const double seconds = runSeconds(monkey);
    Monkey m = monkey;
    m.seed = seed;
    theLog.seed = seed;
    const char *printAll = std::getenv("QIV_MONKEY_LOG");
    theLog.printAll = printAll && *printAll && std::string_view(printAll) != "0";
    std::fprintf(stderr, "monkey: seed %u for %g s (QIV_MONKEY_SEED=%u QIV_MONKEY_SECONDS=%g replays it)\n",
                 seed, seconds, seed, seconds);
#ifdef QIV_SANITIZED
    __sanitizer_set_death_callback([] { theLog.print(); });
#endif
    // Every box, file box, dialog and pop-up menu is the real one, waiting
    // for the monkey's input as it would for a person's.
    struct RealWindows {
        decltype(hooks::messageBox) box = hooks::messageBox;
        decltype(hooks::fileDialog) file = hooks::fileDialog;
        decltype(hooks::modalStarted) modal = hooks::modalStarted;
        decltype(hooks::popupMenu) popup = hooks::popupMenu;
        RealWindows() {
            hooks::messageBox = nullptr, hooks::fileDialog = nullptr, hooks::modalStarted = nullptr,
            hooks::popupMenu = nullptr;
        }
        ~RealWindows() {
            hooks::messageBox = box, hooks::fileDialog = file, hooks::modalStarted = modal,
            hooks::popupMenu = popup;
        }
    } real;
    Run run(m);
    {
        Watchdog watchdog(m.stallLimitMs ? m.stallLimitMs : 5000, [&run] { run.painted(); });
        run.loopAlive = [&watchdog] { watchdog.beat(); };
        run.start(seconds);
        run.loopAlive = nullptr;
    }
#ifdef QIV_SANITIZED
    __sanitizer_set_death_callback(nullptr);
#endif
    std::fprintf(stderr, "monkey: %d steps\n", run.steps);
    if (::testing::Test::HasFailure())
        theLog.print();
    return run.steps;
}

void runMonkeyThroughout(const Monkey &monkey) {
    const double seconds = runSeconds(monkey);
    int alive[3] = {};
    Monkey counted = monkey;
    counted.alive = [&](double t) {
        ++alive[thirdOfRun(t, seconds)];
        if (monkey.alive)
            monkey.alive(t);
    };
    runMonkey(counted);
    expectAliveInEveryThird(alive);
}

} // namespace ui::test
