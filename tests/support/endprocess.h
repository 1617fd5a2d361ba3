#ifndef NUMBRAVA_ENDPROCESS_H
#define NUMBRAVA_ENDPROCESS_H

#include <QProcess>

// Ends a helper process a test started: asks it to terminate, and kills it
// when it has not ended within nGraceMs.
inline void endProcess(QProcess &process, int nGraceMs = 5000)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(nGraceMs))
        process.kill();
    process.waitForFinished(5000);
}

#endif // NUMBRAVA_ENDPROCESS_H
