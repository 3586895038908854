// The command line as the program reads it: what each argument list starts, and what it refuses.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CommandLine parse(std::vector<const char*> args) {
    args.insert(args.begin(), "gobo");
    return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, SamplesTakesAWholeCountFromTwoToThirtyTwo) {
    const struct {
        std::vector<const char*> args;
        CommandLine::Action action;
        int samples;
        bool windowed;
        const char* badSamples;  // what the refusal names, or null
    } cases[] = {
        {{}, CommandLine::Run, 0, false, nullptr},
        {{"--samples", "4"}, CommandLine::Run, 4, false, nullptr},
        {{"--window", "--samples", "2"}, CommandLine::Run, 2, true, nullptr},
        {{"--samples", "32", "--window"}, CommandLine::Run, 32, true, nullptr},
        {{"--samples", "8", "--help"}, CommandLine::ShowUsage, 8, false, nullptr},
        {{"--samples", "1"}, CommandLine::Refuse, 0, false, "1"},
        {{"--samples", "33"}, CommandLine::Refuse, 0, false, "33"},
        {{"--samples", "0"}, CommandLine::Refuse, 0, false, "0"},
        {{"--samples", "-4"}, CommandLine::Refuse, 0, false, "-4"},
        {{"--samples", "4x"}, CommandLine::Refuse, 0, false, "4x"},
        {{"--samples", ""}, CommandLine::Refuse, 0, false, ""},
        // The next option is not taken for the count, nor run without one.
        {{"--samples", "--window"}, CommandLine::Refuse, 0, false, "--window"},
        {{"--window", "--samples"}, CommandLine::Refuse, 0, true, ""},
        // Refused even beside --help: a mistake is named rather than passed over.
        {{"--help", "--samples", "99"}, CommandLine::Refuse, 0, false, "99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            testing::PrintToString(std::vector<std::string>(c.args.begin(), c.args.end())));
        const CommandLine line = parse(c.args);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.samples, c.samples);
        EXPECT_EQ(line.windowed, c.windowed);
        if (c.badSamples) {
            ASSERT_NE(line.badSamples, nullptr);
            EXPECT_EQ(std::string(line.badSamples), c.badSamples);
        } else {
            EXPECT_EQ(line.badSamples, nullptr);
        }
    }
}

}  // namespace
