// The layer's own opens on Windows: texture files shared with other readers, only disk files
// read, both separators, and the failure log's append that refuses a link.
#include "platform/file_io.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

std::string scratchFile(const std::string& name, const std::string& text) {
    const std::string path = testing::TempDir() + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs(text.c_str(), f);
    std::fclose(f);
    return path;
}

std::string readAll(FILE* f) {
    std::string text;
    for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
    return text;
}

// Both of the layer's opens, as the readers use them: true when each gave the file.
bool opensBothWays(const std::string& path) {
    HANDLE handle = open_disk_file(path.c_str());
    const bool byHandle = handle != INVALID_HANDLE_VALUE;
    if (byHandle) CloseHandle(handle);
    FILE* stream = fopen_native(path.c_str(), "rb");
    const bool byStream = stream != nullptr;
    if (byStream) std::fclose(stream);
    EXPECT_EQ(byHandle, byStream) << path;
    return byHandle && byStream;
}

}  // namespace

TEST(DiskFile, OpensWhileAnotherProgramReadsItButNotWhileOneWritesIt) {
    const std::string path = scratchFile("shared.tga", "texture");
    HANDLE reader = CreateFileA(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(opensBothWays(path));
    FILE* stream = fopen_native(path.c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(readAll(stream), "texture");
    std::fclose(stream);
    CloseHandle(reader);

    // A writer that lets others read: the file could change under the mapping, so it is refused.
    HANDLE writer = CreateFileA(path.c_str(),
                                GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr,
                                OPEN_EXISTING,
                                0,
                                nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(opensBothWays(path));
    CloseHandle(writer);
}

TEST(DiskFile, TakesEitherSeparator) {
    const std::string dir = testing::TempDir() + "sub";
    std::filesystem::create_directories(dir);
    scratchFile("sub\\slashes.png", "x");
    EXPECT_TRUE(opensBothWays(testing::TempDir() + "sub/slashes.png"));
    EXPECT_TRUE(opensBothWays(testing::TempDir() + "sub\\slashes.png"));
    EXPECT_EQ(native_path("..\\Textures/Wood.dds"), "..\\Textures\\Wood.dds");
}

// Each of these would hold a read forever or has no bytes to give; none may be opened.
TEST(DiskFile, RefusesDirectoriesPipesAndDevices) {
    const std::string dir = testing::TempDir() + "folder.tga";
    std::filesystem::create_directories(dir);
    const std::string pipeName =
        "\\\\.\\pipe\\gobo-disk-file-" + std::to_string(GetCurrentProcessId());
    HANDLE pipe = CreateNamedPipeA(pipeName.c_str(),
                                   PIPE_ACCESS_OUTBOUND,
                                   PIPE_TYPE_BYTE | PIPE_WAIT,
                                   4,
                                   4096,
                                   4096,
                                   0,
                                   nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    for (const std::string& path : {dir, pipeName, std::string("NUL"), std::string("CON")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(open_disk_file(path.c_str()), INVALID_HANDLE_VALUE);
        EXPECT_EQ(fopen_native(path.c_str(), "rb"), nullptr);
    }
    CloseHandle(pipe);
}

TEST(FailureLog, AppendsAndRefusesALinkOrAFolder) {
    const std::string log = testing::TempDir() + "failures.log";
    std::remove(log.c_str());
    for (const char* line : {"first\n", "second\n"}) {
        FILE* f = fopen_append_no_link(log.c_str());
        ASSERT_NE(f, nullptr);
        std::fputs(line, f);
        std::fclose(f);
    }
    FILE* f = std::fopen(log.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(readAll(f), "first\nsecond\n");  // no line ends rewritten
    std::fclose(f);

    const std::string dir = testing::TempDir() + "log-folder";
    std::filesystem::create_directories(dir);
    EXPECT_EQ(fopen_append_no_link(dir.c_str()), nullptr);

    // Making a link may need a privilege this account lacks; then there is no link to refuse.
    const std::string target = scratchFile("log-target.txt", "keep");
    const std::string link = testing::TempDir() + "log-link.log";
    std::remove(link.c_str());
    // Wine answers TRUE but leaves no link that the file functions see.
    const bool made = CreateSymbolicLinkA(link.c_str(), target.c_str(), 0);
    const DWORD attributes = GetFileAttributesA(link.c_str());
    if (!made || attributes == INVALID_FILE_ATTRIBUTES ||
        !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        GTEST_SKIP() << "no symbolic link could be made here";
    }
    EXPECT_EQ(fopen_append_no_link(link.c_str()), nullptr);
    FILE* kept = std::fopen(target.c_str(), "rb");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(readAll(kept), "keep");
    std::fclose(kept);
}
