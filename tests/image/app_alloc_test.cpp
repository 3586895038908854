// The image library's allocator: counts, the null cases, and the report it leaves in
// "apperror.txt" before it ends the program when the heap runs out.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "image/app_alloc.h"
#include "tests/image/death_test_dir.h"

// Under AddressSanitizer a failed malloc must come back as null, as from the plain heap, for the
// allocator's own failure path to run.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

struct Counts {
    int32_t alloc = app_alloc_calls, realloc = app_realloc_calls, free = app_free_calls;
};

TEST(AppAlloc, NullCasesAreCountedAndAllocateNothing) {
    Counts before;
    EXPECT_EQ(app_alloc(0), nullptr);
    EXPECT_EQ(app_alloc(-5), nullptr);
    app_free(nullptr);
    void* block = app_realloc(nullptr, 16);  // hands over to app_alloc, counted by both
    ASSERT_NE(block, nullptr);
    static_cast<char*>(block)[15] = 1;
    block = app_realloc(block, 64);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(static_cast<char*>(block)[15], 1);
    EXPECT_EQ(app_realloc(block, 0), nullptr);  // releases through app_free, counted by both
    EXPECT_EQ(app_alloc_calls - before.alloc, 3);
    EXPECT_EQ(app_realloc_calls - before.realloc, 3);
    EXPECT_EQ(app_free_calls - before.free, 2);
}

// Keeps the address space just above what the process uses, so a large request fails.
void limit_address_space() {
    long pages = 0;
    if (FILE* f = fopen("/proc/self/statm", "r")) {
        if (fscanf(f, "%ld", &pages) != 1) pages = 0;
        fclose(f);
    }
    rlim_t bytes = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(256) << 20);
    rlimit limit = {bytes, bytes};
    setrlimit(RLIMIT_AS, &limit);
}

std::string read_all(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string fresh_dir(const std::string& name) {
    std::string dir = death_test_dir::path() + "/" + name;
    mkdir(dir.c_str(), 0755);
    return dir;
}

const char* const time = "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}";

TEST(AppAllocDeathTest, FailedAllocationAppendsAReportAndExits) {
    struct Case {
        const char* name;
        bool realloc;
        const char* message;
    } cases[] = {
        {"alloc", false, "app_alloc: ran out of memory."},
        {"realloc", true, "app_realloc: ran out of memory."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = fresh_dir(c.name);
        death_test_dir::write_file(std::string(c.name) + "/apperror.txt",
                                   {'e', 'a', 'r', 'l', 'i', 'e', 'r', '\n'});
        Counts before;
        // Three allocs, one realloc, two frees in all, the failing call included.
        EXPECT_EXIT(
            {
                if (chdir(dir.c_str()) != 0) abort();
                void* a = app_alloc(8);
                app_free(a);
                app_free(nullptr);
                limit_address_space();
                if (c.realloc) {
                    app_alloc(8);
                    app_realloc(app_alloc(8), INT32_MAX);
                } else {
                    app_realloc(nullptr, 4);  // counted as a realloc and an alloc
                    app_alloc(INT32_MAX);
                }
            },
            testing::ExitedWithCode(1),
            std::string("image library: ") + c.message + " \\(reported in apperror\\.txt\\)\n");
        int allocs = before.alloc + 3, reallocs = before.realloc + 1, frees = before.free + 2;
        std::string expected = std::string("earlier\n\nApp memory error happened at ") + time +
                               "\n\n"
                               "  app_alloc has been called:   " +
                               std::to_string(allocs) +
                               " times\n"
                               "  app_realloc has been called: " +
                               std::to_string(reallocs) +
                               " times\n"
                               "  app_free has been called:    " +
                               std::to_string(frees) +
                               " times\n"
                               "  " +
                               c.message + "\n";
        std::string log = read_all(dir + "/apperror.txt");
        EXPECT_TRUE(std::regex_match(log, std::regex(expected))) << log;
    }
}

// A log that cannot be written must neither stop the exit nor silence the line on stderr; a
// symbolic link named like the log is not followed, so its target is never appended to.
TEST(AppAllocDeathTest, UnwritableLogStillEndsAndTellsStderr) {
    struct Case {
        const char* name;
        void (*make)(const std::string& log, const std::string& target);
    } cases[] = {
        {"directory",
         [](const std::string& log, const std::string&) {
             mkdir(log.c_str(), 0755);  // cannot be opened for appending
         }},
        {"link to a file",
         [](const std::string& log, const std::string& target) {
             std::ofstream(target) << "keep\n";
             if (symlink(target.c_str(), log.c_str()) != 0) abort();
         }},
        {"link to nothing",
         [](const std::string& log, const std::string& target) {
             if (symlink(target.c_str(), log.c_str()) != 0) abort();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = fresh_dir(std::string("unwritable ") + c.name);
        std::string target = dir + "/target.txt";
        c.make(dir + "/apperror.txt", target);
        const bool had_target = access(target.c_str(), F_OK) == 0;
        EXPECT_EXIT(
            {
                if (chdir(dir.c_str()) != 0) abort();
                limit_address_space();
                app_alloc(INT32_MAX);
            },
            testing::ExitedWithCode(1),
            "image library: app_alloc: ran out of memory\\. \\(could not write apperror\\.txt\\)");
        if (had_target)
            EXPECT_EQ(read_all(target), "keep\n");
        else
            EXPECT_NE(access(target.c_str(), F_OK), 0) << "the link was followed";
    }
}

}  // namespace
