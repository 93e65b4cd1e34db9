// Quit ends the program from anywhere: the whole program runs (start-up,
// system check, event loop) in a child process against the simulated bench
// controller, the user opens a page, maybe closes it from the main panel,
// and presses Quit; the process must end with 0 and the settings written.
#include "program_fixture.h"

#include "panel/registry_functions.h"

namespace {

enum { MAIN_QUIT = 42, MAIN_MODE = 34 };
enum { MODE_WRITE = 14 };

using QuitDeathTest = FilterProgramTest;

bool running() {
    int on = 0;
    return panelHandle > 0 && GetCtrlAttribute(panelHandle, MAIN_SYSTEM_TIMER, ATTR_ENABLED, &on) == 0 && on;
}

TEST_F(QuitDeathTest, QuitEndsTheProgramWithAPageOpenOrAfterItWasClosedFromTheMainPanel) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto open = [](const int *page) { return [page] { return *page > 0; }; };
    auto gone = [](const int *page) { return [page] { return *page == 0; }; };
    struct Case {
        const char *what;
        std::vector<Press> presses;
    } cases[] = {
        {"test set-up open",
         {{&panelHandle, MAIN_TEST, running}, {&panelHandle, MAIN_QUIT, open(&TestPanel)}}},
        {"test set-up closed by the toggle",
         {{&panelHandle, MAIN_TEST, running},
          {&panelHandle, MAIN_TEST, open(&TestPanel)},
          {&panelHandle, MAIN_QUIT, gone(&TestPanel)}}},
        {"mode page open", {{&panelHandle, MAIN_MODE, running}, {&panelHandle, MAIN_QUIT, open(&ModePanel)}}},
        {"mode page pressed again, then written",
         {{&panelHandle, MAIN_MODE, running},
          {&panelHandle, MAIN_MODE, open(&ModePanel)},
          {&ModePanel, MODE_WRITE, open(&ModePanel)},
          {&panelHandle, MAIN_QUIT, gone(&ModePanel)}}},
    };
    for (const Case &k : cases) {
        EXPECT_EXIT(
            {
                endForReal(); // a lost quit would leave the child running
                DiscardPanel(panelHandle);
                panelHandle = 0;
                pressInTurn(k.presses);
                int result = filter_main(0, nullptr);
                uint32_t port = 0;
                RegReadULong(REGISTRY_LOCAL_MACHINE, FILTER_REGISTRY_KEY, "ComPort", &port, 0);
                std::fprintf(stderr, "ended %d, port %u\n", result, port);
                endNow(result);
            },
            ::testing::ExitedWithCode(0), "ended 0, port 1")
            << k.what;
    }
}

} // namespace
