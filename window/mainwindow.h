#ifndef NUMBRAVA_MAINWINDOW_H
#define NUMBRAVA_MAINWINDOW_H

#include "settingsstore.h"

#include <QMainWindow>
#include <QSettings>

#include <memory>

class GameField;
class QAction;
class QLabel;
class QSessionManager;
class QxtGlobalShortcut;
class ScoreBar;
class StatusAnnouncer;
class WindowMinimum;

// The program's only top-level window: menus, the score bar, the game field
// of the current board size, a one-line help and the saved games of every
// size.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~MainWindow() override;

signals:
    // The window is about to save for the last time and close.
    void closing();

protected:
    void closeEvent(QCloseEvent *event) override;

    // The guarded parts of loading and saving a game; a failure in them shows
    // an error box instead of ending the program.
    virtual void readSavedGame(int nSize);
    virtual void writeSavedGame();

protected slots:
    void onTriggered4x4(bool);
    void onTriggered8x8(bool);
    void onTriggered16x16(bool);
    void onTriggeredNewGame();
    void onTriggeredHelp();
    void onTriggeredAbout();
    void onTriggeredExit();
    void onActivatedShortcut();
    void onTriggeredThemeGirls(bool);
    void onTriggeredThemeClassic(bool);
    void onTriggeredReadBoard();
    void onFieldChanged(int nScore);
    void onShowWindowTopLevel();
    void tmUpd();
    void onSaveWritten(int nSerial, bool bOk);
    void onShortcutRefused();
    void onSessionSaveRequest(QSessionManager &manager);

private:
    void ctor();
    void createMenus();
    void readCheckMarks();
    void switchGameSize(QAction *pChecked, int nSize);
    void switchTheme(bool bThemeGirls);

    void loadGame(int nSize, bool themeGirls);
    int saveGame();
    void showSwitchMessage(bool bSaved);
    void showStartMessage();
    bool settingsWritable() const;
    QString settingsFileName() const;
    void placeNewField(int nSize, bool themeGirls);
    void showErrorBox(const QString &text, const QString &informativeText);
    static int spacingForSize(int nSize);

    ScoreBar *scoreBar() const;
    QLabel *helpLabel() const;

    // The file, read once at start by the toolkit's INI store and never written
    // through it: saves go through the store's writer.
    const QSettings m_settings;
    SettingsStore m_store; // what is saved, and the writer that saves it
    int m_nGameSize = 4;
    QWidget *m_pCentral = nullptr;
    std::unique_ptr<GameField> m_pGameField;
    QAction *pAction4x4 = nullptr;
    QAction *pAction8x8 = nullptr;
    QAction *pAction16x16 = nullptr;
    QAction *pActionNewGame = nullptr;
    QAction *pActionQuit = nullptr;
    QAction *pActionHelp = nullptr;
    QAction *pActionAbout = nullptr;
    QAction *pActionThemeGirls = nullptr;
    QAction *pActionThemeClassic = nullptr;
    QAction *pActionReadBoard = nullptr;
    QxtGlobalShortcut *m_pShortcut = nullptr;
    int m_nBestTile = 0;
    WindowMinimum *m_pMinimum = nullptr; // how small the window may get
    StatusAnnouncer *m_pAnnouncer = nullptr; // what a screen reader hears
    QLabel *m_pNotSaved = nullptr; // stays in the status bar while saves fail
    int m_nSwitchSave = 0; // the save of a size switch whose result is still to be told
    bool m_bSaveFailureShown = false;
    bool m_bShortcutRefusalShown = false;
    bool m_bClosed = false; // the close save is made: nothing is saved after it
};

#endif // NUMBRAVA_MAINWINDOW_H
