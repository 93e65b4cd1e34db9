// Runs a program as its own process with extra environment variables and
// standard input from /dev/null, and collects what it prints.
#pragma once

#include "sys/sys.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace qivtest {

struct ProcessResult {
    int status = -1; // exit status, -1 when it did not end in time
    std::string output;
};

// An entry "NAME=value" sets a variable; a bare "NAME" removes it. The
// time-out bounds a child that hangs, not a slow one: on a loaded machine a
// sanitizer build's child takes seconds just to start and to check its leaks.
inline ProcessResult RunProcess(const std::string &program, const std::vector<std::string> &environment,
                                uint32_t timeoutMs = 120000) {
    std::vector<std::string> variables;
    auto nameOf = [](const std::string &entry) { return entry.substr(0, entry.find('=')); };
    for (const std::string &entry : environment)
        if (entry.find('=') != std::string::npos)
            variables.push_back(entry);
    for (char **e = environ; *e; ++e) {
        std::string inherited(*e);
        bool overridden = false;
        for (const std::string &entry : environment)
            overridden = overridden || nameOf(entry) == nameOf(inherited);
        if (!overridden)
            variables.push_back(inherited);
    }
    std::vector<char *> envp;
    for (auto &v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);

    int pipeFds[2];
    ProcessResult result;
    if (pipe(pipeFds) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::string path = program;
    char *argv[] = {path.data(), nullptr};
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return result;
    }
    sys::Deadline deadline(timeoutMs);
    for (;;) {
        if (sys::waitReadable(pipeFds[0], deadline.remaining()) != 1)
            break;
        char buffer[4096];
        ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        result.output.append(buffer, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    if (deadline.expired())
        kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!deadline.expired() && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}

} // namespace qivtest
