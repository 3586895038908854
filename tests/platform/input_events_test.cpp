// SDL's events become the messages Windows sends: virtual-key codes, system keys while Alt is
// held with its flag bits, client points, focus and the close request.
#include "platform/linux/sdl_backend.h"
#include "tests/support/sdl_key_event.h"

#include <gtest/gtest.h>

namespace {

using testsupport::keyEvent;

// One SDL event and the message it must turn into. The cases run in order through the same
// translator, which remembers what a held key was pressed as, so moving or inserting a case can
// change what a later one sees.
struct KeyCase {
    const char* name;
    SDL_Event event;
    UINT message;
    // Side-neutral codes: right Shift must arrive as VK_SHIFT and right Ctrl as VK_CONTROL.
    // Letters and digits are their ASCII capitals, so the W key is 'W'.
    WPARAM vk;
    // 0x2000 means Alt is held, 0x4000 the key was already down, 0x8000 it is going up. An arrow
    // released under Alt sets all three: 0x2000 + 0x4000 + 0x8000 = 0xE000. Alt's own release is
    // 0xC000, without the Alt bit, although the event still carries KMOD_LALT.
    UINT flags;  // lParam's high word
};

// Alt in the modifiers turns a key message into its WM_SYS counterpart. Keypad 8 is pressed twice
// with no release between, first with NumLock off and then on: the second is a fresh press, not a
// repeat, so it must be looked up anew and give VK_NUMPAD8. Keypad 4 is released without a press,
// so only the event's own NumLock state can decide its code.
TEST(InputEvents, KeysBecomeKeyOrSystemKeyMessages) {
    const KeyCase cases[] = {
        {"left arrow", keyEvent(SDL_KEYDOWN, SDL_SCANCODE_LEFT, 0, false), WM_KEYDOWN, VK_LEFT, 0},
        {"auto-repeat",
         keyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE, 0, true),
         WM_KEYDOWN,
         VK_SPACE,
         0x4000},
        {"release",
         keyEvent(SDL_KEYUP, SDL_SCANCODE_ESCAPE, 0, false),
         WM_KEYUP,
         VK_ESCAPE,
         0xC000},
        {"right shift",
         keyEvent(SDL_KEYDOWN, SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, false),
         WM_KEYDOWN,
         VK_SHIFT,
         0},
        {"right ctrl",
         keyEvent(SDL_KEYDOWN, SDL_SCANCODE_RCTRL, KMOD_RCTRL, false),
         WM_KEYDOWN,
         VK_CONTROL,
         0},
        {"letter", keyEvent(SDL_KEYDOWN, SDL_SCANCODE_W, 0, false), WM_KEYDOWN, 'W', 0},
        {"digit", keyEvent(SDL_KEYDOWN, SDL_SCANCODE_0, 0, false), WM_KEYDOWN, '0', 0},
        {"Alt+Enter",
         keyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT, false),
         WM_SYSKEYDOWN,
         VK_RETURN,
         0x2000},
        {"Alt+Enter held",
         keyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_RALT, true),
         WM_SYSKEYDOWN,
         VK_RETURN,
         0x6000},
        {"arrow released under Alt",
         keyEvent(SDL_KEYUP, SDL_SCANCODE_UP, KMOD_LALT, false),
         WM_SYSKEYUP,
         VK_UP,
         0xE000},
        {"Alt itself",
         keyEvent(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT, false),
         WM_SYSKEYDOWN,
         VK_MENU,
         0x2000},
        {"Alt released",
         keyEvent(SDL_KEYUP, SDL_SCANCODE_LALT, KMOD_LALT, false),
         WM_SYSKEYUP,
         VK_MENU,
         0xC000},
        {"keypad 8, NumLock off",
         keyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_8, 0, false),
         WM_KEYDOWN,
         VK_UP,
         0},
        {"keypad 4 released, NumLock off",
         keyEvent(SDL_KEYUP, SDL_SCANCODE_KP_4, 0, false),
         WM_KEYUP,
         VK_LEFT,
         0xC000},
        {"keypad point, NumLock off",
         keyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_PERIOD, 0, false),
         WM_KEYDOWN,
         VK_DELETE,
         0},
        {"keypad 8, NumLock on",
         keyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_8, KMOD_NUM, false),
         WM_KEYDOWN,
         VK_NUMPAD8,
         0},
        {"keypad plus, NumLock off",
         keyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_PLUS, 0, false),
         WM_KEYDOWN,
         VK_ADD,
         0},
    };
    for (const KeyCase& c : cases) {
        // Left unset on purpose of the call below: its fields mean something only after
        // messageFromEvent has returned true, hence the ASSERT before they are read.
        MSG msg;
        ASSERT_TRUE(platform::messageFromEvent(c.event, msg)) << c.name;
        EXPECT_EQ(msg.message, c.message) << c.name;
        EXPECT_EQ(msg.wParam, c.vk) << c.name;
        // An auto-repeat also counts 1, since each repeat event becomes a message of its own.
        EXPECT_EQ(LOWORD(msg.lParam), 1) << c.name;  // repeat count
        // The whole high word is compared, so the scan code and extended-key bits must be zero
        // too, even for the arrow keys.
        EXPECT_EQ(HIWORD(msg.lParam), c.flags) << c.name;
    }
}

