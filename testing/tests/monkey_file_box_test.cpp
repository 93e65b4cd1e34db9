// What the random-input run keeps out of its own hands: Qt's file box lists,
// renames and deletes real files, so the run makes it read-only and keeps it
// in the run's folder; a context menu's Paste of a clipboard longer than the
// run pastes is greyed, as the paste keys are held back.
#include "testing/temp_folder.h"
#include "testing/ui/monkey.h"
#include "ui/application.h"
#include "ui/file_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// The program's own Open box, opened one folder up from the run's folder as
// if a user had gone there: every click the run gives it finds it read-only
// and in the run's folder.
TEST(RandomInputFileBox, IsReadOnlyAndStaysInTheRunsFolder) {
    ui::ensureEventLoop();
    TempFolder folder("qiv-monkey-box");
    std::filesystem::create_directories(folder.path("keep"));
    std::ofstream(folder.path("keep/inner.txt")) << "kept\n";
    const std::filesystem::path before = std::filesystem::current_path();
    ASSERT_EQ(chdir(folder.path().c_str()), 0);
    const QString home = QFileInfo(QString::fromStdString(folder.path())).canonicalFilePath();
    ui::FileDialog open(true, {}, folder.path() + "/../name");
    int answer = 0;
    QTimer::singleShot(0, [&] { answer = open.DoModal(); });
    int clicks = 0;
    QStringList writable, elsewhere;
    ui::test::Monkey monkey;
    monkey.seconds = 2;
    monkey.avoid = [&](QWidget *target, const QString &) {
        if (auto *box = qobject_cast<QFileDialog *>(target->window())) {
            ++clicks;
            const QString shown = box->directory().canonicalPath();
            if (!box->testOption(QFileDialog::ReadOnly))
                writable << shown;
            if (shown != home && !shown.startsWith(home + QLatin1Char('/')))
                elsewhere << shown;
        }
        return false;
    };
    ui::test::runMonkey(monkey);
    std::filesystem::current_path(before);
    EXPECT_GT(clicks, 0) << "the box was not shown to the run";
    EXPECT_NE(answer, 0) << "the box was left open";
    EXPECT_TRUE(writable.isEmpty()) << writable.join(' ').toStdString();
    EXPECT_TRUE(elsewhere.isEmpty()) << elsewhere.join(' ').toStdString();
    EXPECT_TRUE(std::filesystem::exists(folder.path("keep/inner.txt")));
}

TEST(RandomInputPaste, AContextMenusPasteOfALongClipboardIsGreyed) {
    ui::ensureEventLoop();
    QApplication::clipboard()->setText(QString(64 * 1024, QLatin1Char('x')));
    QMenu menu;
    int pasted = 0;
    QObject::connect(menu.addAction("&Paste"), &QAction::triggered, [&] { ++pasted; });
    menu.popup(QPoint(10, 10));
    ui::test::Monkey monkey;
    monkey.seconds = 1;
    ui::test::runMonkey(monkey);
    EXPECT_EQ(pasted, 0);
}

} // namespace
