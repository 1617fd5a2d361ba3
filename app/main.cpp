#include "bridgestart.h"
#include "mainwindow.h"
#include "messagehandler.h"
#include "setasidebox.h"
#include "settingsfolder.h"
#include "singleinstance.h"
#include "startanywaybox.h"
#include "startup.h"
#include "startvariables.h"
#ifdef Q_OS_UNIX
#include "terminationrequests.h"
#endif
#ifdef Q_OS_WIN
#include "runningmark.h"
#endif
#include "toolkitthreads.h"
#include "unreadablesettings.h"
#include "usertime.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// A termination signal came: the start ends, releasing what it took.
bool endRequested()
{
#ifdef Q_OS_UNIX
    return TerminationRequests::requested();
#else
    return false;
#endif
}

} // namespace

int main(int argc, char *argv[])
{
#ifdef Q_OS_UNIX
    // From here on a termination signal ends the program in order.
    TerminationRequests::install();
#endif
    qInstallMessageHandler(silentMessageHandler);
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    // The desktop's own factor, 125 % and 150 % included, not rounded to a
    // whole one; QT_SCALE_FACTOR_ROUNDING_POLICY, where the user set it,
    // still wins.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    // The menus stay in the window. Offering them to a desktop's global menu
    // bar means asking the session bus at start, and where there is none,
    // starting one.
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    StartVariables startVariables;
    auto app = std::make_unique<QApplication>(argc, argv);
#ifdef Q_OS_UNIX
    // The end of the session, or kill, closes every window, a box of the
    // start included: a game is saved as when the player closes it.
    auto terminationRequests = std::make_unique<TerminationRequests>();
    QObject::connect(terminationRequests.get(), &TerminationRequests::received,
                     &QApplication::closeAllWindows);
#endif
    if (endRequested())
        return 0;
    // No box can show without that thread: the word goes to the terminal and
    // the desktop's log. Nothing is taken yet.
    if (!toolkitCanMakeItsThreads()) {
        std::fputs("Numbrava cannot start: the system lets it make no more threads "
                   "(the limit of processes for this user is reached).\n",
                   stderr);
        return 1;
    }
    startAccessibilityBridge();
    // Before the claim, so that a box it may need has the product's look.
    auto styleSheet = std::make_unique<QFile>();
    configureApplication(*app, *styleSheet);
    // A second start only brings the running game to the front.
    const QString settingsFile = settingsFilePath();
    auto instance = std::make_unique<SingleInstance>(QFileInfo(settingsFile).absolutePath());
    // A termination signal ends the waiting for another game.
    instance->setStopCheck(endRequested);
    const SingleInstance::Claim claim = instance->claim();
    if (endRequested())
        return 0;
    switch (claim) {
    case SingleInstance::Claim::Play:
        break;
    case SingleInstance::Claim::AskedRunningGame:
    case SingleInstance::Claim::Stopped:
        return 0;
    case SingleInstance::Claim::NoAnswer:
        // A termination signal closes the box, as Quit does.
        if (!askStartAnyway(instance->holderHost()) || endRequested())
            return 0;
        instance->takeOver();
        break;
    }
#ifdef Q_OS_WIN
    const RunningMark runningMark;
#endif
    // Only the game that holds the folder may move its file.
    const QStringList setAside = setAsideUnreadableSettings(settingsFile);

    auto window = std::make_unique<MainWindow>();
    // The other start was the player's action: the window may take the focus.
    QObject::connect(instance.get(), &SingleInstance::showRequested, takeUserActionTime);
    QObject::connect(instance.get(), SIGNAL(showRequested()), window.get(),
                     SLOT(onShowWindowTopLevel()));
    // From the close on, a later start waits for this game's end and plays.
    QObject::connect(window.get(), &MainWindow::closing, instance.get(),
                     &SingleInstance::setQuitting);
    window->showMaximized();
    startVariables.release();
    if (!setAside.isEmpty()) {
        QTimer::singleShot(0, window.get(), [pWindow = window.get(), setAside] {
            tellSettingsSetAside(pWindow, setAside);
        });
    }
    const int nResult = QApplication::exec();

    // The window goes before the style sheet and the application object; the
    // lock only once the window has saved.
#ifdef Q_OS_UNIX
    terminationRequests.reset();
#endif
    window.reset();
    instance.reset();
    styleSheet.reset();
    app.reset();
    return nResult;
}
