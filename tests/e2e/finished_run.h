// A program of the build run to its end with its output kept: for what gobo and gobo-capture do
// before (or instead of) drawing, where the window is not what is watched.
#pragma once

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {

// Runs a program as a child process, with Launch as the request and FinishedRun as the answer. The
// child's standard output and error come back through two pipes, read together until both close or
// the limit passes. Only then is the child waited for, or its process group killed, so a result is
// returned with the child already reaped.
struct FinishedRun {
    bool ended = false;  // within the time given; the program is killed otherwise
    int status = -1;     // the exit status when it exited
    std::string out, err;
    std::chrono::milliseconds took{0};
};

struct Launch {
    std::string program;  // a path, absolute or from the working directory
    std::vector<std::string> args;
    std::string workingDirectory = ".";
    std::vector<std::pair<std::string, std::string>> set;
    std::vector<std::string> unset;
    std::chrono::milliseconds limit{30000};
};

inline FinishedRun runToEnd(const Launch& launch) {
    FinishedRun run;
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t test = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        // A test that is killed (a time-out) takes the program with it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != test) _exit(127);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(errPipe[0]);
        if (chdir(launch.workingDirectory.c_str()) != 0) _exit(127);
        for (const std::string& name : launch.unset) unsetenv(name.c_str());
        for (const auto& [name, value] : launch.set) setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(launch.program.c_str())};
        for (const std::string& a : launch.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(launch.program.c_str(), argv.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    const auto end = start + launch.limit;
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        if (poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    if (open == 0 && waitpid(pid, &status, 0) == pid) {
        run.ended = true;
        if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    } else {
        kill(-pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    run.took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    for (const pollfd& f : fds)
        if (f.fd >= 0) close(f.fd);
    return run;
}

}  // namespace e2e
