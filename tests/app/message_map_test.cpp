// Messages reach the handlers of the class's map, or of its base classes' maps, with the
// arguments MFC unpacks from wParam and lParam.
#include "platform/afxwin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A window class logs each message handler call as a line of text, and a derived class replaces
// the key-up handler. The tests pass messages straight to WindowProc, so no real window or message
// loop takes part, then compare the whole log. That checks the unpacked arguments, the order of
// calls and that no extra handler ran.
class RecordingWnd : public CWnd {
public:
    std::vector<std::string> log;

    int OnCreate(LPCREATESTRUCT cs) {
        log.push_back("OnCreate " + std::to_string(cs->cx) + "x" + std::to_string(cs->cy));
        // A nonzero result lets the test see that the handler's return value comes back through
        // WindowProc.
        return -1;
    }
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
        key("OnKeyDown", nChar, nRepCnt, nFlags);
    }
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) { key("OnKeyUp", nChar, nRepCnt, nFlags); }
    void OnMouseMove(UINT nFlags, CPoint point) {
        log.push_back("OnMouseMove " + std::to_string(nFlags) + " " + std::to_string(point.x) +
                      "," + std::to_string(point.y));
    }
    void OnKillFocus(CWnd* pNewWnd) {
        // Logs only whether the pointer is null, since its value could not be compared with fixed
        // text.
        log.push_back(pNewWnd ? "OnKillFocus ours" : "OnKillFocus null");
    }

private:
    void key(const char* name, UINT nChar, UINT nRepCnt, UINT nFlags) {
        log.push_back(std::string(name) + " " + std::to_string(nChar) + " " +
                      std::to_string(nRepCnt) + " " + std::to_string(nFlags));
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RecordingWnd, CWnd)
ON_WM_CREATE()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_MOUSEMOVE()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

// Overrides one handler; the others come from the base class's map.
class DerivedWnd : public RecordingWnd {
public:
    // Not virtual in the base, so it is this class's own map entry that selects it. The count and
    // flags stay in the signature although unused.
    void OnKeyUp(UINT nChar, UINT, UINT) {
        log.push_back("Derived OnKeyUp " + std::to_string(nChar));
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DerivedWnd, RecordingWnd)
ON_WM_KEYUP()
END_MESSAGE_MAP()

TEST(MessageMap, UnpacksEachSignaturesArguments) {
    RecordingWnd wnd;
    CREATESTRUCT cs{};
    cs.cx = 1024;
    cs.cy = 768;
    EXPECT_EQ(wnd.WindowProc(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)), -1);
    wnd.WindowProc(WM_KEYDOWN, VK_RETURN, MAKELPARAM(3, KF_ALTDOWN | KF_REPEAT));
    wnd.WindowProc(WM_KEYUP, 'A', MAKELPARAM(1, KF_REPEAT | KF_UP));
    // Client points left of or above the window are negative.
    wnd.WindowProc(WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, MAKELPARAM(-5, 700));
    wnd.WindowProc(WM_KILLFOCUS, 0, 0);
    wnd.WindowProc(WM_SYSKEYDOWN, VK_RETURN, MAKELPARAM(1, KF_ALTDOWN));  // not in the map

    // The flags are the high word of lParam in decimal: KF_ALTDOWN | KF_REPEAT is 0x2000 + 0x4000
    // = 24576, and KF_REPEAT | KF_UP is 0x4000 + 0x8000 = 49152. MK_LBUTTON | MK_SHIFT is 1 + 4 =
    // 5.
    const std::vector<std::string> expected = {"OnCreate 1024x768",
                                               "OnKeyDown 13 3 24576",
                                               "OnKeyUp 65 1 49152",
                                               "OnMouseMove 5 -5,700",
                                               "OnKillFocus null"};
    EXPECT_EQ(wnd.log, expected);
}

TEST(MessageMap, DerivedMapComesFirstThenTheBaseMaps) {
    DerivedWnd wnd;
    wnd.WindowProc(WM_KEYUP, VK_SPACE, MAKELPARAM(1, KF_REPEAT | KF_UP));
    wnd.WindowProc(WM_KEYDOWN, VK_SPACE, MAKELPARAM(1, 0));
    // One line per message: the base's key-up handler must not run after the derived one.
    const std::vector<std::string> expected = {"Derived OnKeyUp 32", "OnKeyDown 32 1 0"};
    EXPECT_EQ(wnd.log, expected);
}

}  // namespace
