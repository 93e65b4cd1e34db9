// Random clicks and keys on the IDE's windows for a while, on a private X
// server, against a qivsim that is paused, resumed, killed and started again
// on its schedule. Fails on a crash, a sanitizer report or an event loop
// that stops for longer than one time-out of the link.
#include "IdeComStruct.h"
#include "IdeResources.h"
#include "MainFrame.h"

#include "testing/qivsim_process.h"
#include "testing/temp_folder.h"
#include "testing/ui/monkey.h"
#include "testing/ui/test_display.h"
#include "testing/ui/test_driver.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

constexpr std::uint32_t kRxTimeOutMs = 2000;

TEST(IdeMonkey, RandomInputWithAControllerThatComesAndGoes) {
    if (std::string why = ui::test::useOwnXServer(); !why.empty())
        GTEST_SKIP() << why;
    // Whatever the IDE writes (macro files, settings) stays in the folder.
    TempFolder dir("qiv-ide-monkey");
    setenv("QIV_REGISTRY", (dir.path() + "/registry").c_str(), 1);
    setenv("HOME", dir.path().c_str(), 1);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);

    sim::QivsimProcess sim({"--tcp", "0", "--profile", "demo"});
    ASSERT_TRUE(sim.started());
    auto where = sim.endpoints();
    ASSERT_EQ(where.count("tcp"), 1u);
    _IdeComStruct s = IdeComDefaults();
    s.Type = LINK_TCPIP;
    s.IPAddress = 0x7F000001;
    s.IPPort = static_cast<std::uint16_t>(std::stoi(where["tcp"]));
    s.RxTimeOut = kRxTimeOutMs;
    s.TxTimeOut = kRxTimeOutMs;
    ASSERT_TRUE(SaveIdeComSettings(s));

    RegisterIdeResources();
    ui::test::RealBoxes boxes;
    std::unique_ptr<CMainFrame> frame;
    auto open = [&] {
        if (frame && frame->IsWindow())
            frame->DestroyWindow();
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->CreateFrame());
        frame->ShowWindow(ui::SW_SHOW);
    };
    open();

    ui::test::Monkey monkey;
    monkey.seed = 4711;
    monkey.stallLimitMs = kRxTimeOutMs + 1000;
    monkey.lines = {"VER", "WHERE X", "MACRO", "RUN 1", "ECHO ON", "HELP"};
    monkey.schedule = [&](double t) { sim.follow(t); };
    monkey.avoid = [](QWidget *, const QString &label) { return label == QLatin1String("Exit"); };
    monkey.whenNoWindow = open;
    ui::test::runMonkeyThroughout(monkey);

    frame->DestroyWindow();
    ui::test::pump();
    ASSERT_EQ(chdir("/"), 0);
}

} // namespace
