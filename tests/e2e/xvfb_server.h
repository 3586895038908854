// An Xvfb of a given screen size started for one test, so that the program can be seen on a
// display of that shape whatever server the test run has, or so that the server can be taken
// away from it. No access control (the run's authority file has no cookie for it). The server
// picks the first free display number itself and says which once it accepts connections
// (-displayfd), so servers of other tests and runs on the machine are never in its way. Ended
// when the object goes, and with the test's process if that is killed first (a time-out): no
// server or socket outlives the test.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace e2e {

class XvfbServer {
public:
    // extraArgs go to Xvfb after the first screen's ("-screen", "1", "1024x768x24" adds one).
    XvfbServer(int width, int height, const std::vector<std::string>& extraArgs = {}) {
        start(std::to_string(width) + "x" + std::to_string(height), extraArgs);
    }
    ~XvfbServer() { stop(); }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N", or empty when no server could be started.
    const std::string& display() const { return m_display; }

    // Ends the server the ordinary way, which removes its socket; one that has not ended within
    // 20 s is crashed.
    void stop() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
             std::chrono::steady_clock::now() < end;) {
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                removeLeftovers();  // nothing, unless it was stopped before it was up
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        crash();
    }

    // Ends the server as a crash would: at once, with no clean-up of its own. Its socket, which
    // it would have removed, is removed here.
    void crash() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        removeLeftovers();
        m_pid = -1;
    }

private:
    void start(const std::string& size, const std::vector<std::string>& extraArgs) {
        int fds[2];
        if (pipe(fds) != 0) return;
        // Made before the fork: the child only calls what is safe between fork and exec.
        // Without -noreset the server resets when its last client leaves, and refuses
        // connections meanwhile.
        std::vector<std::string> args = {"Xvfb",
                                         "-displayfd",
                                         std::to_string(fds[1]),
                                         "-screen",
                                         "0",
                                         size + "x24",
                                         "-ac",
                                         "-noreset",
                                         "-nolisten",
                                         "tcp"};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t test = getpid();
        m_pid = fork();
        if (m_pid == 0) {
            // Told to end when the test's process does, as stop() would: the server then removes
            // its socket itself. A test gone before the request was made cannot send it.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != test) _exit(127);
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, STDERR_FILENO);
            execvp("Xvfb", argv.data());
            _exit(127);
        }
        close(fds[1]);
        // A loaded machine can take seconds to start a server; wait for it, not for a time.
        std::string number;
        pollfd ready{fds[0], POLLIN, 0};
        while (number.empty() || number.back() != '\n') {
            char buf[16];
            if (poll(&ready, 1, 60000) <= 0) break;
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;  // the server ended
            number.append(buf, static_cast<size_t>(n));
        }
        close(fds[0]);
        if (number.empty() || number.back() != '\n') {
            stop();
            return;
        }
        m_number = std::stoi(number);
        m_display = ":" + std::to_string(m_number);
    }

    // The socket a crash leaves, unless another server answers on it by now (a server started
    // with -displayfd keeps no lock file).
    void removeLeftovers() {
        if (m_number < 0) return;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "/tmp/.X11-unix/X%d", m_number);
        const int s = socket(AF_UNIX, SOCK_STREAM, 0);
        const bool answered =
            s >= 0 && connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        if (s >= 0) close(s);
        if (!answered) std::remove(address.sun_path);
    }

    pid_t m_pid = -1;
    int m_number = -1;
    std::string m_display;
};

}  // namespace e2e
