// The cursor mouse look reads, followed through the X server's pointer events as they come: each
// case is the events of one episode in the server's order, with the requests' serials they carry,
// and the points the WM_MOUSEMOVE messages report along the way. The cursor is hidden (mouse
// look) unless a case says otherwise.
#include "platform/linux/pointer_follower.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::XPointerEvent;

struct Step {
    enum Kind { Raw, Motion, Warp, Report } kind;
    unsigned long serial;
    double a, b;  // Raw: the step; Motion: where the pointer is; Warp: the target
};

Step raw(unsigned long serial, double dx, double dy) { return Step{Step::Raw, serial, dx, dy}; }
Step motion(unsigned long serial, double x, double y) { return Step{Step::Motion, serial, x, y}; }
// SetCursorPos, as mouse look's handler calls it, sent as request `serial`.
Step warp(unsigned long serial, int x, int y) { return Step{Step::Warp, serial, 1.0 * x, 1.0 * y}; }
Step report() { return Step{Step::Report, 0, 0, 0}; }

struct Case {
    const char* name;
    int screenWidth, screenHeight;
    std::vector<Step> steps;
    std::vector<POINT> reports;  // what each report() step gives
};

std::vector<POINT> follow(const Case& c);

void expectReports(const Case& c) {
    const std::vector<POINT> got = follow(c);
    ASSERT_EQ(got.size(), c.reports.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].x, c.reports[i].x) << c.name << ", report " << i;
        EXPECT_EQ(got[i].y, c.reports[i].y) << c.name << ", report " << i;
    }
}

std::vector<POINT> follow(const Case& c) {
    platform::PointerFollower follower;
    follower.startAt(512, 384);
    std::vector<POINT> reports;
    for (const Step& s : c.steps) {
        XPointerEvent e{};
        e.serial = s.serial;
        e.screenWidth = c.screenWidth;
        e.screenHeight = c.screenHeight;
        switch (s.kind) {
        case Step::Raw:
            e.kind = XPointerEvent::RawMotion;
            e.dx = s.a;
            e.dy = s.b;
            follower.take(e, true);
            break;
        case Step::Motion:
            e.kind = XPointerEvent::Motion;
            e.rootX = s.a;
            e.rootY = s.b;
            follower.take(e, true);
            break;
        case Step::Warp:
            follower.warped(s.serial, static_cast<int>(s.a), static_cast<int>(s.b), true);
            break;
        case Step::Report: reports.push_back(follower.cursor.report()); break;
        }
    }
    return reports;
}

TEST(PointerFollower, EveryDeviceStepReachesMouseLookOnce) {
    const Case cases[] = {
        {"motion read after a message carries past the warp its handler makes",
         1280,
         1024,
         {raw(10, 5, 0),
          motion(10, 517, 384),
          report(),
          raw(10, 3, 0),
          motion(10, 520, 384),
          warp(11, 512, 384),
          motion(11, 512, 384),
          report()},
         {{517, 384}, {515, 384}}},
        // The step took the pointer out of the window, so its motion event went to another
        // window; the warp's echo then comes in the same millisecond as that step.
        {"a warp's echo is told by its serial, not by its time",
         1280,
         1024,
         {raw(20, 600, -50),
          report(),
          warp(21, 512, 384),
          motion(21, 512, 384),
          raw(21, 10, 0),
          motion(21, 522, 384),
          report()},
         {{1112, 334}, {522, 384}}},
        // Events sent before the server took the warp still move the pointer from where it
        // was, so a step from there to the edge is motion.
        {"steps sent before the warp was taken move on from the old place",
         1280,
         1024,
         {raw(30, 700, 0),
          motion(30, 1212, 384),
          report(),
          warp(32, 512, 384),
          raw(31, 200, 0),
          motion(31, 1279, 384),
          motion(32, 512, 384),
          report()},
         {{1212, 384}, {712, 384}}},
        {"at the right and bottom edges of a screen switched to 1024 x 768",
         1024,
         768,
         {raw(40, 488, 0),
          motion(40, 1000, 384),
          raw(40, 50, 0),
          motion(40, 1023, 384),
          raw(40, 0, 400),
          motion(40, 1023, 767),
          report()},
         {{1050, 784}}},
        {"the window's centre beyond the screen's edge",
         1280,
         1024,
         {warp(50, 1430, 384),
          motion(50, 1279, 384),
          report(),
          raw(50, 2, 0),
          motion(50, 1279, 384),
          report(),
          warp(51, 1430, 384),
          motion(51, 1279, 384),
          raw(51, -300, 1),
          motion(51, 1130, 385),
          report()},
         {{1430, 384}, {1432, 384}, {1130, 385}}},
    };
    for (const Case& c : cases) expectReports(c);
}

// XTest's moves to a place come as a device step carrying the place; a tablet's and another
// program's warps as motion alone. The pointer is then where they put it.
TEST(PointerFollower, AMoveToAPlacePutsTheCursorThere) {
    const Case c{"moves to places",
                 1280,
                 1024,
                 {raw(60, 800, 600),
                  motion(60, 800, 600),
                  report(),
                  motion(61, 300, 200),
                  report(),
                  raw(61, 4, 0),
                  motion(61, 304, 200),
                  report()},
                 {{800, 600}, {300, 200}, {304, 200}}};
    expectReports(c);
}

// While the cursor shows it is where the pointer is, the screen's edge included.
TEST(PointerFollower, AShownCursorIsWhereThePointerIs) {
    platform::PointerFollower follower;
    follower.startAt(1270, 384);
    XPointerEvent e{};
    e.screenWidth = 1280;
    e.screenHeight = 1024;
    e.serial = 70;
    e.kind = XPointerEvent::RawMotion;
    e.dx = 30;
    EXPECT_FALSE(follower.take(e, false)) << "the motion event that follows tells";
    e.kind = XPointerEvent::Motion;
    e.rootX = 1279;
    e.rootY = 384;
    EXPECT_TRUE(follower.take(e, false));
    const POINT p = follower.cursor.report();
    EXPECT_EQ(p.x, 1279);
    EXPECT_EQ(p.y, 384);
}

}  // namespace
