#ifndef NUMBRAVA_SAVEWRITER_H
#define NUMBRAVA_SAVEWRITER_H

#include <QByteArray>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Writes the saved games' file on a thread of its own, so that a slow disk
// or a big file never holds up a move: the GUI thread hands over the file's
// complete content, or what makes it, the writer makes it and puts it in
// place of the old file (written, synced, renamed over it, the folder
// synced, or not at all) and reports the result back. While it writes, only
// the newest content handed over waits: an older content is never made or
// written after a newer one. It holds no game, only bytes and what makes
// them.
//
// When no thread can be made (the user's limit of processes is reached),
// the caller's thread makes and writes each content as it is handed over,
// until a later one finds a thread can be made again.
class SaveWriter : public QObject
{
    Q_OBJECT

public:
    // An empty file name is no file: every content fails to get there.
    explicit SaveWriter(const QString &fileName, QObject *parent = nullptr);
    // Returns once the last content handed over is on disk or has failed.
    ~SaveWriter() override;

    // Makes a content on the writer's thread, when the content is taken to
    // be written; it runs beside the thread that handed it over, so it reads
    // only what no thread changes while it runs.
    using ContentMaker = std::function<QByteArray()>;

    // Hands over the file's next content and returns its number; the
    // numbers grow with every call.
    int write(const QByteArray &content);
    // The same for the content that makeContent makes: the caller does not
    // wait while a big content is made.
    int write(ContentMaker makeContent);
    // Returns once every content handed over is on disk or has failed.
    void waitUntilWritten();

signals:
    // The content numbered nSerial, and every older one still waiting when
    // it was taken, is on disk (bOk) or failed to get there. Emitted on the
    // writer's thread, so it reaches receivers of other threads queued;
    // without a thread, from the event loop of the thread that handed the
    // content over, after write() has returned.
    void written(int nSerial, bool bOk);

private:
    bool startThread();
    void run();
    void writeHere(int nSerial, const ContentMaker &makeContent);
    static bool replaceFile(const QString &fileName, const QByteArray &content);

    const QString m_fileName;
    // The standard library's threads and locks, which thread checkers
    // understand.
    std::mutex m_mutex;
    std::condition_variable m_wake; // content handed over, or time to stop
    std::condition_variable m_idle; // nothing waits and nothing is being written
    ContentMaker m_pending;
    int m_nPending = 0; // number of the content waiting, 0 for none
    int m_nLast = 0; // number of the newest content handed over
    bool m_bWriting = false;
    bool m_bStopping = false;
    std::thread m_thread; // not joinable while no thread could be made
    const int m_nEndTask;
};

#endif // NUMBRAVA_SAVEWRITER_H
