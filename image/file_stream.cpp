/*
 * Serves a file to image decoders through a sliding heap window, so the picture data need not be
 * in memory at once. decode_stream opens the stream and runs the decoder on it; reads the window
 * cannot satisfy go through fill, which slides, widens and refills it. The window holds m_filled
 * bytes from file offset m_base, m_next marks the next unread one, and the system's file position
 * must stand at m_base + m_filled before a refill. Running past the end sets a lasting overrun
 * flag.
 */
#include "image/file_stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "image/image.h"
#include "image/image_reason.h"

namespace {

// Large enough that a file of pictures is read in few calls, small enough to stay in the cache
// the decoder works in; a row wider than it widens it.
constexpr size_t windowBytes = size_t(64) << 10;

}  // namespace

FileStream::~FileStream() {
    if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
    std::free(m_window);
}

int32_t FileStream::open(const char* path) {
    m_file = open_disk_file(path);
    if (m_file == INVALID_HANDLE_VALUE) {
        set_image_reason("%s", last_open_failure().c_str());
        return IMAGE_OPEN_FAILED;
    }
    LARGE_INTEGER size;
    if (!GetFileSizeEx(m_file, &size) || size.QuadPart < 0) {
        set_image_reason("cannot be opened: its size cannot be had");
        return IMAGE_OPEN_FAILED;
    }
    m_size = m_opened_size = uint64_t(size.QuadPart);
    m_window = static_cast<uint8_t*>(std::malloc(windowBytes));
    if (m_window == nullptr) return IMAGE_DECODE_FAILED;
    m_capacity = windowBytes;
    return IMAGE_OK;
}

// Shortens the stream to the data extent that starts at offset 0. When the lookup returns false,
// or data begins later, the size becomes 0.
void FileStream::end_at_first_hole() {
    uint64_t begin = 0, end = 0;
    if (!file_data_extent(m_file, 0, &begin, &end) || begin > 0) end = 0;
    if (end < m_size) m_size = end;
    if (pos() > m_size) overrun();
}

// Puts the position at m_size with an empty window, so a further fill finds nothing left and
// fails.
void FileStream::overrun() {
    m_overrun = true;
    m_base = m_size;
    m_next = m_filled = 0;
}

bool FileStream::fill(size_t need) {
    if (m_filled - m_next >= need) return true;
    // The unread bytes move to the front; a need beyond the window widens it.
    std::memmove(m_window, m_window + m_next, m_filled - m_next);
    // Sliding makes pointers from earlier take or next_run calls stale; a realloc below can too.
    m_base += m_next;
    m_filled -= m_next;
    m_next = 0;
    if (need > m_capacity) {
        uint8_t* wider = static_cast<uint8_t*>(std::realloc(m_window, need));
        if (wider == nullptr) return false;
        m_window = wider;
        m_capacity = need;
    }
    while (m_filled < need) {
        const uint64_t left = m_size - (m_base + m_filled);
        if (left == 0) return false;
        const size_t room = m_capacity - m_filled;
        // Asks for as much as fits, not just need, but never beyond m_size, so a short count means
        // missing data or a failed read.
        const DWORD asked = DWORD(left < room ? left : room);
        DWORD got = 0;
        if (!ReadFile(m_file, m_window + m_filled, asked, &got, nullptr)) got = 0;
        m_filled += got;
        if (got < asked) {
            // The file ends before its size said: it was cut short, and its data ends here.
            m_cut = true;
            // With 100000 bytes at opening, a full first window of 65536 and then 10000 of the
            // 34464 asked for, m_size becomes 75536; m_opened_size keeps 100000 for the error
            // message.
            m_size = m_base + m_filled;
            return m_filled >= need;
        }
    }
    return true;
}

uint8_t FileStream::refill_get8() {
    if (fill(1)) return m_window[m_next++];
    overrun();
    return 0;
}

const uint8_t* FileStream::refill_take(size_t n) {
    // Checking remaining first keeps an impossible count from widening the window.
    if (n > remaining() || !fill(n)) {
        overrun();
        return nullptr;
    }
    const uint8_t* p = m_window + m_next;
    m_next += n;
    return p;
}

bool FileStream::skip(uint64_t n) {
    if (n > remaining()) {
        overrun();
        return false;
    }
    return seek(pos() + n);
}

bool FileStream::seek(uint64_t offset) {
    if (offset > m_size) {
        overrun();
        return false;
    }
    // The window's end counts as inside: the next read then refills from where the file position
    // already stands.
    if (offset >= m_base && offset <= m_base + m_filled) {
        m_next = size_t(offset - m_base);
        return true;
    }
    LARGE_INTEGER to;
    to.QuadPart = LONGLONG(offset);
    if (!SetFilePointerEx(m_file, to, nullptr, FILE_BEGIN)) {
        overrun();
        return false;
    }
    m_base = offset;
    m_next = m_filled = 0;
    return true;
}

// Hands out whatever is unread in the window, refilling it when empty. The end gives null and a
// count of 0 without marking an overrun.
const uint8_t* FileStream::next_run(size_t* count) {
    if (m_next == m_filled && !fill(1)) {
        *count = 0;
        return nullptr;
    }
    const uint8_t* p = m_window + m_next;
    *count = m_filled - m_next;
    m_next = m_filled;
    return p;
}

int32_t decode_stream(const char* path, StreamDecoder decode, unsigned char** pixels,
                      uint32_t* width, uint32_t* height, uint32_t* channels, uint32_t* format) {
    clear_image_reason();
    FileStream file;
    const int32_t status = file.open(path);
    if (status != IMAGE_OK) return status;
    return decode(file, pixels, width, height, channels, format);
}

void set_short_data_reason(const FileStream& file, const char* what) {
    if (file.cut_short())
        set_image_reason(
            "its %s ends before the picture does: the file was cut short while it "
            "was read (%llu of its %llu bytes were there)",
            what,
            static_cast<unsigned long long>(file.size()),
            static_cast<unsigned long long>(file.opened_size()));
    else
        set_image_reason("its %s ends before the picture does", what);
}

// Expects a stream still at its start, since held comes from the whole size. For a 10-byte file
// and a size of 18, the cursor covers 10 bytes and the other 8 in buffer stay zero. Copying keeps
// the head valid after the window moves.
ByteCursor read_head(FileStream& file, uint8_t* buffer, size_t size) {
    std::memset(buffer, 0, size);
    const size_t held = size_t(std::min<uint64_t>(file.size(), size));
    const uint8_t* head = file.take(held);
    if (head == nullptr) return ByteCursor(buffer, 0);
    std::memcpy(buffer, head, held);
    return ByteCursor(buffer, held);
}
