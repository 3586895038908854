// Preloaded into the program under test: notes each message box (caption and text) and counts
// buffer swaps, then hands every call on to SDL itself. The program runs unchanged; the notes go
// to the file named by GOBO_OBSERVER_LOG.
#include <SDL.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

long swapCount = 0;

FILE *openLog()
{
    const char *path = std::getenv("GOBO_OBSERVER_LOG");
    return path ? std::fopen(path, "a") : nullptr;
}

template <class Fn>
Fn next(const char *name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

struct SwapReport {
    ~SwapReport()
    {
        if (FILE *log = openLog()) {
            std::fprintf(log, "swaps %ld\n", swapCount);
            std::fclose(log);
        }
    }
} swapReport;

}  // namespace

extern "C" int SDL_ShowSimpleMessageBox(Uint32 flags, const char *title, const char *message,
                                        SDL_Window *window)
{
    if (FILE *log = openLog()) {
        std::fprintf(log, "box flags %u\ncaption %s\ntext\n%s\nend text\n", flags, title, message);
        std::fclose(log);
    }
    using Fn = int (*)(Uint32, const char *, const char *, SDL_Window *);
    static Fn real = next<Fn>("SDL_ShowSimpleMessageBox");
    return real(flags, title, message, window);
}

extern "C" void SDL_GL_SwapWindow(SDL_Window *window)
{
    ++swapCount;
    using Fn = void (*)(SDL_Window *);
    static Fn real = next<Fn>("SDL_GL_SwapWindow");
    real(window);
}
