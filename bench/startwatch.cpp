// startwatch: how long a program takes from its start until its first window
// is on the screen, and its resident memory then.
//
//     startwatch PROGRAM [ARGUMENT...]
//
// Prints "MILLISECONDS KILOBYTES": the time from the fork to the first map of
// a window on the X screen's root that is not an override-redirect one (under
// a window manager that is the frame, mapped when the program maps its
// window), and the program's resident memory one second after that. Then it
// asks the program to quit with SIGTERM and waits for it.

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

long residentKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: startwatch PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    xcb_connection_t *pConnection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(pConnection)) {
        std::fprintf(stderr, "startwatch: no X display\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(pConnection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(pConnection, root, XCB_CW_EVENT_MASK, &mask);
    // The selection is in place before the program starts.
    std::free(xcb_get_input_focus_reply(pConnection, xcb_get_input_focus(pConnection), nullptr));

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[1], argv + 1);
        std::perror("startwatch: exec");
        _exit(127);
    }
    double milliseconds = -1;
    while (xcb_generic_event_t *pEvent = xcb_wait_for_event(pConnection)) {
        const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(pEvent, &std::free);
        if ((pEvent->response_type & 0x7f) != XCB_MAP_NOTIFY)
            continue;
        if (reinterpret_cast<xcb_map_notify_event_t *>(pEvent)->override_redirect)
            continue;
        milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        break;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long kilobytes = residentKilobytes(pid);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    xcb_disconnect(pConnection);
    if (milliseconds < 0) {
        std::fprintf(stderr, "startwatch: no window was mapped\n");
        return 1;
    }
    std::printf("%.1f %ld\n", milliseconds, kilobytes);
    return 0;
}
