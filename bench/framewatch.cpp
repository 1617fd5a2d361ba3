// framewatch: what of the game's drawing reaches the X server, and when.
//
//   framewatch window          the game's window and the screen's size
//   framewatch step KEY...     one step per key: waits until the window has
//                              been still for a second, presses KEY through
//                              XTEST and lists the frames drawn from then on
//                              (for at least 1.5 s, until the window is still
//                              again), in the server's own milliseconds
//   framewatch rest SECONDS    what is drawn in SECONDS without any input
//
// KEY is Left, Up, Right, Down or one character. The window's damage comes as
// raw rectangles, one event per drawing request.
#include "damageframes.h"
#include "gamewindow.h"
#include "keynames.h"
#include "x11keyboardmap.h"

#include <poll.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

const Ms StillTime(1000);
const Ms StepTime(1500);
const Ms LongestWait(60000);

struct Session
{
    xcb_connection_t *pConnection = nullptr;
    xcb_screen_t *pScreen = nullptr;
    ShownWindow game;
    xcb_window_t clock = XCB_WINDOW_NONE; // our own window, whose property changes tell the time
    std::uint8_t damageNotify = 0;
    std::vector<xcb_damage_notify_event_t> damage; // the damage events so far
    Clock::time_point lastDamage;
    bool bStamped = false;
    std::uint32_t stamp = 0; // the server's time of the last stamp()
    bool bFailed = false;
};

void take(Session &session, const xcb_generic_event_t *pEvent)
{
    const int nType = pEvent->response_type & 0x7f;
    if (nType == session.damageNotify) {
        session.damage.push_back(*reinterpret_cast<const xcb_damage_notify_event_t *>(pEvent));
        session.lastDamage = Clock::now();
    } else if (nType == XCB_PROPERTY_NOTIFY) {
        session.stamp = reinterpret_cast<const xcb_property_notify_event_t *>(pEvent)->time;
        session.bStamped = true;
    } else if (nType == 0) {
        const auto *pError = reinterpret_cast<const xcb_generic_error_t *>(pEvent);
        std::fprintf(stderr, "framewatch: X error %d (has the game ended?)\n", pError->error_code);
        session.bFailed = true;
    }
}

// Takes every event that arrives before the deadline.
bool pump(Session &session, Clock::time_point deadline)
{
    pollfd connection{xcb_get_file_descriptor(session.pConnection), POLLIN, 0};
    for (;;) {
        while (xcb_generic_event_t *pEvent = xcb_poll_for_event(session.pConnection)) {
            take(session, pEvent);
            std::free(pEvent);
        }
        if (xcb_connection_has_error(session.pConnection)) {
            std::fprintf(stderr, "framewatch: lost the display\n");
            return false;
        }
        if (session.bFailed)
            return false;
        const auto left = std::chrono::ceil<Ms>(deadline - Clock::now()).count();
        if (left <= 0)
            return true;
        poll(&connection, 1, int(left));
    }
}

// Waits until no damage has come for StillTime.
bool waitUntilStill(Session &session)
{
    const Clock::time_point giveUp = Clock::now() + LongestWait;
    while (Clock::now() - session.lastDamage < StillTime) {
        if (Clock::now() > giveUp) {
            std::fprintf(stderr, "framewatch: the window never stood still\n");
            return false;
        }
        if (!pump(session, session.lastDamage + StillTime))
            return false;
    }
    return true;
}

// A zero-length append to a property of our own window comes back with the
// server's time.
void stamp(Session &session)
{
    session.bStamped = false;
    xcb_change_property(session.pConnection, XCB_PROP_MODE_APPEND, session.clock, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, 0, nullptr);
}

// The key goes in the same flush as the stamp, so the server takes both at
// once.
void pressKey(Session &session, xcb_keycode_t keycode)
{
    xcb_connection_t *pConnection = session.pConnection;
    const xcb_window_t root = session.pScreen->root;
    stamp(session);
    xcb_test_fake_input(pConnection, XCB_KEY_PRESS, keycode, XCB_CURRENT_TIME, root, 0, 0, 0);
    xcb_test_fake_input(pConnection, XCB_KEY_RELEASE, keycode, XCB_CURRENT_TIME, root, 0, 0, 0);
    xcb_flush(pConnection);
}

bool hasExtension(xcb_connection_t *pConnection, xcb_extension_t *pExtension, const char *name)
{
    const xcb_query_extension_reply_t *pReply = xcb_get_extension_data(pConnection, pExtension);
    if (pReply && pReply->present)
        return true;
    std::fprintf(stderr, "framewatch: the X server has no %s extension\n", name);
    return false;
}

