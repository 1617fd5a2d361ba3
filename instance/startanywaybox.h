#ifndef NUMBRAVA_STARTANYWAYBOX_H
#define NUMBRAVA_STARTANYWAYBOX_H

#include <QString>

// Asks the player what to do when the game seems to run already but cannot
// be reached: on another machine that shares the settings folder (a roaming
// profile, a network home), `host`, or here without answering (empty
// `host`). A lock left by a crash or a logout there would otherwise keep
// the game from starting for good. True to start anyway, false to quit.
bool askStartAnyway(const QString &host);

#endif // NUMBRAVA_STARTANYWAYBOX_H
