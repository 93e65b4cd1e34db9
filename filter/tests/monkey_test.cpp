// Random clicks and keys on the filter test for a while, against a qivsim
// that is paused, resumed, killed and started again on its schedule, the
// program starting on COM1 and on the USB device in turn. The program ends
// itself when the module stops answering, as it should; it is started again
// for the rest of the run. Fails on a crash, a sanitizer report or an event
// loop that stops for longer than two time-outs of the link (the DSP page
// reads the settle time and then the block, each of which may wait its
// time-out on a silent controller).
#include "cvi-usb.h"
#include "filter.h"

#include "testing/panel/program_monkey.h"
#include "panel/registry_functions.h"
#include "testing/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <utility>

namespace {

// The system check's time-out of every read, serial or USB.
constexpr std::uint32_t kTimeOutMs = 2000;

// Each start would find the link the last one was told to use by the
// monkey's keys; it starts on COM1 and on the USB device in turn instead.
void storeSettings(int start) {
    const std::pair<const char *, unsigned> settings[] = {
        {"ComPort", start % 2 ? unsigned(QIV_USB_PORT) : 1u},
        {"ComBaud", 9600},
        {"ComParity", 0},
        {"ComDataBits", 8},
        {"ComStopBits", 2},
        {"DeviceNumber", 17}};
    for (auto [name, value] : settings)
        RegWriteULong(REGISTRY_LOCAL_MACHINE, FILTER_REGISTRY_KEY, name, value, 0);
}

TEST(FilterMonkey, RandomInputWithAControllerThatComesAndGoes) {
    TempFolder dir("filter-monkey");
    const std::string usb = dir.path() + "/usb";
    std::filesystem::create_directories(usb);
    setenv("QIV_USB_DIR", usb.c_str(), 1);

    panel::test::ProgramMonkey program;
    program.monkey.seed = 4711;
    program.monkey.stallLimitMs = 2 * kTimeOutMs + 1000;
    program.monkey.lines = {"1", "17", "99", "3", "250", "0", "12345"};
    program.monkey.avoid = [](QWidget *, const QString &label) { return label == QLatin1String("Quit"); };
    program.name = "filter";
    program.main = filter_main;
    program.panels = FILTER_DATA;
    program.folder = dir.path();
    program.qivsim = {"--pty", "--usb", usb, "--profile", "bench"};
    program.beforeStart = storeSettings;
    if (std::string whyNot = panel::test::runProgramMonkey(program); !whyNot.empty())
        GTEST_SKIP() << whyNot;
}

} // namespace
