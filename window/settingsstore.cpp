/*
 * Loads the settings into a map once; value() and setValue() touch only that map, and save() hands
 * its whole text to the writer.
 */
#include "settingsstore.h"

#include "settingsformat.h"

SettingsStore::SettingsStore(const QSettings &file, QObject *parent)
    : QObject(parent)
    , m_values(readSettings(file))
    , m_writer(file.fileName())
{
    connect(&m_writer, SIGNAL(written(int, bool)), this, SIGNAL(saved(int, bool)));
}

QVariant SettingsStore::value(const QString &key, const QVariant &defaultValue) const
{
    return m_values.value(key, defaultValue);
}

void SettingsStore::setValue(const QString &key, const QVariant &value)
{
    m_values.insert(key, value);
}

int SettingsStore::save()
{
    // The text is built in full before the writer gets it, so a later setValue() cannot change
    // this save.
    return m_writer.write(iniText(m_values));
}

void SettingsStore::waitUntilWritten()
{
    m_writer.waitUntilWritten();
}
