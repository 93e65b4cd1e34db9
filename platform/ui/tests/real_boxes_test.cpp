// Message boxes and file boxes as Qt shows them, without a script: where
// they open, what they list and what they return, driven by real keys and
// clicks.
#include "testing/ui/test_driver.h"
#include "ui/file_dialog.h"
#include "ui/frame.h"
#include "ui/message_box.h"

#include "testing/temp_folder.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <optional>
#include <set>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Runs `act` once on the next modal box of type Box, from inside its loop.
template <class Box> void whenShown(std::function<void(Box &)> act) {
    ui::test::whenModalShown([act](QWidget &shown) {
        auto *box = qobject_cast<Box *>(&shown);
        if (box)
            act(*box);
        return box != nullptr;
    });
}

// Runs `act` in the next file box, then cancels the box by Escape, also
// when `act` stops at a failed assertion.
void cancelFileBox(std::function<void(QFileDialog &)> act) {
    whenShown<QFileDialog>([act](QFileDialog &box) {
        act(box);
        QTest::keyClick(&box, Qt::Key_Escape);
    });
}

// An environment variable set while it lives, then as it was.
class EnvAt {
public:
    EnvAt(const char *name, const std::string &value) : name_(name) {
        if (const char *old = std::getenv(name))
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~EnvAt() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
    EnvAt(const EnvAt &) = delete;
    EnvAt &operator=(const EnvAt &) = delete;

private:
    const char *name_;
    std::optional<std::string> old_;
};

// The working folder while it lives, then the one before.
class WorkingFolderAt {
public:
    explicit WorkingFolderAt(const std::string &folder) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolderAt() { std::filesystem::current_path(old_); }
    WorkingFolderAt(const WorkingFolderAt &) = delete;
    WorkingFolderAt &operator=(const WorkingFolderAt &) = delete;

private:
    std::filesystem::path old_;
};

QPoint centreOf(const QWidget &w) {
    return w.frameGeometry().center();
}

// A box raised while its owner is not shown yet (a start-up box) opens
// centred on the screen; once the owner is shown, on the owner.
TEST(RealBoxes, AMessageBoxOpensCentredOnTheScreenUntilItsOwnerIsShown) {
    ui::test::RealBoxes real;
    ui::Frame owner;
    ASSERT_TRUE(owner.Create("Owner", ui::Rect::fromSize(20, 30, 300, 200)));
    QRect screen = owner.widget()->screen()->availableGeometry();
    for (bool ownerShown : {false, true}) {
        SCOPED_TRACE(ownerShown ? "owner shown" : "owner not shown yet");
        if (ownerShown)
            owner.ShowWindow(ui::SW_SHOW);
        QPoint expected = ownerShown ? centreOf(*owner.widget()) : screen.center();
        QPoint seen;
        whenShown<QMessageBox>([&](QMessageBox &box) {
            seen = centreOf(box);
            QTest::mouseClick(box.buttons().constFirst(), Qt::LeftButton);
        });
        EXPECT_EQ(ui::MessageBox(&owner, "Unable to open device", "Error"), ui::IDOK);
        EXPECT_LE((seen - expected).manhattanLength(), 2);
    }
}

// A main window without a stored place opens centred on the screen; one
// with a place keeps it.
TEST(RealBoxes, AMainWindowWithoutAPlaceOpensCentredOnTheScreen) {
    ui::Frame unplaced, placed;
    ASSERT_TRUE(unplaced.Create("Unplaced"));
    ASSERT_TRUE(placed.Create("Placed", ui::Rect::fromSize(20, 30, 300, 200)));
    unplaced.ShowWindow(ui::SW_SHOW);
    placed.ShowWindow(ui::SW_SHOW);
    QRect screen = unplaced.widget()->screen()->availableGeometry();
    EXPECT_LE((centreOf(*unplaced.widget()) - screen.center()).manhattanLength(), 2);
    EXPECT_EQ(placed.widget()->pos(), QPoint(20, 30));
}

// The box opens in the folder of the last path with its name selected,
// shows the program's filter labels once, and "All Files (*.*)" lists a
// file without a dot, which an open box then returns as it is named.
TEST(RealBoxes, AFileBoxOpensInTheLastFolderAndListsEveryFile) {
    ui::test::RealBoxes real;
    TempFolder folder("filebox");
    folder.write("stage.owi", std::string(40, 'x'));
    folder.write("nodot", "x");
    const std::string filter = "OneWire Files (*.owi)|*.owi|All Files (*.*)|*.*||";
    // An owner as large as the screen (the offscreen one is small), so that
    // the box, centred on it, need not be moved to stay whole on the screen.
    ui::Frame owner;
    ASSERT_TRUE(owner.Create("Owner"));
    owner.widget()->setGeometry(owner.widget()->screen()->availableGeometry());
    owner.ShowWindow(ui::SW_SHOW);

    ui::FileDialog open(true, "owi", folder.path("stage.owi"), filter, &owner);
    whenShown<QFileDialog>([&](QFileDialog &box) {
        EXPECT_EQ(box.directory().absolutePath().toStdString(), folder.path());
        EXPECT_EQ(box.selectedFiles(), QStringList{QString::fromStdString(folder.path("stage.owi"))});
        auto *types = box.findChild<QComboBox *>("fileTypeCombo");
        ASSERT_NE(types, nullptr);
        ASSERT_EQ(types->count(), 2);
        EXPECT_EQ(types->itemText(0), "OneWire Files (*.owi)");
        EXPECT_EQ(types->itemText(1), "All Files (*.*)");
        EXPECT_LE((centreOf(box) - centreOf(*owner.widget())).manhattanLength(), 2);

        // The user picks "All Files" with the keyboard: the file without a dot shows.
        types->setFocus();
        QTest::keyClick(types, Qt::Key_Down);
        EXPECT_TRUE(ui::test::fileBoxLists(box, "nodot"));

        auto *name = box.findChild<QLineEdit *>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, "nodot");
        QTest::keyClick(name, Qt::Key_Return);
    });
    ASSERT_EQ(open.DoModal(), ui::IDOK);
    EXPECT_EQ(open.GetPathName(), folder.path("nodot"));

