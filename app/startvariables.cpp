/*
 * Each variable goes through setUnlessChosen(), which records in m_set only the names it set
 * itself, and release() unsets exactly those. The destructor calls release() as well, so an early
 * call is optional.
 */
#include "startvariables.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

namespace {

// Where libdbus finds the session bus without being told: the user's bus in
// the runtime folder.
bool sessionBusFound()
{
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("bus")));
}

} // namespace

StartVariables::StartVariables()
{
    setUnlessChosen("QT_XCB_GL_INTEGRATION", QByteArrayLiteral("none"));
    if (!sessionBusFound())
        setUnlessChosen("DBUS_SESSION_BUS_ADDRESS", QByteArrayLiteral("disabled:"));
}

StartVariables::~StartVariables()
{
    release();
}

void StartVariables::setUnlessChosen(const char *name, const QByteArray &value)
{
    // A variable that is set but empty counts as chosen too.
    if (!qEnvironmentVariableIsSet(name) && qputenv(name, value))
        m_set.append(QByteArray(name));
}

void StartVariables::release()
{
    for (const QByteArray &name : qAsConst(m_set))
        qunsetenv(name.constData());
    // With the list empty, a second release() leaves the environment alone.
    m_set.clear();
}
