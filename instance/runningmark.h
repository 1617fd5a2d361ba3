#ifndef NUMBRAVA_RUNNINGMARK_H
#define NUMBRAVA_RUNNINGMARK_H

#include <qt_windows.h>

// A named mutex the playing game holds in the player's session, so that the
// installer and the uninstaller can tell the game runs: a running program
// cannot be replaced or removed on Windows. The name is also written in the
// installer's script.
class RunningMark
{
public:
    RunningMark();
    ~RunningMark();
    RunningMark(const RunningMark &) = delete;
    RunningMark &operator=(const RunningMark &) = delete;

private:
    HANDLE m_hMutex;
};

#endif // NUMBRAVA_RUNNINGMARK_H
