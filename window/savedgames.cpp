#include "mainwindow.h"

#include "accessibleids.h"
#include "constanttexts.h"
#include "gamefield.h"
#include "messagebox.h"
#include "scorebar.h"
#include "statusannouncer.h"
#include "windowminimum.h"

#include <QAction>
#include <QBoxLayout>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

#include <exception>

namespace {

// Settings keys of one board size in their group, e.g.
// "GameAlgorithm/GameAlgorithm8x8score".
QString boardKey(int nSize, const char *suffix = "")
{
    return QStringLiteral("GameAlgorithm/GameAlgorithm%1x%1").arg(nSize) + QLatin1String(suffix);
}

QString checkMarkKey(const char *name)
{
    return QStringLiteral("MainWindow/") + QLatin1String(name);
}

// Scores and tiles that play cannot make (negative, or past the int range,
// which a plain conversion would wrap) can only come from an edited file;
// they count as 0.
int readCount(const SettingsStore &store, const QString &key)
{
    bool bOk = false;
    const int nValue = store.value(key, 0).toString().toInt(&bOk, 10);
    return bOk && nValue > 0 ? nValue : 0;
}

// Why no save of the store can reach its file, in the player's words; empty
// when one can.
QString savesOffReason(const SettingsStore &store, const QString &fileName)
{
    switch (store.problem().kind) {
    case SettingsFileProblem::FolderNameNotInLocale:
        return MainWindow::tr("%1 is not valid in this locale's encoding")
            .arg(store.problem().variable);
    case SettingsFileProblem::PathTooLong:
        return MainWindow::tr("the settings file's path, %1 bytes, is too long")
            .arg(QFile::encodeName(fileName).size());
    case SettingsFileProblem::None:
        break;
    }
    return QString();
}

} // namespace

// A first start opens the 4x4 game in the Professional colours.
void MainWindow::readCheckMarks()
{
    pAction4x4->setChecked(m_store.value(checkMarkKey("pAction4x4Checked"), true).toBool());
    pAction8x8->setChecked(m_store.value(checkMarkKey("pAction8x8Checked"), false).toBool());
    pAction16x16->setChecked(m_store.value(checkMarkKey("pAction16x16Checked"), false).toBool());
    pActionThemeGirls->setChecked(m_store.value(checkMarkKey("pActionThemeGirls"), true).toBool());
    pActionThemeClassic->setChecked(
        m_store.value(checkMarkKey("pActionThemeClassic"), false).toBool());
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
    // The old board and its cells go now.
    retireAccessibleIds();
    m_pGameField.reset(pField);
    pField->setObjectName(QStringLiteral("centralWidget"));
    // The window may be as small as the smallest board that reads; a field
    // with room asks for a 500 × 500 board.
    const int nSide = pField->smallestReadableSide();
    pField->setMinimumSize(nSide, nSide);
    pField->setMaximumSize(16777215, 16777215);
    pField->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *pLayout = qobject_cast<QBoxLayout *>(m_pCentral->layout());
    pLayout->insertWidget(1, pField);
    // Shown now, not on the layout's later turn: a hidden field takes no
    // focus, and an arrow typed right after the switch would be lost.
    pField->show();
    pLayout->invalidate();
}

void MainWindow::loadGame(int nSize, bool themeGirls)
{
    qDebug() << Q_FUNC_INFO << nSize << themeGirls;
    placeNewField(nSize, themeGirls);

    QString failure;
    try {
        readSavedGame(nSize);
    } catch (const std::exception &error) {
        failure = QString::fromLocal8Bit(error.what());
    }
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
    connect(m_pGameField.get(), SIGNAL(announcement(QString)), m_pAnnouncer, SLOT(say(QString)));
    // A switch is told once the writer has its save.
    if (m_nSwitchSave == 0)
        showStartMessage();
}

// The first game at start follows no save that could have failed: the
// message tells whether saves can work at all.
void MainWindow::showStartMessage()
{
    const QString reason = savesOffReason(m_store, m_settings.fileName());
    if (!reason.isEmpty()) {
        // Off for the game's life: said now, not again at the first save.
        m_bSaveFailureShown = true;
        m_pNotSaved->setToolTip(tr("The game cannot be saved: %1").arg(reason));
        m_pNotSaved->show();
        statusBar()->showMessage(tr("Switch to game %1x%1 (auto-save off: %2)")
                                     .arg(QString::number(m_nGameSize), reason),
                                 3000);
        return;
    }
    if (settingsWritable()) {
        showSwitchMessage(true);
        return;
    }
    m_pNotSaved->show();
    statusBar()->showMessage(tr("Switch to game %1x%1 (auto-save off: %2 cannot be written)")
                                 .arg(QString::number(m_nGameSize), settingsFileName()),
                             3000);
}

