#pragma once
// A scratch directory for suites with death tests. Their children end through exit(), which runs
// atexit handlers, so a directory removed at exit would vanish under the parent; this one is
// removed by the parent alone, when every test has run.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace death_test_dir {

class Removal : public testing::Environment {
public:
    explicit Removal(std::string dir) : dir_(std::move(dir)) {}
    void TearDown() override { std::filesystem::remove_all(dir_); }

private:
    std::string dir_;
};

inline const std::string& path() {
    static std::string dir = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "gobo-image-death-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        testing::AddGlobalTestEnvironment(new Removal(pattern));
        return pattern;
    }();
    return dir;
}

inline std::string write_file(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string file = path() + "/" + name;
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) std::abort();
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return file;
}

}  // namespace death_test_dir
