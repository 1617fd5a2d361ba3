#ifndef NUMBRAVA_CELL_H
#define NUMBRAVA_CELL_H

#include <vector>

// One board position. `sources` lists the linear indices (row * N + column)
// of the tiles that stood on the board when the last step began and ended up
// here; the field animates every tile from those indices to this cell.
struct Cell
{
    int value = 0;
    bool isNew = false;
    bool isMerged = false;
    std::vector<int> sources;

    // Emptying a cell forgets where its tile came from, so the animation never
    // draws a tile that is not there any more.
    void setValue(int v)
    {
        value = v;
        if (v == 0)
            sources.clear();
    }
};

// A cell together with its place on the board: snapshots and free lists.
struct PlacedCell
{
    int row = 0;
    int col = 0;
    Cell cell;
};

#endif // NUMBRAVA_CELL_H
