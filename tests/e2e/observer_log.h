// The notes an observer preloaded into the program under test keeps in a file of its own
// (tests/e2e/sdl_observer.cpp for the Linux build, tests/e2e_windows/wine_gl_observer.cpp under
// Wine): a line per frame's camera view ("view" and the model-view matrix's 16 floats, column by
// column), buffer swaps, and what else each observer notes (the Linux one: message boxes, the
// keys the program reads, SDL's keyboard focus). The file is made for one program and removed
// with it.
#pragma once

#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <unistd.h>

#include "tests/support/scratch_folder.h"

namespace e2e {

struct Vec {
    double x, y, z;
};

inline double dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double length(const Vec& a) { return std::sqrt(dot(a, a)); }

// A frame's camera, from its view matrix (column-major).
struct View {
    float m[16];

    // The view is a rotation (with the z mirror) R and then the translation by minus the
    // camera's position p, so its last column is -R p and p = -R^T t.
    Vec position() const {
        double p[3];
        for (int c = 0; c < 3; ++c)
            p[c] = -(m[4 * c] * m[12] + m[4 * c + 1] * m[13] + m[4 * c + 2] * m[14]);
        return Vec{p[0], p[1], p[2]};
    }
    // Where the camera looks: minus its back axis (m2, m6, m10).
    Vec forward() const { return Vec{-m[2], -m[6], -m[10]}; }
    // Degrees below the horizon.
    double pitch() const { return std::asin(-forward().y) * 180 / M_PI; }
    // Degrees about the vertical axis, where the view looks on the floor's plane.
    double heading() const { return std::atan2(forward().x, forward().z) * 180 / M_PI; }
};

// Degrees the view turned to the right from a to b, about the vertical axis.
inline double yawTurn(const View& from, const View& to) {
    const Vec a = from.forward(), b = to.forward();
    return -std::atan2(a.x * b.z - a.z * b.x, a.x * b.x + a.z * b.z) * 180 / M_PI;
}

// How often `what` stands in the text.
inline int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class ObserverLog {
public:
    // A new name in the temporary folder, with nothing there yet.
    ObserverLog()
        : m_path(testsupport::temporaryFolder() + "/gobo-observer-" + std::to_string(getpid()) +
                 "-" + std::to_string(++serial()) + ".log") {
        std::remove(m_path.c_str());
    }
    ~ObserverLog() { std::remove(m_path.c_str()); }
    ObserverLog(const ObserverLog&) = delete;
    ObserverLog& operator=(const ObserverLog&) = delete;

    // For the observer: GOBO_OBSERVER_LOG names it.
    const std::string& path() const { return m_path; }

    std::string text() const {
        std::ifstream in(m_path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Frames drawn so far: each notes its camera view.
    int frames() const { return countOf(text(), "view "); }

    // Whether SDL gave the program's window the keyboard, as of the last events it read.
    bool hasKeyboard() const {
        const std::string log = text();
        const size_t on = log.rfind("keyboard on"), off = log.rfind("keyboard off");
        return on != std::string::npos && (off == std::string::npos || off < on);
    }

    // Key presses the program has read and kept: those read with no window are dropped.
    int keysRead() const {
        const std::string log = text();
        int n = 0;
        for (size_t at = log.find("key down "); at != std::string::npos;
             at = log.find("key down ", at + 1))
            if (log.compare(log.find(" window ", at), 10, " window 0\n") != 0) ++n;
        return n;
    }

    // The camera of the last frame drawn, if one was.
    std::optional<View> lastView() const {
        const std::string log = text();
        const size_t at = log.rfind("view ");
        if (at == std::string::npos) return std::nullopt;
        std::istringstream line(log.substr(at + 5, log.find('\n', at) - at - 5));
        View view;
        for (float& v : view.m)
            if (!(line >> v)) return std::nullopt;
        return view;
    }

private:
    static int& serial() {
        static int n = 0;
        return n;
    }

    std::string m_path;
};

}  // namespace e2e
