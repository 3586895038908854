// The display's modes through XRandR, on the layer's own connection to the X server.
#include "platform/linux/x_display.h"

#include "platform/linux/sdl_backend.h"
#include "platform/linux/x_server.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Lists the X server's display modes, switches between them and puts the first one back. The work
// runs through display(), which opens one shared connection on demand; the helpers below use it
// unchecked, so they may run only after display() has returned non-null. Modes and outputs are
// read afresh for each call, and changes go through apply(), which leaves its reason in failure.
// The first successful switch fills before, and restoreXMode uses it up, so it has to run ahead of
// closeXDisplay.
Display* connection = nullptr;
// Set by the first attempt whatever its result, so a failed connection is not tried again until
// closeXDisplay clears it.
bool tried = false;
std::string failure;

// The output the modes are those of, and what its CRTC was showing before the first switch.
struct Configuration {
    // False marks an empty record: it lets a switch fill before, and makes restoreXMode return at
    // once.
    bool kept = false;
    RRCrtc crtc = 0;
    RRMode mode = 0;
    int width = 0, height = 0;  // of that mode
    int x = 0, y = 0;
    Rotation rotation = RR_Rotate_0;
    int screenWidth = 0, screenHeight = 0;
};
Configuration before;

// The answer is remembered even when it is null, so the first call must come after SDL has started
// its video driver; an earlier one finds no driver and turns the modes off until closeXDisplay.
Display* display() {
    if (tried) return connection;
    tried = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return nullptr;
    connection = XOpenDisplay(nullptr);
    if (!connection) return nullptr;
    int event = 0, error = 0, major = 0, minor = 0;
    // The CRTC and output requests used here came with XRandR 1.2, so 1.1 is turned away while 1.2
    // and 2.0 pass.
    if (!XRRQueryExtension(connection, &event, &error) ||
        !XRRQueryVersion(connection, &major, &minor) || (major == 1 && minor < 2)) {
        XCloseDisplay(connection);
        connection = nullptr;
    }
    return connection;
}

Window root() { return RootWindow(connection, DefaultScreen(connection)); }

// The screen's resources, freed when it goes.
struct Resources {
    // Reads what the server already knows, without making it probe the monitors again, which can
    // be slow.
    XRRScreenResources* res = XRRGetScreenResourcesCurrent(connection, root());
    ~Resources() {
        if (res) XRRFreeScreenResources(res);
    }
    // The result points into res and is valid only as long as this object; null for an unknown id
    // or when the resources could not be read.
    const XRRModeInfo* mode(RRMode id) const {
        for (int i = 0; res && i < res->nmode; ++i)
            if (res->modes[i].id == id) return &res->modes[i];
        return nullptr;
    }
};

// Owns the info that findOutput hands over. Pass it by reference, since a copy would free the same
// info twice.
struct Output {
    RROutput id = 0;
    XRROutputInfo* info = nullptr;
    ~Output() {
        if (info) XRRFreeOutputInfo(info);
    }
    bool has(RRMode mode) const {
        for (int i = 0; info && i < info->nmode; ++i)
            if (info->modes[i] == mode) return true;
        return false;
    }
};

// The primary output, else the first one connected and lit.
bool findOutput(const Resources& r, Output& out) {
    if (!r.res) return false;
    const RROutput primary = XRRGetOutputPrimary(connection, root());
    // Pass 0 considers the primary output alone, pass 1 takes any in the server's order. A primary
    // that is disconnected or has no CRTC therefore falls through to the next lit output, and so
    // does a server with no primary set.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < r.res->noutput; ++i) {
            const RROutput id = r.res->outputs[i];
            if (pass == 0 && id != primary) continue;
            XRROutputInfo* info = XRRGetOutputInfo(connection, r.res, id);
            if (info && info->connection == RR_Connected && info->crtc) {
                out.id = id;
                out.info = info;
                return true;
            }
            if (info) XRRFreeOutputInfo(info);
        }
    return false;
}

// Pixel clock over pixels per frame: 148500000 / (2200 * 1125) gives 60. An interlaced mode counts
// fields, so 74250000 with the same totals is halved to 562.5 lines and also gives 60. Missing
// timings give 0 instead of a division by zero.
int refreshOf(const XRRModeInfo& m) {
    double lines = m.vTotal;
    if (m.modeFlags & RR_DoubleScan) lines *= 2;
    if (m.modeFlags & RR_Interlace) lines /= 2;
    if (!m.dotClock || !m.hTotal || !lines) return 0;
    return static_cast<int>(std::lround(m.dotClock / (m.hTotal * lines)));
}

// The screen's size now: Xlib's own copy is the size at the connection's start, as this
// connection does not follow the server's notifications.
void screenSize(int& width, int& height) {
    Window r;
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    XGetGeometry(connection, root(), &r, &x, &y, &w, &h, &border, &depth);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
}

