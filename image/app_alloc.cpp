#include "image/app_alloc.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/file_io.h"

int32_t app_alloc_calls = 0;
int32_t app_realloc_calls = 0;
int32_t app_free_calls = 0;

// Every report ends the program, so one header per run is enough to tell runs apart in a log
// that collects them all.
static bool header_written = false;

static const char logName[] = "apperror.txt";

void* app_alloc(int32_t size) {
    ++app_alloc_calls;
    if (size <= 0) return nullptr;
    void* block = malloc(size_t(size));
    if (!block) {
        app_log_failure("app_alloc: ran out of memory.\n");
        exit(1);
    }
    return block;
}

void* app_realloc(void* block, int32_t size) {
    ++app_realloc_calls;
    if (size <= 0) {
        app_free(block);
        return nullptr;
    }
    if (!block) return app_alloc(size);
    void* resized = realloc(block, size_t(size));
    if (!resized) {
        app_log_failure("app_realloc: ran out of memory.\n");
        exit(1);
    }
    return resized;
}

void app_free(void* block) {
    ++app_free_calls;
    if (block) free(block);
}

static void write_header(FILE* log) {
    time_t now = time(nullptr);
    fprintf(log, "\nApp memory error happened at ");
    fprintf(log, "%s\n", asctime(localtime(&now)));
    fprintf(log, "  app_alloc has been called:   %ld times\n", long(app_alloc_calls));
    fprintf(log, "  app_realloc has been called: %ld times\n", long(app_realloc_calls));
    fprintf(log, "  app_free has been called:    %ld times\n", long(app_free_calls));
}

// The log is where the counts go; the line on stderr is what someone running the program sees,
// and it still tells them when the log could not be written.
void app_log_failure(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Formatted into a fixed buffer: the heap may be what failed. The log gets it whole.
    char message[256];
    va_list copy;
    va_copy(copy, args);
    vsnprintf(message, sizeof message, format, copy);
    va_end(copy);

    bool logged = false;
    if (FILE* log = fopen_append_no_link(logName)) {
        if (!header_written) {
            header_written = true;
            write_header(log);
        }
        fputs("  ", log);
        vfprintf(log, format, args);
        logged = fflush(log) == 0;
        logged = fclose(log) == 0 && logged;
    }
    va_end(args);

    size_t length = strlen(message);
    while (length > 0 && message[length - 1] == '\n') --length;
    fprintf(stderr,
            "image library: %.*s (%s %s)\n",
            int(length),
            message,
            logged ? "reported in" : "could not write",
            logName);
}
