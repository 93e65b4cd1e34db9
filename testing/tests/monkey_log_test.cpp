// The random-input run's events printed as they come: QIV_MONKEY_LOG=1 asks
// for it, and 0, an empty value or none leaves it off.
#include "testing/temp_folder.h"
#include "testing/ui/monkey.h"
#include "ui/application.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// What a short run over one window writes to the standard error.
std::string stderrOfARun(const std::string &file) {
    QWidget window;
    window.resize(200, 100);
    window.show();
    ui::test::Monkey monkey;
    monkey.seconds = 0.2;
    std::fflush(stderr);
    const int saved = dup(2);
    const int to = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(to, 2);
    close(to);
    ui::test::runMonkey(monkey);
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::ostringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

TEST(RandomInputLog, PrintsEveryEventOnlyWhenAskedTo) {
    ui::ensureEventLoop();
    TempFolder folder("qiv-monkey-log");
    const char *before = std::getenv("QIV_MONKEY_LOG");
    const std::optional<std::string> kept = before ? std::optional<std::string>(before) : std::nullopt;
    const struct {
        const char *value; // null: not set
        bool printed;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}};
    for (const auto &c : cases) {
        if (c.value)
            setenv("QIV_MONKEY_LOG", c.value, 1);
        else
            unsetenv("QIV_MONKEY_LOG");
        const std::string said = stderrOfARun(folder.path("stderr"));
        EXPECT_EQ(said.find("monkey: step ") != std::string::npos, c.printed)
            << "QIV_MONKEY_LOG " << (c.value ? c.value : "not set") << ":\n"
            << said;
    }
    if (kept)
        setenv("QIV_MONKEY_LOG", kept->c_str(), 1);
    else
        unsetenv("QIV_MONKEY_LOG");
}

} // namespace
