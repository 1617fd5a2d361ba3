#include "mainwindow.h"

#include "boardreading.h"
#include "firstframeicons.h"
#include "gamefield.h"
#include "outcome.h"
#include "pendinginput.h"
#include "qxtglobalshortcut.h"
#include "scorebar.h"
#include "settingsname.h"
#include "statusannouncer.h"
#include "windowminimum.h"
#include "windowonscreen.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

MainWindow::MainWindow(QWidget *parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
    , m_settings(QSettings::IniFormat, QSettings::UserScope, settingsName(), settingsName())
    , m_store(m_settings, this)
{
    ctor();
}

MainWindow::~MainWindow()
{
    // The field goes first: it still paints from the board it owns.
    m_pGameField.reset();
}

void MainWindow::ctor()
{
    qDebug() << Q_FUNC_INFO;
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(tr("Numbrava"));
    setContentsMargins(0, 0, 0, 0);
    new FirstFrameIcons(this);
    new WindowOnScreen(this);

    createMenus();
    connect(&m_store, SIGNAL(saved(int, bool)), this, SLOT(onSaveWritten(int, bool)));
    // Esc pressed anywhere, also in another application, saves and quits.
    m_pShortcut = new QxtGlobalShortcut(QKeySequence(QStringLiteral("Esc")), this);
    m_pShortcut->setDescription(tr("Save the game and quit"));
    connect(m_pShortcut, SIGNAL(activated()), this, SLOT(onActivatedShortcut()));
    connect(m_pShortcut, SIGNAL(refused()), this, SLOT(onShortcutRefused()));
    connect(qApp, SIGNAL(commitDataRequest(QSessionManager &)), this,
            SLOT(onSessionSaveRequest(QSessionManager &)));
    connect(qApp, SIGNAL(saveStateRequest(QSessionManager &)), this,
            SLOT(onSessionSaveRequest(QSessionManager &)));
    readCheckMarks();
    if (pAction4x4->isChecked())
        m_nGameSize = 4;
    else if (pAction8x8->isChecked())
        m_nGameSize = 8;
    else if (pAction16x16->isChecked())
        m_nGameSize = 16;
    else
        m_nGameSize = 32;

    m_pCentral = new QWidget(this);
    auto *pLayout = new QVBoxLayout(m_pCentral);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->insertWidget(0, new ScoreBar(m_pCentral));
    setCentralWidget(m_pCentral);
    m_pMinimum = new WindowMinimum(m_pCentral);
    m_pAnnouncer = new StatusAnnouncer(statusBar());
    m_pNotSaved = new QLabel(tr("Not saved"), statusBar());
    m_pNotSaved->setObjectName(QStringLiteral("notSaved"));
    m_pNotSaved->setToolTip(
        tr("The game cannot be saved: %1 cannot be written").arg(settingsFileName()));
    statusBar()->addPermanentWidget(m_pNotSaved);
    m_pNotSaved->hide();

    loadGame(m_nGameSize, pActionThemeGirls->isChecked());

    pLayout->insertWidget(2, new QLabel(m_pCentral));
    QLabel *pHelp = helpLabel();
    pHelp->setObjectName(QStringLiteral("tinyHelp"));
    pHelp->setTextFormat(Qt::RichText);
    pHelp->setText(tr("<font color='#fd97a2'><b>Numbrava</b></font> game-play tiny help. Game "
                      "step: keyboard arrows '<b>Left</b>', '<b>Right</b>', '<b>Up</b>', "
                      "'<b>Down</b>' (or corresponding '<b>Mouse click-moves</b>'). New game: "
                      "'<b>End</b>'. Exit & save: '<b>Esc</b>'"));
    pHelp->setAlignment(Qt::AlignRight);
    // On a narrow window the help takes more lines rather than widening the
    // window beyond its screen.
    pHelp->setWordWrap(true);
    m_pMinimum->refit();
}

// No action groups: the slots keep the check marks exclusive themselves.
void MainWindow::createMenus()
{
    auto *pMenuBar = new QMenuBar(this);
    setMenuBar(pMenuBar);

    auto addAction = [this](QMenu *pMenu, const QString &text, const QKeySequence &shortcut,
                            bool bCheckable) {
        QAction *pAction = pMenu->addAction(text);
        pAction->setCheckable(bCheckable);
        if (!shortcut.isEmpty()) {
            pAction->setShortcut(shortcut);
            // The keys work whichever widget of the window has the focus.
            pAction->setShortcutContext(Qt::ApplicationShortcut);
        }
        return pAction;
    };

    // Alt and a title's underlined letter open its menu.
    QMenu *pMenuGame = pMenuBar->addMenu(tr("&Game"));
    pAction4x4 = addAction(pMenuGame, tr("Game 4x4, target %1").arg(targetValue(4)),
                           QKeySequence(QStringLiteral("4")), true);
    pAction8x8 = addAction(pMenuGame, tr("Game 8x8, target %1").arg(targetValue(8)),
                           QKeySequence(QStringLiteral("8")), true);
    pAction16x16 = addAction(pMenuGame, tr("Game 16x16, target %1").arg(targetValue(16)),
                             QKeySequence(QStringLiteral("6")), true);
    pActionNewGame = addAction(pMenuGame, tr("New game"), QKeySequence(Qt::Key_End), false);
    connect(pAction4x4, SIGNAL(triggered(bool)), this, SLOT(onTriggered4x4(bool)));
    connect(pAction8x8, SIGNAL(triggered(bool)), this, SLOT(onTriggered8x8(bool)));
    connect(pAction16x16, SIGNAL(triggered(bool)), this, SLOT(onTriggered16x16(bool)));
    // Ctrl+Q on every platform: Windows has no standard Quit key.
    pActionQuit = addAction(pMenuGame, tr("Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q), false);
    connect(pActionNewGame, SIGNAL(triggered()), this, SLOT(onTriggeredNewGame()));
    connect(pActionQuit, SIGNAL(triggered()), this, SLOT(onTriggeredExit()));

    QMenu *pMenuColors = pMenuBar->addMenu(tr("&Colors"));
    pActionThemeGirls = addAction(pMenuColors, tr("Colors 'Professional'"),
                                  QKeySequence(QStringLiteral("g")), true);
    pActionThemeClassic =
        addAction(pMenuColors, tr("Colors 'Classic'"), QKeySequence(QStringLiteral("c")), true);
    connect(pActionThemeGirls, SIGNAL(triggered(bool)), this, SLOT(onTriggeredThemeGirls(bool)));
    connect(pActionThemeClassic, SIGNAL(triggered(bool)), this,
            SLOT(onTriggeredThemeClassic(bool)));

    QMenu *pMenuHelp = pMenuBar->addMenu(tr("&Help"));
    pActionHelp =
        addAction(pMenuHelp, tr("Game rules"), QKeySequence(QKeySequence::HelpContents), false);
    pActionAbout = addAction(pMenuHelp, tr("About"), QKeySequence(), false);
    connect(pActionHelp, SIGNAL(triggered()), this, SLOT(onTriggeredHelp()));
    connect(pActionAbout, SIGNAL(triggered()), this, SLOT(onTriggeredAbout()));

    // For a player who cannot see the board: B has the screen reader read it
    // all. It is in no menu, so the menus stay as they are.
    pActionReadBoard = new QAction(tr("Read the board"), this);
    pActionReadBoard->setShortcut(QKeySequence(QStringLiteral("b")));
    pActionReadBoard->setShortcutContext(Qt::ApplicationShortcut);
    QWidget::addAction(pActionReadBoard);
    connect(pActionReadBoard, SIGNAL(triggered()), this, SLOT(onTriggeredReadBoard()));
}

// However the window is closed, it closes only once the game is on disk,
// or could not get there. That save is the game's last: a box still open
// may end after it (a lost game's box starts a new game), and what it
// changes is not saved over it.
void MainWindow::closeEvent(QCloseEvent *event)
{
    if (!m_bClosed) {
        emit closing();
        saveGame();
        m_bClosed = true;
        m_store.waitUntilWritten();
    }
    event->accept();
}

// A session manager saves the session, its data or its state: at a logout,
// and also at a checkpoint, after which the session, and so the game, goes
// on. The game is on disk when the manager hears back; the logout itself
// closes the window.
void MainWindow::onSessionSaveRequest(QSessionManager &)
{
    saveGame();
    m_store.waitUntilWritten();
}

void MainWindow::onTriggered4x4(bool)
{
    switchGameSize(pAction4x4, 4);
}

void MainWindow::onTriggered8x8(bool)
{
    switchGameSize(pAction8x8, 8);
}

void MainWindow::onTriggered16x16(bool)
{
    switchGameSize(pAction16x16, 16);
}

// The old size's game is saved while m_nGameSize still names it; choosing the
// current size again saves and reloads it into a new field.
void MainWindow::switchGameSize(QAction *pChecked, int nSize)
{
    for (QAction *pAction : {pAction4x4, pAction8x8, pAction16x16})
        pAction->setChecked(pAction == pChecked);
    // The status line tells the switch with what became of this save.
    m_nSwitchSave = saveGame();
    m_nGameSize = nSize;
    loadGame(m_nGameSize, pActionThemeGirls->isChecked());
}

void MainWindow::onTriggeredNewGame()
{
    m_pGameField->newGame();
}

void MainWindow::onTriggeredExit()
{
    close();
}

// The system-wide Esc quits after what the player did before it.
void MainWindow::onActivatedShortcut()
{
    playPendingInput();
    close();
}

void MainWindow::onTriggeredThemeGirls(bool)
{
    switchTheme(true);
}

void MainWindow::onTriggeredThemeClassic(bool)
{
    switchTheme(false);
}

void MainWindow::switchTheme(bool bThemeGirls)
{
    pActionThemeGirls->setChecked(bThemeGirls);
    pActionThemeClassic->setChecked(!bThemeGirls);
    m_pGameField->setThemeGirls(bThemeGirls);
    saveGame();
    // The resting tiles take their brushes from the animation tick; one more
    // repaint shows them in the new colours too.
    QTimer::singleShot(100, this, SLOT(tmUpd()));
}

void MainWindow::onTriggeredReadBoard()
{
    m_pAnnouncer->say(BoardReading::text(*m_pGameField->game()));
}

void MainWindow::onFieldChanged(int nScore)
{
    scoreBar()->lineEditScore()->setText(QString::number(nScore));
    saveGame();
}

// A desktop that answers later can refuse the system-wide Esc; the player
// hears of it once. The window's own Esc is untouched.
void MainWindow::onShortcutRefused()
{
    if (m_bShortcutRefusalShown)
        return;
    m_bShortcutRefusalShown = true;
    statusBar()->showMessage(
        tr("The desktop did not grant Esc system-wide: Esc still works in this window"), 3000);
}

// A second start of the game brings this window back instead.
void MainWindow::onShowWindowTopLevel()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    activateWindow();
    raise();
    // A Wayland compositor hands the focus only to a window the user acts
    // on; the running game at least asks for attention there.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        QApplication::alert(this);
}

void MainWindow::tmUpd()
{
    m_pGameField->update();
    m_pGameField->parentWidget()->update();
}

ScoreBar *MainWindow::scoreBar() const
{
    return qobject_cast<ScoreBar *>(m_pCentral->layout()->itemAt(0)->widget());
}

QLabel *MainWindow::helpLabel() const
{
    return qobject_cast<QLabel *>(m_pCentral->layout()->itemAt(2)->widget());
}
