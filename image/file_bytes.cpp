#include "image/file_bytes.h"

#include <cstdlib>

#include "image/image.h"
#include "image/pixel_buffer.h"
#include "platform/file_io.h"

int32_t read_file_bytes(const char* path, uint8_t** data, size_t* size) {
    HANDLE file =
        CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return IMAGE_OPEN_FAILED;
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!GetFileInformationByHandle(file, &info)) {
        CloseHandle(file);
        return IMAGE_OPEN_FAILED;
    }
    DWORD fileSize = info.nFileSizeLow;
    uint8_t* bytes = alloc_pixels(fileSize);
    if (bytes == nullptr) {
        CloseHandle(file);
        return IMAGE_DECODE_FAILED;
    }
    DWORD got = 0;
    if (!ReadFile(file, bytes, fileSize, &got, nullptr)) got = 0;
    CloseHandle(file);
    *data = bytes;
    *size = got;
    return IMAGE_OK;
}

int32_t decode_file(const char* path, ImageDecoder decode, unsigned char** pixels, uint32_t* width,
                    uint32_t* height, uint32_t* channels, uint32_t* format) {
    uint8_t* file = nullptr;
    size_t size = 0;
    int32_t status = read_file_bytes(path, &file, &size);
    if (status != IMAGE_OK) return status;
    status = decode(file, size, pixels, width, height, channels, format);
    std::free(file);
    return status;
}
