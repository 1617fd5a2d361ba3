#ifndef NUMBRAVA_TOOLKITTHREADS_H
#define NUMBRAVA_TOOLKITTHREADS_H

// Whether the toolkit can make the thread it still needs on this platform.
// On X11 and Wayland it reads the display on a thread of its own, made with
// the application object, and talks to the session bus (the screen reader's
// link, which every window asks for) on another, made on first use; when
// that one cannot be made it waits for it for good. Under a limit of
// processes that leaves no room for it, the start ends instead of hanging.
// Platforms without such threads (offscreen, Windows) always can.
bool toolkitCanMakeItsThreads();

#endif // NUMBRAVA_TOOLKITTHREADS_H
