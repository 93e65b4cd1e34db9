// What the random-input run keeps out of its own hands: Qt's file box lists,
// renames and deletes real files, so the run makes it read-only and keeps it
// in the run's folder; a context menu's Paste of a clipboard longer than the
// run pastes is greyed, as the paste keys are held back.
#include "testing/temp_folder.h"
#include "testing/ui/monkey.h"
#include "ui/application.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

TEST(RandomInputFileBox, IsReadOnlyAndStaysInTheRunsFolder) {
    ui::ensureEventLoop();
    TempFolder folder("qiv-monkey-box");
    std::filesystem::create_directories(folder.path("keep"));
    std::ofstream(folder.path("keep/inner.txt")) << "kept\n";
    const std::filesystem::path before = std::filesystem::current_path();
    ASSERT_EQ(chdir(folder.path().c_str()), 0);
    QFileDialog box(nullptr, "Open", QString::fromStdString(folder.path()));
    box.setOption(QFileDialog::DontUseNativeDialog);
    box.show();
    // The box starts one folder up, as if a user had gone there.
    box.setDirectory(QString::fromStdString(folder.path() + "/.."));
    ui::test::Monkey monkey;
    monkey.seconds = 2;
    ui::test::runMonkey(monkey);
    std::filesystem::current_path(before);
    EXPECT_TRUE(box.testOption(QFileDialog::ReadOnly));
    const QString home = QFileInfo(QString::fromStdString(folder.path())).canonicalFilePath();
    EXPECT_TRUE(box.directory().canonicalPath().startsWith(home)) << box.directory().path().toStdString();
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