// With NumLock off every digit and the point of the keypad is the navigation key printed on it;
// with NumLock on they are the keypad's digits and its decimal point.
TEST(InputEvents, KeypadKeysFollowNumLock) {
    const struct {
        SDL_Scancode scancode;
        UINT off, on;
    } keys[] = {
        {SDL_SCANCODE_KP_0, VK_INSERT, VK_NUMPAD0},
        {SDL_SCANCODE_KP_1, VK_END, VK_NUMPAD1},
        {SDL_SCANCODE_KP_2, VK_DOWN, VK_NUMPAD2},
        {SDL_SCANCODE_KP_3, VK_NEXT, VK_NUMPAD3},
        {SDL_SCANCODE_KP_4, VK_LEFT, VK_NUMPAD4},
        {SDL_SCANCODE_KP_5, VK_CLEAR, VK_NUMPAD5},
        {SDL_SCANCODE_KP_6, VK_RIGHT, VK_NUMPAD6},
        {SDL_SCANCODE_KP_7, VK_HOME, VK_NUMPAD7},
        {SDL_SCANCODE_KP_8, VK_UP, VK_NUMPAD8},
        {SDL_SCANCODE_KP_9, VK_PRIOR, VK_NUMPAD9},
        {SDL_SCANCODE_KP_PERIOD, VK_DELETE, VK_DECIMAL},
    };
    for (const auto& k : keys) {
        for (const bool numLock : {false, true}) {
            // The press has to come before the release: a release reports the code its press was
            // given, so each pair runs under one NumLock state.
            for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
                MSG msg;
                const SDL_Event e = keyEvent(type, k.scancode, numLock ? KMOD_NUM : 0, false);
                ASSERT_TRUE(platform::messageFromEvent(e, msg)) << SDL_GetScancodeName(k.scancode);
                EXPECT_EQ(msg.message, type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP);
                EXPECT_EQ(msg.wParam, numLock ? k.on : k.off)
                    << SDL_GetScancodeName(k.scancode)
                    << (numLock ? " NumLock on" : " NumLock off");
            }
        }
    }
}

// A keypad arrow held while NumLock is tapped: its release is the release of the key it was
// pressed as, or the camera would fly on.
TEST(InputEvents, AKeysReleaseIsTheKeyItWasPressedAs) {
    // NumLock changes between press and release, once in each direction; vk is the code that the
    // press fixes and the later events must keep.
    const struct {
        Uint16 pressedWith, releasedWith;
        UINT vk;
    } cases[] = {{0, KMOD_NUM, VK_UP}, {KMOD_NUM, 0, VK_NUMPAD8}};
    for (const auto& c : cases) {
        MSG msg;
        ASSERT_TRUE(platform::messageFromEvent(
            keyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_8, c.pressedWith, false), msg));
        EXPECT_EQ(msg.wParam, c.vk);
        // The repeat already carries the new modifiers. Looked up afresh, the first case would
        // give VK_NUMPAD8 here instead of VK_UP.
        ASSERT_TRUE(platform::messageFromEvent(
            keyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_8, c.releasedWith, true), msg));
        EXPECT_EQ(msg.wParam, c.vk) << "its auto-repeat";
        ASSERT_TRUE(platform::messageFromEvent(
            keyEvent(SDL_KEYUP, SDL_SCANCODE_KP_8, c.releasedWith, false), msg));
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYUP));
        EXPECT_EQ(msg.wParam, c.vk) << "released as pressed";
    }
}

// The return value is the only sign that an event gives no message, so a caller must check it
// before using msg.
TEST(InputEvents, KeysWithoutAVirtualKeyAreDropped) {
    MSG msg;
    EXPECT_FALSE(
        platform::messageFromEvent(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_MUTE, 0, false), msg));
}

TEST(InputEvents, MouseAndWindowEvents) {
    MSG msg;
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 700;
    e.motion.y = 20;
    // A mask of the buttons held during the motion, which becomes the MK_ bits of wParam.
    e.motion.state = SDL_BUTTON_LMASK;
    ASSERT_TRUE(platform::messageFromEvent(e, msg));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(msg.wParam & MK_LBUTTON, static_cast<WPARAM>(MK_LBUTTON));
    // The point is packed as on Windows, x in the low word and y in the high: 700 and 20 make
    // 0x001402BC.
    EXPECT_EQ(GET_X_LPARAM(msg.lParam), 700);
    EXPECT_EQ(GET_Y_LPARAM(msg.lParam), 20);

    // SDL_Event is a union, so values left from the motion event would otherwise show through the
    // button fields.
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 3;
    e.button.y = 4;
    ASSERT_TRUE(platform::messageFromEvent(e, msg));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_LBUTTONUP));
    EXPECT_EQ(GET_X_LPARAM(msg.lParam), 3);
    EXPECT_EQ(GET_Y_LPARAM(msg.lParam), 4);

    // SDL reports these under the single type SDL_WINDOWEVENT, and the code in window.event tells
    // them apart.
    const struct {
        Uint8 windowEvent;
        UINT message;
    } windowCases[] = {{SDL_WINDOWEVENT_CLOSE, WM_CLOSE},
                       {SDL_WINDOWEVENT_FOCUS_LOST, WM_KILLFOCUS},
                       {SDL_WINDOWEVENT_FOCUS_GAINED, WM_SETFOCUS}};
    for (const auto& c : windowCases) {
        e = SDL_Event{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = c.windowEvent;
        ASSERT_TRUE(platform::messageFromEvent(e, msg));
        EXPECT_EQ(msg.message, c.message);
        // In Windows' focus messages wParam names the other window, the one gaining or losing the
        // focus; zero says there is none.
        EXPECT_EQ(msg.wParam, 0u);
    }
}

}  // namespace
