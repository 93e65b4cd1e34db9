// The end of a random-input run: boxes still open are closed from inside
// their own loops, a box that asks before it goes included, and so is a box
// that a program the run started opens after the run's time.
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

} // namespace
