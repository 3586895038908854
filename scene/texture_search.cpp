/*
 * Works out where a scene texture may lie and words the messages about what became of it. The
 * search list starts with the folder relative to the working directory, then adds places derived
 * from the executable and the build configuration, dropping any that name a place already listed.
 * The message builders only return text ending in a newline; printing it is the caller's job.
 * Paths go through native_path before they reach the file system or a message, so the backslashed
 * first entry is shown as it was looked up.
 */
#include "scene/texture_search.h"

#include <filesystem>
#include <system_error>

#include "image/image.h"
#include "image/texture_budget.h"
#include "platform/file_io.h"
#include "scene/scene_setup.h"

namespace fs = std::filesystem;

namespace {

fs::path executableFolder() {
    char path[4096];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    // A length equal to the buffer size means the name was cut short, so it counts as a failure
    // and gives an empty path.
    if (length == 0 || length >= sizeof path) return {};
    return fs::path(path).parent_path();
}

// The place a path names, for telling two spellings of one folder apart; the path itself when
// the working directory cannot be read.
fs::path place(const std::string& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(native_path(path.c_str()), error);
    // Normalising is purely textual: it folds ".." and "." but follows no links, so a folder
    // reached through a symbolic link counts as a different place.
    return error ? fs::path(path) : absolute.lexically_normal();
}

const char* statusText(int32_t status) {
    switch (status) {
    case IMAGE_OPEN_FAILED: return "cannot be opened";
    case IMAGE_UNSUPPORTED: return "not a file its reader takes";
    case IMAGE_DECODE_FAILED: return "cannot be decoded";
    default: return "not read";
    }
}

const char* statusName(int32_t status) {
    switch (status) {
    case IMAGE_OPEN_FAILED: return "IMAGE_OPEN_FAILED";
    case IMAGE_UNSUPPORTED: return "IMAGE_UNSUPPORTED";
    case IMAGE_DECODE_FAILED: return "IMAGE_DECODE_FAILED";
    case IMAGE_OK: return "IMAGE_OK";
    default: return "status";
    }
}

}  // namespace

std::vector<std::string> textureSearchPaths(const char* fileName) {
    std::vector<std::string> paths{std::string(sceneTextureFolder) + "\\" + fileName};
    std::vector<fs::path> places{place(paths[0])};
    auto add = [&](const fs::path& folder) {
        if (folder.empty()) return;
        const std::string path = (folder / fileName).lexically_normal().string();
        const fs::path where = place(path);
        // With the program in /opt/gobo/bin and started there, ..\Textures already names
        // /opt/gobo/Textures, so the executable's ../Textures is dropped here.
        for (const fs::path& known : places)
            if (known == where) return;
        paths.push_back(path);
        places.push_back(where);
    };
    const fs::path exe = executableFolder();
    // An empty folder must not be joined: "../Textures" would then be taken from the working
    // directory.
    if (!exe.empty()) {
#ifdef _WIN32
        // The Windows package unpacks with Textures beside the programs.
        add(exe / "Textures");
#endif
        add(exe / ".." / "Textures");
        add(exe / GOBO_DATADIR_FROM_BINDIR / "gobo" / "Textures");
    }
    add(fs::path(GOBO_INSTALL_FULL_DATADIR) / "gobo" / "Textures");
    return paths;
}

bool textureFileIsThere(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(native_path(path.c_str()), error);
    // Only a definite "not found" gives false; a refused lookup leaves another type and counts as
    // there. The error code overload keeps such a refusal from throwing.
    return status.type() != fs::file_type::not_found;
}

std::string textureNotLoadedMessage(const char* programName, const char* fileName,
                                    const std::vector<TextureAttempt>& attempts) {
    std::string line =
        std::string(programName) + ": texture " + fileName + " not loaded, drawn without it:";
    const char* separator = " ";
    for (const TextureAttempt& attempt : attempts) {
        line += separator + native_path(attempt.path.c_str()) + " " + statusText(attempt.status) +
                " (" + statusName(attempt.status) + " " + std::to_string(attempt.status) + ")";
        // The reason follows a colon only when there is one, so an attempt without it ends at its
        // status.
        if (!attempt.reason.empty()) line += ": " + attempt.reason;
        separator = "; ";
    }
    return line + "\n";
}

std::string textureRemarkMessage(const char* programName, const char* fileName,
                                 const std::string& path, const std::string& remark) {
    return std::string(programName) + ": texture " + fileName + " from " +
           native_path(path.c_str()) + " drawn as read, though " + remark + "\n";
}

std::string textureScaledMessage(const char* programName, const char* fileName,
                                 const std::string& path, unsigned readWidth, unsigned readHeight,
                                 unsigned sentWidth, unsigned sentHeight) {
    // The shift turns bytes into whole MiB, dropping any remainder: 67108864 would print as 64.
    return std::string(programName) + ": texture " + fileName + " from " +
           native_path(path.c_str()) + " is " + std::to_string(readWidth) + " by " +
           std::to_string(readHeight) + ", sent as " + std::to_string(sentWidth) + " by " +
           std::to_string(sentHeight) + " to stay within the " +
           std::to_string(TEXTURE_BUDGET_BYTES >> 20) + " MiB a texture may take\n";
}

std::string textureNotSentMessage(const char* programName, const char* fileName,
                                  const std::string& path, const std::string& reason) {
    return std::string(programName) + ": texture " + fileName +
           " not loaded, drawn without it: " + native_path(path.c_str()) + " read (" +
           statusName(IMAGE_OK) + " " + std::to_string(IMAGE_OK) + ") but not sent: " + reason +
           "\n";
}
