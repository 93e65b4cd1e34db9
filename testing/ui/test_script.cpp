// The script of a test: answers for what would wait for a person, the
// record of what appeared, and the pumping of the message loop.
#include "testing/ui/test_driver.h"
#include "ui/application.h"
#include "ui/file_dialog.h"
#include "ui/message_box.h"
#include "ui/test_hooks.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <utility>

namespace ui::test {

namespace {

Script *current = nullptr;

std::string describe(const BoxRecord &b) {
    return "caption \"" + b.caption + "\", text \"" + b.text + "\"";
}

} // namespace

struct ScriptHooks {
    static int box(const hooks::MessageBoxRequest &r) {
        BoxRecord record{r.text, r.caption, r.type, r.owner ? r.owner->GetSafeHwnd() : kNoWindow, 0};
        // The box's own loop: what is waiting runs while it is "open".
        QCoreApplication::processEvents();
        if (!current || current->boxAnswers_.empty()) {
            ADD_FAILURE() << "message box without a scripted answer: " << describe(record);
            record.answer = dismissalOf(r.type);
        } else {
            auto answer = std::move(current->boxAnswers_.front());
            current->boxAnswers_.pop_front();
            record.answer = answer(record);
        }
        if (current)
            current->boxes_.push_back(record);
        return record.answer;
    }

    static std::optional<std::string> file(const FileDialog &d) {
        FileDialogRecord record{d.isOpen(), d.title(), d.defaultExt(), d.initialName(), d.filter(), {}};
        std::optional<std::string> typed;
        if (!current || current->fileAnswers_.empty()) {
            ADD_FAILURE() << "file dialog without a scripted answer: \"" << d.title() << "\"";
        } else {
            std::string answer = current->fileAnswers_.front();
            current->fileAnswers_.pop_front();
            if (answer != "\x01")
                typed = answer;
        }
        if (typed)
            record.result = FileDialog::completeName(*typed, d.defaultExt(), d.isOpen());
        if (current)
            current->files_.push_back(record);
        return typed;
    }

    static void modal(Dialog &dialog) {
        if (!current || current->modalDrivers_.empty()) {
            ADD_FAILURE() << "modal dialog without a scripted driver: \"" << dialog.GetWindowText() << "\"";
            dialog.EndDialog(IDCANCEL);
            return;
        }
        auto driver = std::move(current->modalDrivers_.front());
        current->modalDrivers_.pop_front();
        Handle handle = dialog.GetSafeHwnd();
        // Runs inside the dialog's loop, as a person would act once it shows.
        QTimer::singleShot(0, qApp, [handle, driver = std::move(driver)] {
            auto *d = dynamic_cast<Dialog *>(Window::FromHandle(handle));
            if (!d)
                return;
            driver(*d);
            if (auto *still = dynamic_cast<Dialog *>(Window::FromHandle(handle)); still && still->isModal()) {
                ADD_FAILURE() << "the driver left the modal dialog \"" << still->GetWindowText() << "\" open";
                still->EndDialog(IDCANCEL);
            }
        });
    }

    static int popup(const Menu &menu, Window *) {
        int id = 0;
        if (!current || current->popupAnswers_.empty()) {
            ADD_FAILURE() << "pop-up menu without a scripted choice";
        } else {
            id = current->popupAnswers_.front();
            current->popupAnswers_.pop_front();
        }
        if (current)
            current->popups_.push_back(menu);
        return id;
    }

    // Linking the driver makes every box, file dialog, modal dialog and pop-up
    // of a test fail the test unless a Script answers it: nothing waits for a
    // person. And every test starts with the file box of a program just started.
    ScriptHooks() {
        hooks::messageBox = box;
        hooks::fileDialog = file;
        hooks::modalStarted = modal;
        hooks::popupMenu = popup;
        ::testing::UnitTest::GetInstance()->listeners().Append(new FreshFileBox);
    }

