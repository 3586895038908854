// A hidden window of the demo's size with an OpenGL context like the demo's (double-buffered,
// 32-bit colour, 24-bit depth, compatibility profile), current on the calling thread.
#pragma once

struct SDL_Window;

class CaptureWindow {
public:
    CaptureWindow(int width, int height);
    ~CaptureWindow();
    CaptureWindow(const CaptureWindow&) = delete;
    CaptureWindow& operator=(const CaptureWindow&) = delete;

    bool ok() const { return m_context != nullptr; }
    void swap();

private:
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
};
