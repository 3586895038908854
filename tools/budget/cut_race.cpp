// gobo-cut-race [CUTS [MOST_MS]] FILE...: for each file, CUTS loads (default 20) through
// load_image, each of a fresh copy that this process cuts to 4 KiB at a moment from 0 to MOST_MS
// milliseconds (default 40) into the load, spread evenly; every load runs in a child process of
// its own. Prints, per file, how each load ended: its status, or the signal that killed it.
// Exits non-zero if any load was killed by a signal.
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "image/image.h"

namespace {

void sleepMs(double ms) {
    timespec t;
    t.tv_sec = time_t(ms / 1000);
    t.tv_nsec = long((ms - double(t.tv_sec) * 1000) * 1e6);
    nanosleep(&t, nullptr);
}

// The victim keeps the extension, so that load_image picks the same reader.
std::string victimFor(const std::string& file) {
    return std::filesystem::path(file).parent_path() /
           ("cut-race-victim" + std::filesystem::path(file).extension().string());
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    int cuts = 20;
    double mostMs = 40;
    if (first < argc && std::atoi(argv[first]) > 0) cuts = std::atoi(argv[first++]);
    if (first < argc && std::strtod(argv[first], nullptr) > 0 &&
        !std::filesystem::exists(argv[first]))
        mostMs = std::strtod(argv[first++], nullptr);
    if (first >= argc) {
        std::fprintf(stderr, "usage: gobo-cut-race [CUTS [MOST_MS]] FILE...\n");
        return 2;
    }
    bool signalled = false;
    for (int f = first; f < argc; ++f) {
        const std::string file = argv[f];
        const std::string victim = victimFor(file);
        std::map<std::string, int> outcomes;
        for (int c = 0; c < cuts; ++c) {
            const double cutAt = cuts > 1 ? mostMs * c / (cuts - 1) : 0;
            std::filesystem::copy_file(
                file, victim, std::filesystem::copy_options::overwrite_existing);
            const pid_t child = fork();
            if (child == 0) {
                unsigned char* pixels = nullptr;
                uint32_t w, h, ch, format;
                _exit(load_image(victim.c_str(), &pixels, &w, &h, &ch, &format));
            }
            sleepMs(cutAt);
            int status = 0;
            const bool before = waitpid(child, &status, WNOHANG) == child;
            if (!before) {
                if (truncate(victim.c_str(), 4096) != 0) std::perror(victim.c_str());
                waitpid(child, &status, 0);
            }
            std::string outcome;
            if (WIFSIGNALED(status)) {
                outcome = std::string("killed by ") + strsignal(WTERMSIG(status));
                signalled = true;
            } else {
                outcome = "status " + std::to_string(WEXITSTATUS(status)) +
                          (before ? " before the cut" : " after the cut");
            }
            ++outcomes[outcome];
        }
        std::remove(victim.c_str());
        std::printf("%s:", file.c_str());
        const char* separator = " ";
        for (const auto& [outcome, count] : outcomes) {
            std::printf("%s%d %s", separator, count, outcome.c_str());
            separator = ", ";
        }
        std::printf("\n");
    }
    return signalled ? 1 : 0;
}
