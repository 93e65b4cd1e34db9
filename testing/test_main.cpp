// The main of every test binary. Before anything else runs, the tests get a
// home of their own: HOME and the XDG folders name a private temporary
// folder, removed at exit. What the tests run keeps its settings there and
// not in the user's: Qt's file box writes its history and last folder under
// the config folder, the registry falls back to it, the file box's Delete
// moves to the trash under the data folder, and every child program a test
// starts inherits the same folders.
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace {

void useFolder(const char *variable, const std::string &folder) {
    mkdir(folder.c_str(), 0700);
    setenv(variable, folder.c_str(), 1);
}

void moveHomeTo(const TempFolder &home) {
    // A test run by hand on the user's own display still reaches it: the
    // display's key is read where the user's home keeps it.
    if (const char *userHome = std::getenv("HOME"); userHome && !std::getenv("XAUTHORITY"))
        setenv("XAUTHORITY", (std::string(userHome) + "/.Xauthority").c_str(), 1);
    setenv("HOME", home.path().c_str(), 1);
    useFolder("XDG_CONFIG_HOME", home.path(".config"));
    mkdir(home.path(".local").c_str(), 0700);
    useFolder("XDG_DATA_HOME", home.path(".local/share"));
    useFolder("XDG_STATE_HOME", home.path(".local/state"));
    useFolder("XDG_CACHE_HOME", home.path(".cache"));
    // A session's runtime folder holds its display's and bus's sockets and
    // nothing kept: only where there is none does Qt get one, so that it
    // makes no folder of its own under /tmp.
    if (!std::getenv("XDG_RUNTIME_DIR"))
        useFolder("XDG_RUNTIME_DIR", home.path("runtime"));
}

// A death test's child started afresh from the binary (the "threadsafe"
// style) keeps the home of the run it belongs to: it may end without exit
// handlers, which would leave a home of its own behind.
bool isDeathTestChild(int argc, char **argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).starts_with("--gtest_internal_run_death_test"))
            return true;
    return false;
}

} // namespace

int main(int argc, char **argv) {
    std::optional<TempFolder> home;
    if (!isDeathTestChild(argc, argv)) {
        home.emplace("qiv-test-home");
        moveHomeTo(*home);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
