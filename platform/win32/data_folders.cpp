// Where the program's data may be, beside the executable.
#include "platform/back_end.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace platform {

// The zip and the installer put Textures beside the programs; a build tree has bin/ beside its
// Textures/. Windows has no installed data folder apart from the program's own: nothing else.
std::vector<std::string> dataFolders() {
    std::vector<std::string> folders;
    char program[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, program, sizeof program);
    if (length > 0 && length < sizeof program) {
        const fs::path bin = fs::path(program).parent_path();
        for (const fs::path& folder : {bin, bin / ".."})
            folders.push_back(folder.lexically_normal().string());
    }
    return folders;
}

}  // namespace platform
