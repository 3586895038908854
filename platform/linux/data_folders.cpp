// Where the program's data may be, found from the executable's own path.
#include "platform/back_end.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace platform {

// A build tree has bin/ beside its Textures/; an install keeps them in <prefix>/share/gobo,
// wherever the prefix was installed to, and in the data folder configured at build time.
std::vector<std::string> dataFolders() {
    std::vector<std::string> folders;
    char program[4096];
    const DWORD length = GetModuleFileNameA(nullptr, program, sizeof program);
    if (length > 0 && length < sizeof program) {
        const fs::path bin = fs::path(program).parent_path();
        for (const fs::path& folder : {bin / "..", bin / GOBO_DATADIR_FROM_BINDIR / "gobo"})
            folders.push_back(folder.lexically_normal().string());
    }
    folders.push_back((fs::path(GOBO_INSTALL_FULL_DATADIR) / "gobo").string());
    return folders;
}

}  // namespace platform
