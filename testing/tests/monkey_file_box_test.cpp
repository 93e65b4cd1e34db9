// Qt's file box under random input: it lists, renames and deletes real
// files, so the run makes it read-only and keeps it in the run's folder.
#include "testing/temp_folder.h"
#include "testing/ui/monkey.h"
#include "ui/application.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

TEST(MonkeyFileBox, IsReadOnlyAndStaysInTheRunsFolder) {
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

} // namespace
