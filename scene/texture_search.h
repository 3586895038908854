// Where the scene's six texture files are looked for. The program has always read them from
// ..\Textures relative to the working directory; started from anywhere else it would draw white
// blobs on a grey floor and say nothing. So a file not found there is looked for beside the
// executable and in the installed data folder, and one found nowhere is named on stderr.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The paths tried for a file, in order: ..\<folder>\<name> from the working directory, exactly as
// the program has always passed it; then, as absolute paths, on Windows Textures in the
// executable's own folder (the Windows package's layout), ../Textures beside the executable's
// folder (a build tree's bin/ beside its Textures/), the installed data folder found from the
// executable (<prefix>/bin/../share/gobo/Textures, wherever the prefix was installed to), and
// the one configured at build time. A path naming the same place as one before it is left out.
std::vector<std::string> textureSearchPaths(const char* fileName);

// Whether a path names anything at all (a file, a folder, a link even to nothing, or a place
// the file system will not say), so that one that names nothing is passed over for the next
// place and one that names something unreadable is not.
bool textureFileIsThere(const std::string& path);

struct TextureAttempt {
    std::string path;
    int32_t status;      // load_image's
    std::string reason;  // image_reason() after it
};

// The one line (with its newline) that names a texture none of the attempts could read, each
// path tried (as the file system reads it) with the reader's status and its reason.
std::string textureNotLoadedMessage(const char* programName, const char* fileName,
                                    const std::vector<TextureAttempt>& attempts);

// The line for a texture read from `path` that is not drawn quite as its file is: what the
// reader had to make up for it (`remark`, image_reason() after a read that succeeded).
std::string textureRemarkMessage(const char* programName, const char* fileName,
                                 const std::string& path, const std::string& remark);

// The line for a texture sent smaller than its picture, halved to stay within a texture's budget:
// the picture's sides as read, and those it was sent with.
std::string textureScaledMessage(const char* programName, const char* fileName,
                                 const std::string& path, unsigned readWidth, unsigned readHeight,
                                 unsigned sentWidth, unsigned sentHeight);

// The line for a texture that was read from `path` but not sent: larger than the driver's
// GL_MAX_TEXTURE_SIZE, more than a texture's budget whatever its halving, or the memory to decode,
// resample or make its levels not to be had, as `reason` says.
std::string textureNotSentMessage(const char* programName, const char* fileName,
                                  const std::string& path, const std::string& reason);