    // A bare name opens where the last box was answered, and a save box
    // returns the offered name there.
    ui::FileDialog save(false, "owi", "stage.owi", filter, &owner);
    whenShown<QFileDialog>([&](QFileDialog &box) {
        EXPECT_EQ(box.directory().absolutePath().toStdString(), folder.path());
        auto *name = box.findChild<QLineEdit *>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), "stage.owi");
        QTest::keyClick(name, Qt::Key_Return);
    });
    ASSERT_EQ(save.DoModal(), ui::IDOK);
    EXPECT_EQ(save.GetPathName(), folder.path("stage.owi"));
}

// The name field of the file box takes a paste as our own fields do: its
// first line, and no more than a path can hold, however long the clipboard;
// also while the list that completes a typed name is open.
TEST(RealBoxes, AFileBoxNameTakesTheFirstLineOfAPaste) {
    ui::test::RealBoxes real;
    TempFolder folder("filebox-paste");
    folder.write("stage.owi", "");
    ui::FileDialog open(false, "owi", folder.path("stage.owi"), "All Files (*.*)|*.*||", nullptr);
    cancelFileBox([&](QFileDialog &box) {
        auto *name = box.findChild<QLineEdit *>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setFocus();
        const struct {
            QString clipboard;
            QKeySequence::StandardKey way;
            QString taken;
        } cases[] = {
            {"record.owi\nsecond line\n", QKeySequence::Paste, "record.owi"},
            {"tab\there\r\nnext", QKeySequence::Paste, "tab\there"},
            {QString(10000, QLatin1Char('n')), QKeySequence::Paste, QString(PATH_MAX, QLatin1Char('n'))},
        };
        for (const auto &c : cases) {
            name->selectAll();
            QApplication::clipboard()->setText(c.clipboard);
            QTest::keySequence(name, QKeySequence(c.way));
            EXPECT_EQ(name->text(), c.taken);
        }
        // Shift+Insert is a paste too.
        name->selectAll();
        QApplication::clipboard()->setText("shifted.owi\nmore");
        QTest::keyClick(name, Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(name->text(), "shifted.owi");

        // While the list of names that complete the typed one is open, keys
        // go to the list, which hands them on to the field: by the same rule.
        // The list opens for the field that has the focus in the active window.
        ASSERT_TRUE(ui::test::fileBoxLists(box, "stage.owi"));
        box.activateWindow();
        ASSERT_TRUE(ui::test::pumpUntil([&] { return QApplication::activeWindow() == &box; }));
        QTest::mouseClick(name, Qt::LeftButton);
        const struct {
            const char *what;
            std::function<void(QWidget &)> press;
            std::string taken;
        } throughList[] = {
            {"a paste",
             [](QWidget &list) {
                 QApplication::clipboard()->setText("line one\nline two");
                 QTest::keySequence(&list, QKeySequence(QKeySequence::Paste));
             },
             "sline one"},
            {"a key whose character the code page lacks",
             [](QWidget &list) {
                 QTest::sendKeyEvent(QTest::Click, &list, Qt::Key_unknown, QStringLiteral("\u4e2d"),
                                     Qt::NoModifier);
             },
             "s?"},
        };
        for (const auto &c : throughList) {
            SCOPED_TRACE(c.what);
            name->clear();
            QTest::keyClick(name, 's');
            ASSERT_TRUE(ui::test::pumpUntil([] { return QApplication::activePopupWidget() != nullptr; }));
            c.press(*QApplication::activePopupWidget());
            EXPECT_EQ(name->text().toStdString(), c.taken);
            if (QWidget *list = QApplication::activePopupWidget())
                list->close();
        }
    });
    EXPECT_EQ(open.DoModal(), ui::IDCANCEL);
}

// The user's home, on the test's own mount so that the trash of its files
// is the home's, under XDG_DATA_HOME ("data/Trash"), and the working
// folder ("work"), where Qt puts what it cannot trash: all in `root` while
// it lives.
class TrashIn {
public:
    explicit TrashIn(const TempFolder &root)
        : home_("HOME", made(root.path("home"))), data_("XDG_DATA_HOME", made(root.path("data"))),
          work_(made(root.path("work"))) {}

private:
    static std::string made(const std::string &folder) {
        std::filesystem::create_directories(folder);
        return folder;
    }
    EnvAt home_, data_;
    WorkingFolderAt work_;
};

// The view the box lists its folder in: a list or details, as it was last left.
QAbstractItemView *shownList(QFileDialog &box) {
    for (const char *name : {"listView", "treeView"})
        if (auto *shown = box.findChild<QAbstractItemView *>(name); shown && shown->isVisible())
            return shown;
    return nullptr;
}

// Selects the item at `path` by a click in the box's list, once it shows
// there; where it was clicked.
QPoint selectInBox(QFileDialog &box, QAbstractItemView &view, const std::string &path) {
    // The box's keys work in it while it is the active window (a box that
    // closes over it leaves none on this platform).
    box.activateWindow();
    EXPECT_TRUE(ui::test::pumpUntil([&] { return QApplication::activeWindow() == &box; }));
    EXPECT_TRUE(ui::test::fileBoxLists(box, std::filesystem::path(path).filename())) << path;
    auto *model = box.findChild<QFileSystemModel *>();
    const QPoint at = model ? view.visualRect(model->index(QString::fromStdString(path))).center() : QPoint();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    return at;
}

// Answers the next "Delete" box that asks with Yes, by key, and, where the
// delete is to fail, the next one that only tells with Return; what they
// said goes into `said`.
void answerDeleteBoxes(std::vector<QString> &said, bool failing) {
    std::vector<QMessageBox::StandardButtons> boxes{QMessageBox::Yes | QMessageBox::No};
    if (failing)
        boxes.push_back(QMessageBox::Ok);
    for (auto buttons : boxes)
        ui::test::whenModalShown([&said, buttons](QWidget &shown) {
            auto *box = qobject_cast<QMessageBox *>(&shown);
            if (!box || box->windowTitle() != "Delete" || box->standardButtons() != buttons)
                return false;
            said.push_back(box->text());
            QTest::keyClick(box, buttons == QMessageBox::Ok ? Qt::Key_Return : Qt::Key_Y);
            return true;
        });
}

// The names in `folder`.
std::set<std::string> namesIn(const std::string &folder) {
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename());
    return names;
}

