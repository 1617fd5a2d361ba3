#include "savewriter.h"

#include "filereplacement.h"
#include "processend.h"

#include <system_error>
#include <utility>

SaveWriter::SaveWriter(const QString &fileName, QObject *parent)
    : QObject(parent)
    , m_fileName(fileName)
    // A process that ends without returning from main still ends with the
    // newest content on disk.
    , m_nEndTask(ProcessEnd::addTask([this] { waitUntilWritten(); }))
{
    startThread();
}

SaveWriter::~SaveWriter()
{
    ProcessEnd::removeTask(m_nEndTask);
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bStopping = true;
    }
    m_wake.notify_all();
    // The thread writes what still waits before it ends.
    m_thread.join();
}

bool SaveWriter::startThread()
{
    try {
        m_thread = std::thread([this] { run(); });
        return true;
    } catch (const std::system_error &) {
        return false;
    }
}

int SaveWriter::write(const QByteArray &content)
{
    return write([content] { return content; });
}

int SaveWriter::write(ContentMaker makeContent)
{
    int nSerial = 0;
    if (!m_thread.joinable() && !startThread()) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            nSerial = ++m_nLast;
            m_bWriting = true;
        }
        writeHere(nSerial, makeContent);
        return nSerial;
    }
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

// Without a thread the caller waits for the disk. The result is told from
// the event loop, as the thread's would be: the caller has the content's
// number before it hears what became of it.
void SaveWriter::writeHere(int nSerial, const ContentMaker &makeContent)
{
    const bool bOk = replaceFile(m_fileName, makeContent());
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bWriting = false;
    }
    m_idle.notify_all();
    QMetaObject::invokeMethod(
        this, [this, nSerial, bOk] { emit written(nSerial, bOk); }, Qt::QueuedConnection);
}

bool SaveWriter::replaceFile(const QString &fileName, const QByteArray &content)
{
    return !fileName.isEmpty() && replaceFileDurably(fileName, content);
}
