// Time of one game step on a half-full board of each size.
#include "gamealgorithm.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

int tileCount(const GameAlgorithm &game)
{
    int nCount = 0;
    for (int r = 0; r < game.size(); ++r) {
        for (int c = 0; c < game.size(); ++c)
            nCount += game.cell(r, c).value != 0 ? 1 : 0;
    }
    return nCount;
}

// A mid-game board: a seeded game played until half its cells hold tiles.
QString midGameBoard(int nSize)
{
    GameAlgorithm game(nSize, 2026);
    const Direction moves[] = {Direction::Left, Direction::Down, Direction::Right, Direction::Down};
    // The target is half the cells: 8 tiles on a 4x4 board, 32 on 8x8, 128 on 16x16.
    for (int i = 0; tileCount(game) < nSize * nSize / 2; ++i)
        game.step(moves[i % 4]);
    return game.toText();
}

void stepMidGame(benchmark::State &state)
{
    const int nSize = int(state.range(0));
    const QString board = midGameBoard(nSize);
    GameAlgorithm game(nSize, 7);
    const Direction directions[] = {Direction::Up, Direction::Left, Direction::Down,
                                    Direction::Right};
    int i = 0;
    for (auto _ : state) {
        // Every iteration starts from the same board; restoring it stays outside the timed span,
        // so parsing the text is not measured.
        game.fromText(board);
        const auto start = std::chrono::steady_clock::now();
        // The directions take turns, so the mean covers all four rather than one.
        StepResult result = game.step(directions[i++ % 4]);
        // Keeps the optimizer from dropping a step whose result nobody reads.
        benchmark::DoNotOptimize(result);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

} // namespace

// Each Arg is a board side, read through state.range(0); UseManualTime() makes the report use the
// seconds given to SetIterationTime().
BENCHMARK(stepMidGame)->Arg(4)->Arg(8)->Arg(16)->UseManualTime()->Unit(benchmark::kNanosecond);

BENCHMARK_MAIN();
