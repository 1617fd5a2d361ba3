// A static Qt has no plugin folder to look in: the plugins the program needs
// are linked in and imported here. A shared Qt finds its installed plugins.
#include <QtPlugin>

#ifdef QT_STATIC
#ifdef Q_OS_WIN
Q_IMPORT_PLUGIN(QWindowsIntegrationPlugin)
Q_IMPORT_PLUGIN(QWindowsVistaStylePlugin)
#endif
Q_IMPORT_PLUGIN(QJpegPlugin)
Q_IMPORT_PLUGIN(QICOPlugin)
#endif