// Millimetres for a screen size, at the screen's resolution.
int widthMM(int width) {
    const int s = DefaultScreen(connection);
    return DisplayWidth(connection, s)
               ? width * DisplayWidthMM(connection, s) / DisplayWidth(connection, s)
               : 0;
}
int heightMM(int height) {
    const int s = DefaultScreen(connection);
    return DisplayHeight(connection, s)
               ? height * DisplayHeightMM(connection, s) / DisplayHeight(connection, s)
               : 0;
}

// A mask test, because a Rotation can carry reflection bits beside the angle.
bool sideways(Rotation r) { return r & (RR_Rotate_90 | RR_Rotate_270); }

// The screen that holds every lit CRTC, ours showing a mode of the given size.
void screenFor(const Resources& r, RRCrtc ours, int x, int y, int w, int h, Rotation rotation,
               int& width, int& height) {
    // A quarter turn swaps the mode's sides: 1920 x 1080 at (0, 0) needs a screen of 1080 x 1920.
    width = x + (sideways(rotation) ? h : w);
    height = y + (sideways(rotation) ? w : h);
    // The other CRTCs stay where they are, so the screen must still reach their far edges. With
    // ours at 1280 x 720 and a neighbour of 1280 x 1024 at x = 1920, the result is 3200 x 1024.
    for (int i = 0; i < r.res->ncrtc; ++i) {
        if (r.res->crtcs[i] == ours) continue;
        XRRCrtcInfo* c = XRRGetCrtcInfo(connection, r.res, r.res->crtcs[i]);
        if (c && c->mode) {
            width = std::max(width, c->x + static_cast<int>(c->width));
            height = std::max(height, c->y + static_cast<int>(c->height));
        }
        if (c) XRRFreeCrtcInfo(c);
    }
}

// Shows the mode on the CRTC with the screen resized around it; the CRTC goes dark for the
// resize, as a screen smaller than a lit CRTC is refused. Grabbed, so that no other client sees
// the step between; the grab ends whatever the server answers.
bool apply(const Resources& r, RROutput output, RRCrtc crtc, RRMode mode, int x, int y,
           Rotation rotation, int screenWidth, int screenHeight) {
    // Made before the grab, so errors of earlier requests are flushed out first. It catches errors
    // only while noteError is Xlib's installed handler.
    platform::XErrorTrap trap(connection);
    XGrabServer(connection);
    RROutput outputs[] = {output};
    // No mode and no outputs turns the CRTC off.
    Status status =
        XRRSetCrtcConfig(connection, r.res, crtc, CurrentTime, 0, 0, None, rotation, nullptr, 0);
    if (status == RRSetConfigSuccess && !trap.failed()) {
        XRRSetScreenSize(connection,
                         root(),
                         screenWidth,
                         screenHeight,
                         widthMM(screenWidth),
                         heightMM(screenHeight));
        // The resize has no reply, so a refusal shows only after the round trip in failed();
        // lighting the CRTC on a screen of the wrong size is skipped then.
        if (!trap.failed())
            status = XRRSetCrtcConfig(
                connection, r.res, crtc, CurrentTime, x, y, mode, rotation, outputs, 1);
    }
    XUngrabServer(connection);
    // Both tests are needed: after a refused resize, status still holds the success of the first
    // step.
    const bool ok = status == RRSetConfigSuccess && !trap.failed();
    if (!ok)
        failure = trap.caught ? trap.reason()
                              : "the server's answer was " + std::to_string(status) +
                                    (status == RRSetConfigInvalidConfigTime
                                         ? " (the configuration changed meanwhile)"
                                         : "");
    // Requests are buffered; this makes sure the ungrab has reached the server before returning.
    XSync(connection, False);
    return ok;
}

}  // namespace

