// What the Linux back end's file services see that Windows' have no counterpart for: a sparse
// file's holes, the kernel's own file systems whose sizes are made up, and fresh pages supplied
// in one call.
#include "platform/file_io.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr off_t mib = off_t(1) << 20;

long minorFaults() {
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

}  // namespace

// 64 KiB of data, a hole of 16 MiB, 64 KiB of data, and a hole to the end: the holes are no data.
TEST(LinuxFileData, HolesAreNoData) {
    const testsupport::ScratchFolder folder;
    const std::string path = folder.file("sparse.jpg");
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    const std::string data(64 << 10, 'x');
    ASSERT_EQ(pwrite(fd, data.data(), data.size(), 0), ssize_t(data.size()));
    ASSERT_EQ(pwrite(fd, data.data(), data.size(), 16 * mib), ssize_t(data.size()));
    ASSERT_EQ(ftruncate(fd, 64 * mib), 0);
    close(fd);
    HANDLE file = open_disk_file(path.c_str());
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    std::uint64_t begin = 0, end = 0;
    ASSERT_TRUE(file_data_extent(file, 0, &begin, &end));
    if (end == std::uint64_t(64 * mib)) GTEST_SKIP() << "this file system shows no holes";
    EXPECT_EQ(begin, 0u);
    EXPECT_EQ(end, data.size());
    ASSERT_TRUE(file_data_extent(file, end, &begin, &end));
    EXPECT_EQ(begin, std::uint64_t(16 * mib));
    EXPECT_EQ(end, std::uint64_t(16 * mib) + data.size());
    EXPECT_FALSE(file_data_extent(file, end, &begin, &end)) << "only a hole is left";
    CloseHandle(file);
}

// A file of /proc claims no bytes and may give them without end; one of /sys claims 4096 whatever
// it holds. Neither is opened, and the refusal says why.
TEST(LinuxFileData, FilesWhoseSizesAreMadeUpAreRefused) {
    for (const char* path : {"/proc/self/pagemap",
                             "/proc/self/status",
                             "/sys/kernel/mm/transparent_hugepage/enabled"}) {
        SCOPED_TRACE(path);
        if (access(path, R_OK) != 0) continue;
        EXPECT_EQ(open_disk_file(path), INVALID_HANDLE_VALUE);
        EXPECT_NE(last_open_failure().find("size"), std::string::npos) << last_open_failure();
        EXPECT_EQ(fopen_native(path, "rb"), nullptr);
    }
}

// The pages of a fresh buffer arrive in the one call, not a fault each when it is written: writing
// a buffer so advised faults a fraction of the times writing one without the advice does (what is
// left is the sanitizer's shadow of the buffer, where there is one).
TEST(LinuxFileData, FreshPagesArriveAtOnce) {
    const size_t bytes = size_t(64) << 20;
    void* probe = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(probe, MAP_FAILED);
#ifdef MADV_POPULATE_WRITE
    const bool supported = madvise(probe, 4096, MADV_POPULATE_WRITE) == 0;
#else
    const bool supported = false;
#endif
    munmap(probe, 4096);
    if (!supported) GTEST_SKIP() << "the kernel cannot supply pages ahead of their writes";
    long faults[2] = {};
    for (bool advised : {false, true}) {
        char* buffer = static_cast<char*>(
            mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        ASSERT_NE(buffer, MAP_FAILED);
        madvise(buffer, bytes, MADV_NOHUGEPAGE);  // a page a fault otherwise
        if (advised) prefault_for_writing(buffer, bytes);
        const long before = minorFaults();
        for (size_t i = 0; i < bytes; i += 4096) buffer[i] = 1;
        faults[advised] = minorFaults() - before;
        munmap(buffer, bytes);
    }
    EXPECT_LT(faults[true] * 4, faults[false])
        << faults[true] << " faults advised, " << faults[false] << " without";
}
