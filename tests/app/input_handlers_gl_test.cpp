// The keyboard, mouse and display-mode handlers of the real main window, driven directly: a
// CMainFrame made as the program makes it (window, context, scene without texture files) under
// the test run's X server. What they change is read back from the frame's members, the cursor's
// display counter, the pointer, the window's place and the message queue.
#include "app/main_frame.h"
#include "platform/linux/sdl_backend.h"
#include "tests/support/sdl_key_event.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The display counter, read by a show and a hide that cancel out.
int cursorCount() {
    ShowCursor(TRUE);
    return ShowCursor(FALSE);
}

POINT cursorPos() {
    POINT p{-1, -1};
    GetCursorPos(&p);
    return p;
}

RECT windowRect(const CMainFrame& frame) {
    RECT r{};
    frame.GetWindowRect(&r);
    return r;
}

bool sameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// What full screen covers: the whole screen in the mode in force.
RECT screenRect() {
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

using testsupport::keyEvent;

// One frame for the whole suite: the program makes its window and context once per process, and
// the extension strings it caches belong to that first context. Each test starts from the
// state the constructor leaves: full screen, mouse look on, the defaults of the input members.
class Handlers : public ::testing::Test {
protected:
    static void SetUpTestSuite() { shared = new CMainFrame; }
    static void TearDownTestSuite() {
        if (shared && IsWindow(shared->m_hWnd))
            shared->SendMessage(WM_CLOSE);  // the frame deletes itself
        shared = nullptr;
    }

    void SetUp() override {
        frame = shared;
        ASSERT_NE(frame->m_hWnd, nullptr) << "no window: is there an X display?";
        ASSERT_NE(frame->m_renderer, nullptr) << "the driver lacks a required extension";
        // Back to full screen the program's own way, so the cursor's counter stays true.
        if (!frame->m_fullScreen) frame->OnSysKeyDown(VK_RETURN, 1, KF_ALTDOWN);
        frame->m_windowRect = RECT{0, 0, frame->m_width, frame->m_height};
        for (bool& k : frame->m_keys) k = false;
        frame->m_leftButtonDown = false;
        frame->m_dragMoved = false;
        frame->m_invertMouse = true;
        frame->m_showFrameRate = true;
        frame->m_pitch = 30.0f;
        frame->m_yaw = -48.0f;
        drainQueue();
    }
    void TearDown() override { drainQueue(); }

    // Whether WM_CLOSE was posted to the frame since the last look; everything else queued
    // meanwhile (the server's own input events among it) is dropped unhandled.
    bool closePosted() {
        bool found = false;
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message == WM_CLOSE && msg.hwnd == frame->m_hWnd) found = true;
        return found;
    }
    void drainQueue() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    // A key as SDL reports it, through the translation and the message map.
    void key(Uint32 type, SDL_Scancode scancode, Uint16 mod = 0, bool repeat = false) {
        MSG msg;
        ASSERT_TRUE(platform::messageFromEvent(keyEvent(type, scancode, mod, repeat), msg));
        frame->SendMessage(msg.message, msg.wParam, msg.lParam);
    }

    // Leaves full screen for a window at the given place, mouse look still on.
    void goWindowed(const RECT& rect) {
        frame->m_windowRect = rect;
        frame->OnSysKeyDown(VK_RETURN, 1, KF_ALTDOWN);
        ASSERT_FALSE(frame->m_fullScreen);
    }

    static CMainFrame* shared;
    CMainFrame* frame = nullptr;
};

CMainFrame* Handlers::shared = nullptr;

TEST_F(Handlers, EscapeQuitsOrFirstReleasesTheMouse) {
    const int hidden = cursorCount();
    EXPECT_LT(hidden, 0) << "mouse look hides the cursor from the start";

    frame->OnKeyDown(VK_ESCAPE, 1, 0);
    EXPECT_TRUE(closePosted()) << "full screen: Escape quits at once";
    EXPECT_TRUE(frame->m_keys[VK_ESCAPE]);
    EXPECT_TRUE(frame->m_mouseCaptured);
    EXPECT_EQ(cursorCount(), hidden);

    goWindowed(RECT{0, 0, 1024, 768});
    frame->OnKeyDown(VK_ESCAPE, 1, 0);
    EXPECT_FALSE(closePosted()) << "the first Escape in a window only releases the mouse";
    EXPECT_FALSE(frame->m_mouseCaptured);
    EXPECT_EQ(cursorCount(), hidden + 1);

    frame->OnKeyDown(VK_ESCAPE, 1, 0);
    EXPECT_TRUE(closePosted()) << "the second one quits";
    EXPECT_EQ(cursorCount(), hidden + 1);
}