namespace platform {

bool xDisplayModesAvailable() { return display() != nullptr; }

// A depth of 24 is usually stored in 32 bits, which only the server's pixmap formats tell. Without
// a matching format the depth itself is returned, and 0 without a connection.
int xBitsPerPixel() {
    if (!display()) return 0;
    const int depth = DefaultDepth(connection, DefaultScreen(connection));
    int count = 0, bits = depth;
    if (XPixmapFormatValues* formats = XListPixmapFormats(connection, &count)) {
        for (int i = 0; i < count; ++i)
            if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
        XFree(formats);
    }
    return bits;
}

// On false, modes is empty and inForce is left untouched. On true, inForce may still be all zeros,
// when the CRTC's mode could not be read; xScreenSize tests for that.
bool listXModes(std::vector<XMode>& modes, XMode& inForce) {
    modes.clear();
    if (!display()) return false;
    Resources r;
    Output out;
    if (!findOutput(r, out)) return false;
    for (int i = 0; i < out.info->nmode; ++i)
        if (const XRRModeInfo* m = r.mode(out.info->modes[i]))
            modes.push_back(XMode{
                static_cast<int>(m->width), static_cast<int>(m->height), refreshOf(*m), m->id});
    inForce = XMode{0, 0, 0, 0};
    if (XRRCrtcInfo* c = XRRGetCrtcInfo(connection, r.res, out.info->crtc)) {
        if (const XRRModeInfo* m = r.mode(c->mode))
            inForce = XMode{
                static_cast<int>(m->width), static_cast<int>(m->height), refreshOf(*m), m->id};
        XRRFreeCrtcInfo(c);
    }
    return true;
}

LONG switchXMode(const XMode& mode) {
    failure.clear();
    if (!display()) return DISP_CHANGE_FAILED;
    Resources r;
    Output out;
    if (!findOutput(r, out)) return DISP_CHANGE_FAILED;
    const XRRModeInfo* wanted = r.mode(mode.id);
    // The server may know the mode while this output does not offer it, so both are checked before
    // anything goes dark.
    if (!wanted || !out.has(mode.id)) {
        failure = "the display no longer has that mode";
        return DISP_CHANGE_BADMODE;
    }
    XRRCrtcInfo* c = XRRGetCrtcInfo(connection, r.res, out.info->crtc);
    if (!c) return DISP_CHANGE_FAILED;
    // Taken before any change, as it serves both the way back from a failed attempt and, after a
    // first success, restoreXMode.
    Configuration now;
    now.kept = true;
    now.crtc = out.info->crtc;
    now.mode = c->mode;
    now.width = static_cast<int>(c->width);
    now.height = static_cast<int>(c->height);
    now.x = c->x;
    now.y = c->y;
    now.rotation = c->rotation;
    XRRFreeCrtcInfo(c);
    screenSize(now.screenWidth, now.screenHeight);
    // Nothing changes here, so nothing is kept for restoreXMode either.
    if (now.mode == mode.id) return DISP_CHANGE_SUCCESSFUL;

    int width = 0, height = 0;
    screenFor(r, now.crtc, now.x, now.y, mode.width, mode.height, now.rotation, width, height);
    if (!apply(r, out.id, now.crtc, mode.id, now.x, now.y, now.rotation, width, height)) {
        // The CRTC may be dark and the screen resized: what was in force comes back.
        const std::string why = failure;
        // Read anew because a CRTC request carries the configuration time of its resources, and
        // the server refuses one that is out of date.
        Resources again;
        if (again.res)
            apply(again,
                  out.id,
                  now.crtc,
                  now.mode,
                  now.x,
                  now.y,
                  now.rotation,
                  now.screenWidth,
                  now.screenHeight);
        // The second apply() may have written its own reason; the caller is to see why the switch
        // itself failed.
        failure = why;
        return DISP_CHANGE_FAILED;
    }
    // Going from A to B to C keeps A, so restoring skips the steps between.
    if (!before.kept) before = now;
    return DISP_CHANGE_SUCCESSFUL;
}

void restoreXMode() {
    if (!before.kept || !display()) return;
    const Configuration was = before;
    // Cleared before any return below, so a restore is attempted once, and a later switch records
    // a new starting point.
    before = Configuration{};
    Resources r;
    Output out;
    // If the output now runs on another CRTC, the kept position and mode do not belong to it, and
    // the display is left alone.
    if (!findOutput(r, out) || out.info->crtc != was.crtc) return;
    // The mode itself, or one of its size if it was removed and made again.
    RRMode mode = out.has(was.mode) ? was.mode : 0;
    for (int i = 0; !mode && i < out.info->nmode; ++i)
        if (const XRRModeInfo* m = r.mode(out.info->modes[i]))
            if (static_cast<int>(m->width) == was.width &&
                static_cast<int>(m->height) == was.height)
                mode = m->id;
    if (!mode) {
        std::fprintf(stderr,
                     "gobo: the display no longer has its %d x %d mode; it stays as it is\n",
                     was.width,
                     was.height);
        return;
    }
    XRRCrtcInfo* c = XRRGetCrtcInfo(connection, r.res, was.crtc);
    int width = 0, height = 0;
    screenSize(width, height);
    // Avoids blanking the display for nothing. The screen size counts too, since the mode can be
    // right on a screen of another size.
    const bool already =
        c && c->mode == mode && width == was.screenWidth && height == was.screenHeight;
    if (c) XRRFreeCrtcInfo(c);
    if (already) return;
    if (!apply(r,
               out.id,
               was.crtc,
               mode,
               was.x,
               was.y,
               was.rotation,
               was.screenWidth,
               was.screenHeight))
        std::fprintf(stderr,
                     "gobo: the display's %d x %d mode could not be restored: %s\n",
                     was.width,
                     was.height,
                     failure.c_str());
}

bool xScreenSize(int& width, int& height) {
    std::vector<XMode> modes;
    XMode inForce{};
    if (!listXModes(modes, inForce) || !inForce.width) return false;
    width = inForce.width;
    height = inForce.height;
    return true;
}

// The pointer is into failure, so it holds only until the next switch or restore changes that
// string.
const char* xModeFailure() { return failure.c_str(); }

// Clearing tried lets the next display() connect again. The kept configuration is not cleared, so
// a restoreXMode after this would open a new connection.
void closeXDisplay() {
    if (connection) XCloseDisplay(connection);
    connection = nullptr;
    tried = false;
}

}  // namespace platform
