#include "image/jpeg_survey.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace {

// Buffered bytes of the stream, -1 at its end.
struct StreamBytes {
    FILE* file;
    unsigned char buffer[1 << 16];
    size_t pos = 0, length = 0;

    explicit StreamBytes(FILE* f) : file(f) {}

    bool refill() {
        pos = 0;
        length = std::fread(buffer, 1, sizeof buffer, file);
        return length > 0;
    }
    int next() {
        if (pos == length && !refill()) return -1;
        return buffer[pos++];
    }
    bool skip(size_t n) {
        while (n > 0) {
            if (pos == length && !refill()) return false;
            const size_t step = n < length - pos ? n : length - pos;
            pos += step;
            n -= step;
        }
        return true;
    }
    // Moves to the next 0xFF byte (consumed); false at the end.
    bool find_ff() {
        for (;;) {
            if (pos == length && !refill()) return false;
            const void* ff = std::memchr(buffer + pos, 0xFF, length - pos);
            if (ff != nullptr) {
                pos = size_t(static_cast<const unsigned char*>(ff) - buffer) + 1;
                return true;
            }
            pos = length;
        }
    }
};

bool is_restart(int marker) { return marker >= 0xD0 && marker <= 0xD7; }

// Markers that stand alone, without a length: start of image, TEM and the restarts.
bool has_no_length(int marker) { return marker == 0xD8 || marker == 0x01 || is_restart(marker); }

// The marker after an 0xFF already read, past any fill bytes; -1 at the end.
int marker_after_ff(StreamBytes& in) {
    int byte = in.next();
    while (byte == 0xFF) byte = in.next();
    return byte;
}

// Entropy-coded data runs to the first 0xFF that is followed by neither a stuffed zero nor a
// restart marker; that marker is returned (-1 at the end).
int marker_after_entropy_data(StreamBytes& in) {
    for (;;) {
        if (!in.find_ff()) return -1;
        const int marker = marker_after_ff(in);
        if (marker != 0x00 && !is_restart(marker)) return marker;
    }
}

unsigned count_scans(FILE* file, unsigned limit) {
    StreamBytes in(file);
    unsigned scans = 0;
    int marker = -1;
    for (;;) {
        if (marker < 0) {
            // Between segments the library skips anything up to the next 0xFF, as here.
            if (!in.find_ff()) return scans;
            marker = marker_after_ff(in);
        }
        if (marker < 0 || marker == 0xD9) return scans;  // the end, or end of image
        if (has_no_length(marker)) {
            marker = -1;
            continue;
        }
        const int high = in.next(), low = in.next();
        if (low < 0 || ((high << 8) | low) < 2 || !in.skip(size_t((high << 8) | low) - 2))
            return scans;
        if (marker != 0xDA) {
            marker = -1;
            continue;
        }
        if (++scans > limit) return scans;
        marker = marker_after_entropy_data(in);
    }
}

// The bytes outside the file's holes, or its size where the file system cannot tell them apart.
// Asked of the descriptor before the stream has read anything.
uint64_t bytes_present(FILE* file) {
    struct stat info;
    const int fd = fileno(file);
    if (fstat(fd, &info) != 0 || info.st_size <= 0) return 0;
#ifdef SEEK_HOLE
    uint64_t total = 0;
    for (off_t at = 0; at < info.st_size;) {
        const off_t data = lseek(fd, at, SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO) break;  // only a hole is left
            return uint64_t(info.st_size);
        }
        off_t hole = lseek(fd, data, SEEK_HOLE);
        if (hole < 0 || hole > info.st_size) hole = info.st_size;
        total += uint64_t(hole - data);
        at = hole;
    }
    lseek(fd, 0, SEEK_SET);
    return total;
#else
    return uint64_t(info.st_size);
#endif
}

}  // namespace

JpegSurvey survey_jpeg(FILE* file, unsigned scan_limit) {
    JpegSurvey survey;
    survey.bytes_present = bytes_present(file);
    survey.scans = count_scans(file, scan_limit);
    std::rewind(file);
    return survey;
}