    // A file box opens in the folder of the last pick of the process: a test
    // would start where an earlier one picked, in a folder it may have removed
    // since. A pick of a bare name puts it back in the working folder, where
    // the first box of a program opens.
    struct FreshFileBox : ::testing::EmptyTestEventListener {
        void OnTestStart(const ::testing::TestInfo &) override {
            if (!QCoreApplication::instance())
                return; // no box has run in this process yet
            auto answering = std::exchange(hooks::fileDialog, [](const FileDialog &) {
                return std::optional<std::string>("bare-name");
            });
            FileDialog(true).DoModal();
            hooks::fileDialog = std::move(answering);
        }
    };
};

static ScriptHooks installHooks;

namespace {

void dismiss(QWidget &box) {
    if (auto *dialog = qobject_cast<QDialog *>(&box))
        dialog->reject();
    else
        box.close();
}

std::string titleOf(const QWidget &box) {
    return box.windowTitle().toStdString();
}

// The waits of whenModalShown still running, each with whether it has
// acted on its box.
std::map<QTimer *, bool> &boxWaits() {
    static std::map<QTimer *, bool> waits;
    return waits;
}

// The waits end with their test; one whose box never showed fails it.
void endWaitsForBoxes() {
    for (auto [wait, acted] : std::exchange(boxWaits(), {})) {
        if (!acted)
            ADD_FAILURE() << "a box the test waited for never showed";
        delete wait;
    }
}

} // namespace

RealBoxes::RealBoxes() {
    hooks::messageBox = nullptr;
    hooks::fileDialog = nullptr;
}

RealBoxes::~RealBoxes() {
    endWaitsForBoxes();
    hooks::messageBox = ScriptHooks::box;
    hooks::fileDialog = ScriptHooks::file;
}

Script::Script() {
    if (current)
        ADD_FAILURE() << "only one ui::test::Script at a time";
    current = this;
    ensureEventLoop();
}

Script::~Script() {
    endWaitsForBoxes();
    if (!boxAnswers_.empty())
        ADD_FAILURE() << boxAnswers_.size() << " scripted message box answer(s) not used";
    if (!fileAnswers_.empty())
        ADD_FAILURE() << fileAnswers_.size() << " scripted file dialog answer(s) not used";
    if (!modalDrivers_.empty())
        ADD_FAILURE() << modalDrivers_.size() << " scripted modal dialog driver(s) not used";
    if (!popupAnswers_.empty())
        ADD_FAILURE() << popupAnswers_.size() << " scripted pop-up choice(s) not used";
    if (current == this)
        current = nullptr;
}

void Script::answerBox(int result) {
    boxAnswers_.push_back([result](const BoxRecord &) { return result; });
}
void Script::answerBox(std::function<int(const BoxRecord &)> check) {
    boxAnswers_.push_back(std::move(check));
}
void Script::answerFile(const std::string &name) {
    fileAnswers_.push_back(name);
}
void Script::cancelFile() {
    fileAnswers_.push_back("\x01");
}
void Script::onModal(std::function<void(Dialog &)> driver) {
    modalDrivers_.push_back(std::move(driver));
}
void Script::choosePopup(int id) {
    popupAnswers_.push_back(id);
}

void Script::clear() {
    boxes_.clear();
    files_.clear();
    popups_.clear();
}

void pump() {
    pumpMessages();
}

void whenModalShown(std::function<bool(QWidget &)> act, std::uint32_t timeoutMs) {
    ensureEventLoop();
    auto *timer = new QTimer;
    timer->setInterval(5);
    boxWaits()[timer] = false;
    // A box runs a loop of its own: one that nobody closes would hold the
    // test for good.
    const std::chrono::milliseconds wait(timeoutMs);
    auto deadline = std::chrono::steady_clock::now() + wait;
    QPointer<QWidget> taken;
    auto finish = [timer] {
        boxWaits().erase(timer);
        timer->stop();
        timer->deleteLater();
    };
    QObject::connect(timer, &QTimer::timeout, [=, act = std::move(act)]() mutable {
        const bool late = std::chrono::steady_clock::now() >= deadline;
        if (boxWaits()[timer]) { // acted on its box
            if (!taken || !taken->isVisible()) {
                finish();
            } else if (late) {
                ADD_FAILURE() << "the box \"" << titleOf(*taken) << "\" was still open " << timeoutMs
                              << " ms after the test acted on it; closed";
                dismiss(*taken);
                finish();
            }
            return;
        }
        QWidget *shown = QApplication::activeModalWidget();
        const bool showing = shown && shown->isVisible();
        if (late) {
            ADD_FAILURE() << "no box the test waited for showed within " << timeoutMs << " ms"
                          << (showing ? "; closed \"" + titleOf(*shown) + "\", which the test passed by"
                                      : "");
            if (showing)
                dismiss(*shown);
            finish();
            return;
        }
        if (!showing)
            return;
        // Stopped while it acts: what it does may open further boxes.
        timer->stop();
        QPointer<QWidget> box = shown;
        if (act(*shown)) {
            boxWaits()[timer] = true;
            taken = box;
            deadline = std::chrono::steady_clock::now() + wait;
        }
        timer->start();
    });
    timer->start();
}

bool fileBoxLists(QFileDialog &box, const std::string &name) {
    auto *model = box.findChild<QFileSystemModel *>();
    return model && pumpUntil([&] {
               QModelIndex folder = model->index(box.directory().absolutePath());
               for (int row = 0; row < model->rowCount(folder); ++row)
                   if (model->fileName(model->index(row, 0, folder)) == QString::fromStdString(name))
                       return true;
               return false;
           });
}

bool pumpUntil(const std::function<bool()> &condition, std::uint32_t timeoutMs) {
    ensureEventLoop();
    // On the real clock: a test that moves, holds or virtually sleeps the
    // tick must not move its own safety net with it.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Wakes the wait now and then, for conditions that other threads change.
    QTimer wake;
    wake.start(2);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end)
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

} // namespace ui::test
