// gobo-capture: runs the demo's scene set-up and frame in a hidden 1024 x 768 window.
//   gobo-capture --times 0,1,2.5,6 --out PREFIX   steps the scene at 1/60 s from 0 and writes
//                                                  PREFIX-<time>.png of the frame at each time
//   gobo-capture --frames N                        N finished frames on the real clock from
//                                                  the steady state on; prints their times
//   gobo-capture --frames N --pass-costs           N steady frames alternating with every pass
//                                                  and without each one; prints each pass's cost
//   gobo-capture --startup                         time from main to the first frame swapped,
//                                                  by phase, then the set-up's parts apart
//   --passes 1,2,4 (with --times or --frames)      draws only the passes listed, numbered as
//                                                  the demo's keys F1 to F5
//   --size WxH, --samples N (with --times or --frames)
//                                                  another window size, the picture kept 4:3
//                                                  inside it; a multisampled pixel format
// Like the demo it reads ../Textures relative to the working directory.
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/required_extensions.h"
#include "glext/gl_extensions.h"
#include "image/image.h"
#include "platform/gl_window.h"
#include "render/image_texture.h"
#include "render/light_vector_volume.h"
#include "render/renderer.h"
#include "scene/camera.h"
#include "scene/particle_system.h"
#include "scene/scene_frame.h"
#include "scene/scene_setup.h"
#include "scene/texture_search.h"
#include "tools/capture/pass_costs.h"
#include "tools/capture/png_writer.h"
#include "tools/capture/steady_clock.h"
#include "tools/capture/steady_frames.h"

