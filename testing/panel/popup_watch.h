// What the tests of popups over a field share: the user's answer to each box
// that comes, the user's act on the pop-up menu or list once it shows, and
// the program's loop run with the user's acts under a deadline that ends
// whatever a fault left waiting.
#pragma once

#include "panel/panel.h"

#include <ui/application.h>

#include <QApplication>
#include <QGuiApplication>
#include <QHideEvent>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace panel::testing {

// Closes each box that comes with Return, as the user does, and keeps what it
// said.
class BoxCloser {
public:
    BoxCloser() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            texts.push_back(box->text().toStdString());
            QTest::keyClick(box, Qt::Key_Return);
        });
        timer_.start(5);
    }
    std::vector<std::string> texts;

private:
    QTimer timer_;
};

// Runs `act` once, on the pop-up menu or list that opens next, once it shows.
class PopupWatch {
public:
    explicit PopupWatch(std::function<void(QWidget &)> act) : act_(std::move(act)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // Shown, and taken for the window with the focus: the window
            // system's word on it, which may come after the popup shows, is
            // in (should it come after the popup closed, the window under the
            // popup would lose the focus and take the field's value).
            QWidget *popup = QApplication::activePopupWidget();
            if (!popup || !popup->isVisible() || QGuiApplication::focusWindow() != popup->windowHandle())
                return;
            timer_.stop();
            seen = true;
            act_(*popup);
        });
        timer_.start(5);
    }
    bool seen = false;

private:
    std::function<void(QWidget &)> act_;
    QTimer timer_;
};

// The key the user presses in the popup that is open: it goes to the popup's
// focused part, as the window system hands it.
inline void pressInPopup(QWidget &popup, Qt::Key key) {
    QTest::keyClick(popup.focusWidget() ? popup.focusWidget() : &popup, key);
}

// From `ms` on, ends whatever a fault left waiting, so that the fault fails
// the test instead of hanging it: the box or popup open closes, a context
// menu hidden before its own loop ran is told again that it hid (its loop
// waits for that), and the program's loops are asked to quit.
class Deadline {
public:
    explicit Deadline(int ms) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            expired = true;
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
            ui::closePopups();
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *menu = qobject_cast<QMenu *>(w); menu && !menu->isVisible()) {
                    QHideEvent hidden;
                    QCoreApplication::sendEvent(menu, &hidden);
                }
            QuitUserInterface(-1);
        });
        timer_.start(ms);
    }
    bool expired = false;

private:
    QTimer timer_;
};

// Runs the program's loop with `steps`, the user's acts, started once it
// runs: what RunUserInterface returned, or -1 where the deadline ended it.
inline int runUserInterfaceWith(std::function<void()> steps, int deadlineMs = 5000) {
    QTimer::singleShot(0, std::move(steps));
    Deadline deadline(deadlineMs);
    int code = RunUserInterface();
    return deadline.expired ? -1 : code;
}

} // namespace panel::testing
