// gobo-load-image FILE...: each file through load_image alone, as a texture's read starts, and
// what came out: the status, the picture, and the reason in words. Exits with the last status.
#include <cstdio>
#include <cstdlib>

#include "image/image.h"
#include "image/image_reason.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gobo-load-image FILE...\n");
        return 2;
    }
    int32_t status = IMAGE_OK;
    for (int i = 1; i < argc; ++i) {
        unsigned char* pixels = nullptr;
        uint32_t width = 0, height = 0, channels = 0, format = 0;
        status = load_image(argv[i], &pixels, &width, &height, &channels, &format);
        if (status == IMAGE_OK) {
            std::printf("%s: IMAGE_OK, %u by %u, %u channels, format 0x%x%s%s\n",
                        argv[i],
                        width,
                        height,
                        channels,
                        format,
                        image_reason()[0] ? "; " : "",
                        image_reason());
            std::free(pixels);
        } else {
            std::printf("%s: status %d; %s\n", argv[i], status, image_reason());
        }
    }
    return status;
}
