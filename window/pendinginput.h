#ifndef NUMBRAVA_PENDINGINPUT_H
#define NUMBRAVA_PENDINGINPUT_H

// Plays the keys and clicks the player made before the event being handled
// now, which the toolkit still holds: the system-wide Esc reaches the game
// ahead of them (on X11 it is taken from the display's stream while the keys
// typed before it wait in the toolkit's queue; on Windows the hot-key message
// is fetched before keyboard input still in the queue; through the desktop
// portal the Esc comes once the shortcut's back end has caught up with the
// display, so the keys typed before it have been read). Called before the
// game quits on that Esc, so that the steps are played and saved first.
void playPendingInput();

#endif // NUMBRAVA_PENDINGINPUT_H
