#include "tools/capture/png_writer.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <png.h>

#include "platform/wgl.h"

#include <cstdio>
#include <vector>

namespace {

template <typename Function>
Function entryPoint(const char* name) {
    return reinterpret_cast<Function>(wglGetProcAddress(name));
}

// The frame as it is shown. A multisampled back buffer is averaged into the picture by the swap;
// glReadPixels on it (llvmpipe's, for one) may instead give one sample per pixel, the very edges
// the samples were asked for to smooth. So such a buffer is first resolved into a plain one.
void readShownPixels(int width, int height, unsigned char* rgb) {
    GLint sampleBuffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    auto genFramebuffers = entryPoint<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers");
    auto bindFramebuffer = entryPoint<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer");
    auto deleteFramebuffers = entryPoint<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers");
    auto genRenderbuffers = entryPoint<PFNGLGENRENDERBUFFERSPROC>("glGenRenderbuffers");
    auto bindRenderbuffer = entryPoint<PFNGLBINDRENDERBUFFERPROC>("glBindRenderbuffer");
    auto renderbufferStorage = entryPoint<PFNGLRENDERBUFFERSTORAGEPROC>("glRenderbufferStorage");
    auto deleteRenderbuffers = entryPoint<PFNGLDELETERENDERBUFFERSPROC>("glDeleteRenderbuffers");
    auto framebufferRenderbuffer =
        entryPoint<PFNGLFRAMEBUFFERRENDERBUFFERPROC>("glFramebufferRenderbuffer");
    auto blitFramebuffer = entryPoint<PFNGLBLITFRAMEBUFFERPROC>("glBlitFramebuffer");
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (sampleBuffers == 0 || !genFramebuffers || !bindFramebuffer || !deleteFramebuffers ||
        !genRenderbuffers || !bindRenderbuffer || !renderbufferStorage || !deleteRenderbuffers ||
        !framebufferRenderbuffer || !blitFramebuffer) {
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        return;
    }
    GLuint framebuffer = 0, colour = 0;
    genRenderbuffers(1, &colour);
    bindRenderbuffer(GL_RENDERBUFFER, colour);
    renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    genFramebuffers(1, &framebuffer);
    bindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    framebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    blitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    bindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    // Back to the window's own buffers, for the frames still to come.
    bindFramebuffer(GL_FRAMEBUFFER, 0);
    deleteFramebuffers(1, &framebuffer);
    bindRenderbuffer(GL_RENDERBUFFER, 0);
    deleteRenderbuffers(1, &colour);
}

}  // namespace

bool writeFramePng(const char* path, int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    readShownPixels(width, height, pixels.data());

    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png,
                 info,
                 width,
                 height,
                 8,
                 PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // OpenGL's rows run bottom to top.
    for (int y = height - 1; y >= 0; --y)
        png_write_row(png, pixels.data() + static_cast<size_t>(y) * width * 3);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}
