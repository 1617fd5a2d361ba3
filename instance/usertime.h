#ifndef NUMBRAVA_USERTIME_H
#define NUMBRAVA_USERTIME_H

// Marks this moment as the player's latest action. On X11 a window asks for
// the focus with the time of the last event the program saw, and the X server
// and the window manager refuse a request older than the latest focus change;
// a game brought to the front at another start's request has seen no event
// of that start, so it takes the server's current time first. Elsewhere it
// does nothing.
void takeUserActionTime();

#endif // NUMBRAVA_USERTIME_H
