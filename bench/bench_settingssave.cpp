// What a game step's save costs the GUI thread: the game's keys set in the
// settings store and the save handed to the writer, with settings files of
// 1 KB, 1 MB and 100 MB, where keys of other programs make up the rest; and
// what the save costs the writer: the wall time until it is on disk, and
// the CPU time of the writer's thread.
#include "settingsstore.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

double cpuMs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double threadCpuMs()
{
    return cpuMs(CLOCK_THREAD_CPUTIME_ID);
}

// Every thread's, the writer's included.
double processCpuMs()
{
    return cpuMs(CLOCK_PROCESS_CPUTIME_ID);
}

double wallMs()
{
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t nMiddle = values.size() / 2;
    return values.size() % 2 == 1 ? values[nMiddle] : (values[nMiddle - 1] + values[nMiddle]) / 2;
}

// A settings file of about nBytes: the game's own keys, then other
// programs' keys of about 100 bytes a line, in a hundred groups.
void writeSettingsFile(const QString &path, qint64 nBytes)
{
    QByteArray text = "[GameAlgorithm]\nGameAlgorithm4x4=4 2 0 0 4 8 0 0 2 0 0 0 0 0 0 2\n"
                      "GameAlgorithm4x4score=120\n\n[MainWindow]\npAction4x4Checked=true\n";
    const QByteArray value(72, 'v');
    for (int nGroup = 0; text.size() < nBytes; ++nGroup) {
        text += "\n[OtherTool" + QByteArray::number(nGroup) + "]\n";
        for (int nKey = 0; nKey < 10000 && text.size() < nBytes; ++nKey)
            text += "entry" + QByteArray::number(nKey).rightJustified(7, '0') + '=' + value + '\n';
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The keys a step sets, as the window sets them.
void setStepKeys(SettingsStore &store, int nStep)
{
    store.setValue(QStringLiteral("MainWindow/pAction4x4Checked"), true);
    store.setValue(QStringLiteral("MainWindow/pAction8x8Checked"), false);
    store.setValue(QStringLiteral("MainWindow/pAction16x16Checked"), false);
    store.setValue(QStringLiteral("MainWindow/pActionThemeGirls"), true);
    store.setValue(QStringLiteral("MainWindow/pActionThemeClassic"), false);
    store.setValue(QStringLiteral("GameAlgorithm/GameAlgorithm4x4"),
                   QStringLiteral("4 2 0 0 4 8 0 0 2 0 0 0 0 %1 0 2").arg(nStep % 4 * 2));
    store.setValue(QStringLiteral("GameAlgorithm/GameAlgorithm4x4score"), 120 + nStep * 4);
    store.setValue(QStringLiteral("GameAlgorithm/GameAlgorithm4x4best"), 120 + nStep * 4);
    store.setValue(QStringLiteral("GameAlgorithm/GameAlgorithm4x4tile"), 8);
    store.setValue(QStringLiteral("GameAlgorithm/GameAlgorithm4x4btile"), 8);
}

struct Figures
{
    double cpuUs;
    double wallUs;
    double toDiskMs;
    double writerCpuMs;
};

// Steps one after the other, as a player presses keys, each timed on the
// calling thread; then nDiskSteps steps that each wait for the disk, timed
// from the first key set until the save is on disk, with the CPU time the
// other threads (the writer's) spent meanwhile.
Figures measure(const QString &path, int nSteps, int nDiskSteps)
{
    const QSettings file(path, QSettings::IniFormat);
    SettingsStore store(file);
    std::vector<double> cpu;
    std::vector<double> wall;
    for (int i = 0; i < nSteps; ++i) {
        const double cpuStart = threadCpuMs();
        const double wallStart = wallMs();
        setStepKeys(store, i);
        store.save();
        wall.push_back((wallMs() - wallStart) * 1e3);
        cpu.push_back((threadCpuMs() - cpuStart) * 1e3);
    }
    store.waitUntilWritten();
    std::vector<double> toDisk;
    std::vector<double> writerCpu;
    for (int i = 0; i < nDiskSteps; ++i) {
        const double wallStart = wallMs();
        const double processStart = processCpuMs();
        const double threadStart = threadCpuMs();
        setStepKeys(store, i);
        store.save();
        store.waitUntilWritten();
        toDisk.push_back(wallMs() - wallStart);
        writerCpu.push_back((processCpuMs() - processStart) - (threadCpuMs() - threadStart));
    }
    return {median(cpu), median(wall), median(toDisk), median(writerCpu)};
}

} // namespace

int main(int argc, char *argv[])
{
    const QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    struct Size
    {
        const char *name;
        qint64 nBytes;
        int nSteps;
        int nDiskSteps;
    };
    const Size sizes[] = {
        {"1 KB", 1024, 200, 41},
        {"1 MB", 1024 * 1024, 50, 21},
        {"100 MB", 100 * 1024 * 1024, 7, 5},
    };
    std::printf("%-8s %7s %14s %14s %14s %16s\n", "file", "steps", "cpu us/step", "wall us/step",
                "to disk ms", "writer cpu ms");
    for (const Size &size : sizes) {
        const QString path = dir.filePath(QStringLiteral("NumbravaApp.ini"));
        writeSettingsFile(path, size.nBytes);
        const Figures figures = measure(path, size.nSteps, size.nDiskSteps);
        std::printf("%-8s %7d %14.1f %14.1f %14.2f %16.2f\n", size.name, size.nSteps, figures.cpuUs,
                    figures.wallUs, figures.toDiskMs, figures.writerCpuMs);
        std::fflush(stdout);
    }
    return 0;
}
