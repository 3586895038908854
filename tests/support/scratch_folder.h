#pragma once
// A folder of the test's own under the system's temporary folder ($TMPDIR, else /tmp), removed
// with everything in it when the object goes: whether the test passed or failed, nothing is left
// behind, and tests running at once never meet in it.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace testsupport {

// The system's temporary folder: $TMPDIR, else /tmp.
inline std::string temporaryFolder() {
    std::error_code noTmp;
    const std::filesystem::path base = std::filesystem::temp_directory_path(noTmp);
    return noTmp ? "/tmp" : base.string();
}

// Makes a new folder under the system's temporary folder, named by the prefix, the process and
// a count (the first free one: a folder of that name already there is another's), and returns
// its path. Made with std::filesystem, so that the Windows build's suites have it too.
inline std::string makeFolder(const std::string& prefix) {
    const std::filesystem::path base = temporaryFolder();
    const std::string stem = prefix + "-" + std::to_string(getpid()) + "-";
    for (unsigned n = 0;; ++n) {
        const std::filesystem::path candidate = base / (stem + std::to_string(n));
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) return candidate.string();
        if (error) std::abort();
    }
}

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix = "gobo-test") { m_path = makeFolder(prefix); }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return m_path; }
    // The path of a file of that name in the folder.
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

}  // namespace testsupport
