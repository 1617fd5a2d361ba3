#ifndef NUMBRAVA_INSTALLEDTREE_H
#define NUMBRAVA_INSTALLEDTREE_H

#include "toolrun.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

// The game as `cmake --install` lays it out under the prefix /usr, the way a
// package build does, in a temporary DESTDIR. The install folders are the
// build's own (GNUInstallDirs).
class InstalledTree
{
public:
    // Installs the build; its output on failure.
    ToolRun install()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DESTDIR"), m_destDir.path());
        return runTool(QStringLiteral(NUMBRAVA_CMAKE_COMMAND),
                       {QStringLiteral("--install"), QStringLiteral(NUMBRAVA_BUILD_DIR),
                        QStringLiteral("--prefix"), QStringLiteral("/usr")},
                       environment);
    }

    // A path under the prefix, such as "bin/numbrava".
    QString path(const QString &relative) const
    {
        return m_destDir.filePath(QStringLiteral("usr/") + relative);
    }

    // Every file installed, relative to DESTDIR, sorted.
    QStringList files() const
    {
        QStringList found;
        const QDir root(m_destDir.path());
        QDirIterator it(m_destDir.path(), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << root.relativeFilePath(it.next());
        found.sort();
        return found;
    }

    static QString binDir() { return QStringLiteral(NUMBRAVA_INSTALL_BINDIR); }
    static QString dataDir() { return QStringLiteral(NUMBRAVA_INSTALL_DATADIR); }
    static QString manDir() { return QStringLiteral(NUMBRAVA_INSTALL_MANDIR); }
    static QString docDir() { return QStringLiteral(NUMBRAVA_INSTALL_DOCDIR); }

    static QString desktopEntry()
    {
        return dataDir() + QStringLiteral("/applications/org.example.Numbrava.desktop");
    }

    static QString icon(int nSize)
    {
        return dataDir() +
            QStringLiteral("/icons/hicolor/%1x%1/apps/org.example.Numbrava.png").arg(nSize);
    }

private:
    QTemporaryDir m_destDir;
};

#endif // NUMBRAVA_INSTALLEDTREE_H
