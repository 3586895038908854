/*
 * Turns the program's arguments into a CommandLine record and, when that record asks for something
 * other than a run, prints the answer and gives the exit status. ParseCommandLine scans left to
 * right and stops at the first argument it refuses; AnswerCommandLine then picks its text from the
 * record's action. The record keeps pointers into argv rather than copies, so argv must outlive
 * it.
 */
#include "app/command_line.h"

#include "platform/user_notice.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A whole decimal number from fewestSamples to mostSamples, or 0.
int SampleCount(const char* text) {
    char* rest = nullptr;
    const long n = std::strtol(text, &rest, 10);
    // No digits leave rest at text, and "4x" leaves it at the x. A number too large for long comes
    // back as LONG_MAX or LONG_MIN, which the range check turns away.
    if (rest == text || *rest != '\0' || n < fewestSamples || n > mostSamples) return 0;
    return static_cast<int>(n);
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0) {
            line.windowed = true;
        } else if (std::strcmp(argv[i], "--samples") == 0) {
            line.samples = i + 1 < argc ? SampleCount(argv[i + 1]) : 0;
            // 0 can stand for failure because it lies below fewestSamples.
            if (!line.samples) {
                line.action = CommandLine::Refuse;
                // Never null here, even with nothing after --samples: AnswerCommandLine chooses
                // its message by testing this pointer.
                line.badSamples = i + 1 < argc ? argv[i + 1] : "";
                break;
            }
            // Steps over the number, which would otherwise be refused as an unknown argument.
            ++i;
        } else if (std::strcmp(argv[i], "--help") == 0) {
            // The first of --help and --version wins, and the scan goes on, so a bad argument
            // after it still refuses.
            if (line.action == CommandLine::Run) line.action = CommandLine::ShowUsage;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            if (line.action == CommandLine::Run) line.action = CommandLine::ShowVersion;
        } else {
            // A mistyped option must not start a full-screen mode switch the user did not ask
            // for, even beside --help.
            line.action = CommandLine::Refuse;
            line.unknown = argv[i];
            break;
        }
    }
    return line;
}

const char* UsageText() {
    // The range 2 to 32 is spelled out in this text, so a change to fewestSamples or mostSamples
    // must be made here too.
    return "usage: gobo [--window] [--samples N]\n"
           "       gobo --version\n"
           "A lamp circles over a wooden floor and projects its image onto it.\n"
           "Starts full screen, switching the display to the mode nearest 1024x768, 32 bits,\n"
           "85 Hz, and covering it; the picture keeps its 4:3 shape, with black bars on a\n"
           "display of another shape. Alt+Enter switches to a window and back.\n"
           "  --window      start in a 1024x768 window at the top left; the display mode is\n"
           "                left alone\n"
           "  --samples N   smoother edges: N samples per pixel (2 to 32) where the driver\n"
           "                offers them, and says so where it does not\n"
           "  --help        print this and exit\n"
           "  --version     print the version and exit\n"
           "Keys: the mouse looks around; the arrows move, Ctrl and Shift rise and sink; Enter\n"
           "puts the camera back; Space hides the frame rate; Escape releases the mouse in a\n"
           "window and otherwise quits. F1 to F5 switch the five drawing passes off and on (lamp\n"
           "housing, floor lighting, particle shadows, floor colour, lit particles); F6 pauses\n"
           "the particles and the lamp.\n";
}

int AnswerCommandLine(const CommandLine& line) {
    if (line.action == CommandLine::ShowUsage) {
        platform::tellUser(platform::Notice::Information, "gobo", UsageText());
        return 0;
    }
    if (line.action == CommandLine::ShowVersion) {
        platform::tellUser(platform::Notice::Information, "gobo", "gobo " GOBO_VERSION "\n");
        return 0;
    }
    // Expects Refuse, where either badSamples or unknown is set; with Run both are null.
    const std::string what =
        line.badSamples
            ? "gobo: --samples takes a whole number from " + std::to_string(fewestSamples) +
                  " to " + std::to_string(mostSamples) + ", not '" + line.badSamples + "'\n"
            : std::string("gobo: unknown argument '") + line.unknown + "'\n";
    platform::tellUser(platform::Notice::Error, "gobo", what + UsageText());
    return 2;
}
