/*
 * Mounts a tmpfs through the system's mount command and unmounts it when the object is destroyed.
 */
#ifndef NUMBRAVA_SMALLFILESYSTEM_H
#define NUMBRAVA_SMALLFILESYSTEM_H

#include <QDir>
#include <QProcess>
#include <QString>

// A tmpfs of the test's own, made as root, with the mount's options.
class SmallFileSystem
{
public:
    bool mount(const QString &path, const QString &options)
    {
        if (!QDir().mkpath(path))
            return false;
        // A command that cannot start or crashes gives a negative code, so it also ends in false.
        if (QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                               options, QStringLiteral("numbrava-test"), path}) != 0)
            return false;
        m_path = path;
        return true;
    }
    ~SmallFileSystem()
    {
        // Empty unless a mount succeeded, so a failed one is not unmounted.
        if (!m_path.isEmpty())
            QProcess::execute(QStringLiteral("umount"), {m_path});
    }

private:
    QString m_path;
};

#endif // NUMBRAVA_SMALLFILESYSTEM_H
