#ifndef NUMBRAVA_SCALEDDESKTOP_H
#define NUMBRAVA_SCALEDDESKTOP_H

#include "openboxsession.h"
#include "x11desktop.h"
#include "xvfbserver.h"

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QtTest>

#include <memory>

// A desktop of a test's own, which a test starts anew for every scale it
// plays at: Xvfb on a display it picks itself, saying 96 DPI as a desktop at
// 100 % does, with the X resources a desktop's settings put there (Xft.dpi
// for large text), optionally a panel along the bottom that takes room from
// the windows, and openbox. The test's X clients (xdotool, the screenshots,
// the game) reach it through DISPLAY, which the desktop sets while it runs.
class ScaledDesktop
{
public:
    ~ScaledDesktop()
    {
        m_pWindowManager.reset();
        m_pX11.reset();
        if (m_oldDisplay.isNull())
            qunsetenv("DISPLAY");
        else
            qputenv("DISPLAY", m_oldDisplay);
    }

    // True once the server runs with these resources (one "name: value" a
    // line, as xrdb takes them; none for none), the panel of nPanel device
    // pixels is there, and openbox has the screen and leaves the rest of it
    // to the windows.
    bool start(const QSize &screen, const QByteArray &resources, int nPanel = 0)
    {
        m_oldDisplay = qgetenv("DISPLAY");
        // Unless told, Xvfb says 100 DPI, which the toolkit takes for a
        // factor of 1.04 where no Xft.dpi is set. The server keeps its
        // resources only while a client holds on, or, with -noreset, for
        // good.
        const QString display = m_server.start(
            screen, {QStringLiteral("-dpi"), QStringLiteral("96"), QStringLiteral("-noreset")});
        if (display.isEmpty()) {
            qWarning("Xvfb (package xvfb) did not start");
            return false;
        }
        qputenv("DISPLAY", display.toLatin1());
        m_pX11 = std::make_unique<X11Desktop>();
        if (!m_pX11->isConnected())
            return false;
        if (!resources.isEmpty())
            m_pX11->mergeResources(resources);
        // Before the window manager, which takes in the windows already
        // there as it starts; a window mapped while it starts may slip by.
        if (nPanel > 0)
            m_pX11->addPanel(nPanel);
        m_pWindowManager = std::make_unique<OpenboxSession>();
        if (!m_pWindowManager->start())
            return false;
        const QRect expected(0, 0, screen.width(), screen.height() - nPanel);
        return QTest::qWaitFor([&] { return m_pX11->workArea() == expected; }, 20000);
    }

    X11Desktop &x11() { return *m_pX11; }

private:
    XvfbServer m_server;
    std::unique_ptr<X11Desktop> m_pX11;
    std::unique_ptr<OpenboxSession> m_pWindowManager;
    QByteArray m_oldDisplay;
};

#endif // NUMBRAVA_SCALEDDESKTOP_H
