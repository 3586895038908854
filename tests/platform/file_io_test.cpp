// The file mapping the image readers use: a read-only view of the whole file that outlives the
// handles it came from, and the refusals Windows makes too.
#include "platform/file_io.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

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

HANDLE openForReading(const std::string& path) {
    return CreateFileA(
        path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

TEST(FileMapping, AViewOutlivesItsHandles) {
    std::vector<unsigned char> bytes(10000);  // more than a page
    // 31 is odd, so 256 neighbouring bytes all differ and a view that began a few bytes off would
    // not compare equal.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = (unsigned char)(i * 31 + 7);
    const testsupport::ScratchFolder folder;
    HANDLE file = openForReading(writeFile(folder.file("mapped.bin"), bytes));
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    // A length of 0 maps everything from the offset to the end of the mapping.
    LPVOID whole = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    LPVOID part = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 100);
    // The mapping was made with size 0, which takes the file's own 10000 bytes, so a view of 10001
    // must fail.
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, bytes.size() + 1), nullptr);
    // Both handles go before any view is read: each view keeps the mapped memory alive until it is
    // unmapped.
    EXPECT_TRUE(CloseHandle(mapping));
    EXPECT_TRUE(CloseHandle(file));
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(part, nullptr);
    const auto* view = static_cast<const unsigned char*>(whole);
    EXPECT_EQ(std::vector<unsigned char>(view, view + bytes.size()), bytes);
    EXPECT_EQ(static_cast<const unsigned char*>(part)[99], bytes[99]);
    EXPECT_TRUE(UnmapViewOfFile(whole));
    EXPECT_FALSE(UnmapViewOfFile(whole));  // already released
    EXPECT_TRUE(UnmapViewOfFile(part));
}

TEST(FileMapping, AnEmptyFileOrAWritableMappingIsRefused) {
    const testsupport::ScratchFolder folder;
    HANDLE empty = openForReading(writeFile(folder.file("empty.bin"), {}));
    ASSERT_NE(empty, INVALID_HANDLE_VALUE);
    // Size 0 stands for the file's current length, which leaves nothing to map here.
    EXPECT_EQ(CreateFileMappingA(empty, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    CloseHandle(empty);
    HANDLE file = openForReading(writeFile(folder.file("one.bin"), {1}));
    // The handle was opened for reading only, so a writable mapping asks for more access than it
    // grants.
    EXPECT_EQ(CreateFileMappingA(file, nullptr, 0x04 /* PAGE_READWRITE */, 0, 0, nullptr), nullptr);
    CloseHandle(file);
}
