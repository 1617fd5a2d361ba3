#ifndef NUMBRAVA_WINDOWFIXTURE_H
#define NUMBRAVA_WINDOWFIXTURE_H

#include "gamefield.h"
#include "mainwindow.h"
#include "scorebar.h"
#include "settingsstore.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

// The windows' saves are written beside the GUI thread: this waits until
// every save handed over is on disk, or failed, and the window has heard so.
inline void waitForSaves()
{
    for (QWidget *pWidget : QApplication::topLevelWidgets()) {
        for (SettingsStore *pStore : pWidget->findChildren<SettingsStore *>())
            pStore->waitUntilWritten();
    }
    QCoreApplication::processEvents();
}

// Points the program's per-user INI store at a fresh folder, so tests never
// see or touch the player's saved games.
class SettingsSandbox
{
public:
    SettingsSandbox()
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    }

    QString iniPath() const
    {
        return m_dir.filePath(QStringLiteral("NumbravaApp/NumbravaApp.ini"));
    }

    // The store as the program sees it, for preparing and checking saves.
    std::unique_ptr<QSettings> store() const
    {
        waitForSaves();
        return std::make_unique<QSettings>(iniPath(), QSettings::IniFormat);
    }

    // What the file on disk holds, read from a copy: a store opened on the
    // file itself would share the running window's values in memory.
    std::unique_ptr<QSettings> onDisk() const
    {
        waitForSaves();
        const QString copy =
            m_copies.filePath(QString::number(++m_nCopies) + QStringLiteral(".ini"));
        QFile::copy(iniPath(), copy);
        return std::make_unique<QSettings>(copy, QSettings::IniFormat);
    }

    QString folder() const { return m_dir.filePath(QStringLiteral("NumbravaApp")); }

private:
    QTemporaryDir m_dir;
    QTemporaryDir m_copies;
    mutable int m_nCopies = 0;
};

// What one modal box showed before the closer pressed its Close button.
struct SeenBox
{
    QString title;
    QString text;
    QString informativeText;
    int nButtons = 0;
    QPixmap iconPixmap;
};

// Closes every modal box as soon as its event loop runs, the way a player
// would, and remembers what it showed.
class BoxCloser : public QObject
{
public:
    BoxCloser()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { closeBox(); });
        m_timer.start();
    }

    QList<SeenBox> boxes;

private:
    void closeBox()
    {
        auto *pBox = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!pBox)
            return;
        boxes.append({pBox->windowTitle(), pBox->text(), pBox->informativeText(),
                      int(pBox->buttons().size()), pBox->iconPixmap()});
        pBox->button(QMessageBox::Close)->click();
    }

    QTimer m_timer;
};

inline QAction *findAction(const MainWindow &window, const QString &text)
{
    for (QAction *pMenu : window.menuBar()->actions()) {
        for (QAction *pAction : pMenu->menu()->actions()) {
            if (pAction->text() == text)
                return pAction;
        }
    }
    return nullptr;
}

inline GameField *fieldOf(const MainWindow &window)
{
    return window.findChild<GameField *>();
}

inline ScoreBar *scoreBarOf(const MainWindow &window)
{
    return window.findChild<ScoreBar *>();
}

#endif // NUMBRAVA_WINDOWFIXTURE_H
