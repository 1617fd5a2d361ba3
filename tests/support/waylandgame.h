#ifndef NUMBRAVA_WAYLANDGAME_H
#define NUMBRAVA_WAYLANDGAME_H

#include "westonsession.h"
#include "x11clientprocess.h"
#include "x11session.h"

// The game in a Wayland session, for the tests of the system-wide Esc: as a
// native client of a headless weston, or as an X client (XWayland, played by
// Xvfb), on the test's session bus.

// What the status line says, once, when the desktop did not grant Esc.
inline QString refusalNotice()
{
    return QStringLiteral("The desktop did not grant Esc system-wide: Esc still works in this "
                          "window");
}

inline bool hasBoard(const GameProcess &game)
{
    return savedBoard(game).startsWith(QStringLiteral("4 "));
}

// The game as a native client of the weston, on the test's session bus.
inline bool launchOnWeston(GameProcess &game, const WestonSession &weston,
                           const QString &busAddress)
{
    const QProcessEnvironment client = weston.clientEnvironment();
    for (const QString &name : client.keys())
        game.setVariable(name, client.value(name));
    game.setVariable(QStringLiteral("DISPLAY"), QString());
    game.setVariable(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    return game.launch();
}

// The game as an X client in a Wayland session (XWayland) on that bus; its
// X window, or empty when it did not appear.
inline QString startInWaylandSession(GameProcess &game, const QString &busAddress)
{
    game.setVariable(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    game.setVariable(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    return game.start();
}

// Esc typed into another X client, which has the keyboard, reaches the game
// through the X key grab: it saves and ends with 0.
inline void quitFromAnotherXClient(GameProcess &game)
{
    X11ClientProcess other(x11FocusWindowProgram(), {});
    QCOMPARE(other.start(), QStringLiteral("focused"));
    QVERIFY(xdotoolKey(QStringLiteral("Escape")));
    QVERIFY(game.waitForExit());
    QCOMPARE(game.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.process().exitCode(), 0);
    QVERIFY(hasBoard(game));
    other.stop();
}

#endif // NUMBRAVA_WAYLANDGAME_H
