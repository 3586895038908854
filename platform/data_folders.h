// Where the program's data may be besides the working directory.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The folders, most likely first and each an absolute path, that may hold the program's data
// (its Textures folder) beyond the working directory: where the package puts it for the
// program, and the installed data folder.
std::vector<std::string> dataFolders();

}  // namespace platform
