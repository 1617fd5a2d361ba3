#ifndef NUMBRAVA_DAMAGEFRAMES_H
#define NUMBRAVA_DAMAGEFRAMES_H

#include <xcb/damage.h>

#include <cstdint>
#include <vector>

// Qt puts a frame on the screen as one or a few images in a row, and frames
// are 10 ms apart: damage events more than this far apart are two frames.
const int FrameGapMs = 3;

// What one frame drew: when (ms after the stamp), how many rectangles, and
// the box around them.
struct Frame
{
    int nAt = 0;
    int nRectangles = 0;
    int nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
};

// The frames in raw-rectangle damage events, their times in ms after start.
std::vector<Frame> framesOf(const std::vector<xcb_damage_notify_event_t> &damage,
                            std::uint32_t start);

// The longest time from one frame to the next.
int widestGap(const std::vector<Frame> &frames);

#endif // NUMBRAVA_DAMAGEFRAMES_H
