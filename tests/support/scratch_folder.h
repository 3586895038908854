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

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix = "gobo-test") {
        std::error_code noTmp;
        std::filesystem::path base = std::filesystem::temp_directory_path(noTmp);
        if (noTmp) base = "/tmp";
        std::string pattern = (base / (prefix + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) std::abort();
        m_path = pattern;
    }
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
