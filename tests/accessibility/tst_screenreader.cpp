#include "atspisession.h"
#include "boardfixture.h"
#include "boardsizes.h"
#include "savedgame.h"
#include "westonsession.h"
#include "x11session.h"
#include "xdotool.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include <vector>

namespace {

const QString NameChanged = QStringLiteral("object:property-change:accessible-name");
const QString Showing = QStringLiteral("object:state-changed:showing");

QString cellName(int nValue)
{
    return nValue == 0 ? QStringLiteral("empty") : QString::number(nValue);
}

// The numbers of the board's description, grouped as the program groups them.
QString number(int nValue)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(nValue);
}

void collect(const QJsonObject &node, const QString &role, QList<QJsonObject> &found)
{
    if (node.value(QStringLiteral("role")).toString() == role)
        found << node;
    for (const QJsonValue &child : node.value(QStringLiteral("children")).toArray())
        collect(child.toObject(), role, found);
}

// Every object of that role in the tree, in the order a reader walks it.
QList<QJsonObject> objectsOf(const QJsonObject &tree, const QString &role)
{
    QList<QJsonObject> found;
    collect(tree, role, found);
    return found;
}

QJsonObject namedObject(const QJsonObject &tree, const QString &role, const QString &name)
{
    for (const QJsonObject &object : objectsOf(tree, role)) {
        if (object.value(QStringLiteral("name")).toString() == name)
            return object;
    }
    return QJsonObject();
}

// The tree as a reader would list it, for the failure messages.
void appendText(const QJsonObject &node, int nDepth, QString &text)
{
    text += QString(nDepth * 2, QLatin1Char(' ')) +
        QStringLiteral("[%1] \"%2\"")
            .arg(node.value(QStringLiteral("role")).toString(),
                 node.value(QStringLiteral("name")).toString());
    const QString description = node.value(QStringLiteral("description")).toString();
    if (!description.isEmpty())
        text += QStringLiteral(" description \"%1\"").arg(description);
    if (node.contains(QStringLiteral("text")))
        text += QStringLiteral(" text \"%1\"").arg(node.value(QStringLiteral("text")).toString());
    text += QLatin1Char('\n');
    for (const QJsonValue &child : node.value(QStringLiteral("children")).toArray())
        appendText(child.toObject(), nDepth + 1, text);
}

QString treeText(const QJsonObject &tree)
{
    QString text;
    appendText(tree, 0, text);
    return text;
}

// The real game with a saved game, on a desktop where a screen reader runs.
struct ReadGame
{
    AtspiSession atspi;
    GameProcess game;
    QString window;
    QJsonObject tree;

    // Starts it all and waits until the reader finds the board; false with
    // the reason in failure when something did not come up.
    bool start(const SavedGame &saved, QString &failure)
    {
        if (!atspi.start()) {
            failure = atspi.failure();
            return false;
        }
        saved.writeTo(game);
        game.setVariable(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), atspi.sessionBusAddress());
        window = game.start();
        if (window.isEmpty()) {
            failure = QStringLiteral("the game window did not appear");
            return false;
        }
        // The game joins the bus once its event loop runs.
        if (!QTest::qWaitFor(
                [&] { return readTree() && !objectsOf(tree, QStringLiteral("table")).isEmpty(); },
                60000)) {
            failure = QStringLiteral("the reader found no board on the bus; the tree:\n") +
                treeText(tree);
            return false;
        }
        return true;
    }

    bool readTree()
    {
        const QJsonValue read = atspi.tree(game.process().processId());
        // A read can fail while the game is still building its window.
        if (!read.isObject() || read.toObject().contains(QStringLiteral("error")))
            return false;
        tree = read.toObject();
        return true;
    }

    QJsonObject board() const { return objectsOf(tree, QStringLiteral("table")).value(0); }
};

} // namespace

// The real game on the real accessibility bus, read by a screen reader's
// library as Orca reads it: the board is a table of its cells, a step is
// told by events, and the score fields are named.
class TestScreenReader : public QObject
{
    Q_OBJECT

private slots:
    void boardIsATableOfTheSavedGame_data();
    void boardIsATableOfTheSavedGame();
    void stepIsReadAndTold_data();
    void stepIsReadAndTold();
    void nativeWaylandGameIsReadAndTold();
};

void TestScreenReader::boardIsATableOfTheSavedGame_data()
{
    addBoardSizeRows();
}