// No trash to be had: the home's is a file.
void spoilTrash(const TempFolder &root) {
    std::filesystem::remove_all(root.path("data/Trash"));
    root.write("data/Trash", "not a folder");
}

// The box's Delete, by the key in its list or by the list's context menu,
// then Yes by key: the file, or the folder with all it holds, goes to the
// user's trash, where it can be got back. Where no trash takes it, it stays
// where it was and the box says so.
TEST(RealBoxes, AFileBoxDeletesIntoTheTrashOnly) {
    ui::test::RealBoxes real;
    TempFolder root("filebox-trash");
    namespace fs = std::filesystem;
    TrashIn trashIn(root);
    fs::create_directories(root.path("pick/runs"));
    root.write("pick/image.bin", "firmware");
    root.write("pick/runs/log.txt", "a run");
    root.write("pick/kept.bin", "kept");
    const std::string trash = root.path("data/Trash");

    std::vector<QString> said;
    ui::FileDialog open(true, "bin", root.path("pick/image.bin"), "All Files (*.*)|*.*||", nullptr);
    cancelFileBox([&](QFileDialog &box) {
        QAbstractItemView *view = shownList(box);
        ASSERT_NE(view, nullptr);
        const struct {
            const char *what;
            std::string name;
            bool byMenu;
            std::string kept; // a file inside, that goes with it
        } cases[] = {
            {"a file by the Delete key", "image.bin", false, ""},
            {"a folder by the context menu", "runs", true, "log.txt"},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            QPoint at = selectInBox(box, *view, root.path("pick/" + c.name));
            said.clear();
            answerDeleteBoxes(said, false);
            if (c.byMenu)
                ui::test::chooseFromContextMenu(*view->viewport(), at, "Delete");
            else
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
            EXPECT_EQ(said.size(), 1u);
            EXPECT_FALSE(fs::exists(root.path("pick/" + c.name)));
            const std::string inTrash = trash + "/files/" + c.name;
            EXPECT_TRUE(fs::exists(inTrash));
            EXPECT_TRUE(fs::exists(trash + "/info/" + c.name + ".trashinfo"));
            if (!c.kept.empty()) {
                EXPECT_EQ(readText(inTrash + "/" + c.kept), "a run");
            }
        }

        // No trash to be had: the file stays, and the box says it could not go there.
        spoilTrash(root);
        selectInBox(box, *view, root.path("pick/kept.bin"));
        said.clear();
        answerDeleteBoxes(said, true);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        EXPECT_EQ(said.size(), 2u);
        EXPECT_TRUE(said.size() == 2 && said[1].contains("could not be moved to the trash"));
        EXPECT_EQ(readText(root.path("pick/kept.bin")), "kept");
        EXPECT_TRUE(fs::is_empty(root.path("work")));
    });
    EXPECT_EQ(open.DoModal(), ui::IDCANCEL);
}

