// One frame. Only the frame time is measured here; the rest of the frame is the scene's, driven
// by that time, so that the capture tool can drive the same code in fixed steps.
#include "app/main_frame.h"
#include "platform/clock.h"
#include "platform/wgl.h"
#include "scene/scene_frame.h"

BOOL CMainFrame::RenderFrame() {
    // One set for the program, as there is one window and one clock.
    static FrameState state;
    // The picture fits the window as it is now: the whole screen in full screen, whatever the
    // mode, and m_width by m_height in a window.
    RECT window;
    GetWindowRect(&window);
    m_clientWidth = window.right - window.left;
    m_clientHeight = window.bottom - window.top;
    const float dt =
        measureFrameTime(state.clock, static_cast<std::uint64_t>(RDTSC()), m_clockFrequency);
    renderSceneFrame(*this, state, dt);
    return SwapBuffers(m_hDC);
}
