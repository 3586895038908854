#pragma once
// A look over a JPEG file before the library decodes it: the scans it holds, which components
// each covers and which band of coefficients. None of it is in the header, and all of it bounds
// what decoding costs: the library sweeps the coefficients of a scan's components once for
// every scan of a file of several.

#include <cstdint>

class FileStream;

// More scans than any encoder writes (a progressive file takes 10 or so, one with a scan per
// coefficient band and bit a few dozen).
constexpr unsigned JPEG_MAX_SCANS = 100;

struct JpegScan {
    uint8_t component_count;  // 1 to 4
    uint8_t component_ids[4];
    uint8_t first_coefficient, last_coefficient;  // the spectral band, 0 to 63
};

struct JpegSurvey {
    unsigned scans = 0;  // start-of-scan markers up to the end-of-image one, at most limit + 1
    JpegScan scan[JPEG_MAX_SCANS];  // the first min(scans, JPEG_MAX_SCANS) of them
};

// Reads the stream from its position to the end-of-image marker or the end of its data,
// counting scans until there are more than JPEG_MAX_SCANS, then puts the stream back at its
// start. The marker walk skips what the library skips: each marker segment by its length, and
// entropy-coded data up to the next marker that is not a restart marker or a stuffed zero.
JpegSurvey survey_jpeg(FileStream& file);