TEST_F(Handlers, SpaceTogglesTheReadOutOnEveryPressAndAutoRepeat) {
    ASSERT_TRUE(frame->m_showFrameRate);
    const bool expected[] = {false, true, false};
    key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    EXPECT_EQ(frame->m_showFrameRate, expected[0]);
    key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, 0, true);
    EXPECT_EQ(frame->m_showFrameRate, expected[1]);
    key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, 0, true);
    EXPECT_EQ(frame->m_showFrameRate, expected[2]);
    key(SDL_KEYUP, SDL_SCANCODE_SPACE);
    EXPECT_EQ(frame->m_showFrameRate, expected[2]) << "the release does not toggle";
    EXPECT_FALSE(frame->m_keys[VK_SPACE]);
}

TEST_F(Handlers, FunctionKeysSwitchThePassesAndPauseOncePerPress) {
    const SDL_Scancode keys[] = {
        SDL_SCANCODE_F1, SDL_SCANCODE_F2, SDL_SCANCODE_F3, SDL_SCANCODE_F4, SDL_SCANCODE_F5};
    for (int pass = 0; pass < scenePassCount; ++pass) {
        SCOPED_TRACE(testing::Message() << "F" << pass + 1);
        key(SDL_KEYDOWN, keys[pass]);
        for (int other = 0; other < scenePassCount; ++other)
            EXPECT_EQ(frame->m_passOn[other], other != pass) << "pass " << other;
        key(SDL_KEYDOWN, keys[pass], 0, true);
        EXPECT_FALSE(frame->m_passOn[pass]) << "an auto-repeat does not switch back";
        key(SDL_KEYUP, keys[pass]);
        key(SDL_KEYDOWN, keys[pass]);
        key(SDL_KEYUP, keys[pass]);
        EXPECT_TRUE(frame->m_passOn[pass]);
    }
    EXPECT_FALSE(frame->m_paused);
    key(SDL_KEYDOWN, SDL_SCANCODE_F6);
    key(SDL_KEYDOWN, SDL_SCANCODE_F6, 0, true);
    EXPECT_TRUE(frame->m_paused);
    key(SDL_KEYUP, SDL_SCANCODE_F6);
    key(SDL_KEYDOWN, SDL_SCANCODE_F6);
    EXPECT_FALSE(frame->m_paused);
}

TEST_F(Handlers, KeyStateFollowsKeyMessagesOnlyNotSystemKeys) {
    key(SDL_KEYDOWN, SDL_SCANCODE_LEFT);
    key(SDL_KEYDOWN, SDL_SCANCODE_RSHIFT, KMOD_RSHIFT);
    EXPECT_TRUE(frame->m_keys[VK_LEFT]);
    EXPECT_TRUE(frame->m_keys[VK_SHIFT]);

    // Alt goes down and the arrow comes up under it: a system key-up, which nothing handles.
    key(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT);
    key(SDL_KEYUP, SDL_SCANCODE_LEFT, KMOD_LALT);
    key(SDL_KEYUP, SDL_SCANCODE_LALT, KMOD_LALT);
    EXPECT_TRUE(frame->m_keys[VK_LEFT]) << "released under Alt: still down";
    EXPECT_FALSE(frame->m_keys[VK_MENU]) << "Alt itself is a system key";

    // A key pressed under Alt is not recorded either; the next plain press and release clear it.
    key(SDL_KEYDOWN, SDL_SCANCODE_UP, KMOD_LALT);
    EXPECT_FALSE(frame->m_keys[VK_UP]);
    key(SDL_KEYDOWN, SDL_SCANCODE_LEFT);
    key(SDL_KEYUP, SDL_SCANCODE_LEFT);
    EXPECT_FALSE(frame->m_keys[VK_LEFT]);
    EXPECT_TRUE(frame->m_keys[VK_SHIFT]) << "the array is never cleared as a whole";

    // The index is the code's low byte.
    frame->OnKeyDown(0x100 | VK_DOWN, 1, 0);
    EXPECT_TRUE(frame->m_keys[VK_DOWN]);
    frame->OnKeyUp(0x100 | VK_DOWN, 1, KF_REPEAT | KF_UP);
    EXPECT_FALSE(frame->m_keys[VK_DOWN]);
}

