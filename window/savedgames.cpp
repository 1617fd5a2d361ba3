#include "mainwindow.h"

#include "constanttexts.h"
#include "gamefield.h"
#include "messagebox.h"
#include "scorebar.h"
#include "settingsformat.h"

#include <QAction>
#include <QBoxLayout>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStatusBar>

#include <exception>

namespace {

// Settings keys of one board size, e.g. "GameAlgorithm8x8score".
QString boardKey(int nSize, const char *suffix = "")
{
    return QStringLiteral("GameAlgorithm%1x%1").arg(nSize) + QLatin1String(suffix);
}

// Scores and tiles that play cannot make (negative, or past the int range,
// which a plain conversion would wrap) can only come from an edited file;
// they count as 0.
int readCount(const QSettings &settings, const QString &key)
{
    bool bOk = false;
    const int nValue = settings.value(key, 0).toString().toInt(&bOk, 10);
    return bOk && nValue > 0 ? nValue : 0;
}

} // namespace

// A first start opens the 4x4 game in the Professional colours.
void MainWindow::readCheckMarks()
{
    m_settings.beginGroup(QStringLiteral("MainWindow"));
    pAction4x4->setChecked(m_settings.value(QStringLiteral("pAction4x4Checked"), true).toBool());
    pAction8x8->setChecked(m_settings.value(QStringLiteral("pAction8x8Checked"), false).toBool());
    pAction16x16->setChecked(
        m_settings.value(QStringLiteral("pAction16x16Checked"), false).toBool());
    pActionThemeGirls->setChecked(
        m_settings.value(QStringLiteral("pActionThemeGirls"), true).toBool());
    pActionThemeClassic->setChecked(
        m_settings.value(QStringLiteral("pActionThemeClassic"), false).toBool());
    m_settings.endGroup();
}

int MainWindow::spacingForSize(int nSize)
{
    if (nSize >= 5 && nSize <= 8)
        return 3;
    if (nSize >= 9 && nSize <= 16)
        return 2;
    return 4;
}

// Replaces the current field by a new one of that size, which already holds
// a fresh game.
void MainWindow::placeNewField(int nSize, bool themeGirls)
{
    auto *pField = new GameField(nSize, themeGirls, spacingForSize(nSize), m_pCentral);
    m_pGameField.reset(pField);
    pField->setObjectName(QStringLiteral("centralWidget"));
    pField->setMinimumSize(500, 500);
    pField->setMaximumSize(16777215, 16777215);
    pField->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *pLayout = qobject_cast<QBoxLayout *>(m_pCentral->layout());
    pLayout->insertWidget(1, pField);
    pLayout->invalidate();
}

void MainWindow::loadGame(int nSize, bool themeGirls)
{
    qDebug() << Q_FUNC_INFO << nSize << themeGirls;
    placeNewField(nSize, themeGirls);

    QString failure;
    m_settings.beginGroup(QStringLiteral("GameAlgorithm"));
    try {
        readSavedGame(nSize);
    } catch (const std::exception &error) {
        failure = QString::fromLocal8Bit(error.what());
    }
    // Closed before any box opens: a save made while the box is up (Esc
    // closes the window) must write into the right groups.
    m_settings.endGroup();
    if (!failure.isNull()) {
        showErrorBox(tr("<font color='#fd97a2'><b>Numbrava</b></font><br/>has detected "
                        "corrupted game settings:<br/>%1.")
                         .arg(failure),
                     QStringLiteral("<small>") +
                         tr("Do you try to cheat on your score or game state?<br/>If not, "
                            "report this bug to ") +
                         supportEmailFirst + tr(" or ") + supportEmailSecond + QLatin1Char('.') +
                         QStringLiteral("</small>"));
        // The player gets a new game of the size; the next save overwrites
        // the broken keys.
        placeNewField(nSize, themeGirls);
        m_pGameField->game()->setScore(0);
        scoreBar()->lineEditScore()->setText(QStringLiteral("0"));
        scoreBar()->lineEditBest()->setText(QStringLiteral("0"));
        m_nBestTile = 0;
        m_pGameField->setBestScore(scoreBar()->lineEditBest()->text().toInt());
        m_pGameField->setBestTile(0);
    }

    m_pGameField->updateGame();
    m_pGameField->setFocus();
    connect(m_pGameField.get(), SIGNAL(fieldChanged(int)), this, SLOT(onFieldChanged(int)));
    const QString size = QString::number(nSize);
    statusBar()->showMessage(m_bSaveFailed
                                 ? tr("Switch to game %1x%1 (auto-save failed: %2 cannot be "
                                      "written)")
                                       .arg(size, settingsFileName())
                                 : tr("Switch to game %1x%1 (auto-save ok)").arg(size),
                             3000);
}

