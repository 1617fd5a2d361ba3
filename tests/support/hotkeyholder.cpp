// hotkeyholder
//
// Another Windows program that holds Esc as a system-wide hot key, as the
// game does. Prints "registered" once it holds the key, or "refused" and
// exits with 1; then "pressed" each time Esc reaches it. Runs until ended.

#include <windows.h>

#include <cstdio>

int main()
{
    if (!RegisterHotKey(nullptr, 1, 0, VK_ESCAPE)) {
        std::puts("refused");
        return 1;
    }
    std::puts("registered");
    std::fflush(stdout);

    // Without a window the hot key arrives as a message of this thread.
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_HOTKEY) {
            std::puts("pressed");
            std::fflush(stdout);
        }
    }
    return 0;
}
