#ifndef NUMBRAVA_SETTINGSSTORE_H
#define NUMBRAVA_SETTINGSSTORE_H

#include "savewriter.h"
#include "settingsfolder.h"

#include <QObject>
#include <QSettings>

// The settings as the program keeps them while it runs: read from the file
// once, at start; changed in memory; and written whole at every save, the
// same bytes the toolkit's settings store would write, made and written by a
// writer beside the GUI thread. A save costs the GUI thread as much as the
// keys the program changed, however many keys of others the file holds.
class SettingsStore : public QObject
{
    Q_OBJECT

public:
    // Takes every key the file holds. A file that saves cannot reach exactly
    // (see problem()) is never written; one in a folder its path does not
    // name is not read either, for it is another folder's.
    explicit SettingsStore(const QSettings &file, QObject *parent = nullptr);

    // What keeps every save from the file, found at start; kind None when
    // nothing does.
    const SettingsFileProblem &problem() const { return m_problem; }

    // Keys name their group: "GameAlgorithm/GameAlgorithm4x4score".
    QVariant value(const QString &key, const QVariant &defaultValue = QVariant()) const;
    void setValue(const QString &key, const QVariant &value);

    // Hands the whole file to the writer; returns the save's number.
    int save();
    // Returns once every save handed over is on disk or has failed.
    void waitUntilWritten();

signals:
    // The save numbered nSerial, and every older one not yet written when it
    // was, reached the disk (bOk) or failed to.
    void saved(int nSerial, bool bOk);

private:
    const SettingsFileProblem m_problem;
    // The file's keys as read at start. Never changed, so the writer's
    // thread reads them beside the GUI thread, and a save shares them
    // instead of copying them.
    const QSettings::SettingsMap m_read;
    // Every value set since start; these stand before the file's. A save
    // shares them too: the next change copies only these.
    QSettings::SettingsMap m_changes;
    SaveWriter m_writer;
};

#endif // NUMBRAVA_SETTINGSSTORE_H