void TestScreenReader::boardIsATableOfTheSavedGame()
{
    QFETCH(int, nSize);
    // Free cells and tiles from 2 to 2048 spread over the board.
    SavedGame saved{nSize, {}, 1204, 5060, 4096};
    for (int k = 0; k < nSize * nSize; ++k)
        saved.values.push_back(k % 5 == 3 ? 0 : 1 << (1 + k * 7 % 11));
    ReadGame read;
    QString failure;
    QVERIFY2(read.start(saved, failure), qPrintable(failure));

    QCOMPARE(objectsOf(read.tree, QStringLiteral("table")).size(), 1);
    const QJsonObject board = read.board();
    const QString text = treeText(read.tree);
    QCOMPARE(board.value(QStringLiteral("name")).toString(),
             QStringLiteral("Board %1 by %1").arg(nSize));
    const int nLargest = *std::max_element(saved.values.cbegin(), saved.values.cend());
    QCOMPARE(board.value(QStringLiteral("description")).toString(),
             QStringLiteral("Score 1,204, best 5,060, largest tile %1, best tile 4,096")
                 .arg(number(nLargest)));
    QCOMPARE(board.value(QStringLiteral("rows")).toInt(), nSize);
    QCOMPARE(board.value(QStringLiteral("columns")).toInt(), nSize);

    // The cells as the reader walks the table's children, and as it asks
    // for them by row and column.
    const QJsonArray children = board.value(QStringLiteral("children")).toArray();
    const QJsonArray cells = board.value(QStringLiteral("cells")).toArray();
    QCOMPARE(children.size(), nSize * nSize);
    QCOMPARE(cells.size(), nSize);
    for (int r = 0; r < nSize; ++r) {
        QCOMPARE(board.value(QStringLiteral("rowDescriptions")).toArray().at(r).toString(),
                 QStringLiteral("row %1").arg(r + 1));
        QCOMPARE(board.value(QStringLiteral("columnDescriptions")).toArray().at(r).toString(),
                 QStringLiteral("column %1").arg(r + 1));
        for (int c = 0; c < nSize; ++c) {
            const int k = r * nSize + c;
            const QString name = cellName(saved.values[std::size_t(k)]);
            const QJsonObject child = children.at(k).toObject();
            QVERIFY2(child.value(QStringLiteral("role")).toString() == QLatin1String("table cell"),
                     qPrintable(text));
            QCOMPARE(child.value(QStringLiteral("name")).toString(), name);
            QCOMPARE(cells.at(r).toArray().at(c).toString(), name);
        }
    }

    // The score fields, named and tied to their captions.
    const QJsonObject score =
        namedObject(read.tree, QStringLiteral("text"), QStringLiteral("Score"));
    QVERIFY2(!score.isEmpty(), qPrintable(text));
    QCOMPARE(score.value(QStringLiteral("text")).toString(), QStringLiteral("1204"));
    QCOMPARE(score.value(QStringLiteral("labelledBy")).toArray(),
             QJsonArray{QStringLiteral("Score ")});
    const QJsonObject best = namedObject(read.tree, QStringLiteral("text"), QStringLiteral("Best"));
    QVERIFY2(!best.isEmpty(), qPrintable(text));
    QCOMPARE(best.value(QStringLiteral("text")).toString(), QStringLiteral("5060"));
    QCOMPARE(best.value(QStringLiteral("labelledBy")).toArray(),
             QJsonArray{QStringLiteral(" Best ")});
}

void TestScreenReader::stepIsReadAndTold_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("summary");
    // The board after the step, less the new tile.
    QTest::addColumn<std::vector<int>>("moved");
    QTest::addColumn<int>("nGain");
    QTest::newRow("merges") << QStringLiteral("Up") << QStringLiteral("Up: 2 merges, +12")
                            << std::vector<int>{4, 8, 0, 0, 4, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0}
                            << 12;
    QTest::newRow("no merges") << QStringLiteral("Right") << QStringLiteral("Right: no merges")
                               << std::vector<int>{0, 0, 2, 4, 0, 0, 2, 4, 0, 0, 0, 4, 0, 0, 0, 16}
                               << 0;
    QTest::newRow("nothing moves")
        << QStringLiteral("Left") << QStringLiteral("Left: nothing moves")
        << std::vector<int>{2, 4, 0, 0, 2, 4, 0, 0, 4, 0, 0, 0, 16, 0, 0, 0} << 0;
}

