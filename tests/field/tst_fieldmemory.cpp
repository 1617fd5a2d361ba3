#include "boardsizes.h"
#include "fieldfixture.h"
#include "outcome.h"

#include <QtTest>

#include <random>

// What the field's pictures hold after long play, counted by its renderer:
// no wall clock, no resident memory, the same count on every machine.
class TestFieldMemory : public QObject
{
    Q_OBJECT

private slots:
    void boundedAfterLongPlay_data();
    void boundedAfterLongPlay();
};

void TestFieldMemory::boundedAfterLongPlay_data()
{
    addBoardSizeRows();
}

// A thousand steps with seeded new tiles on a field as large as a maximised
// window on a 1920x1080 screen, every repaint painted on the screen as the
// frames come. Whatever the screen's pixel ratio (the test also runs with
// QT_SCALE_FACTOR=2), the pictures held after the last step stay within
// 15 MB of those held after the first.
void TestFieldMemory::boundedAfterLongPlay()
{
    QFETCH(int, nSize);
    const qreal ratio = qApp->devicePixelRatio();
    const QSize windowSize = (QSizeF(1917, 1061) / ratio).toSize();
    const auto field = showField(nSize, nSize == 4 ? 4 : nSize == 8 ? 3 : 2, windowSize);
    QVERIFY(QTest::qWaitForWindowExposed(field.get()));
    std::uint32_t nSeed = 2048;
    GameFieldProbe::setSeededGame(*field, nSeed);
    field->updateGame();

    std::mt19937 keys(nSeed);
    const Qt::Key arrows[] = {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down};
    qint64 nAfterFirst = 0;
    int nGames = 1;
    for (int nStep = 1; nStep <= 1000; ++nStep) {
        QTest::keyClick(field.get(), arrows[keys() % 4]);
        // A game that ends starts again, with the next seed, before the box
        // that would announce it.
        if (GameFieldProbe::outcome(*field) != PlayOn) {
            GameFieldProbe::setSeededGame(*field, ++nSeed);
            field->updateGame();
            ++nGames;
        }
        for (int nFrame = 1; nFrame <= 45; ++nFrame) {
            GameFieldProbe::tick(*field);
            QCoreApplication::processEvents();
        }
        if (nStep == 1)
            nAfterFirst = GameFieldProbe::heldBytes(*field);
    }
    const qint64 nAfterLast = GameFieldProbe::heldBytes(*field);
    qInfo("%dx%d at ratio %g, %d games: %.1f MB after the first step, %.1f MB after 1000, "
          "tile budget %.1f MB",
          nSize, nSize, ratio, nGames, nAfterFirst / 1e6, nAfterLast / 1e6,
          GameFieldProbe::tileBudget(*field) / 1e6);
    QVERIFY(nAfterFirst > 0);
    QVERIFY2(nAfterLast - nAfterFirst <= 15 * 1000 * 1000,
             qPrintable(QStringLiteral("%1 bytes more").arg(nAfterLast - nAfterFirst)));
}

QTEST_MAIN(TestFieldMemory)
#include "tst_fieldmemory.moc"
