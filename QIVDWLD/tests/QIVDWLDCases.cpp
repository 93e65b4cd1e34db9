// The program's cases as a process of their own: the parent test starts
// this binary for one case, with the registry and serial port of that case,
// so that libQIVCOM.so loads with them as it does when the program starts.
// The boxes and windows are answered from a script.
#include "QIVCOM.h"
#include "QIVDWLD.h"
#include "registry/registry.h"
#include "testing/qivsim_process.h"
#include "testing/temp_folder.h"
#include "ui/list_controls.h"
#include "ui/message_box.h"
#include "testing/ui/monkey.h"
#include "testing/ui/test_display.h"
#include "testing/ui/test_driver.h"

#include <QApplication>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

int RunProgram(const char *commandLine) {
    CQIVDWLDApp app;
    app.m_CommandLine = commandLine;
    int result = app.InitInstance() ? 1 : 0;
    // The transaction window goes before the process ends, while the
    // widgets' application still exists.
    QivComDebug(0);
    return result;
}

// With /v the transaction window opens beside the download window and takes
// clicks while it runs: its menu opens.
TEST(Program, OpensTheDownloadWindow) {
    ui::test::Script script;
    script.onModal([](ui::Dialog &dialog) {
        EXPECT_EQ(dialog.GetWindowText(), "QIV Firmware Download v2.1");
        ui::Window *log = ui::test::findWindow("QivCom DLL Transaction Window");
        ASSERT_NE(log, nullptr);
        auto *bar = log->widget()->findChild<QMenuBar *>();
        ASSERT_NE(bar, nullptr);
        ASSERT_FALSE(bar->actions().isEmpty());
        // Through the window, as the window system delivers it, so that a
        // modal dialog holding the window would drop it.
        QPoint at = bar->mapTo(log->widget(), bar->actionGeometry(bar->actions().first()).center());
        QTest::mouseClick(log->widget()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_TRUE(ui::test::pumpUntil([] { return QApplication::activePopupWidget() != nullptr; }, 2000));
        if (QWidget *menu = QApplication::activePopupWidget())
            menu->close();
        ui::test::click(dialog, ui::IDCANCEL);
    });
    EXPECT_EQ(RunProgram("-x /Verbose"), 0);
}

TEST(Program, RefusesAnInterfaceWithoutDownloads) {
    ui::test::Script script;
    script.answerBox([](const ui::test::BoxRecord &box) {
        EXPECT_EQ(box.text, "This version of the interface does not\nsupport firmware downloads.");
        EXPECT_EQ(box.caption, "QIV Downloader: Incompatiable Interface Version.");
        EXPECT_EQ(box.icon(), ui::MB_ICONWARNING);
        return ui::IDOK;
    });
    EXPECT_EQ(RunProgram(""), 0);
}

TEST(Program, SaysWhenTheLinkDoesNotOpen) {
    ui::test::Script script;
    // The library offers its setup window first; the user closes it.
    script.onModal([](ui::Dialog &setup) {
        EXPECT_EQ(setup.GetWindowText(), "QIV DLL Communication Setup ");
        ui::test::click(setup, ui::IDCANCEL);
    });
    script.answerBox([](const ui::test::BoxRecord &box) {
        EXPECT_EQ(box.text, "Failed to open device.\nCheck communication port and connections.");
        EXPECT_EQ(box.caption, "QIV Downloader: Unable to open communication port.");
        EXPECT_EQ(box.icon(), ui::MB_ICONWARNING);
        return ui::IDOK;
    });
    EXPECT_EQ(RunProgram(""), 0);
    EXPECT_EQ(script.boxes().size(), 1u);
}

// Run with the library of tests/OlderLibrary.cpp, which reports the version
// it is given and opens no link: a library older than 0.96 is refused before
// anything is opened; from 0.96 on the program goes on to open the link.
TEST(Program, ChecksTheLibraryVersionBeforeOpening) {
    struct Case {
        const char *version;
        const char *text;
        const char *caption;
    } cases[] = {
        {"0.95", "Update the QIVCOM.DLL file!", "QIV Downloader: Incompatiable DLL Version."},
        {"0.96", "Failed to open device.\nCheck communication port and connections.",
         "QIV Downloader: Unable to open communication port."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        setenv("QIVCOM_REPORTED_VERSION", c.version, 1);
        ui::test::Script script;
        script.answerBox([&](const ui::test::BoxRecord &box) {
            EXPECT_EQ(box.text, c.text);
            EXPECT_EQ(box.caption, c.caption);
            EXPECT_EQ(box.icon(), ui::MB_ICONWARNING);
            return ui::IDOK;
        });
        EXPECT_EQ(RunProgram(""), 0);
        EXPECT_EQ(script.boxes().size(), 1u);
    }
}

TEST(Program, EndsWhenNoInterfaceAnswersAndTheUserCancels) {
    ui::test::Script script;
    script.answerBox([](const ui::test::BoxRecord &box) {
        EXPECT_EQ(box.text, "Would you like to open the communication setup window?");
        EXPECT_EQ(box.buttons(), ui::MB_OKCANCEL);
        return ui::IDCANCEL;
    });
    EXPECT_EQ(RunProgram(""), 0);
}

TEST(Program, OpensTheDownloadWindowOnceTheSetupReachesTheInterface) {
    // The library's setup window keeps its buttons to itself; this is its Save&Open.
    constexpr int SAVE_AND_OPEN = 1005;
    ui::test::Script script;
    script.answerBox([](const ui::test::BoxRecord &box) {
        EXPECT_EQ(box.text, "Would you like to open the communication setup window?");
        return ui::IDOK;
    });
    script.onModal([&](ui::Dialog &setup) {
        EXPECT_EQ(setup.GetWindowText(), "QIV DLL Communication Setup ");
        EXPECT_NE(ui::test::text(setup, SAVE_AND_OPEN).find("Open"), std::string::npos);
        ui::test::click(setup, SAVE_AND_OPEN);
    });
    script.onModal([](ui::Dialog &dialog) {
        EXPECT_EQ(dialog.GetWindowText(), "QIV Firmware Download v2.1");
        ui::test::click(dialog, ui::IDCANCEL);
    });
    EXPECT_EQ(RunProgram(""), 0);
}

// Notes whether the transaction window was drawn while the library waited
// for module 4's reply, before the download window's own loop ran: the
// request to module 4 is in the log, its time-out line is not yet.
class PaintsDuringTheWait : public QObject {
public:
    PaintsDuringTheWait() { qApp->installEventFilter(this); }
    ~PaintsDuringTheWait() override { qApp->removeEventFilter(this); }
    bool loopRuns = false;
    bool painted = false;

protected:
    bool eventFilter(QObject *object, QEvent *event) override {
        auto *widget = qobject_cast<QWidget *>(object);
        if (event->type() != QEvent::Paint || loopRuns || !widget ||
            widget->window()->windowTitle().indexOf("Transaction Window") < 0)
            return false;
        if (auto *log = widget->window()->findChild<QPlainTextEdit *>()) {
            std::string text = log->toPlainText().toStdString();
            std::size_t request = text.find("DevNum=4 ");
            painted = painted ||
                      (request != std::string::npos && text.find("Error(-8)", request) == std::string::npos);
        }
        return false;
    }
};

// The controller answers for modules 1 to 3 and then falls silent (the
// parent's faults): the download window comes up with those three, says
// in its status line that the controller did not answer, and the
// transaction window was drawn while the library waited.
TEST(Program, ShowsTheModulesFoundBeforeTheControllerFellSilent) {
    constexpr int MODULE_LIST = 2011;
    constexpr int STATUS = 2069;
    PaintsDuringTheWait paints;
    ui::test::Script script;
    script.onModal([&](ui::Dialog &dialog) {
        paints.loopRuns = true;
        EXPECT_EQ(dialog.GetWindowText(), "QIV Firmware Download v2.1");
        EXPECT_EQ(ui::test::text(dialog, STATUS), "Error(-8): GetIndexData() Timeout error.");
        std::vector<std::string> modules;
        auto *list = dialog.item<ui::ComboBox>(MODULE_LIST);
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->GetCount(); ++i)
            modules.push_back(list->GetLBText(i).substr(0, 4));
        EXPECT_EQ(modules, (std::vector<std::string>{"1 - ", "2 - ", "3 - "}));
        ui::test::click(dialog, ui::IDCANCEL);
    });
    EXPECT_EQ(RunProgram("/v"), 0);
    EXPECT_TRUE(paints.painted);
}

// Random clicks and keys on the program with its transaction window, on a
// private X server, against a qivsim that is paused, resumed, killed and
// started again: the program runs again whenever the user has ended it. No
// wait may hold the windows longer than one receive time-out.
TEST(Program, RandomInputMonkey) {
    if (std::string why = ui::test::useOwnXServer(); !why.empty())
        GTEST_SKIP() << why;
    constexpr std::uint32_t kRxTimeOutMs = 2000;
    // The registry is the parent's; whatever the program writes stays in the folder.
    TempFolder dir("qivdwld-monkey");
    setenv("HOME", dir.path().c_str(), 1);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    {
        registry::Key key;
        ASSERT_TRUE(key.create("SOFTWARE\\Vesk\\QIV_DLL"));
        for (auto [name, value] : {std::pair{"Type", 1u},
                                   {"RS232Port", 1u},
                                   {"Baud", 5u},
                                   {"RxTimeOut", kRxTimeOutMs},
                                   {"AutoDetect", 1u},
                                   {"SysTrayIcon", 0u}})
            ASSERT_TRUE(key.setDWord(name, value));
    }
    sim::QivsimProcess sim({"--pty", "--profile", "demo"});
    ASSERT_TRUE(sim.started());
    auto pointCom1 = [&] { setenv("QIV_COM1", sim.where().at("pty").c_str(), 1); };
    ASSERT_EQ(sim.endpoints().count("pty"), 1u);
    pointCom1();

    ui::test::Monkey monkey;
    monkey.seed = 2024;
    monkey.stallLimitMs = kRxTimeOutMs + 1000;
    monkey.schedule = [&](double t) {
        if (sim.follow(t))
            pointCom1();
    };
    monkey.whenNoWindow = [] { RunProgram("/v"); };
    ui::test::runMonkeyThroughout(monkey);
    ASSERT_EQ(chdir("/"), 0);
}

} // namespace
