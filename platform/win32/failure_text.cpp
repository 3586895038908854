// The system's reasons in words: the thread's last error, and why a context could not be made,
// kept for the message that says so.
#include "platform/win32/win32_backend.h"

namespace {

std::string contextFailure;

}  // namespace

namespace platform {

std::string lastErrorText() {
    const DWORD code = GetLastError();
    char text[512] = "";
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr,
                                        code,
                                        0,
                                        text,
                                        sizeof text,
                                        nullptr);
    std::string message = "error " + std::to_string(code);
    if (length == 0) return message;
    std::string words(text, length);
    // The system's text ends in a line break.
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' '))
        words.pop_back();
    return message + ": " + words;
}

void noteContextResult(HGLRC hrc) {
    if (hrc)
        contextFailure.clear();
    else
        contextFailure = lastErrorText();
}

}  // namespace platform

const char* wglCreateContextFailure() { return contextFailure.c_str(); }