// An arrow pressed in the window: the cells read the board the game saved,
// the changed cells tell their new names, and the status bar's notification
// shows itself with what the step did, which is what Orca speaks. Every event
// is checked for the data it carries, as a reader gets it: Qt 5.15 puts the
// object where the text of a changed name or description belongs, so the
// game sends such an event only for cells, which readers pass over.
void TestScreenReader::stepIsReadAndTold()
{
    QFETCH(QString, key);
    QFETCH(QString, summary);
    QFETCH(std::vector<int>, moved);
    QFETCH(int, nGain);
    const std::vector<int> before{2, 4, 0, 0, 2, 4, 0, 0, 4, 0, 0, 0, 16, 0, 0, 0};
    ReadGame read;
    QString failure;
    QVERIFY2(read.start(SavedGame{4, before, 1204, 5060, 32}, failure), qPrintable(failure));
    const qint64 nPid = read.game.process().processId();
    // Only what the step tells counts.
    read.atspi.events();

    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), read.window});
    QVERIFY(xdotoolKey(key));
    QVERIFY(QTest::qWaitFor([&] { return savedBoard(read.game) != boardText(4, before); }, 30000));
    const std::vector<int> after = boardValues(savedBoard(read.game));
    QCOMPARE(int(after.size()), 16);

    // Every step brings one new tile, on a cell the move left free.
    int nNew = -1;
    for (int k = 0; k < 16; ++k) {
        if (after[std::size_t(k)] == moved[std::size_t(k)])
            continue;
        QVERIFY2(nNew < 0 && moved[std::size_t(k)] == 0, qPrintable(savedBoard(read.game)));
        nNew = k;
    }
    QVERIFY(nNew >= 0);
    const int nNewValue = after[std::size_t(nNew)];
    QVERIFY(nNewValue == 2 || nNewValue == 4);

    const QString line = QStringLiteral("%1; new %2 at row %3, column %4")
                             .arg(summary)
                             .arg(nNewValue)
                             .arg(nNew / 4 + 1)
                             .arg(nNew % 4 + 1);
    QJsonArray heard;
    auto toldIndex = [&] {
        for (int i = 0; i < heard.size(); ++i) {
            const QJsonObject event = heard.at(i).toObject();
            if (event.value(QStringLiteral("type")).toString() == Showing &&
                event.value(QStringLiteral("role")).toString() == QLatin1String("notification") &&
                event.value(QStringLiteral("pid")).toInt() == nPid)
                return i;
        }
        return -1;
    };
    QVERIFY(QTest::qWaitFor(
        [&] {
            for (const QJsonValue &event : read.atspi.events())
                heard.append(event);
            return toldIndex() >= 0;
        },
        30000));
    // A notification of the status bar, shown, named by the step: Orca
    // speaks it by its name alone.
    const QJsonObject told = heard.at(toldIndex()).toObject();
    QCOMPARE(told.value(QStringLiteral("detail1")).toInt(), 1);
    QCOMPARE(told.value(QStringLiteral("name")).toString(), line);
    QCOMPARE(told.value(QStringLiteral("parentRole")).toString(), QStringLiteral("status bar"));

    // The changed cells, and only they, told their new names. A name or
    // description change whose data is an object is only sent for cells, the
    // status bar (Qt's own, as its message comes and goes), which no reader
    // speaks from that data: cells by their role, the status bar as it never
    // has the focus, and the notification, renamed before it shows itself.
    QMap<int, QString> toldCells;
    for (const QJsonValue &value : heard) {
        const QJsonObject event = value.toObject();
        const QString type = event.value(QStringLiteral("type")).toString();
        if (event.value(QStringLiteral("pid")).toInt() != nPid || type == Showing)
            continue;
        const QString role = event.value(QStringLiteral("role")).toString();
        const bool bCell = role == QLatin1String("table cell");
        const bool bText =
            event.value(QStringLiteral("data")).toObject().contains(QStringLiteral("text"));
        const bool bNotification = role == QLatin1String("notification") &&
            event.value(QStringLiteral("parentRole")).toString() == QLatin1String("status bar");
        QVERIFY2(type == NameChanged &&
                     (bCell || bText || bNotification || role == QLatin1String("status bar")),
                 qPrintable(QJsonDocument(event).toJson()));
        if (bCell)
            toldCells.insert(event.value(QStringLiteral("index")).toInt(),
                             event.value(QStringLiteral("name")).toString());
    }
    QMap<int, QString> changedCells;
    for (int k = 0; k < 16; ++k) {
        if (after[std::size_t(k)] != before[std::size_t(k)])
            changedCells.insert(k, cellName(after[std::size_t(k)]));
    }
    QCOMPARE(toldCells, changedCells);

    // The board's description holds the step and the numbers, for the reader
    // to ask for.
    const int nScore = 1204 + nGain;
    const int nLargest = *std::max_element(after.cbegin(), after.cend());
    const QString description =
        QStringLiteral("%1. Score %2, best 5,060, largest tile %3, best tile 32")
            .arg(line, number(nScore), number(nLargest));

    // Read again, the board is the one the game saved, and the score field
    // holds the score it saved.
    QVERIFY(read.readTree());
    const QJsonObject board = read.board();
    QCOMPARE(board.value(QStringLiteral("description")).toString(), description);
    const QJsonArray cells = board.value(QStringLiteral("cells")).toArray();
    for (int k = 0; k < 16; ++k)
        QCOMPARE(cells.at(k / 4).toArray().at(k % 4).toString(), cellName(after[std::size_t(k)]));
    const QJsonObject score =
        namedObject(read.tree, QStringLiteral("text"), QStringLiteral("Score"));
    QCOMPARE(score.value(QStringLiteral("text")).toString(), QString::number(nScore));
    QCOMPARE(
        read.game.store()->value(QStringLiteral("GameAlgorithm/GameAlgorithm4x4score")).toInt(),
        nScore);
}