// A box made read-only, as the random-input runs make every box they meet,
// offers no Delete: its key asks nothing and moves nothing, and its context
// menu's entry cannot be chosen.
TEST(RealBoxes, AReadOnlyFileBoxOffersNoDelete) {
    ui::test::RealBoxes real;
    TempFolder root("filebox-readonly");
    TrashIn trashIn(root);
    const std::string kept = root.write("kept.bin", "kept");
    ui::FileDialog open(true, "bin", kept, "All Files (*.*)|*.*||", nullptr);
    cancelFileBox([&](QFileDialog &box) {
        box.setOption(QFileDialog::ReadOnly);
        QAbstractItemView *view = shownList(box);
        ASSERT_NE(view, nullptr);
        const QPoint at = selectInBox(box, *view, kept);
        // A question would get Yes at once, as a run's next key may give it.
        bool asked = false;
        QTimer::singleShot(0, &box, [&asked] {
            if (auto *question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                asked = true;
                QTest::keyClick(question, Qt::Key_Y);
            }
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        ui::test::pump();
        EXPECT_FALSE(asked);
        EXPECT_NONFATAL_FAILURE(ui::test::chooseFromContextMenu(*view->viewport(), at, "Delete"),
                                "the context menu has no \"Delete\" to choose");
        EXPECT_EQ(readText(kept), "kept");
    });
    EXPECT_EQ(open.DoModal(), ui::IDCANCEL);
}

// Opens a box on `path` and deletes the item there by the Delete key and
// Yes, where it is to fail; what the boxes said.
std::vector<QString> deleteWhereNoTrashIs(const std::string &path) {
    std::vector<QString> said;
    ui::FileDialog open(true, "bin", path, "All Files (*.*)|*.*||", nullptr);
    cancelFileBox([&](QFileDialog &box) {
        QAbstractItemView *view = shownList(box);
        ASSERT_NE(view, nullptr);
        selectInBox(box, *view, path);
        answerDeleteBoxes(said, true);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    });
    EXPECT_EQ(open.DoModal(), ui::IDCANCEL);
    return said;
}

// The box's Delete where no trash can be had, and the working folder holds
// a folder named "files" (for Qt, the folder of such a trash).
class FileBoxWithoutTrash : public ::testing::Test {
protected:
    FileBoxWithoutTrash() {
        spoilTrash(root);
        std::filesystem::create_directories(root.path("work/files"));
    }
    ui::test::RealBoxes real;
    TempFolder root{"filebox-untrashed"};
    TrashIn trashIn{root};
};

// Qt cannot move the item into the working folder either (here: the item
// is that "files"): what Qt made there for it goes, and the box says the
// item is where it was.
TEST_F(FileBoxWithoutTrash, AFailedMoveLeavesNothingBehind) {
    root.write("work/files/log.txt", "a run");
    const std::vector<QString> said = deleteWhereNoTrashIs(root.path("work/files"));
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[1].toStdString(), "'files' could not be moved to the trash; it is where it was.");
    EXPECT_EQ(namesIn(root.path("work")), std::set<std::string>{"files"});
    EXPECT_EQ(readText(root.path("work/files/log.txt")), "a run");
}

// A folder that takes new entries and lets none go (the append-only flag)
// while it lives.
class AppendOnly {
public:
    explicit AppendOnly(const std::string &folder) : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY)) {
        if (fd_ >= 0 && ioctl(fd_, FS_IOC_GETFLAGS, &flags_) == 0) {
            const int on = flags_ | FS_APPEND_FL;
            set_ = ioctl(fd_, FS_IOC_SETFLAGS, &on) == 0;
        }
    }
    ~AppendOnly() {
        if (set_)
            ioctl(fd_, FS_IOC_SETFLAGS, &flags_);
        if (fd_ >= 0)
            close(fd_);
    }
    AppendOnly(const AppendOnly &) = delete;
    AppendOnly &operator=(const AppendOnly &) = delete;
    // False where the file system or the user's rights do not allow the flag.
    bool set() const { return set_; }

