// gobo's command line: nothing runs the demo as the Windows program ran, full screen; --window
// starts it in a window; --samples N asks for smoother edges; --help prints the usage, --version
// the version. Anything else is refused.
#pragma once

struct CommandLine {
    enum Action { Run, ShowUsage, ShowVersion, Refuse };
    Action action = Run;
    bool windowed = false;          // --window: no display-mode switch
    int samples = 0;                // --samples N: a multisampled pixel format; 0 for the plain one
    const char* unknown = nullptr;  // the first argument not understood, for Refuse
    const char* badSamples = nullptr;  // for Refuse: what followed --samples ("" for nothing)
};

// The sample counts --samples takes.
constexpr int fewestSamples = 2;
constexpr int mostSamples = 32;

// Reads the arguments after the program's name (argv[0]).
CommandLine ParseCommandLine(int argc, const char* const* argv);

// What the program says instead of running, as platform::tellUser says it (on a console, or in a
// box where there is none): the usage for --help or the version for --version, as information
// on the standard output (exit status 0); the argument not understood and the usage, as an
// error on the standard error, otherwise (2).
int AnswerCommandLine(const CommandLine& line);

// The usage text, ending in a newline.
const char* UsageText();
