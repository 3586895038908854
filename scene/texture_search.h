// Where the scene's six texture files are looked for. The program has always read them from
// ..\Textures relative to the working directory; started from anywhere else it would draw white
// blobs on a grey floor and say nothing. So a file not found there is looked for beside the
// executable and in the installed data folder, and one found nowhere is named on stderr.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The paths tried for a file, in order: ..\<folder>\<name> from the working directory, exactly as
// the program has always passed it; then, as absolute paths, Textures\<name> in each of the
// platform's data folders (platform::dataFolders: beside the executable where the package puts
// them, a build tree's, the installed data folder). A path naming the same place as one before
// it is left out.
std::vector<std::string> textureSearchPaths(const char* fileName);

struct TextureAttempt {
    std::string path;
    int32_t status;  // load_image's
};

// The one line (with its newline) that names a texture none of the attempts could read, each
// path tried (as the file system reads it) with the reader's status.
std::string textureNotLoadedMessage(const char* programName, const char* fileName,
                                    const std::vector<TextureAttempt>& attempts);

// The line for a texture that was read from `path` but that the driver did not take: larger than
// its GL_MAX_TEXTURE_SIZE, or the memory to decode, resample or make its levels not to be had.
std::string textureNotSentMessage(const char* programName, const char* fileName,
                                  const std::string& path);