private:
    int fd_;
    int flags_ = 0;
    bool set_ = false;
};

// Qt moved the item into the working folder's "files" and it cannot be put
// back: the box says where it is now.
TEST_F(FileBoxWithoutTrash, AnItemThatCannotBePutBackIsSaidToBeWhereItIs) {
    std::filesystem::create_directories(root.path("pick"));
    const std::string kept = root.write("pick/kept.bin", "kept");
    AppendOnly noWayOut(root.path("work/files"));
    if (!noWayOut.set())
        GTEST_SKIP() << "a folder cannot be made append-only here";

    const std::vector<QString> said = deleteWhereNoTrashIs(kept);
    const std::string now = root.path("work/files/kept.bin");
    ASSERT_EQ(said.size(), 2u);
    const std::string told =
        "'kept.bin' could not be moved to the trash, nor put back where it was; it is now '";
    EXPECT_EQ(said[1].toStdString(), told + now + "'.");
    EXPECT_EQ(readText(now), "kept");
    EXPECT_FALSE(std::filesystem::exists(kept));
    EXPECT_EQ(namesIn(root.path("work")), std::set<std::string>{"files"});
}

// A box whose owner goes while it runs (a second command, answered in a box
// opened over it, ends the program) goes with the owner's window, and the
// call that ran it returns as if it were dismissed.
TEST(RealBoxes, ABoxWhoseOwnerGoesWhileItRunsGoesWithIt) {
    ui::test::RealBoxes real;
    const struct {
        const char *what;
        std::function<int(ui::Window &)> run;
        int dismissed;
    } cases[] = {
        {"message box",
         [](ui::Window &owner) {
             return ui::MessageBox(&owner, "Exit the program", "Confirm", ui::MB_YESNO);
         },
         ui::IDNO},
        {"file box", [](ui::Window &owner) { return ui::FileDialog(true, "owi", {}, {}, &owner).DoModal(); },
         ui::IDCANCEL},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ui::Frame owner;
        ASSERT_TRUE(owner.Create("Owner"));
        owner.ShowWindow(ui::SW_SHOW);
        bool shown = false;
        ui::test::whenModalShown([&](QWidget &) {
            shown = true;
            owner.DestroyWindow();
            return true;
        });
        EXPECT_EQ(c.run(owner), c.dismissed);
        EXPECT_TRUE(shown);
        EXPECT_FALSE(owner.IsWindow());
    }
}

