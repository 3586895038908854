// An Xvfb of a given screen size started for one test, so that the program can be seen on a
// display of that shape whatever server the test run has. No access control (the run's authority
// file has no cookie for it); a display number from a range of its own, as other test runs on
// the machine start servers too. It is told from any other server by its screen's size, and it
// is ready once it accepts a connection. Ended when the object goes, and with the test's process
// if that is killed first (a time-out): no server, lock file or socket outlives the test.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {

class XvfbServer {
public:
    // extraArgs go to Xvfb after the first screen's ("-screen", "1", "1024x768x24" adds one).
    XvfbServer(int width, int height, std::vector<std::string> extraArgs = {})
        : m_width(width), m_height(height), m_extraArgs(std::move(extraArgs)) {
        const int first = 600 + static_cast<int>(getpid() % 200);
        for (int n = first; n < first + 20 && m_display.empty(); ++n) {
            if (access(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), F_OK) == 0) continue;
            if (start(n)) m_display = ":" + std::to_string(n);
        }
    }
    ~XvfbServer() { stop(); }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N", or empty when no server could be started.
    const std::string& display() const { return m_display; }

private:
    // Asked to end, the server removes its lock file and socket; a server that does not end
    // in a few seconds is killed.
    void stop() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
             std::chrono::steady_clock::now() < end;) {
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    bool start(int n) {
        const std::string name = ":" + std::to_string(n);
        const std::string screen = std::to_string(m_width) + "x" + std::to_string(m_height) + "x24";
        const pid_t test = getpid();
        m_pid = fork();
        if (m_pid == 0) {
            // Told to end when the test's process does, as a stop() would: the server then
            // removes its lock file and socket itself. A test gone before the request was made
            // cannot send it.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != test) _exit(127);
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, STDERR_FILENO);
            // Without -noreset the server resets when its last client leaves, and refuses
            // connections meanwhile: the readiness probe below is such a client.
            std::vector<std::string> args = {
                "Xvfb", name, "-screen", "0", screen, "-ac", "-noreset", "-nolisten", "tcp"};
            args.insert(args.end(), m_extraArgs.begin(), m_extraArgs.end());
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execvp("Xvfb", argv.data());
            _exit(127);
        }
        // A loaded machine can take seconds to start a server; wait for it, not for a time.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end) {
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {  // the number was taken
                m_pid = -1;
                return false;
            }
            if (Display* d = XOpenDisplay(name.c_str())) {
                const bool ours = DisplayWidth(d, DefaultScreen(d)) == m_width &&
                                  DisplayHeight(d, DefaultScreen(d)) == m_height;
                XCloseDisplay(d);
                if (ours) return true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        stop();
        return false;
    }

    int m_width, m_height;
    std::vector<std::string> m_extraArgs;
    pid_t m_pid = -1;
    std::string m_display;
};

}  // namespace e2e
