#pragma once
// Starts one test of the running test binary in a process of its own (fork, then exec of the
// binary with a test filter), for tests that must kill a writer at an arbitrary moment. The child
// gets this process's environment plus the given variables ("NAME=value"), which tell the child
// test that it runs as a child (it skips itself otherwise).
#include <string>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

extern char** environ;

namespace tessaro::test {

// The child's process id, or -1 when it cannot be started. Everything the child needs is made
// before the fork: between fork and exec it only calls what is safe there.
inline pid_t StartChildTest(const std::string& testName, const std::vector<std::string>& variables)
{
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return -1;
    std::vector<std::string> environment = variables;
    for (char** variable = environ; *variable; ++variable)
        environment.emplace_back(*variable);
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program(self);
    std::string filter = "--gtest_filter=" + testName;
    char* argv[] = {program.data(), filter.data(), nullptr};
    const pid_t child = fork();
    if (child == 0) {
        execve(self, argv, envp.data());
        _exit(127);
    }
    return child;
}

} // namespace tessaro::test