// Whether a save can take the file's place: the writer puts the new file
// beside the old one and renames it over it, making the folder if need be.
bool MainWindow::settingsWritable() const
{
    const QFileInfo file(m_settings.fileName());
    if (file.exists() && !(file.isFile() && file.isWritable()))
        return false;
    QString folder = file.absolutePath();
    while (!QFileInfo::exists(folder)) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            return false;
        folder = parent;
    }
    const QFileInfo existing(folder);
    return existing.isDir() && existing.isWritable();
}

void MainWindow::showSwitchMessage(bool bSaved)
{
    const QString size = QString::number(m_nGameSize);
    const QString reason = savesOffReason(m_store, m_settings.fileName());
    if (!reason.isEmpty()) {
        statusBar()->showMessage(tr("Switch to game %1x%1 (auto-save off: %2)").arg(size, reason),
                                 3000);
        return;
    }
    statusBar()->showMessage(bSaved ? tr("Switch to game %1x%1 (auto-save ok)").arg(size)
                                    : tr("Switch to game %1x%1 (auto-save failed: %2 cannot be "
                                         "written)")
                                          .arg(size, settingsFileName()),
                             3000);
}

// Reads the game of one size from the "GameAlgorithm" group. A board text
// that is not valid for this size leaves the field's fresh board.
void MainWindow::readSavedGame(int nSize)
{
    const QString board = m_store.value(boardKey(nSize), QString()).toString();
    if (!board.isEmpty())
        m_pGameField->game()->fromText(board);
    const int nScore = readCount(m_store, boardKey(nSize, "score"));
    m_pGameField->game()->setScore(nScore);
    scoreBar()->lineEditScore()->setText(QString::number(nScore));
    scoreBar()->lineEditBest()->setText(
        QString::number(readCount(m_store, boardKey(nSize, "best"))));
    m_nBestTile = readCount(m_store, boardKey(nSize, "btile"));
    m_pGameField->setBestScore(scoreBar()->lineEditBest()->text().toInt());
    m_pGameField->setBestTile(m_nBestTile);
}

int MainWindow::saveGame()
{
    if (m_bClosed)
        return 0;
    QLineEdit *pScore = scoreBar()->lineEditScore();
    QLineEdit *pBest = scoreBar()->lineEditBest();
    if (pBest->text().toInt() < pScore->text().toInt())
        pBest->setText(pScore->text());
    m_nBestTile = qMax(m_nBestTile, m_pGameField->game()->maxTile());
    m_pGameField->setBestScore(pBest->text().toInt());
    m_pGameField->setBestTile(m_nBestTile);
    tmUpd();

    m_store.setValue(checkMarkKey("pAction4x4Checked"), pAction4x4->isChecked());
    m_store.setValue(checkMarkKey("pAction8x8Checked"), pAction8x8->isChecked());
    m_store.setValue(checkMarkKey("pAction16x16Checked"), pAction16x16->isChecked());
    m_store.setValue(checkMarkKey("pActionThemeGirls"), pActionThemeGirls->isChecked());
    m_store.setValue(checkMarkKey("pActionThemeClassic"), pActionThemeClassic->isChecked());

    QString failure;
    try {
        writeSavedGame();
    } catch (const std::exception &error) {
        failure = QString::fromLocal8Bit(error.what());
    }
    if (!failure.isNull()) {
        showErrorBox(tr("<font color='#fd97a2'><b>Numbrava</b></font><br/>has detected "
                        "internal error:<br/>%1.")
                         .arg(failure),
                     QStringLiteral("<small>") + tr("Report this bug to ") + supportEmailInternal +
                         QLatin1Char('.') + QStringLiteral("</small>"));
    }
    // The writer puts the whole file on disk beside the animation; the
    // window's close waits for it, so quitting never loses a game.
    return m_store.save();
}

// Writes the current size's game into the "GameAlgorithm" group.
void MainWindow::writeSavedGame()
{
    const GameAlgorithm *pGame = m_pGameField->game();
    m_store.setValue(boardKey(m_nGameSize), pGame->toText());
    m_store.setValue(boardKey(m_nGameSize, "score"), scoreBar()->lineEditScore()->text().toInt());
    m_store.setValue(boardKey(m_nGameSize, "best"), scoreBar()->lineEditBest()->text().toInt());
    m_store.setValue(boardKey(m_nGameSize, "tile"), pGame->maxTile());
    m_store.setValue(boardKey(m_nGameSize, "btile"), m_nBestTile);
}

// The writer's result for a save. A failed save is told once, until saving
// works again, and the sign in the status bar stays as long; the game stays
// in memory and the next save tries again.
void MainWindow::onSaveWritten(int nSerial, bool bSaved)
{
    m_pNotSaved->setHidden(bSaved);
    if (bSaved) {
        m_bSaveFailureShown = false;
    } else if (!m_bSaveFailureShown) {
        m_bSaveFailureShown = true;
        statusBar()->showMessage(
            tr("Game not saved (auto-save failed: %1 cannot be written)").arg(settingsFileName()),
            3000);
    }
    if (m_nSwitchSave != 0 && nSerial >= m_nSwitchSave) {
        m_nSwitchSave = 0;
        showSwitchMessage(bSaved);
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
