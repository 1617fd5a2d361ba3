/*
 * A value set since start hides the one read from the file, in lookups and in saves alike. save()
 * captures both maps as they stand and leaves merging and text to the writer. Its result returns
 * as saved().
 */
#include "settingsstore.h"

#include "settingsformat.h"

namespace {

QSettings::SettingsMap merged(QSettings::SettingsMap values, const QSettings::SettingsMap &changes)
{
    // Values {a:1, b:2} with changes {b:3, c:4} give {a:1, b:3, c:4}.
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        values.insert(it.key(), it.value());
    return values;
}

} // namespace

// Any problem gives the writer an empty file name, so saved() then only carries bOk false.
SettingsStore::SettingsStore(const QSettings &file, QObject *parent)
    : QObject(parent)
    , m_problem(settingsFileProblem(file.fileName()))
    , m_read(m_problem.kind == SettingsFileProblem::FolderNameNotInLocale ? QSettings::SettingsMap()
                                                                          : readSettings(file))
    , m_writer(m_problem.kind == SettingsFileProblem::None ? file.fileName() : QString())
{
    connect(&m_writer, SIGNAL(written(int, bool)), this, SIGNAL(saved(int, bool)));
}

QVariant SettingsStore::value(const QString &key, const QVariant &defaultValue) const
{
    // Even an invalid value set here hides the file's and the default.
    const auto changed = m_changes.constFind(key);
    return changed != m_changes.cend() ? changed.value() : m_read.value(key, defaultValue);
}

void SettingsStore::setValue(const QString &key, const QVariant &value)
{
    m_changes.insert(key, value);
}

int SettingsStore::save()
{
    // The writer's thread merges and makes the text, which grow with the
    // file; both maps go over shared, neither is copied here.
    const QSettings::SettingsMap read = m_read;
    const QSettings::SettingsMap changes = m_changes;
    return m_writer.write([read, changes] { return iniText(merged(read, changes)); });
}

void SettingsStore::waitUntilWritten()
{
    m_writer.waitUntilWritten();
}