// The box tells what it lists by name and status and opens none of it: a
// file whose read never returns (the kernel's log under /proc, a file under
// another program's lease) would otherwise hold the box, never drawn, for good.
TEST(RealBoxes, AFileBoxOpensNoFileItLists) {
    ui::test::RealBoxes real;
    TempFolder folder("filebox-unread");
    // Names that say nothing of their content, which Qt would read to tell it.
    folder.write("notes", "plain words\n");
    folder.write("stage.owi", std::string(40, 'x'));
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, folder.path().c_str(), IN_OPEN | IN_ACCESS), 0);

    ui::FileDialog open(true, "owi", folder.path("stage.owi"), "All Files (*.*)|*.*||", nullptr);
    cancelFileBox([&](QFileDialog &box) {
        auto *model = box.findChild<QFileSystemModel *>();
        ASSERT_NE(model, nullptr);
        // Each file's row is described, as the box shows it in its details.
        for (const char *name : {"notes", "stage.owi"})
            EXPECT_TRUE(ui::test::pumpUntil([&] {
                return !model->type(model->index(QString::fromStdString(folder.path(name)))).isEmpty();
            })) << name;
    });
    EXPECT_EQ(open.DoModal(), ui::IDCANCEL);

    std::vector<std::string> opened;
    alignas(inotify_event) char events[4096];
    for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;)
        for (ssize_t at = 0; at < got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(events + at);
            if (event->len > 0)
                opened.emplace_back(event->name);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    close(watch);
    EXPECT_EQ(opened, std::vector<std::string>{});
}

} // namespace
