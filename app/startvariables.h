#ifndef NUMBRAVA_STARTVARIABLES_H
#define NUMBRAVA_STARTVARIABLES_H

#include <QByteArray>
#include <QList>

// Environment variables that hold only while the game starts, each set only
// where the user has not set it:
// - QT_XCB_GL_INTEGRATION=none: the game paints everything with the raster
//   engine, so the X11 platform's OpenGL set-up (GLX and the driver it
//   loads) only adds to the start;
// - DBUS_SESSION_BUS_ADDRESS=disabled:, where no session bus can be found:
//   the toolkit's first look for a screen reader would otherwise have
//   libdbus start a bus of its own.
// The toolkit reads both while it makes the first window. Programs the game
// starts later (a browser for a link) must not inherit them, so they are
// taken back once the window exists.
class StartVariables
{
public:
    StartVariables();
    ~StartVariables();
    StartVariables(const StartVariables &) = delete;
    StartVariables &operator=(const StartVariables &) = delete;

    void release();

private:
    void setUnlessChosen(const char *name, const QByteArray &value);

    QList<QByteArray> m_set;
};

#endif // NUMBRAVA_STARTVARIABLES_H
