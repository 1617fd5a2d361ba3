#ifndef NUMBRAVA_DIRECTION_H
#define NUMBRAVA_DIRECTION_H

// The edge every tile is pushed toward. Rows count from the top of the board,
// columns from its left.
enum class Direction { Up = 0, Down = 1, Left = 2, Right = 3 };

#endif // NUMBRAVA_DIRECTION_H
