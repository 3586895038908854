// gobo-capture, which runs the demo's own set-up, finds the six texture files from any working
// directory and from an installed copy, draws the same frame wherever it found them, and names
// every file it could not read on stderr without stopping.
#include "tests/e2e/finished_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace e2e;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

const fs::path buildDir = GOBO_BINARY_DIR;
const char* const textureFiles[] = {
    "Spotlight.png", "font2.dds", "Particle.png", "Wood.dds", "WoodBump.png", "metalvent2.jpg"};

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Width and height from a PNG file's header; 0 by 0 for anything else.
std::pair<unsigned, unsigned> pngSize(const std::string& png) {
    if (png.size() < 24 || png.compare(1, 3, "PNG") != 0 || png.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto at = [&](size_t i) {
        unsigned v = 0;
        for (size_t k = 0; k < 4; ++k) v = v << 8 | static_cast<unsigned char>(png[i + k]);
        return v;
    };
    return {at(16), at(20)};
}

long countOf(const std::string& text, const std::string& what) {
    long n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A DDS file of a header alone, claiming DXT1 blocks of width by height (and their chain).
void writeDxt1Header(const fs::path& path, uint32_t width, uint32_t height, uint32_t mipmaps) {
    std::string dds(128, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (size_t k = 0; k < 4; ++k) dds[at + k] = char(v >> (8 * k));
    };
    dds.replace(0, 4, "DDS ");
    put32(4, 124);
    put32(12, height);
    put32(16, width);
    put32(28, mipmaps);
    dds.replace(84, 4, "DXT1");
    std::ofstream(path, std::ios::binary) << dds;
}

// A folder of the test's own, removed at the end.
class Scratch {
public:
    Scratch() {
        std::string name = (fs::temp_directory_path() / "gobo-e2e-XXXXXX").string();
        if (mkdtemp(name.data())) m_path = name;
    }
    ~Scratch() {
        std::error_code ignored;
        fs::permissions(m_path / "Textures", fs::perms::owner_all, ignored);
        fs::remove_all(m_path, ignored);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// The frame at `time`, written by the capture at `program` run from `from` (in a window of the
// size given, else its own); its bytes, and stderr.
struct Capture {
    FinishedRun run;
    std::string png;
};
Capture captureAt(const char* time, const fs::path& program, const fs::path& from,
                  const fs::path& prefix, const char* size = nullptr) {
    Launch launch;
    launch.program = program.string();
    launch.args = {"--times", time, "--out", prefix.string()};
    if (size) launch.args.insert(launch.args.end(), {"--size", size});
    launch.workingDirectory = from.string();
    launch.limit = 120s;  // beside the other suites on a software driver
    Capture c{runToEnd(launch), {}};
    c.png = contents(prefix.string() + "-" + time + ".png");
    return c;
}

// The frame at 1 s, when every texture is drawn (the particles' too), in a small window: which
// files were read shows at any size, and the 60 frames to it are drawn in a moment.
TEST(TextureSearch, SameFrameFromEveryFolderAndInstall) {
    Scratch scratch;
    ASSERT_FALSE(scratch.path().empty());
    const fs::path capture = buildDir / "bin" / "gobo-capture";
    const char* const size = "256x192";
    const Capture reference =
        captureAt("1", capture, buildDir / "bin", scratch.path() / "bin", size);
    ASSERT_TRUE(reference.run.ended);
    ASSERT_EQ(reference.run.status, 0) << reference.run.err;
    EXPECT_EQ(reference.run.err, "") << "every file found where it has always been read";
    ASSERT_GT(reference.png.size(), 10000u);
    ASSERT_EQ(pngSize(reference.png), std::make_pair(256u, 192u));

    const fs::path prefix = scratch.path() / "prefix";
    Launch install;
    install.program = GOBO_CMAKE_COMMAND;
    install.args = {"--install", buildDir.string(), "--prefix", prefix.string()};
    const FinishedRun installed = runToEnd(install);
    ASSERT_TRUE(installed.ended);
    ASSERT_EQ(installed.status, 0) << installed.err;
    for (const char* program : {"gobo", "gobo-capture", "gobo-make-textures"})
        EXPECT_TRUE(fs::is_regular_file(prefix / "bin" / program)) << program;
    for (const char* file : textureFiles)
        EXPECT_EQ(contents(prefix / "share/gobo/Textures" / file),
                  contents(buildDir / "Textures" / file))
            << file;

    const struct {
        const char* name;
        fs::path program, from;
    } runs[] = {
        {"the build's root", capture, buildDir},
        {"the file system's root", capture, "/"},
        {"the install, from the file system's root", prefix / "bin/gobo-capture", "/"},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.name);
        const Capture c = captureAt("1", r.program, r.from, scratch.path() / "elsewhere", size);
        ASSERT_TRUE(c.run.ended);
        EXPECT_EQ(c.run.status, 0) << c.run.err;
        EXPECT_EQ(c.run.err, "");
        EXPECT_TRUE(c.png == reference.png) << "the same frame, byte for byte";
    }
}

// The capture copied into a tree of its own, beside a Textures made for each case; there is no
// other copy for it to find (bar a system-wide install, which would spoil the cases).
TEST(TextureSearch, UnreadableNamedOnceSceneGoesOn) {
    const fs::path installedData = fs::path(GOBO_INSTALL_FULL_DATADIR) / "gobo/Textures";
    if (fs::exists(installedData))
        GTEST_SKIP() << "gobo is installed at " << installedData << "; the search would find it";
    const struct {
        const char* name;
        void (*make)(const fs::path& textures);
        std::vector<const char*> named;  // the files named on stderr as not loaded
        const char* status;              // in every such line
        bool asRoot;                     // the case holds when run as root
        long remarks = 0;                // lines that name a file drawn with something made up
        long halved = 0;                 // lines that name a file sent smaller than read
    } cases[] = {
        {"garbage Particle.png",
         [](const fs::path& t) { std::ofstream(t / "Particle.png") << "not a PNG at all"; },
         {"Particle.png"},
         "IMAGE_UNSUPPORTED",
         true},
        {"Wood.dds cut inside its header",
         [](const fs::path& t) { fs::resize_file(t / "Wood.dds", 50); },
         {"Wood.dds"},
         "IMAGE_UNSUPPORTED",
         true},
        // Named twice: its missing blocks when it is read, then the driver's refusal.
        {"Wood.dds claiming more than the driver takes",
         // A 128-byte header of 24576 by 12288 DXT1, its blocks zero-filled by the reader.
         [](const fs::path& t) { writeDxt1Header(t / "Wood.dds", 24576, 12288, 0); },
         {"Wood.dds"},
         "IMAGE_OK",
         true,
         1},
        // Named twice: its missing blocks, then its sides, halved to fit a texture's budget.
        {"Wood.dds of 16384 by 16384 with its chain",
         [](const fs::path& t) { writeDxt1Header(t / "Wood.dds", 16384, 16384, 15); },
         {},
         "",
         true,
         1,
         1},
        {"Textures a file",
         [](const fs::path& t) {
             fs::remove_all(t);
             std::ofstream(t) << "a file, not a folder";
         },
         {std::begin(textureFiles), std::end(textureFiles)},
         "IMAGE_OPEN_FAILED",
         true},
        {"Textures missing",
         [](const fs::path& t) { fs::remove_all(t); },
         {std::begin(textureFiles), std::end(textureFiles)},
         "IMAGE_OPEN_FAILED",
         true},
        {"Textures unreadable",
         [](const fs::path& t) { fs::permissions(t, fs::perms::none); },
         {std::begin(textureFiles), std::end(textureFiles)},
         "IMAGE_OPEN_FAILED",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.asRoot && geteuid() == 0) continue;  // root reads what the permissions forbid
        Scratch tree;
        ASSERT_FALSE(tree.path().empty());
        fs::create_directory(tree.path() / "bin");
        fs::copy_file(buildDir / "bin/gobo-capture", tree.path() / "bin/gobo-capture");
        fs::copy(buildDir / "Textures", tree.path() / "Textures");
        c.make(tree.path() / "Textures");

        const Capture run = captureAt(
            "0", tree.path() / "bin/gobo-capture", tree.path() / "bin", tree.path() / "f");
        ASSERT_TRUE(run.run.ended);
        EXPECT_EQ(run.run.status, 0) << "the scene is drawn without them";
        EXPECT_EQ(pngSize(run.png), std::make_pair(1024u, 768u)) << "the frame is written";
        const std::string& err = run.run.err;
        EXPECT_EQ(countOf(err, "\n"), static_cast<long>(c.named.size()) + c.remarks + c.halved)
            << err;
        EXPECT_EQ(countOf(err, " drawn as read, though "), c.remarks) << err;
        EXPECT_EQ(countOf(err, " is 16384 by 16384, sent as 8192 by 8192 "), c.halved) << err;
        for (const char* file : textureFiles) {
            const bool named =
                std::find(c.named.begin(), c.named.end(), std::string(file)) != c.named.end();
            EXPECT_EQ(countOf(err, std::string("texture ") + file + " not loaded"), named ? 1 : 0)
                << file << " in\n"
                << err;
        }
        std::istringstream lines(err);
        for (std::string line; std::getline(lines, line);) {
            if (line.find(" not loaded") != std::string::npos) {
                EXPECT_NE(line.find(c.status), std::string::npos) << line;
            }
        }
        EXPECT_NE(err.find("../Textures/"), std::string::npos) << "the paths are named";
    }
}

// A file that is there but cannot be read is named with the reason, and not passed over for the
// copy the search would find next (the build's own, beside the capture): that would draw what the
// person did not put there without a word. A folder by the texture's name cannot be read even by
// root, as a file of mode 000 can.
TEST(TextureSearch, AFileThereButUnreadableIsNotReplacedByAnotherCopy) {
    Scratch scratch;
    ASSERT_FALSE(scratch.path().empty());
    fs::create_directories(scratch.path() / "bin");
    fs::create_directories(scratch.path() / "Textures" / "Spotlight.png");
    const Capture run =
        captureAt("0", buildDir / "bin/gobo-capture", scratch.path() / "bin", scratch.path() / "f");
    ASSERT_TRUE(run.run.ended);
    EXPECT_EQ(run.run.status, 0) << "the scene is drawn without it";
    const std::string& err = run.run.err;
    EXPECT_EQ(countOf(err, "\n"), 1) << err;
    EXPECT_EQ(countOf(err, "texture Spotlight.png not loaded"), 1) << err;
    EXPECT_NE(err.find("../Textures/Spotlight.png cannot be opened (IMAGE_OPEN_FAILED 1): "),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("a directory"), std::string::npos) << "why, in words: " << err;
    EXPECT_EQ(err.find((buildDir / "Textures").string()), std::string::npos)
        << "the build's own copy is not tried: " << err;
}

}  // namespace
