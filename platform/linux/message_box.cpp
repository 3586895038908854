// Message boxes as SDL's simple message box, which blocks until it is dismissed.
//
// SDL shows it from a process of its own and waits for that, deaf to everything else: the
// termination signals only leave a note for an event loop that does not run, and without a
// window manager the keyboard focus stays on the window behind the box, so Return does not
// answer it. So the box waits on a thread of its own while this one keeps watch: it gives the box
// the focus once it is on screen, and a termination signal closes the box and is then handed on
// as SDL_QUIT, which closes the program's window the ordinary way (the display mode restored).
#include "platform/linux/box_watch.h"
#include "platform/linux/sdl_backend.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

namespace {

volatile std::sig_atomic_t endRequested = 0;

void noteEndRequest(int) { endRequested = 1; }

// SIGINT and SIGTERM are noted here while the box is up; whatever handled them before comes back
// afterwards.
class EndRequests {
public:
    EndRequests() {
        endRequested = 0;
        struct sigaction note {};
        note.sa_handler = noteEndRequest;
        sigemptyset(&note.sa_mask);
        sigaction(SIGINT, &note, &m_previousInt);
        sigaction(SIGTERM, &note, &m_previousTerm);
    }
    ~EndRequests() {
        sigaction(SIGINT, &m_previousInt, nullptr);
        sigaction(SIGTERM, &m_previousTerm, nullptr);
    }
    bool seen() const { return endRequested != 0; }

private:
    struct sigaction m_previousInt {};
    struct sigaction m_previousTerm {};
};

// SDL's result, and what went wrong when it failed (SDL's error text is the showing thread's).
int showWatched(Uint32 flags, const char* caption, const char* text, HWND owner,
                std::string& error) {
    SDL_Window* window = IsWindow(owner) ? owner->window : nullptr;
    platform::BoxWatch watch(owner, caption);
    EndRequests ends;
    std::atomic<bool> done{false};
    int result = -1;
    std::thread box([&] {
        result = SDL_ShowSimpleMessageBox(flags, caption, text, window);
        if (result != 0) error = SDL_GetError();
        done = true;
    });
    bool closing = false;
    while (!done) {
        watch.focus();
        if (ends.seen() && !closing) closing = watch.close();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    box.join();
    if (ends.seen()) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
    return result;
}

}  // namespace

int MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    if (!platform::videoReady()) return 0;
    Uint32 flags = 0;  // no icon unless one is asked for
    switch (uType & 0xF0) {
    case MB_ICONERROR: flags = SDL_MESSAGEBOX_ERROR; break;
    case MB_ICONWARNING: flags = SDL_MESSAGEBOX_WARNING; break;
    case MB_ICONINFORMATION: flags = SDL_MESSAGEBOX_INFORMATION; break;
    default: break;
    }
    const char* caption = lpCaption ? lpCaption : "Error";  // Windows' default caption
    const char* text = lpText ? lpText : "";
    std::string error;
    if (showWatched(flags, caption, text, hWnd, error) == 0) return IDOK;
    // The box could not open (an X server without the fonts it needs): what it had to say must
    // still reach the user, so it goes to the standard error stream.
    std::fprintf(stderr, "%s (no message box: %s)\n%s\n", caption, error.c_str(), text);
    return 0;
}
