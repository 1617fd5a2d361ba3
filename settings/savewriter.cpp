#include "savewriter.h"

#include "processend.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <utility>

SaveWriter::SaveWriter(const QString &fileName, QObject *parent)
    : QObject(parent)
    , m_fileName(fileName)
    , m_thread([this] { run(); })
    // A process that ends without returning from main still ends with the
    // newest content on disk.
    , m_nEndTask(ProcessEnd::addTask([this] { waitUntilWritten(); }))
{
}

SaveWriter::~SaveWriter()
{
    ProcessEnd::removeTask(m_nEndTask);
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bStopping = true;
    }
    m_wake.notify_all();
    // The thread writes what still waits before it ends.
    m_thread.join();
}

int SaveWriter::write(const QByteArray &content)
{
    return write([content] { return content; });
}

int SaveWriter::write(ContentMaker makeContent)
{
    int nSerial = 0;
    // A content still waiting is dropped, and let go once the lock is.
    ContentMaker dropped;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        dropped = std::exchange(m_pending, std::move(makeContent));
        m_nPending = nSerial = ++m_nLast;
    }
    m_wake.notify_all();
    return nSerial;
}

void SaveWriter::waitUntilWritten()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return m_nPending == 0 && !m_bWriting; });
}

void SaveWriter::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_nPending != 0 || m_bStopping; });
        if (m_nPending == 0)
            return;
        ContentMaker makeContent = std::exchange(m_pending, nullptr);
        const int nSerial = m_nPending;
        m_nPending = 0;
        m_bWriting = true;
        lock.unlock();

        // Made, written and let go without the lock: a new content can be
        // handed over meanwhile.
        const bool bOk = replaceFile(m_fileName, makeContent());
        makeContent = nullptr;
        emit written(nSerial, bOk);

        lock.lock();
        m_bWriting = false;
        if (m_nPending == 0)
            m_idle.notify_all();
    }
}

// The new content takes the old file's place in one step, once it is on the
// disk in full; a failure anywhere leaves the old file as it was.
bool SaveWriter::replaceFile(const QString &fileName, const QByteArray &content)
{
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
        return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The save file misses a write that fails while its buffer is flushed
    // (as on a full disk) and would put the truncated file in place: the
    // flush is checked here.
    if (file.write(content) != content.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
