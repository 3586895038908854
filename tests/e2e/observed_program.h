// A program under test, started with an observer preloaded that notes what it draws
// (tests/e2e/observer_log.h): gobo from the Linux build (tests/e2e/x_program.h), or Wine running
// gobo.exe (tests/e2e_windows/wine_program.h). It runs in a process group of its own, so that
// the processes it starts (SDL's message boxes) end with it when a test gives up on it, and ends
// with the test's process if that is killed first (a time-out).
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/e2e/observer_log.h"

namespace e2e {

using Clock = std::chrono::steady_clock;

class ObservedProgram {
public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    struct Start {
        std::string program;  // the file executed, from the working directory or absolute
        std::vector<std::string> args;
        std::string workingDirectory;
        std::string preload;   // LD_PRELOAD: the observer, after whatever it must follow
        Environment env;       // set as given, but for a preload, which goes in front
        std::string errorLog;  // the standard error stream goes there when named
    };

    explicit ObservedProgram(const Start& start) {
        const pid_t test = getpid();
        m_pid = fork();
        if (m_pid == 0) {
            setpgid(0, 0);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != test) _exit(127);
            if (chdir(start.workingDirectory.c_str()) != 0) _exit(127);
            if (!start.errorLog.empty()) {
                const int fd = open(start.errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(127);
                close(fd);
            }
            setenv("LD_PRELOAD", start.preload.c_str(), 1);
            setenv("GOBO_OBSERVER_LOG", m_notes.path().c_str(), 1);
            for (const auto& [name, value] : start.env)
                setenv(name.c_str(),
                       (name == "LD_PRELOAD" ? value + ":" + start.preload : value).c_str(),
                       1);
            std::vector<char*> argv{const_cast<char*>(start.program.c_str())};
            for (const std::string& a : start.args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(start.program.c_str(), argv.data());
            _exit(127);
        }
    }
    ~ObservedProgram() {
        if (m_pid > 0 && !m_status) {
            kill(-m_pid, SIGKILL);
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    ObservedProgram(const ObservedProgram&) = delete;
    ObservedProgram& operator=(const ObservedProgram&) = delete;

    // The exit status, once the program has ended within the time given.
    std::optional<int> waitForExit(std::chrono::milliseconds limit) {
        const auto end = Clock::now() + limit;
        while (!m_status && Clock::now() < end) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid)
                m_status = status;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return m_status;
    }

    // Waits until `done` holds while the program draws: false when it ended, when `frames`
    // frames beyond those drawn so far went by first (a negative count sets no bound), or when
    // it stopped drawing, with no frame for `stall`. How long a frame takes is the machine's (a
    // loaded one takes seconds); that frames keep coming is the program's.
    template <typename Done>
    bool waitUntil(Done done, int frames = -1,
                   std::chrono::milliseconds stall = std::chrono::seconds(60)) {
        int drawn = framesDrawn();
        const int last = drawn + frames;
        auto deadline = Clock::now() + stall;
        for (;;) {
            // Read before the frames: a frame noted after it may be the one that made it hold.
            if (done()) return true;
            const int now = framesDrawn();
            if (frames >= 0 && now > last) return false;
            if (now > drawn) {
                drawn = now;
                deadline = Clock::now() + stall;
            } else if (Clock::now() >= deadline || waitForExit(std::chrono::milliseconds(5))) {
                return false;
            }
        }
    }

    // Waits until `more` frames beyond those noted so far have been drawn; false when the
    // program ended or stopped drawing first.
    bool waitForFrames(int more, std::chrono::milliseconds stall = std::chrono::seconds(60)) {
        const int target = framesDrawn() + more;
        return waitUntil([&] { return framesDrawn() >= target; }, -1, stall);
    }

    int framesDrawn() const { return m_notes.frames(); }
    // The camera of the last frame drawn.
    std::optional<View> lastView() const { return m_notes.lastView(); }
    bool hasKeyboard() const { return m_notes.hasKeyboard(); }
    int keysRead() const { return m_notes.keysRead(); }
    // All the observer's notes so far.
    std::string log() const { return m_notes.text(); }

    void signal(int sig) {
        if (m_pid > 0 && !m_status) kill(m_pid, sig);
    }

private:
    ObserverLog m_notes;
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

}  // namespace e2e
