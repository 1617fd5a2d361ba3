#include "gamealgorithm.h"

#include <QStringList>

namespace {

// Normal play only makes powers of two from 2 up; 2^30 is the largest that
// still fits in an int. Anything else can only come from an edited file.
bool isPlayableValue(int v)
{
    return v == 0 || (v >= 2 && v <= (1 << 30) && (v & (v - 1)) == 0);
}

} // namespace

QString GameAlgorithm::toText() const
{
    QStringList parts;
    parts.reserve(m_nSize * m_nSize + 1);
    parts << QString::number(m_nSize);
    for (int r = 0; r < m_nSize; ++r) {
        for (int c = 0; c < m_nSize; ++c)
            parts << QString::number(m_cells[r][c].value);
    }
    return parts.join(QLatin1Char(' '));
}

// An invalid text leaves the board as it is: the owner keeps its fresh game.
void GameAlgorithm::fromText(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() < 2)
        return;
    bool bOk = false;
    const int n = parts.at(0).toInt(&bOk, 10);
    if (!bOk || (n != 4 && n != 8 && n != 16))
        return;
    if (parts.size() != n * n + 1)
        return;
    // A board never changes size under its owner, whose geometry fits its own size.
    if (n != m_nSize)
        return;

    clear();
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const int v = parts.at(1 + i * n + j).toInt(&bOk, 10);
            if (!bOk || !isPlayableValue(v))
                continue;
            Cell &cell = m_cells[i][j];
            cell.setValue(v);
            cell.isMerged = false;
            cell.isNew = false;
            cell.sources.clear();
            if (v != 0)
                cell.sources.push_back(i * n + j);
        }
    }
}
