// gobo-make-textures <output folder> <TrueType font>
// gobo-make-textures --icon <file.ico>
// Draws the scene's six texture files into the output folder, or the programs' icon (the
// projected image) for a Windows build. Run by the build; the files depend only on this program
// and the font, so every build writes the same bytes.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/textures/box_filtered_levels.h"
#include "tools/textures/image_files.h"
#include "tools/textures/textures.h"

namespace {

// Every file is written under a temporary name and renamed when complete, so that an interrupted
// build never leaves a truncated texture that looks up to date.
template <typename Write>
bool write_file(const std::string& path, Write write) {
    std::string temporary = path + ".part";
    if (!write(temporary)) {
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::perror(path.c_str());
        return false;
    }
    return true;
}

template <typename Write>
bool write_file(const std::string& folder, const char* name, Write write) {
    return write_file(folder + "/" + name, write);
}

// The sizes Windows shows an icon at: the small and large icons at 100 %, 125 %, 150 % and 200 %
// of the standard DPI, and the large views of Explorer.
bool write_icon(const std::string& path) {
    std::vector<Raster> sizes;
    for (int size : {16, 20, 24, 32, 40, 48, 64, 256}) sizes.push_back(draw_spotlight_icon(size));
    return write_file(path, [&](const std::string& p) { return write_ico(p, sizes); });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--icon") return write_icon(argv[2]) ? 0 : 1;
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: %s <output folder> <TrueType font>\n       %s --icon <file.ico>\n",
                     argv[0],
                     argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const std::string fontFile = argv[2];

    Raster font = draw_font(512, fontFile);
    if (font.data.empty()) return 1;
    WoodMaps wood = draw_wood(512);

    bool ok = true;
    ok = ok && write_file(folder, "Spotlight.png", [&](const std::string& p) {
             return write_png(p, draw_spotlight(256));
         });
    ok = ok && write_file(folder, "font2.dds", [&](const std::string& p) {
             return write_dds(p, box_filtered_levels(font), DxtKind::Dxt5);
         });
    ok = ok && write_file(folder, "Particle.png", [&](const std::string& p) {
             return write_png(p, draw_particle(128));
         });
    ok = ok && write_file(folder, "Wood.dds", [&](const std::string& p) {
             return write_dds(p, box_filtered_levels(wood.colour), DxtKind::Dxt1);
         });
    ok = ok && write_file(folder, "WoodBump.png", [&](const std::string& p) {
             return write_png(p, wood.height);
         });
    ok = ok && write_file(folder, "metalvent2.jpg", [&](const std::string& p) {
             return write_jpeg(p, draw_metal(256), 92);
         });
    return ok ? 0 : 1;
}