namespace {

constexpr int captureWidth = sceneDisplayWidth;
constexpr int captureHeight = sceneDisplayHeight;
constexpr float captureStep = 1.0f / 60;
// Up to what a frame's pixels and its PNG row buffer take comfortably.
constexpr int largestSide = 8192;

struct CaptureTime {
    std::string text;  // as given, for the file name
    long frame;        // index of the frame at that time, 1/60 s apart
};

// As the main window loads them, on the hidden window's device context.
bool loadExtensions(const platform::HiddenGlWindow& window) {
    glext::loadGlExtensions(window.dc());
    RequiredExtensions check = CheckRequiredExtensions();
    if (std::strlen(check.missing.GetString()) == 0) return true;
    std::fprintf(
        stderr, "gobo-capture: missing required extensions:\n%s", check.missing.GetString());
    return false;
}

// The items of a comma-separated list, empty ones included; none for an empty list.
std::vector<std::string> listItems(const char* list) {
    std::vector<std::string> items;
    const std::string all(list);
    if (all.empty()) return items;
    for (size_t start = 0;;) {
        const size_t end = all.find(',', start);
        items.push_back(all.substr(start, end - start));
        if (end == std::string::npos) return items;
        start = end + 1;
    }
}

bool parseTimes(const char* list, std::vector<CaptureTime>& times) {
    const std::vector<std::string> items = listItems(list);
    if (items.empty()) return false;
    for (const std::string& text : items) {
        char* rest = nullptr;
        double t = std::strtod(text.c_str(), &rest);
        if (text.empty() || *rest != '\0' || !(t >= 0) || t > 36000) return false;
        times.push_back(CaptureTime{text, std::lround(t / captureStep)});
    }
    std::sort(times.begin(), times.end(), [](const CaptureTime& a, const CaptureTime& b) {
        return a.frame < b.frame;
    });
    return true;
}

// A comma-separated list of pass numbers 1 to 5, each at most once; empty leaves every pass off.
bool parsePasses(const char* list, bool passOn[scenePassCount]) {
    for (int p = 0; p < scenePassCount; ++p) passOn[p] = false;
    for (const std::string& text : listItems(list)) {
        if (text.size() != 1 || text[0] < '1' || text[0] >= '1' + scenePassCount) return false;
        bool& on = passOn[text[0] - '1'];
        if (on) return false;
        on = true;
    }
    return true;
}

// "WxH": two whole numbers from 1 to largestSide.
bool parseSize(const char* text, int& width, int& height) {
    char* rest = nullptr;
    const long w = std::strtol(text, &rest, 10);
    if (rest == text || *rest != 'x') return false;
    const char* second = rest + 1;
    const long h = std::strtol(second, &rest, 10);
    if (rest == second || *rest != '\0') return false;
    if (w < 1 || h < 1 || w > largestSide || h > largestSide) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

int captureTimes(const platform::HiddenGlWindow& window, SceneState& scene,
                 const std::vector<CaptureTime>& times, const std::string& prefix) {
    FrameState state;
    size_t next = 0;
    for (long frame = 0; next < times.size(); ++frame) {
        renderSceneFrame(scene, state, frame == 0 ? 0 : captureStep);
        for (; next < times.size() && times[next].frame == frame; ++next) {
            std::string path = prefix + "-" + times[next].text + ".png";
            if (!writeFramePng(path.c_str(), scene.m_clientWidth, scene.m_clientHeight)) {
                std::fprintf(stderr, "gobo-capture: cannot write %s\n", path.c_str());
                return 1;
            }
            std::printf("%s\n", path.c_str());
        }
        window.swap();
    }
    return 0;
}

double milliseconds() { return nanoseconds() * 1e-6; }

// Reads the file from the first place the set-up's search finds it; the time of that read.
double readSceneTexture(SceneTextureFile file, ImageTexture& texture) {
    for (const std::string& path : textureSearchPaths(sceneTextureFiles[file])) {
        const double start = milliseconds();
        if (texture.read(path.c_str()) != IMAGE_OPEN_FAILED) return milliseconds() - start;
    }
    return 0;
}

// Sends the texture as the set-up does; the time of that upload. The object goes again at once.
double uploadTime(Texture& texture) {
    const double start = milliseconds();
    texture.upload();
    glFinish();
    const double took = milliseconds() - start;
    texture.unload();
    return took;
}

// The set-up's parts one by one, outside the set-up, on files already in the page cache. Each
// upload is finished (glFinish) before it is timed, which the set-up itself does not wait for.
void printSetUpParts() {
    double reading = 0, uploading = 0;
    LightVectorVolume volume;
    double start = milliseconds();
    volume.generate(lightVolumeEdge);
    const double generating = milliseconds() - start;
    double sent = uploadTime(volume);
    uploading += sent;
    std::printf("  light vector volume (%d)         %8.2f ms\n", lightVolumeEdge, generating);
    std::printf("  upload light vector volume       %8.2f ms\n", sent);
    double normalMap = 0;
    for (int file = 0; file < sceneTextureFileCount; ++file) {
        ImageTexture texture;
        const double took = readSceneTexture(static_cast<SceneTextureFile>(file), texture);
        reading += took;
        if (file == woodBumpFile) {
            start = milliseconds();
            texture.makeNormalMap();
            normalMap = milliseconds() - start;
            texture.setInternalFormat(GL_RGB5);
        }
        sent = uploadTime(texture);
        uploading += sent;
        std::printf("  read %-28s %8.2f ms\n", sceneTextureFiles[file], took);
        std::printf("  upload %-26s %8.2f ms\n", sceneTextureFiles[file], sent);
    }
    std::printf("  reading the six files            %8.2f ms\n", reading);
    std::printf("  normal map                       %8.2f ms\n", normalMap);
    std::printf("  uploading the seven images       %8.2f ms\n", uploading);
}

int measureStartUp(double mainStart, double windowReady, double extensionsReady,
                   const platform::HiddenGlWindow& window, SceneState& scene) {
    const double setUpStart = milliseconds();
    setUpScene(scene);
    const double setUpDone = milliseconds();
    FrameState state;
    renderSceneFrame(scene, state, 0);
    const double frameIssued = milliseconds();
    glFinish();
    const double frameDone = milliseconds();
    window.swap();
    const double swapped = milliseconds();
    std::printf("main to first frame swapped        %8.2f ms\n", swapped - mainStart);
    std::printf("  window and context               %8.2f ms\n", windowReady - mainStart);
    std::printf("  extensions                       %8.2f ms\n", extensionsReady - windowReady);
    std::printf("  scene set-up                     %8.2f ms\n", setUpDone - setUpStart);
    std::printf("  first frame issued               %8.2f ms\n", frameIssued - setUpDone);
    std::printf("  first frame drawn (glFinish)     %8.2f ms\n", frameDone - frameIssued);
    std::printf("  swap                             %8.2f ms\n", swapped - frameDone);
    std::printf("the set-up's parts, apart:\n");
    printSetUpParts();
    return 0;
}

const char usageText[] =
    "usage: gobo-capture --times T1,T2,... --out PREFIX [--passes P1,P2,...] [WINDOW]\n"
    "       gobo-capture --frames N [--passes P1,P2,...] [WINDOW]\n"
    "       gobo-capture --frames N --pass-costs [WINDOW]\n"
    "       gobo-capture --startup\n"
    "       gobo-capture --help | --version\n"
    "Runs gobo's own scene set-up and frame in a hidden window, 1024x768 unless --size\n"
    "says otherwise; needs no display.\n"
    "  --times T1,T2,... --out PREFIX\n"
    "        steps the scene at 1/60 s from 0 and writes PREFIX-<T>.png of the frame at\n"
    "        each elapsed time T (seconds, as written)\n"
    "  --frames N\n"
    "        brings the scene to its steady state (6 s of scene time, about 440 particles:\n"
    "        stepped undrawn to 5 s, then drawn), then draws N frames on the real clock, each\n"
    "        finished before its swap as on screen; prints the median and 90th-percentile\n"
    "        frame time, frames per second, particles, the scene's time against the wall's\n"
    "        and the CPU milliseconds per frame\n"
    "  --passes P1,P2,...\n"
    "        draws only the passes listed (all by default), numbered as the demo's keys\n"
    "        F1 to F5: 1 lamp housing, 2 floor lighting, 3 particle shadows, 4 floor colour,\n"
    "        5 lit particles; an empty list draws none of them\n"
    "  --frames N --pass-costs\n"
    "        from the steady state, N frames alternating between every pass and every pass\n"
    "        but one; prints each pass's median cost per frame\n"
    "  WINDOW: --size WxH, --samples N\n"
    "        --size draws in a W by H window (1 to 8192 each; 1024x768 by default), the\n"
    "        picture in the largest 4:3 rectangle inside it, centred, with black bars, as\n"
    "        the demo draws it full screen; --samples N asks for N samples per pixel (2 to\n"
    "        32) for smoother edges and says on the standard error when the driver has none\n"
    "  --startup\n"
    "        the time from main to the first frame swapped, by phase, then the set-up's\n"
    "        parts one by one\n"
    "  --help\n"
    "        prints this\n"
    "  --version\n"
    "        prints the version\n";

bool windowUsable(const platform::HiddenGlWindow& window) {
    if (window.ok()) return true;
    std::fprintf(stderr, "gobo-capture: no OpenGL window: %s\n", window.error().c_str());
    return false;
}

int usage() {
    std::fputs(usageText, stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const double mainStart = milliseconds();
    std::vector<CaptureTime> times;
    std::string prefix;
    long frames = 0;
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::fputs(usageText, stdout);
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::puts("gobo-capture " GOBO_VERSION);
        return 0;
    }
    if (argc == 2 && std::string(argv[1]) == "--startup") {
        platform::HiddenGlWindow window(captureWidth, captureHeight);
        const double windowReady = milliseconds();
        if (!windowUsable(window) || !loadExtensions(window)) return 1;
        const double extensionsReady = milliseconds();
        SceneState scene;
        int status = measureStartUp(mainStart, windowReady, extensionsReady, window, scene);
        releaseScene(scene);
        return status;
    }
    bool passOn[scenePassCount] = {true, true, true, true, true};
    bool passesGiven = false, passCosts = false;
    int width = captureWidth, height = captureHeight, samples = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--pass-costs") {
            passCosts = true;
            continue;
        }
        if (i + 1 >= argc) return usage();
        if (arg == "--passes") {
            if (!parsePasses(argv[++i], passOn)) return usage();
            passesGiven = true;
        } else if (arg == "--times") {
            if (!parseTimes(argv[++i], times)) return usage();
        } else if (arg == "--out") {
            prefix = argv[++i];
        } else if (arg == "--size") {
            if (!parseSize(argv[++i], width, height)) return usage();
        } else if (arg == "--samples") {
            char* rest = nullptr;
            const char* text = argv[++i];
            const long n = std::strtol(text, &rest, 10);
            if (rest == text || *rest != '\0' || n < fewestSamples || n > mostSamples)
                return usage();
            samples = static_cast<int>(n);
        } else if (arg == "--frames") {
            frames = std::strtol(argv[++i], nullptr, 10);
            if (frames <= 0) return usage();
        } else {
            return usage();
        }
    }
    if (times.empty() == (frames == 0) || (!times.empty() && prefix.empty())) return usage();
    // The costs are measured against every pass; a chosen set would leave them without a base.
    if (passCosts && (frames == 0 || passesGiven)) return usage();

    platform::requestSamples(samples);
    platform::HiddenGlWindow window(width, height);
    if (!windowUsable(window) || !loadExtensions(window)) return 1;
    if (samples && platform::contextSamples() < samples)
        std::fprintf(stderr,
                     "gobo-capture: the driver has no pixel format with %d samples per pixel; "
                     "drawing without multisampling\n",
                     samples);
    SceneState scene;
    scene.m_clientWidth = width;
    scene.m_clientHeight = height;
    setUpScene(scene);
    std::copy(passOn, passOn + scenePassCount, scene.m_passOn);
    int status = passCosts ? measurePassCosts(window, scene, frames)
                 : frames  ? measureSteadyFrames(window, scene, frames)
                           : captureTimes(window, scene, times, prefix);
    releaseScene(scene);
    return status;
}
