// The IDE's window while a TCP/IP host keeps the open waiting: it is still
// drawn, and nothing of the program runs in the middle of the open.
#include "IdeResources.h"
#include "MainFrame.h"
#include "ResourceIds.h"
#include "ide_fixture.h"

#include "net/tests/listener.h"
#include "testing/ui/test_driver.h"

#include <QCoreApplication>
#include <QWidget>
#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

// Notes, through a pipe a test thread can wait on, when a widget of the
// watched window is painted after a repaint has been asked for.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget *window) : window_(window) {
        EXPECT_EQ(::pipe2(pipe_, O_CLOEXEC), 0);
        qApp->installEventFilter(this);
    }
    ~PaintWatch() override {
        qApp->removeEventFilter(this);
        ::close(pipe_[0]);
        ::close(pipe_[1]);
    }
    int readFd() const { return pipe_[0]; }
    std::atomic<bool> asked{false};
    QSize paintedSize;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override {
        auto *w = qobject_cast<QWidget *>(watched);
        if (e->type() == QEvent::Paint && asked && w && w->window() == window_ && paintedSize.isEmpty()) {
            paintedSize = window_->size();
            EXPECT_EQ(::write(pipe_[1], "p", 1), 1);
        }
        return false;
    }

private:
    QWidget *window_;
    int pipe_[2] = {-1, -1};
};

// A host that accepts the connection and never prompts. Once it has the
// connection it asks the IDE's window to grow (as a user dragging its edge
// would), then waits until the window has been painted or the IDE gives up
// on the login (closes the connection); it records which came first.
class SilentHost {
public:
    SilentHost(CMainFrame &frame, PaintWatch &watch)
        : thread_([this, &frame, &watch] { serve(frame, watch); }) {}
    ~SilentHost() {
        if (thread_.joinable())
            thread_.join();
    }
    void join() { thread_.join(); }
    uint16_t port() const { return listener_.port(); }

    std::atomic<bool> paintedWhileOpening{false};

private:
    void serve(CMainFrame &frame, PaintWatch &watch) {
        pollfd incoming{listener_.fd(), POLLIN, 0};
        if (::poll(&incoming, 1, 10000) != 1)
            return;
        int connection = listener_.accept();
        QMetaObject::invokeMethod(
            qApp,
            [&frame, &watch] {
                watch.asked = true;
                frame.widget()->resize(frame.widget()->size() + QSize(120, 90));
            },
            Qt::QueuedConnection);
        pollfd either[2] = {{watch.readFd(), POLLIN, 0}, {connection, POLLIN, 0}};
        if (::poll(either, 2, 10000) > 0)
            paintedWhileOpening = (either[0].revents & POLLIN) != 0;
        ::close(connection);
    }

    Listener listener_;
    std::thread thread_;
};

TEST(OpenWhileTheHostIsSilent, TheWindowIsRedrawnBeforeTheOpenEnds) {
    SimFixture f("v8.4");
    RegisterIdeResources();
    ui::test::Script script;
    CMainFrame frame;
    ASSERT_TRUE(frame.CreateFrame());
    ui::test::command(frame, ID_COMM_CLOSE);
    QSize before = frame.widget()->size();

    PaintWatch watch(frame.widget());
    SilentHost host(frame, watch);
    frame.m_Link.m_Settings.IPPort = host.port();
    // Long enough for a loaded machine to paint; the host hangs up as soon
    // as the window is painted, and the failed open shows the setup dialog.
    frame.m_Link.m_Settings.RxTimeOut = 8000;
    script.onModal([](ui::Dialog &d) { ui::test::click(d, ui::IDCANCEL); });
    ui::test::command(frame, ID_COMM_OPEN);
    host.join();

    EXPECT_TRUE(host.paintedWhileOpening);
    EXPECT_EQ(watch.paintedSize, before + QSize(120, 90));
    EXPECT_FALSE(frame.m_Link.IsOpen());
    EXPECT_TRUE(ui::test::pumpUntil(
        [&] { return frame.m_Terminal.GetText().find("Failed to Open Comm Port.") != std::string::npos; }));
    frame.DestroyWindow();
    ui::test::pump();
}

} // namespace
