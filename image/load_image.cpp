#include <cstring>

#include "image/image.h"
#include "image/image_reason.h"

namespace {

using Reader = int32_t (*)(const char*, unsigned char**, uint32_t*, uint32_t*, uint32_t*,
                           uint32_t*);

struct ReaderChoice {
    const char* extension;
    Reader reader;
};

// Tried in this order; the first match wins.
const ReaderChoice readers[] = {
    {".tga", read_tga},
    {".pcx", read_pcx},
    {".bmp", read_bmp},
    {".jpg", read_jpeg},
    {".jpeg", read_jpeg},
    {".png", read_png},
    {".gif", read_gif},
    {".dds", read_dds},
};

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Case is ignored for ASCII letters only, so that no locale can make two extensions equal.
bool same_extension(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (ascii_lower(*a) != ascii_lower(*b)) return false;
    return *a == *b;
}

}  // namespace

int32_t load_image(const char* path, unsigned char** pixels, uint32_t* width, uint32_t* height,
                   uint32_t* channels, uint32_t* format) {
    // The last "." of the whole path, directories included: "..\Textures\Wood" has the
    // extension "\Textures\Wood", which matches nothing.
    const char* dot = std::strrchr(path, '.');
    if (dot != nullptr)
        for (const ReaderChoice& choice : readers)
            if (same_extension(dot, choice.extension))
                return choice.reader(path, pixels, width, height, channels, format);
    set_image_reason(
        "its name ends in no extension that names a reader (.tga, .pcx, .bmp, .jpg, "
        ".jpeg, .png, .gif, .dds)");
    return IMAGE_UNSUPPORTED;
}