// A native Wayland client, with the screen reader running before the game
// starts: Qt finds the accessibility bus through the session bus, and the
// game's board and news reach the reader. The reader opens a new game from
// the menu, as its user can, since no keys can be typed into the headless
// compositor.
void TestScreenReader::nativeWaylandGameIsReadAndTold()
{
    WestonSession weston;
    QVERIFY2(weston.start(QSize(1024, 768)), "weston (package weston) did not start");
    AtspiSession atspi;
    QVERIFY2(atspi.start(false), qPrintable(atspi.failure()));
    GameProcess game;
    SavedGame{4, {2, 4, 0, 0, 2, 4, 0, 0, 4, 0, 0, 0, 16, 0, 0, 0}, 1204, 5060, 32}.writeTo(game);
    const QProcessEnvironment client = weston.clientEnvironment();
    for (const QString &name : client.keys())
        game.setVariable(name, client.value(name));
    game.setVariable(QStringLiteral("DISPLAY"), QString());
    game.setVariable(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), atspi.sessionBusAddress());
    QVERIFY(game.launch());
    const qint64 nPid = game.process().processId();

    QJsonObject tree;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     tree = atspi.tree(nPid).toObject();
                     return !objectsOf(tree, QStringLiteral("table")).isEmpty();
                 },
                 60000),
             qPrintable(treeText(tree)));
    const QJsonObject board = objectsOf(tree, QStringLiteral("table")).value(0);
    QCOMPARE(board.value(QStringLiteral("name")).toString(), QStringLiteral("Board 4 by 4"));
    QCOMPARE(board.value(QStringLiteral("cells")).toArray().at(3).toArray().at(0).toString(),
             QStringLiteral("16"));

    atspi.events();
    QVERIFY(atspi.press(nPid, QStringLiteral("menu item"), QStringLiteral("New game")));
    // Other news may come meanwhile (the desktop's answer about Esc, late on
    // a busy machine), alone or in the same notification: the new game's is
    // looked for among them.
    QJsonObject told;
    QStringList heard;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     for (const QJsonValue &value : atspi.events()) {
                         const QJsonObject event = value.toObject();
                         if (event.value(QStringLiteral("type")).toString() != Showing ||
                             event.value(QStringLiteral("pid")).toInt() != nPid)
                             continue;
                         const QString name = event.value(QStringLiteral("name")).toString();
                         heard << name;
                         if (name.contains(QStringLiteral("Start new game. New ")))
                             told = event;
                     }
                     return !told.isEmpty();
                 },
                 30000),
             qPrintable(QStringLiteral("the reader heard nothing of the new game, only: ") +
                        heard.join(QStringLiteral(" | "))));
    QCOMPARE(told.value(QStringLiteral("role")).toString(), QStringLiteral("notification"));
    QVERIFY(QTest::qWaitFor(
        [&] {
            return boardValues(savedBoard(game)) !=
                std::vector<int>{2, 4, 0, 0, 2, 4, 0, 0, 4, 0, 0, 0, 16, 0, 0, 0};
        },
        30000));
}

QTEST_GUILESS_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
