#pragma once
// A disk file read front to back through one small window: the readers that parse the bytes
// themselves (BMP, TGA, PCX) and the JPEG library's source read their files through it. Bytes are
// copied out of the file as a reader asks for them, never mapped: a file cut short while it loads
// ends its data where it now ends, and the reader refuses it as it refuses any file too short for
// its header, instead of faulting on a page of a mapped view that is no longer there; and a file
// costs the window in memory, not its size. Nothing past the size the file had when it was
// opened is read, and where a reader asks, nothing past the file's first hole.
//
// The reads are those of ByteCursor: past the end of the data they yield 0 and mark the stream
// as overrun, so that a reader can read a group of fields and test once afterwards; take() hands
// out a pointer to n bytes only when all n are there.

#include <cstddef>
#include <cstdint>

#include "image/byte_cursor.h"
#include "platform/file_io.h"

class FileStream {
public:
    FileStream() = default;
    ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // Opens a disk file (open_disk_file). IMAGE_OK, or IMAGE_OPEN_FAILED with the reason in
    // image_reason(); IMAGE_DECODE_FAILED when the heap cannot hold the window.
    int32_t open(const char* path);

    // Ends the data at the file's first hole, or at its start when it begins with one. A sparse
    // file's holes read as zeros of any length without being any of the file's own bytes.
    void end_at_first_hole();

    uint64_t size() const { return m_size; }  // where the data ends
    uint64_t pos() const { return m_base + m_next; }
    uint64_t remaining() const { return m_size - pos(); }
    bool at_end() const { return pos() >= m_size; }
    bool ok() const { return !m_overrun; }
    // The file ended before the size it had when it was opened: it was cut short meanwhile.
    bool cut_short() const { return m_cut; }
    uint64_t opened_size() const { return m_opened_size; }

    uint8_t get8() { return m_next < m_filled ? m_window[m_next++] : refill_get8(); }
    uint16_t get16le() {
        uint16_t low = get8();
        return uint16_t(low | (uint16_t(get8()) << 8));
    }
    uint32_t get32le() {
        uint32_t low = get16le();
        return low | (uint32_t(get16le()) << 16);
    }

    // A pointer to the next n bytes, valid until the next read, or null (the stream then stands
    // at the end, overrun) when fewer than n are left.
    const uint8_t* take(size_t n) {
        if (m_filled - m_next >= n) {
            const uint8_t* p = m_window + m_next;
            m_next += n;
            return p;
        }
        return refill_take(n);
    }

    // Moves on by n bytes, or to an absolute offset; at the end, overrun, when the data is
    // shorter.
    bool skip(uint64_t n);
    bool seek(uint64_t offset);
    // Back to the start, no longer overrun.
    bool rewind() {
        m_overrun = false;
        return seek(0);
    }

    // The bytes from the position on that the window holds, refilled when it holds none; the
    // position moves past them. Null at the end of the data.
    const uint8_t* next_run(size_t* count);

    // The same without moving past them, for a decoder's tight loop over the bytes; it then
    // moves past those it used.
    const uint8_t* peek(size_t* count) {
        if (m_next == m_filled && !fill(1)) {
            *count = 0;
            return nullptr;
        }
        *count = m_filled - m_next;
        return m_window + m_next;
    }
    void advance(size_t n) { m_next += n; }

private:
    bool fill(size_t need);  // at least `need` unread bytes in the window, if the data has them
    uint8_t refill_get8();
    const uint8_t* refill_take(size_t n);
    void overrun();

    HANDLE m_file = INVALID_HANDLE_VALUE;
    uint8_t* m_window = nullptr;
    size_t m_capacity = 0;
    size_t m_next = 0, m_filled = 0;  // the read position in the window, and its bytes
    uint64_t m_base = 0;              // the file offset of the window's first byte
    uint64_t m_size = 0, m_opened_size = 0;
    bool m_overrun = false, m_cut = false;
};

// The file's first `size` bytes copied into `buffer`, zeros past the end of a shorter file, and a
// cursor over those the file holds: the header fields of a fixed layout, read as a cursor reads
// them. The stream stands after them.
ByteCursor read_head(FileStream& file, uint8_t* buffer, size_t size);

// A reader's decoder over an open file, with load_image's out-parameters.
using StreamDecoder = int32_t (*)(FileStream& file, unsigned char** pixels, uint32_t* width,
                                  uint32_t* height, uint32_t* channels, uint32_t* format);

// Opens path and runs decode over it: the whole of a reader that parses the bytes itself. The
// status is the open's or the decoder's; image_reason() says why when it is not IMAGE_OK.
int32_t decode_stream(const char* path, StreamDecoder decode, unsigned char** pixels,
                      uint32_t* width, uint32_t* height, uint32_t* channels, uint32_t* format);

// The reason for a file whose `what` (its "pixel data", say) ends before the picture does; it
// says so when the file was cut short while it was read.
void set_short_data_reason(const FileStream& file, const char* what);
