#ifndef NUMBRAVA_STEPRESULT_H
#define NUMBRAVA_STEPRESULT_H

#include "cell.h"

#include <vector>

// The board before and after one step, each holding all N * N cells in
// row-major order, so the field can animate from one to the other.
struct StepResult
{
    std::vector<PlacedCell> before;
    std::vector<PlacedCell> after;
};

#endif // NUMBRAVA_STEPRESULT_H
