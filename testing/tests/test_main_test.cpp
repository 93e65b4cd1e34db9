// What every test binary's main gives its tests, seen from this very binary
// started again as a child, in an environment the test chooses: the child's
// tests below run only there.
#include "testing/run_process.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace {

const char *const kChild = "QIV_TEST_MAIN_CHILD";

std::string self() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

// Runs this binary's child test `name` with `environment` (see RunProcess).
qivtest::ProcessResult runChild(const std::string &name, std::vector<std::string> environment) {
    environment.push_back(std::string(kChild) + "=1");
    environment.push_back("GTEST_FILTER=TestMainChild." + name);
    return qivtest::RunProcess(self(), environment);
}

// The value `name=` that the child printed on a line of its own.
std::string said(const std::string &output, const std::string &name) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(name + "=", 0) == 0)
            return line.substr(name.size() + 1);
    return "(not said)";
}

bool isEmptyFolder(const std::string &folder) {
    return std::filesystem::is_empty(folder);
}

// Waits until `folder` is empty, or `ms` passed: each removal in it wakes
// the wait. True when it is.
bool emptiedWithin(const std::string &folder, uint32_t ms) {
    int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0 || inotify_add_watch(watch, folder.c_str(), IN_DELETE) < 0) {
        if (watch >= 0)
            close(watch);
        return isEmptyFolder(folder);
    }
    sys::Deadline deadline(ms);
    while (!isEmptyFolder(folder) && !deadline.expired()) {
        sys::waitReadable(watch, deadline.remaining());
        alignas(inotify_event) char events[4096];
        while (read(watch, events, sizeof events) > 0) {
        }
    }
    close(watch);
    return isEmptyFolder(folder);
}

TEST(TestMainChild, SaysWhereItRuns) {
    if (!std::getenv(kChild))
        GTEST_SKIP() << "runs as the child of TestMain's tests";
    auto show = [](const char *name) {
        const char *value = std::getenv(name);
        std::printf("%s=%s\n", name, value ? value : "(unset)");
    };
    show("QT_QPA_PLATFORM");
    show("HOME");
    show("TMPDIR");
    std::fflush(stdout);
}

TEST(TestMainChild, AbortsWithAFolderInTheTemporaryFolder) {
    if (!std::getenv(kChild))
        GTEST_SKIP() << "runs as the child of TestMain's tests";
    TempFolder left("left-by-an-abort");
    left.write("file", std::string("kept until the end"));
    std::abort();
}

TEST(TestMain, TestsRunOffscreenUnlessTheUserAsksForAnotherPlatform) {
    struct Case {
        std::vector<std::string> environment;
        const char *platform;
    } cases[] = {
        {{"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}, "offscreen"},
        {{"QT_QPA_PLATFORM", "DISPLAY=:98", "WAYLAND_DISPLAY"}, "offscreen"},
        {{"QT_QPA_PLATFORM=", "DISPLAY", "WAYLAND_DISPLAY"}, "offscreen"},
        {{"QT_QPA_PLATFORM=minimal", "DISPLAY=:98"}, "minimal"},
    };
    for (const Case &c : cases) {
        qivtest::ProcessResult child = runChild("SaysWhereItRuns", c.environment);
        EXPECT_EQ(child.status, 0) << child.output;
        EXPECT_EQ(said(child.output, "QT_QPA_PLATFORM"), c.platform) << child.output;
    }
}

TEST(TestMain, ABinaryThatAbortsLeavesNothingInTheTemporaryFolder) {
    TempFolder tmp("tmp");
    qivtest::ProcessResult child =
        runChild("AbortsWithAFolderInTheTemporaryFolder", {"TMPDIR=" + tmp.path()});
    EXPECT_NE(child.status, 0) << child.output;
    // The home goes a moment after the binary, once its remover sees it gone.
    const bool emptied = emptiedWithin(tmp.path(), 30000);
    std::string left;
    for (const auto &entry : std::filesystem::directory_iterator(tmp.path()))
        left += entry.path().filename().string() + " ";
    EXPECT_TRUE(emptied) << "left: " << left;
}

TEST(TestMain, TheTemporaryFolderIsInsideTheTestsHome) {
    TempFolder tmp("tmp");
    qivtest::ProcessResult child = runChild("SaysWhereItRuns", {"TMPDIR=" + tmp.path()});
    EXPECT_EQ(child.status, 0) << child.output;
    std::string home = said(child.output, "HOME");
    EXPECT_EQ(home.rfind(tmp.path() + "/qiv-test-home-", 0), 0u) << child.output;
    EXPECT_EQ(said(child.output, "TMPDIR"), home + "/tmp") << child.output;
    EXPECT_TRUE(isEmptyFolder(tmp.path()));
}

} // namespace