TEST_F(Handlers, AltEnterSwitchesOnceAndOtherSystemKeysDoNothing) {
    const int hidden = cursorCount();
    const RECT placed{100, 50, 1124, 818};
    frame->m_windowRect = placed;

    // Alt+F4 and other Alt combinations are swallowed.
    key(SDL_KEYDOWN, SDL_SCANCODE_F4, KMOD_LALT);
    key(SDL_KEYDOWN, SDL_SCANCODE_X, KMOD_LALT);
    EXPECT_FALSE(closePosted());
    EXPECT_TRUE(IsWindow(frame->m_hWnd));
    EXPECT_TRUE(frame->m_fullScreen);

    // Held down: the first message switches, the auto-repeats do not.
    key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT);
    EXPECT_FALSE(frame->m_fullScreen);
    for (int repeat = 0; repeat < 2; ++repeat) {
        key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT, true);
        EXPECT_FALSE(frame->m_fullScreen) << "auto-repeat " << repeat;
    }
    EXPECT_TRUE(sameRect(windowRect(*frame), placed)) << "the window goes to its own place";
    EXPECT_EQ(frame->m_centerX, 612);
    EXPECT_EQ(frame->m_centerY, 434);
    EXPECT_TRUE(frame->m_mouseCaptured) << "mouse look stays as it was";
    EXPECT_EQ(cursorCount(), hidden);
    EXPECT_FALSE(frame->m_keys[VK_RETURN]) << "a system key does not reach the key state";

    // Back to full screen with mouse look already on: the cursor is not hidden a second time.
    frame->OnSysKeyDown(VK_RETURN, 1, KF_ALTDOWN);
    EXPECT_TRUE(frame->m_fullScreen);
    const RECT screen = screenRect();
    EXPECT_TRUE(sameRect(windowRect(*frame), screen)) << "the window covers the screen";
    EXPECT_EQ(frame->m_centerX, screen.right / 2);
    EXPECT_EQ(frame->m_centerY, screen.bottom / 2);
    EXPECT_TRUE(sameRect(frame->m_windowRect, placed)) << "the window's own place is kept";
    EXPECT_EQ(cursorCount(), hidden);

    // So that after the way back one Escape shows it again.
    frame->OnSysKeyDown(VK_RETURN, 1, KF_ALTDOWN);
    EXPECT_TRUE(sameRect(windowRect(*frame), placed));
    frame->OnKeyDown(VK_ESCAPE, 1, 0);
    EXPECT_EQ(cursorCount(), hidden + 1) << "shown";
    EXPECT_FALSE(closePosted());

    // From a window with mouse look off, full screen turns it on and hides the cursor.
    frame->OnSysKeyDown(VK_RETURN, 1, KF_ALTDOWN);
    EXPECT_TRUE(frame->m_fullScreen);
    EXPECT_TRUE(frame->m_mouseCaptured);
    EXPECT_EQ(cursorCount(), hidden);
}

TEST_F(Handlers, FocusLossLeavesFullScreenFreesMouse) {
    const int hidden = cursorCount();
    const RECT placed{40, 30, 1064, 798};
    frame->m_windowRect = placed;

    frame->SendMessage(WM_KILLFOCUS, 0, 0);
    EXPECT_FALSE(frame->m_fullScreen);
    EXPECT_FALSE(frame->m_mouseCaptured);
    EXPECT_EQ(cursorCount(), hidden + 1);
    EXPECT_TRUE(sameRect(windowRect(*frame), placed));
    EXPECT_EQ(frame->m_centerX, 552);
    EXPECT_EQ(frame->m_centerY, 414);

    // Windowed with the mouse free, the loss of focus changes nothing.
    frame->m_windowRect = RECT{0, 0, 1024, 768};
    frame->SendMessage(WM_KILLFOCUS, 0, 0);
    EXPECT_FALSE(frame->m_fullScreen);
    EXPECT_EQ(cursorCount(), hidden + 1);
    EXPECT_TRUE(sameRect(windowRect(*frame), placed));
    EXPECT_EQ(frame->m_centerX, 552);

    // Windowed with mouse look on, it frees the mouse as Escape does, and only once.
    frame->OnLButtonDown(MK_LBUTTON, CPoint(10, 10));
    frame->OnLButtonUp(0, CPoint(10, 10));
    ASSERT_TRUE(frame->m_mouseCaptured);
    for (int i = 0; i < 2; ++i) {
        frame->SendMessage(WM_KILLFOCUS, 0, 0);
        EXPECT_FALSE(frame->m_mouseCaptured);
        EXPECT_FALSE(frame->m_fullScreen);
        EXPECT_EQ(cursorCount(), hidden + 1);
        EXPECT_TRUE(sameRect(windowRect(*frame), placed));
    }
}