// Reads the game of one size from the open "GameAlgorithm" group. A board
// text that is not valid for this size leaves the field's fresh board.
void MainWindow::readSavedGame(int nSize)
{
    const QString board = m_settings.value(boardKey(nSize), QString()).toString();
    if (!board.isEmpty())
        m_pGameField->game()->fromText(board);
    const int nScore = readCount(m_settings, boardKey(nSize, "score"));
    m_pGameField->game()->setScore(nScore);
    scoreBar()->lineEditScore()->setText(QString::number(nScore));
    scoreBar()->lineEditBest()->setText(
        QString::number(readCount(m_settings, boardKey(nSize, "best"))));
    m_nBestTile = readCount(m_settings, boardKey(nSize, "btile"));
    m_pGameField->setBestScore(scoreBar()->lineEditBest()->text().toInt());
    m_pGameField->setBestTile(m_nBestTile);
}

void MainWindow::saveGame()
{
    QLineEdit *pScore = scoreBar()->lineEditScore();
    QLineEdit *pBest = scoreBar()->lineEditBest();
    if (pBest->text().toInt() < pScore->text().toInt())
        pBest->setText(pScore->text());
    m_nBestTile = qMax(m_nBestTile, m_pGameField->game()->maxTile());
    m_pGameField->setBestScore(pBest->text().toInt());
    m_pGameField->setBestTile(m_nBestTile);
    tmUpd();

    m_written.clear();
    m_settings.beginGroup(QStringLiteral("MainWindow"));
    store(QStringLiteral("pAction4x4Checked"), pAction4x4->isChecked());
    store(QStringLiteral("pAction8x8Checked"), pAction8x8->isChecked());
    store(QStringLiteral("pAction16x16Checked"), pAction16x16->isChecked());
    store(QStringLiteral("pActionThemeGirls"), pActionThemeGirls->isChecked());
    store(QStringLiteral("pActionThemeClassic"), pActionThemeClassic->isChecked());
    m_settings.endGroup();

    QString failure;
    m_settings.beginGroup(QStringLiteral("GameAlgorithm"));
    try {
        writeSavedGame();
    } catch (const std::exception &error) {
        failure = QString::fromLocal8Bit(error.what());
    }
    // Closed before the box opens, as in loadGame.
    m_settings.endGroup();
    if (!failure.isNull()) {
        showErrorBox(tr("<font color='#fd97a2'><b>Numbrava</b></font><br/>has detected "
                        "internal error:<br/>%1.")
                         .arg(failure),
                     QStringLiteral("<small>") + tr("Report this bug to ") + supportEmailInternal +
                         QLatin1Char('.') + QStringLiteral("</small>"));
    }
    // Every save reaches the file at once: quitting never loses a game.
    m_settings.sync();
    reportSave(writtenToDisk());
}

// Writes the current size's game into the open "GameAlgorithm" group.
void MainWindow::writeSavedGame()
{
    const GameAlgorithm *pGame = m_pGameField->game();
    store(boardKey(m_nGameSize), pGame->toText());
    store(boardKey(m_nGameSize, "score"), scoreBar()->lineEditScore()->text().toInt());
    store(boardKey(m_nGameSize, "best"), scoreBar()->lineEditBest()->text().toInt());
    store(boardKey(m_nGameSize, "tile"), pGame->maxTile());
    store(boardKey(m_nGameSize, "btile"), m_nBestTile);
}

// Sets a key in the open group and remembers it, so the save can be checked
// against the file.
void MainWindow::store(const QString &key, const QVariant &value)
{
    m_settings.setValue(key, value);
    m_written.insert(m_settings.group() + QLatin1Char('/') + key, value);
}

// Whether the file now holds every value this save wrote: a store that could
// not write (no space, no rights, no folder) leaves the old file, or none.
bool MainWindow::writtenToDisk() const
{
    QFile file(m_settings.fileName());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QSettings::SettingsMap onDisk = parseIniText(file.readAll());
    for (auto it = m_written.cbegin(); it != m_written.cend(); ++it) {
        if (!onDisk.contains(it.key()) ||
            onDisk.value(it.key()).toString() != it.value().toString())
            return false;
    }
    return true;
}

// A failed save is told once, until saving works again; the game stays in
// memory and the next save tries again.
void MainWindow::reportSave(bool bSaved)
{
    m_bSaveFailed = !bSaved;
    if (bSaved) {
        m_bSaveFailureShown = false;
    } else if (!m_bSaveFailureShown) {
        m_bSaveFailureShown = true;
        statusBar()->showMessage(
            tr("Game not saved (auto-save failed: %1 cannot be written)").arg(settingsFileName()),
            3000);
    }
}

QString MainWindow::settingsFileName() const
{
    return QDir::toNativeSeparators(m_settings.fileName());
}

void MainWindow::showErrorBox(const QString &text, const QString &informativeText)
{
    MessageBoxContent content;
    content.title = tr("Error - Numbrava");
    content.text = text;
    content.informativeText = informativeText;
    content.icon = QMessageBox::Critical;
    content.iconPicture = QStringLiteral(":/MainWindow/Resources/error.png");
    execMessageBox(this, content);
}
