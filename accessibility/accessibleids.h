#ifndef NUMBRAVA_ACCESSIBLEIDS_H
#define NUMBRAVA_ACCESSIBLEIDS_H

// Qt gives a new accessible object the id of the one made last once that one
// is gone. A screen reader that still remembers the old object by its id then
// reads the new one as the old: the next box's button as part of the closed
// box, a new board as one of the old board's cells. Called while objects that
// a screen reader has seen are about to go, this lets a placeholder take the
// id made last, so that no id freed then is handed out again.
void retireAccessibleIds();

#endif // NUMBRAVA_ACCESSIBLEIDS_H
