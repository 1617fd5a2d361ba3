#ifndef NUMBRAVA_OUTCOME_H
#define NUMBRAVA_OUTCOME_H

// Result of evaluating a board; the field keeps it as an int code.
enum Outcome : int { Won = 0, Lost = 1, PlayOn = 2 };

// The tile value that wins a board of size nSize: 2048 for 4x4, 8192 for 8x8
// and 32768 for 16x16, so a larger board asks for the same share of work.
constexpr int targetValue(int nSize)
{
    return (nSize * nSize / 16) * 2048;
}

#endif // NUMBRAVA_OUTCOME_H