// Only what the loss of focus released in a window comes back with the focus, once; after the
// loss that left full screen the focus alone leaves the mouse free and the first click takes it;
// a mouse that was free before stays free.
TEST_F(Handlers, FocusBackTurnsOnWhatItsLossReleasedInAWindow) {
    const int hidden = cursorCount();
    frame->m_windowRect = RECT{40, 30, 1064, 798};
    frame->SendMessage(WM_KILLFOCUS, 0, 0);  // full screen: leaves it, mouse released
    ASSERT_FALSE(frame->m_mouseCaptured);
    frame->SendMessage(WM_SETFOCUS, 0, 0);
    EXPECT_FALSE(frame->m_mouseCaptured) << "the focus back from full screen";
    EXPECT_EQ(cursorCount(), hidden + 1);
    frame->OnLButtonDown(MK_LBUTTON, CPoint(10, 10));
    frame->OnLButtonUp(0, CPoint(10, 10));
    EXPECT_TRUE(frame->m_mouseCaptured) << "the first click";
    EXPECT_EQ(cursorCount(), hidden);

    // In the window: the loss releases it, the focus back takes it again, re-centred, once.
    frame->SendMessage(WM_KILLFOCUS, 0, 0);
    ASSERT_FALSE(frame->m_mouseCaptured);
    SetCursorPos(5, 5);
    frame->SendMessage(WM_SETFOCUS, 0, 0);
    EXPECT_TRUE(frame->m_mouseCaptured);
    EXPECT_FALSE(frame->m_fullScreen);
    EXPECT_EQ(cursorCount(), hidden);
    const POINT p = cursorPos();
    EXPECT_EQ(p.x, 552) << "re-centred";
    EXPECT_EQ(p.y, 414);
    frame->SendMessage(WM_SETFOCUS, 0, 0);
    EXPECT_EQ(cursorCount(), hidden) << "once";

    // Freed by Escape, then the focus goes and comes back: still free.
    frame->OnKeyDown(VK_ESCAPE, 1, 0);
    frame->SendMessage(WM_KILLFOCUS, 0, 0);
    frame->SendMessage(WM_SETFOCUS, 0, 0);
    EXPECT_FALSE(frame->m_mouseCaptured);
    EXPECT_EQ(cursorCount(), hidden + 1);
}

