#include "image/jpeg_survey.h"

#include <cstddef>
#include <cstring>

#include "image/file_stream.h"

namespace {

// The next byte, -1 at the end of the data.
int next(FileStream& in) {
    const uint8_t byte = in.get8();
    return in.ok() ? byte : -1;
}

// Moves past the next 0xFF byte; false at the end.
bool find_ff(FileStream& in) {
    for (;;) {
        const uint64_t at = in.pos();
        size_t count = 0;
        const uint8_t* run = in.next_run(&count);
        if (run == nullptr) return false;
        const void* ff = std::memchr(run, 0xFF, count);
        if (ff != nullptr) {
            in.seek(at + uint64_t(static_cast<const uint8_t*>(ff) - run) + 1);
            return true;
        }
    }
}

bool is_restart(int marker) { return marker >= 0xD0 && marker <= 0xD7; }

// Markers that stand alone, without a length: start of image, TEM and the restarts.
bool has_no_length(int marker) { return marker == 0xD8 || marker == 0x01 || is_restart(marker); }

// The marker after an 0xFF already read, past any fill bytes; -1 at the end.
int marker_after_ff(FileStream& in) {
    int byte = next(in);
    while (byte == 0xFF) byte = next(in);
    return byte;
}

// Entropy-coded data runs to the first 0xFF that is followed by neither a stuffed zero nor a
// restart marker; that marker is returned (-1 at the end).
int marker_after_entropy_data(FileStream& in) {
    for (;;) {
        if (!find_ff(in)) return -1;
        const int marker = marker_after_ff(in);
        if (marker != 0x00 && !is_restart(marker)) return marker;
    }
}

// A scan header: the component count, each component's selector and tables, then the band.
// A header too short for its count is kept as far as it goes; the library refuses it anyway.
JpegScan read_scan_header(FileStream& in, size_t length) {
    JpegScan scan = {};
    const uint8_t* header = length >= 1 ? in.take(length) : nullptr;
    if (header == nullptr) return scan;
    const unsigned count = header[0] < 4 ? header[0] : 4;
    scan.component_count = uint8_t(count);
    for (unsigned i = 0; i < count && 1 + 2 * i < length; ++i)
        scan.component_ids[i] = header[1 + 2 * i];
    const size_t band = 1 + 2 * size_t(header[0]);
    if (band + 1 < length) {
        scan.first_coefficient = header[band];
        scan.last_coefficient = header[band + 1];
    }
    return scan;
}

}  // namespace

JpegSurvey survey_jpeg(FileStream& in) {
    JpegSurvey survey;
    int marker = -1;
    for (;;) {
        if (marker < 0) {
            // Between segments the library skips anything up to the next 0xFF, as here.
            if (!find_ff(in)) break;
            marker = marker_after_ff(in);
        }
        if (marker < 0 || marker == 0xD9) break;  // the end, or end of image
        if (has_no_length(marker)) {
            marker = -1;
            continue;
        }
        const int high = next(in), low = next(in);
        if (high < 0 || low < 0 || ((high << 8) | low) < 2) break;
        const int length = (high << 8) | low;
        if (marker != 0xDA) {
            if (!in.skip(size_t(length) - 2)) break;
            marker = -1;
            continue;
        }
        const JpegScan scan = read_scan_header(in, size_t(length) - 2);
        if (!in.ok()) break;
        if (survey.scans < JPEG_MAX_SCANS) survey.scan[survey.scans] = scan;
        if (++survey.scans > JPEG_MAX_SCANS) break;
        marker = marker_after_entropy_data(in);
    }
    in.rewind();
    return survey;
}
