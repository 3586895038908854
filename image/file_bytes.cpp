#include "image/file_bytes.h"

#include <cstdlib>

#include "image/image.h"
#include "image/pixel_buffer.h"
#include "platform/file_io.h"

namespace {

// The file as it is on disk, without a copy: reading it into the heap would touch as much fresh
// memory again as the picture itself, and on a first load that doubles the page faults.
bool map_file(HANDLE file, DWORD size, FileBytes* bytes) {
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping == nullptr) return false;
    void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, size);
    CloseHandle(mapping);
    if (view == nullptr) return false;
    bytes->view = view;
    bytes->data = static_cast<const uint8_t*>(view);
    bytes->size = size;
    return true;
}

int32_t read_into_heap(HANDLE file, DWORD size, FileBytes* bytes) {
    uint8_t* buffer = alloc_pixels(size);
    if (buffer == nullptr) return IMAGE_DECODE_FAILED;
    DWORD got = 0;
    if (!ReadFile(file, buffer, size, &got, nullptr)) got = 0;
    bytes->heap = buffer;
    bytes->data = buffer;
    bytes->size = got;
    return IMAGE_OK;
}

}  // namespace

int32_t read_file_bytes(const char* path, FileBytes* bytes) {
    *bytes = FileBytes();
    HANDLE file = open_disk_file(path);
    if (file == INVALID_HANDLE_VALUE) return IMAGE_OPEN_FAILED;
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!GetFileInformationByHandle(file, &info)) {
        CloseHandle(file);
        return IMAGE_OPEN_FAILED;
    }
    // An empty file (or one whose size has no low 32 bits) maps to nothing; it is read instead,
    // into a buffer that is never null.
    const DWORD size = info.nFileSizeLow;
    int32_t status = IMAGE_OK;
    if (size == 0 || !map_file(file, size, bytes)) status = read_into_heap(file, size, bytes);
    CloseHandle(file);
    return status;
}

void release_file_bytes(FileBytes* bytes) {
    if (bytes->view != nullptr) UnmapViewOfFile(bytes->view);
    std::free(bytes->heap);
    *bytes = FileBytes();
}

int32_t decode_file(const char* path, ImageDecoder decode, unsigned char** pixels, uint32_t* width,
                    uint32_t* height, uint32_t* channels, uint32_t* format) {
    FileBytes file;
    int32_t status = read_file_bytes(path, &file);
    if (status != IMAGE_OK) return status;
    status = decode(file.data, file.size, pixels, width, height, channels, format);
    release_file_bytes(&file);
    return status;
}
