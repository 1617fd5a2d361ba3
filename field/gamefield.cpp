#include "gamefield.h"

#include "fieldaccessible.h"
#include "outcome.h"
#include "stepsummary.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDateTime>
#include <QMainWindow>
#include <QResizeEvent>
#include <QStatusBar>

GameField::GameField(int nSize, bool themeGirls, int nSpacing, QWidget *parent,
                     Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_nSize(nSize)
    , m_nSpacing(nSpacing)
    , m_nOutcome(PlayOn)
    , m_random(static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch()))
    , themeGirls(themeGirls)
{
    FieldAccessible::installFactory();
    m_pGame = std::make_unique<GameAlgorithm>(m_nSize);
    // Nothing is shown until the owner restores a game or a step is taken.
    clearCells();
    // A click on the board gives it the arrow keys back.
    setFocusPolicy(Qt::StrongFocus);
    m_nTimerId = startTimer(10, Qt::CoarseTimer);
}

GameField::~GameField() = default;

void GameField::updateGame()
{
    const std::vector<PlacedCell> cells = m_pGame->snapshot();
    m_nOutcome = applyStep(StepResult{cells, cells});
    FieldAccessible::announce(this, QString());
}

void GameField::newGame()
{
    m_pGame = std::make_unique<GameAlgorithm>(m_nSize);
    m_bCanMove = true;
    updateGame();
    m_bWinShown = false;
    if (auto *pWindow = qobject_cast<QMainWindow *>(mainWindow()))
        pWindow->statusBar()->showMessage(tr("Start new game"), 3000);
    // After the status message, which a screen reader hears first.
    if (QAccessible::isActive())
        emit announcement(StepSummary::newGameText(m_pGame->snapshot()));
}

void GameField::setBestScore(int nScore)
{
    m_nBestScore = nScore;
}

void GameField::setBestTile(int nTile)
{
    m_nBestTile = nTile;
}

void GameField::setThemeGirls(bool bThemeGirls)
{
    themeGirls = bThemeGirls;
    m_bRestingStale = true;
    // The next tick brings the new colours to the resting tiles.
    wakeAnimation();
    repaintAll();
}

// Takes a step's result into the display: the resize event of the widget's
// own size lays the new cells out and restarts the animation from frame 0.
int GameField::applyStep(const StepResult &result)
{
    m_nFrame = 0;
    const std::size_t nCells = std::size_t(m_nSize * m_nSize);
    if (result.before.size() == nCells && result.after.size() == nCells) {
        clearCells();
        for (std::size_t k = 0; k < nCells; ++k) {
            const PlacedCell &after = result.after[k];
            const PlacedCell &before = result.before[k];
            m_cells[after.row][after.col] = after.cell;
            m_prevCells[before.row][before.col] = before.cell;
        }
    }
    QResizeEvent resize(size(), size());
    QCoreApplication::sendEvent(this, &resize);
    emit fieldChanged(m_pGame->score());
    return evaluate(result.after);
}

// A screen reader hears what the step did once the window has taken the new
// score; nothing is put into words while none listens.
void GameField::takeStep(Direction direction)
{
    const StepResult result = m_pGame->step(direction);
    m_nOutcome = applyStep(result);
    if (QAccessible::isActive()) {
        const QString summary = StepSummary::text(direction, result);
        FieldAccessible::announce(this, summary);
        emit announcement(summary);
    }
}

void GameField::clearCells()
{
    for (int r = 0; r < m_nSize; ++r) {
        for (int c = 0; c < m_nSize; ++c) {
            m_cells[r][c] = Cell();
            m_prevCells[r][c] = Cell();
        }
    }
}

// The field sits in the main window's central container.
QWidget *GameField::mainWindow() const
{
    return parentWidget() ? parentWidget()->parentWidget() : nullptr;
}

// Every timer event is one animation tick.
void GameField::timerEvent(QTimerEvent *)
{
    // Past frame 48 only a theme change can still change what is shown.
    const bool bAtRest = m_nFrame >= 48 && !m_bRestingStale;
    // Every rule treats all frames from 48 on alike; holding the counter
    // there keeps it from ever wrapping.
    if (m_nFrame < 48)
        ++m_nFrame;
    animateMoves();
    animateMerges();
    animateNewTiles();
    announceOutcome();
    // Only the tiles change from frame to frame, and only some of them; the
    // side panels change with a step, which repaints everything.
    if (!bAtRest)
        repaintChanges();
    if (m_nFrame > 47 && !m_bRestingStale && m_nTimerId != 0) {
        // At rest nothing changes any more: no wake-ups until the next step,
        // resize or theme change.
        killTimer(m_nTimerId);
        m_nTimerId = 0;
    }
}

void GameField::wakeAnimation()
{
    if (m_nTimerId == 0)
        m_nTimerId = startTimer(10, Qt::CoarseTimer);
}
