#include "runningmark.h"

RunningMark::RunningMark()
    // "Local\" is the player's session; the installer looks in the same one.
    : m_hMutex(CreateMutexW(nullptr, FALSE, L"Local\\NumbravaApp.running"))
{
}

RunningMark::~RunningMark()
{
    if (m_hMutex)
        CloseHandle(m_hMutex);
}
