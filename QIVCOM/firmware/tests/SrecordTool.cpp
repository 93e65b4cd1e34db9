/*
 * Starts a program found on PATH with posix_spawnp and waits for it. It returns the exit status,
 * or -1 when spawning, waiting or a normal exit fails; SrecordInstalled probes srec_cat this way.
 */
#include "SrecordTool.h"

#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

int RunTool(const std::vector<std::string> &arguments) {
    std::vector<char *> argv;
    for (const auto &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

bool SrecordInstalled() {
    return RunTool({"srec_cat", "-VERSion"}) == 0;
}
