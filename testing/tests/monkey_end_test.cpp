// The end of a random-input run: boxes still open are closed from inside
// their own loops, a box that asks before it goes included, and so is a box
// that a program the run started opens after the run's time. A program whose
// loop does not return when asked to quit is shown where it stands.
#include "testing/ui/monkey.h"
#include "ui/application.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Takes no Escape; its default button asks in a box of its own, then
// closes the dialog.
class AskingDialog : public QDialog {
public:
    AskingDialog() {
        auto *save = new QPushButton("Save", this);
        save->setDefault(true);
        (new QVBoxLayout(this))->addWidget(save);
        connect(save, &QPushButton::clicked, this, [this] {
            QMessageBox::information(this, "Saved", "The settings are saved.");
            accept();
        });
    }

protected:
    void keyPressEvent(QKeyEvent *e) override {
        if (e->key() != Qt::Key_Escape)
            QDialog::keyPressEvent(e);
    }
};

// Closes every box left after the deadline, so that a run that could not
// end its boxes ends anyway and the test fails instead of hanging; the
// deadline goes with `owner`.
void closeBoxesAfter(int ms, QObject *owner, bool &late) {
    QTimer::singleShot(ms, owner, [&late] {
        late = true;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QDialog *>(w); box && box->isVisible())
                box->reject();
    });
}

TEST(RandomInputEnd, ClosesABoxThatAsksBeforeItGoes) {
    ui::ensureEventLoop();
    AskingDialog dialog;
    ui::test::Monkey monkey;
    monkey.seconds = 0; // straight to the end of the run
    bool late = false;
    int result = -1;
    // The dialog is up when the run's first step comes, as a program's
    // setup dialog is at the end of a run.
    QTimer::singleShot(0, [&] {
        closeBoxesAfter(10000, &dialog, late);
        result = dialog.exec();
    });
    ui::test::runMonkey(monkey);
    EXPECT_FALSE(late) << "the run's end left a box open";
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
}

// A program that the run started in its own loop (a command of the last
// steps still running on a loaded machine) opens a box after the run's time.
TEST(RandomInputEnd, ABoxAProgramOpensAfterTheRunsTimeIsClosed) {
    ui::ensureEventLoop();
    ui::test::Monkey monkey;
    monkey.seconds = 0.5;
    bool started = false, boxClosed = false, late = false;
    monkey.whenNoWindow = [&] {
        if (started)
            return;
        started = true;
        QEventLoop program;
        QTimer::singleShot(1000, [&] {
            QMessageBox box(QMessageBox::Warning, "Late", "After the run", QMessageBox::Ok);
            closeBoxesAfter(5000, &box, late);
            box.exec();
            boxClosed = true;
            program.quit();
        });
        program.exec();
    };
    ui::test::runMonkey(monkey);
    EXPECT_TRUE(boxClosed);
    EXPECT_FALSE(late) << "the box was left open";
}

// A program on its way out after the run's time closes one box, waits on
// its link longer than the end's time (the watchdog holds such waits to
// their own limit) and only then shows its next box: that box is closed and
// the run ends, as the end's time counts from the last change in front.
TEST(RandomInputEnd, TheEndsTimeCountsFromTheLastBoxClosed) {
    ui::ensureEventLoop();
    ui::test::Monkey monkey;
    monkey.seconds = 0.3;
    monkey.endSeconds = 1;
    monkey.stallLimitMs = 10000;
    bool started = false, boxesClosed = false, late = false;
    QEventLoop program;
    monkey.whenNoWindow = [&] {
        if (started)
            return;
        started = true;
        QTimer::singleShot(500, [&] {
            QMessageBox first(QMessageBox::Warning, "First", "Before the wait", QMessageBox::Ok);
            closeBoxesAfter(10000, &first, late);
            first.exec();
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            QMessageBox second(QMessageBox::Warning, "Second", "After the wait", QMessageBox::Ok);
            closeBoxesAfter(10000, &second, late);
            second.exec();
            boxesClosed = true;
            program.quit();
        });
        program.exec();
    };
    ui::test::runMonkey(monkey);
    EXPECT_TRUE(boxesClosed);
    EXPECT_FALSE(late) << "a box was left open";
}

// A program asked to quit whose loop cannot return: a loop above it on the
// stack runs on with nothing to end it (as Qt's menu loop does when its end
// was asked before it started). It is let go after 20 s, so that a run that
// does not see it ends, and the test fails instead of hanging.
void runAProgramStuckAboveItsLoop() {
    ui::ensureEventLoop();
    ui::test::Monkey monkey;
    monkey.seconds = 0.3;
    monkey.endSeconds = 1;
    QEventLoop program;
    bool started = false;
    monkey.whenNoWindow = [&] {
        if (started)
            return;
        started = true;
        QTimer::singleShot(0, [] {
            QEventLoop stuck;
            QTimer::singleShot(20000, &stuck, &QEventLoop::quit);
            stuck.exec();
        });
        program.exec();
    };
    monkey.quit = [&] { program.quit(); };
    ui::test::runMonkey(monkey);
}

// Takes neither Escape nor Enter.
class DeafDialog : public QDialog {
protected:
    void keyPressEvent(QKeyEvent *) override {}
};

// A box that stays through every key of the run's end; it is let go after
// 20 s as the stuck loop is.
void runABoxThatWillNotClose() {
    ui::ensureEventLoop();
    DeafDialog dialog;
    ui::test::Monkey monkey;
    monkey.seconds = 0;
    monkey.endSeconds = 1;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(20000, &dialog, &QDialog::reject);
        dialog.exec();
    });
    ui::test::runMonkey(monkey);
}

// What keeps a run from ending is named, and the main thread's stack shows
// where it stands.
TEST(RandomInputEndDeathTest, ARunThatCannotEndSaysWhyAndWhereTheMainThreadStands) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(runAProgramStuckAboveItsLoop(),
                 "the run cannot end: the program's loop did not return [0-9.]+ s after the program was "
                 "asked to quit\nmonkey: the main thread stands here:.*QEventLoop");
    EXPECT_DEATH(runABoxThatWillNotClose(),
                 "the run cannot end: a box would not close: QDialog in '' took [0-9]+ Escape and "
                 "Enter keys in turn and stayed\nmonkey: the main thread stands here:.*QDialog");
}

} // namespace