// Connects, finds the game's window and starts taking its damage.
bool open(Session &session)
{
    int nScreen = 0;
    session.pConnection = xcb_connect(nullptr, &nScreen);
    xcb_connection_t *pConnection = session.pConnection;
    if (xcb_connection_has_error(pConnection)) {
        std::fprintf(stderr, "framewatch: cannot open the display\n");
        return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(pConnection));
    for (int n = 0; n < nScreen; ++n)
        xcb_screen_next(&screens);
    session.pScreen = screens.data;
    if (!hasExtension(pConnection, &xcb_damage_id, "DAMAGE") ||
        !hasExtension(pConnection, &xcb_test_id, "XTEST"))
        return false;
    // The server takes no damage request before the client has said which
    // version it speaks.
    std::free(xcb_damage_query_version_reply(
        pConnection,
        xcb_damage_query_version(pConnection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
    session.damageNotify = std::uint8_t(
        xcb_get_extension_data(pConnection, &xcb_damage_id)->first_event + XCB_DAMAGE_NOTIFY);

    session.game = findShownWindow(pConnection, session.pScreen->root, "Numbrava");
    if (session.game.window == XCB_WINDOW_NONE) {
        std::fprintf(stderr, "framewatch: no window named Numbrava is shown\n");
        return false;
    }
    xcb_damage_create(pConnection, xcb_generate_id(pConnection), session.game.window,
                      XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    session.clock = xcb_generate_id(pConnection);
    const std::uint32_t eventMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(pConnection, XCB_COPY_FROM_PARENT, session.clock, session.pScreen->root, 0, 0,
                      1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &eventMask);
    // Making the damage object reports the whole window once; that is no
    // drawing of the game's.
    std::free(xcb_get_input_focus_reply(pConnection, xcb_get_input_focus(pConnection), nullptr));
    pump(session, Clock::now());
    session.damage.clear();
    session.lastDamage = Clock::now();
    return true;
}

int showWindow(const Session &session)
{
    const ShownWindow &game = session.game;
    std::printf("window 0x%x: %dx%d+%d+%d on a %dx%d screen\n", game.window, game.width,
                game.height, game.x, game.y, session.pScreen->width_in_pixels,
                session.pScreen->height_in_pixels);
    return 0;
}

int watchSteps(Session &session, const std::vector<std::string> &keys)
{
    const X11KeyboardMap keyboard(session.pConnection);
    for (const std::string &key : keys) {
        const xcb_keycode_t keycode = keyboard.keycodes(keysymOf(key)).value(0);
        if (keycode == 0) {
            std::fprintf(stderr, "framewatch: no key gives %s\n", key.c_str());
            return 2;
        }
        if (!waitUntilStill(session))
            return 1;
        session.damage.clear();
        pressKey(session, keycode);
        // A slow program stretches its frames past the usual time of a step.
        if (!pump(session, Clock::now() + StepTime) || !waitUntilStill(session) ||
            !session.bStamped)
            return 1;
        const std::vector<Frame> frames = framesOf(session.damage, session.stamp);
        if (frames.empty())
            std::printf("%s: 0 frames\n", key.c_str());
        else
            std::printf("%s: %zu frames, first %d ms, last %d ms, widest gap %d ms\n", key.c_str(),
                        frames.size(), frames.front().nAt, frames.back().nAt, widestGap(frames));
        std::fflush(stdout);
    }
    return 0;
}

// Lists every frame drawn, to tell what wakes at rest.
int watchRest(Session &session, int nSeconds)
{
    session.damage.clear();
    stamp(session);
    xcb_flush(session.pConnection);
    if (!pump(session, Clock::now() + std::chrono::seconds(nSeconds)) || !session.bStamped)
        return 1;
    const std::vector<Frame> frames = framesOf(session.damage, session.stamp);
    std::printf("rest %d s: %zu damage events, %zu frames\n", nSeconds, session.damage.size(),
                frames.size());
    for (const Frame &frame : frames)
        std::printf("    at %d ms: %d rectangles in %dx%d+%d+%d\n", frame.nAt, frame.nRectangles,
                    frame.nRight - frame.nLeft, frame.nBottom - frame.nTop, frame.nLeft,
                    frame.nTop);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string mode = argc > 1 ? argv[1] : "";
    const std::vector<std::string> arguments(argv + std::min(argc, 2), argv + argc);
    const bool bUsable = mode == "window" || (mode == "step" && !arguments.empty()) ||
        (mode == "rest" && arguments.size() == 1 && std::atoi(arguments[0].c_str()) > 0);
    if (!bUsable) {
        std::fprintf(stderr, "usage: framewatch window | step KEY... | rest SECONDS\n");
        return 2;
    }
    Session session;
    int nResult = 1;
    if (open(session)) {
        if (mode == "window")
            nResult = showWindow(session);
        else if (mode == "step")
            nResult = watchSteps(session, arguments);
        else
            nResult = watchRest(session, std::atoi(arguments[0].c_str()));
    }
    xcb_disconnect(session.pConnection);
    return nResult;
}
