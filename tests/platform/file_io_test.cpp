// The file services the readers rely on besides the open: a disk file's size and data, the file
// pointer, and the words for a failed open, on both back ends.
#include "platform/file_io.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Closes the file before returning its path, so the call can sit inside openForReading, whose open
// allows no sharing. An empty vector skips the write and leaves a file of zero bytes.
std::string writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

std::uint64_t filePointer(HANDLE file) {
    LARGE_INTEGER none, at;
    none.QuadPart = 0;
    return SetFilePointerEx(file, none, &at, FILE_CURRENT) ? std::uint64_t(at.QuadPart) : ~0ull;
}

}  // namespace

// A file without holes is one stretch of data from wherever it is asked to its end, and asking
// moves nothing the reads rely on.
TEST(FileData, AFileWithoutHolesIsDataToItsEnd) {
    const testsupport::ScratchFolder folder;
    HANDLE file = open_disk_file(
        writeFile(folder.file("data.bin"), std::vector<unsigned char>(10000, 7)).c_str());
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    ASSERT_TRUE(GetFileSizeEx(file, &size));
    EXPECT_EQ(size.QuadPart, 10000);
    LARGE_INTEGER to;
    to.QuadPart = 1234;
    ASSERT_TRUE(SetFilePointerEx(file, to, nullptr, FILE_BEGIN));
    std::uint64_t begin = 0, end = 0;
    ASSERT_TRUE(file_data_extent(file, 0, &begin, &end));
    EXPECT_EQ(begin, 0u);
    EXPECT_EQ(end, 10000u);
    ASSERT_TRUE(file_data_extent(file, 9999, &begin, &end));
    EXPECT_EQ(begin, 9999u);
    EXPECT_EQ(end, 10000u);
    EXPECT_FALSE(file_data_extent(file, 10000, &begin, &end)) << "nothing past the end";
    EXPECT_EQ(filePointer(file), 1234u) << "the file pointer stays where the reads left it";
    unsigned char byte = 0;
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(file, &byte, 1, &got, nullptr));
    EXPECT_EQ(got, 1u);
    EXPECT_EQ(byte, 7);
    CloseHandle(file);
}

// A failed open says why in words: what the system said, or what the path named instead.
TEST(FileData, AFailedOpenSaysWhy) {
    const testsupport::ScratchFolder folder;
    EXPECT_EQ(open_disk_file(folder.file("missing.tga").c_str()), INVALID_HANDLE_VALUE);
    const std::string missing = last_open_failure();
    EXPECT_FALSE(missing.empty());
    EXPECT_EQ(fopen_native(folder.file("missing.tga").c_str(), "rb"), nullptr);
    EXPECT_EQ(last_open_failure(), missing);
    EXPECT_EQ(open_disk_file(folder.path().c_str()), INVALID_HANDLE_VALUE);
    EXPECT_NE(last_open_failure(), missing) << "a folder is not a missing file";
}
