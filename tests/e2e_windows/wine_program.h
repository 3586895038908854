// The Windows build's programs under Wine, on the test run's X server: gobo.exe started from the
// Windows build's bin folder with wine_gl_observer preloaded into Wine, which notes each buffer
// swap and each frame's camera view as tests/e2e/sdl_observer.cpp does for the Linux build.
//
// scripts/test-windows names the folder (GOBO_WINDOWS_BIN) and gives the run a Wine prefix of
// its own (WINEPREFIX), made ready before the tests so that none of them waits for Wine's first
// start; without GOBO_WINDOWS_BIN the tests skip.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {

// The Windows build's bin folder, or empty when the run names none.
inline std::string windowsBin() {
    const char* dir = std::getenv("GOBO_WINDOWS_BIN");
    return dir ? dir : "";
}

// Wine as the run names it (GOBO_WINE), else the one on the PATH.
inline std::string wineCommand() {
    const char* wine = std::getenv("GOBO_WINE");
    return wine && *wine ? wine : "/usr/bin/wine";
}

#define GOBO_NEEDS_WINDOWS_BUILD()                                                           \
    do {                                                                                     \
        if (::e2e::windowsBin().empty())                                                     \
            GTEST_SKIP() << "GOBO_WINDOWS_BIN names no Windows build (scripts/test-windows " \
                            "runs these)";                                                   \
    } while (0)

class WineProgram {
public:
    using Environment = std::vector<std::pair<std::string, std::string>>;
    // exe is a file name in the Windows build's bin folder; standard error goes to errorLog when
    // one is named.
    WineProgram(const std::string& exe, const Environment& env,
                const std::vector<std::string>& args = {}, const std::string& errorLog = "",
                const std::string& workingDirectory = windowsBin()) {
        m_log = "/tmp/gobo-wine-observer-" + std::to_string(getpid()) + "-" +
                std::to_string(++serial()) + ".log";
        std::remove(m_log.c_str());
        const std::string wine = wineCommand();
        const pid_t test = getpid();
        m_pid = fork();
        if (m_pid == 0) {
            setpgid(0, 0);
            // A test that is killed (a time-out) takes the program with it.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != test) _exit(127);
            if (chdir(workingDirectory.c_str()) != 0) _exit(127);
            if (!errorLog.empty()) {
                const int fd = open(errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(127);
                close(fd);
            }
            setenv("LD_PRELOAD", GOBO_WINE_OBSERVER_PATH, 1);
            setenv("GOBO_OBSERVER_LOG", m_log.c_str(), 1);
            for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
            std::vector<char*> argv{const_cast<char*>(wine.c_str()),
                                    const_cast<char*>(exe.c_str())};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(wine.c_str(), argv.data());
            _exit(127);
        }
    }
    ~WineProgram() {
        if (m_pid > 0 && !m_status) {
            kill(-m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        std::remove(m_log.c_str());
    }

    std::optional<int> waitForExit(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!m_status && std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid)
                m_status = status;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return m_status;
    }

    std::string log() const {
        std::ifstream in(m_log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    static int& serial() {
        static int n = 0;
        return n;
    }

    pid_t m_pid = -1;
    std::optional<int> m_status;
    std::string m_log;
};

}  // namespace e2e
