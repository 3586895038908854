#pragma once
// A look over a JPEG file before the library decodes it: how many scans it holds and how many of
// its bytes are really there. Neither is in the header, and both bound what decoding costs: the
// library sweeps its whole coefficient buffer once per scan, and a sparse file's holes read as
// data of any length.

#include <cstdint>
#include <cstdio>

// More scans than any encoder writes (a progressive file takes 10 or so, one with a scan per
// coefficient band and bit a few dozen); each costs a sweep of the picture.
constexpr unsigned JPEG_MAX_SCANS = 100;

struct JpegSurvey {
    unsigned scans = 0;  // start-of-scan markers up to the end-of-image one, at most limit + 1
    uint64_t bytes_present = 0;  // the file's bytes outside its holes
};

// Reads the stream from its start to the end-of-image marker (or the file's end), counting
// scans until there are more than `scan_limit`, then puts the stream back at its start. The
// marker walk skips what the library skips: each marker segment by its length, and entropy-coded
// data up to the next marker that is not a restart marker or a stuffed zero.
JpegSurvey survey_jpeg(FILE* file, unsigned scan_limit);