TEST_F(Handlers, MouseLookTurnsRecentresEveryOtherMove) {
    const float pitch = frame->m_pitch, yaw = frame->m_yaw;
    // Full screen, the window covers the screen from its top-left corner: mouse look's centre is
    // the screen's, in client and screen coordinates alike.
    const int cx = screenRect().right / 2, cy = screenRect().bottom / 2;
    ASSERT_EQ(frame->m_centerX, cx);
    ASSERT_EQ(frame->m_centerY, cy);

    // 5 pixels right of the centre, twice: the movement is measured from the centre each time.
    frame->OnMouseMove(0, CPoint(cx + 5, cy));
    frame->OnMouseMove(0, CPoint(cx + 5, cy));
    EXPECT_NEAR(frame->m_yaw, yaw + 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(frame->m_pitch, pitch);

    // 5 pixels down: pitch goes down with the inverted axis and up without it.
    frame->OnMouseMove(0, CPoint(cx, cy + 5));
    EXPECT_NEAR(frame->m_pitch, pitch - 0.5f, 1e-4f);
    frame->m_invertMouse = false;
    frame->OnMouseMove(0, CPoint(cx, cy + 5));
    EXPECT_NEAR(frame->m_pitch, pitch, 1e-4f);

    // The cursor goes back to the centre on every other move, counted across all moves so far.
    bool recentred[6];
    for (bool& r : recentred) {
        SetCursorPos(700, 500);
        frame->OnMouseMove(0, CPoint(cx, cy));
        const POINT p = cursorPos();
        r = p.x == cx && p.y == cy;
        EXPECT_TRUE(r || (p.x == 700 && p.y == 500)) << p.x << "," << p.y;
    }
    for (int i = 1; i < 6; ++i) EXPECT_NE(recentred[i], recentred[i - 1]) << "move " << i;
}

TEST_F(Handlers, MouseLookInAMovedWindowUsesScreenPoints) {
    goWindowed(RECT{100, 50, 1124, 818});
    const float yaw = frame->m_yaw, pitch = frame->m_pitch;
    // Client (517, 384) is screen (617, 434): 5 pixels right of the window's centre (612, 434).
    frame->OnMouseMove(0, CPoint(517, 384));
    EXPECT_NEAR(frame->m_yaw, yaw + 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(frame->m_pitch, pitch);
}

TEST_F(Handlers, DragMovesTheWindowAndAClickTurnsMouseLookOn) {
    goWindowed(RECT{100, 50, 1124, 818});
    frame->OnKeyDown(VK_ESCAPE, 1, 0);
    ASSERT_FALSE(frame->m_mouseCaptured);
    const int shown = cursorCount();
    const float yaw = frame->m_yaw;

    // A release with no press in the window, before any drag: judged as a click.
    frame->OnLButtonUp(0, CPoint(10, 10));
    EXPECT_TRUE(frame->m_mouseCaptured);
    EXPECT_EQ(cursorCount(), shown - 1);
    frame->OnKeyDown(VK_ESCAPE, 1, 0);

    // Without the button a move does nothing.
    frame->OnMouseMove(0, CPoint(30, 30));
    EXPECT_TRUE(sameRect(windowRect(*frame), RECT{100, 50, 1124, 818}));

    // Press, move, release: the window follows the pointer, mouse look stays off.
    frame->OnLButtonDown(MK_LBUTTON, CPoint(10, 20));
    frame->OnMouseMove(MK_LBUTTON, CPoint(15, 17));
    const RECT moved{105, 47, 1129, 815};
    EXPECT_TRUE(sameRect(frame->m_windowRect, moved));
    EXPECT_TRUE(sameRect(windowRect(*frame), moved));
    EXPECT_EQ(frame->m_centerX, 617);
    EXPECT_EQ(frame->m_centerY, 431);
    // The window moved under the pointer, so the same client point is no movement; it still
    // counts as a drag that moved.
    frame->OnMouseMove(MK_LBUTTON, CPoint(10, 20));
    EXPECT_TRUE(sameRect(frame->m_windowRect, moved));
    EXPECT_TRUE(frame->m_dragMoved);
    frame->OnLButtonUp(0, CPoint(10, 20));
    EXPECT_FALSE(frame->m_mouseCaptured);
    EXPECT_FALSE(frame->m_leftButtonDown);
    EXPECT_EQ(cursorCount(), shown);
    EXPECT_FLOAT_EQ(frame->m_yaw, yaw) << "a drag does not turn the view";

    // A stray release after that drag follows it: no mouse look.
    frame->OnLButtonUp(0, CPoint(10, 20));
    EXPECT_FALSE(frame->m_mouseCaptured);

    // Press and release without moving: mouse look on, cursor hidden.
    frame->OnLButtonDown(MK_LBUTTON, CPoint(10, 20));
    frame->OnLButtonUp(0, CPoint(10, 20));
    EXPECT_TRUE(frame->m_mouseCaptured);
    EXPECT_EQ(cursorCount(), shown - 1);

    // With mouse look on, a move with the button held turns the view and drags nothing: client
    // (517, 384) is 5 pixels right of the centre (617, 431) on the screen.
    frame->OnLButtonDown(MK_LBUTTON, CPoint(10, 20));
    frame->OnMouseMove(MK_LBUTTON, CPoint(517, 384));
    EXPECT_NEAR(frame->m_yaw, yaw + 0.5f, 1e-4f);
    EXPECT_TRUE(sameRect(frame->m_windowRect, moved));
    EXPECT_FALSE(frame->m_dragMoved);
}

}  // namespace
