#include "damageframes.h"

#include <algorithm>

namespace {

bool overlap(const xcb_rectangle_t &a, const xcb_rectangle_t &b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
        b.y < a.y + a.height;
}

} // namespace

// A flush puts every rectangle of a region once, and the rectangles of a
// region never overlap: a rectangle that overlaps one of the frame so far
// begins the next frame, however soon it comes. The server's clock counts
// milliseconds in 32 bits and wraps.
std::vector<Frame> framesOf(const std::vector<xcb_damage_notify_event_t> &damage,
                            std::uint32_t start)
{
    std::vector<Frame> frames;
    std::vector<xcb_rectangle_t> drawn; // in the last frame
    int nPrevious = 0;
    for (const xcb_damage_notify_event_t &event : damage) {
        const int nAt = int(std::int32_t(event.timestamp - start));
        const xcb_rectangle_t &area = event.area;
        const bool bOverlaps = std::any_of(drawn.begin(), drawn.end(),
                                           [&](const auto &rect) { return overlap(rect, area); });
        if (frames.empty() || bOverlaps || nAt - nPrevious > FrameGapMs) {
            frames.push_back(Frame{nAt, 0, area.x, area.y, area.x, area.y});
            drawn.clear();
        }
        drawn.push_back(area);
        Frame &frame = frames.back();
        ++frame.nRectangles;
        frame.nLeft = std::min<int>(frame.nLeft, area.x);
        frame.nTop = std::min<int>(frame.nTop, area.y);
        frame.nRight = std::max(frame.nRight, area.x + area.width);
        frame.nBottom = std::max(frame.nBottom, area.y + area.height);
        nPrevious = nAt;
    }
    return frames;
}

int widestGap(const std::vector<Frame> &frames)
{
    int nGap = 0;
    for (std::size_t n = 1; n < frames.size(); ++n)
        nGap = std::max(nGap, frames[n].nAt - frames[n - 1].nAt);
    return nGap;
}
