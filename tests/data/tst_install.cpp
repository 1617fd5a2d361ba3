/*
 * Installs the program once and then checks the resulting files from several sides. QtTest runs
 * initTestCase first and skips the rest if it fails, so every later test can count on m_tree being
 * filled; the tests only read it and need no order among themselves. Some tests open files
 * directly or through readMetainfo, which turns the AppStream XML into a plain struct to compare,
 * while others hand an installed path to an outside tool and judge its exit status and output.
 */
#include "desktopentry.h"
#include "installedtree.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Names the icon and metainfo files and must also equal the component id and the entry's Icon key,
// so a change here has to be made in the installed data too.
const QString appId = QStringLiteral("org.example.Numbrava");
const QString siteUrl = QStringLiteral(NUMBRAVA_SITE_URL);

// A file that cannot be opened gives the same empty result as an empty file, so callers must check
// for some content before comparing two results.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the AppStream metadata says, as far as the tests look.
struct Metainfo
{
    // Also carries the parser's message when the XML is broken; see the end of readMetainfo.
    QString type;
    QString id;
    // The element's type and text joined by a colon, as in
    // "desktop-id:org.example.Numbrava.desktop".
    QString launchable;
    QString binary;
    QString homepage;
    QString licence;
    QString contentRating;
    QStringList categories;
    // Versions in document order, so index 0 is the release listed first.
    QStringList releases;
    struct Image
    {
        QString url;
        // Taken from the width and height attributes; a missing or non-numeric one counts as 0.
        QSize size;
    };
    QList<Image> screenshots;
    QStringList captions;
};

// Makes one pass over the start tags and goes by element name alone, wherever the element is
// nested. Lists grow with each match, while a single-valued field keeps the last one found. A file
// that cannot be opened gives a Metainfo with empty fields.
Metainfo readMetainfo(const QString &path)
{
    Metainfo info;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return info;
    QXmlStreamReader xml(&file);
    // atEnd() also turns true after a parse error, so broken XML ends the loop instead of hanging
    // it.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The name is a view into the reader's data, so it is compared before readElementText
        // moves the reader on.
        const QStringRef name = xml.name();
        const QXmlStreamAttributes attributes = xml.attributes();
        if (name == QLatin1String("component")) {
            info.type = attributes.value(QLatin1String("type")).toString();
        } else if (name == QLatin1String("id")) {
            // readElementText reads up to the closing tag and raises an error if it meets a child
            // element, so markup inside any of these texts ends up as "unreadable".
            info.id = xml.readElementText();
        } else if (name == QLatin1String("launchable")) {
            info.launchable = attributes.value(QLatin1String("type")).toString() +
                QLatin1Char(':') + xml.readElementText();
        } else if (name == QLatin1String("binary")) {
            info.binary = xml.readElementText();
        } else if (name == QLatin1String("url") &&
                   attributes.value(QLatin1String("type")) == QLatin1String("homepage")) {
            info.homepage = xml.readElementText();
        } else if (name == QLatin1String("project_license")) {
            info.licence = xml.readElementText();
        } else if (name == QLatin1String("content_rating")) {
            info.contentRating = attributes.value(QLatin1String("type")).toString();
        } else if (name == QLatin1String("category")) {
            info.categories << xml.readElementText();
        } else if (name == QLatin1String("release")) {
            info.releases << attributes.value(QLatin1String("version")).toString();
        } else if (name == QLatin1String("image")) {
            const QSize size(attributes.value(QLatin1String("width")).toInt(),
                             attributes.value(QLatin1String("height")).toInt());
            info.screenshots << Metainfo::Image{xml.readElementText(), size};
        } else if (name == QLatin1String("caption")) {
            info.captions << xml.readElementText();
        }
    }
    // The message goes into type because metainfoDescribesThisGame compares that field first and
    // so prints the reason.
    if (xml.hasError())
        info.type = QStringLiteral("unreadable: ") + xml.errorString();
    return info;
}

QString metainfoPath(const InstalledTree &tree)
{
    return tree.path(InstalledTree::dataDir() + QStringLiteral("/metainfo/") + appId +
                     QStringLiteral(".metainfo.xml"));
}

QString manPagePath(const InstalledTree &tree)
{
    return tree.path(InstalledTree::manDir() + QStringLiteral("/man6/numbrava.6"));
}

} // namespace

// `cmake --install` lays out what a desktop needs: the program, its menu
// entry, its icon at every size, its AppStream description, its manual page
// and its documents, all accepted by the freedesktop and Debian tools.
class TestInstall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void installsEveryFileAndNothingElse();
    void iconsHaveTheirSizes_data();
    void iconsHaveTheirSizes();
    void scalableIconIsSquareSvg();
    void desktopEntryValidates();
    void desktopEntryNamesTheInstalledFiles();
    void metainfoValidates();
    void metainfoDescribesThisGame();
    void screenshotsAreInTheTree();
    void manPageFormatsWithoutWarnings();
    void manPageHasWhatisEntry();
    void licenceIsTheGplThree();

private:
    // Filled by initTestCase and shared by all tests; one that changed it would disturb those
    // after it.
    InstalledTree m_tree;
};

void TestInstall::initTestCase()
{
    const ToolRun run = m_tree.install();
    QVERIFY2(run.succeeded(), run.log().constData());
}

void TestInstall::installsEveryFileAndNothingElse()
{
    // Eight files here and seven icons below make fifteen. The comparison covers the whole list,
    // so a new install rule needs a new entry here.
    QStringList expected = {
        InstalledTree::binDir() + QStringLiteral("/numbrava"),
        InstalledTree::desktopEntry(),
        InstalledTree::dataDir() + QStringLiteral("/icons/hicolor/scalable/apps/") + appId +
            QStringLiteral(".svg"),
        InstalledTree::dataDir() + QStringLiteral("/metainfo/") + appId +
            QStringLiteral(".metainfo.xml"),
        InstalledTree::manDir() + QStringLiteral("/man6/numbrava.6"),
        InstalledTree::docDir() + QStringLiteral("/README.md"),
        InstalledTree::docDir() + QStringLiteral("/CREDITS"),
        InstalledTree::docDir() + QStringLiteral("/LICENSE"),
    };
    for (int nSize : {16, 24, 32, 48, 64, 128, 256})
        expected << InstalledTree::icon(nSize);
    // The entries above are relative to the prefix, while files() lists them with "usr/" in front.
    for (QString &file : expected)
        file.prepend(QStringLiteral("usr/"));
    // List comparison goes by position, so the order has to be settled first.
    expected.sort();
    QCOMPARE(m_tree.files(), expected);
    QVERIFY(QFileInfo(m_tree.path(InstalledTree::binDir() + QStringLiteral("/numbrava")))
                .isExecutable());
}

void TestInstall::iconsHaveTheirSizes_data()
{
    QTest::addColumn<int>("size");
    // The same seven sizes as in installsEveryFileAndNothingElse; a new size belongs in both
    // lists.
    for (int nSize : {16, 24, 32, 48, 64, 128, 256})
        QTest::newRow(qPrintable(QString::number(nSize))) << nSize;
}

void TestInstall::iconsHaveTheirSizes()
{
    QFETCH(int, size);
    // Format and size are asked for before the pixels are decoded. A missing file has an empty
    // format and fails at the first comparison.
    QImageReader reader(m_tree.path(InstalledTree::icon(size)));
    QCOMPARE(reader.format(), QByteArray("png"));
    QCOMPARE(reader.size(), QSize(size, size));
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    // A rounded tile: clear corners, the pink tile in the middle.
    QVERIFY(image.hasAlphaChannel());
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    // Halfway across but only a quarter of the way down: (8, 4) in the 16 pixel icon, (128, 64) in
    // the 256 pixel one.
    const QRgb centre = image.pixel(size / 2, size / 4);
    QCOMPARE(qAlpha(centre), 255);
    // A margin instead of an exact colour leaves room for scaling and shading: red 230 passes with
    // green 169 but not with 170. Grey and white fail, having equal red and green.
    QVERIFY(qRed(centre) > qGreen(centre) + 60);
}

void TestInstall::scalableIconIsSquareSvg()
{
    QFile file(m_tree.path(InstalledTree::dataDir() +
                           QStringLiteral("/icons/hicolor/scalable/apps/") + appId +
                           QStringLiteral(".svg")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    // Skips the XML declaration and any comments to reach the root element.
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name().toString(), QStringLiteral("svg"));
    QCOMPARE(xml.namespaceUri().toString(), QStringLiteral("http://www.w3.org/2000/svg"));
    const QStringList viewBox =
        xml.attributes().value(QLatin1String("viewBox")).toString().split(QLatin1Char(' '));
    // Guards the at() calls below: a missing viewBox splits into one empty part, not four.
    QCOMPARE(viewBox.size(), 4);
    // Text that is no number converts to 0 and fails here too.
    QVERIFY(viewBox.at(2).toDouble() > 0);
    // Width and height are compared as text, so "64" and "64.0" would count as different.
    QCOMPARE(viewBox.at(2), viewBox.at(3));
    // Only the start has been read so far; errors further down show up only by reading to the end.
    while (!xml.atEnd())
        xml.readNext();
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
}

void TestInstall::desktopEntryValidates()
{
    const ToolRun run = runTool(QStringLiteral("desktop-file-validate"),
                                {m_tree.path(InstalledTree::desktopEntry())});
    QVERIFY2(run.succeeded(), run.log().constData());
    // Warnings and hints do not fail it: there must be none.
    QCOMPARE(run.log(), QByteArray());
}

void TestInstall::desktopEntryNamesTheInstalledFiles()
{
    // A key missing from the entry comes back as an empty string, which fails the comparisons
    // below.
    const QHash<QString, QString> keys =
        desktopEntryKeys(m_tree.path(InstalledTree::desktopEntry()));
    QCOMPARE(keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
    QCOMPARE(keys.value(QStringLiteral("Name")), QStringLiteral("Numbrava"));
    QVERIFY(!keys.value(QStringLiteral("GenericName")).isEmpty());
    QVERIFY(!keys.value(QStringLiteral("Comment")).isEmpty());
    QVERIFY(!keys.value(QStringLiteral("Keywords")).isEmpty());
    QCOMPARE(keys.value(QStringLiteral("Categories")), QStringLiteral("Game;LogicGame;"));
    QCOMPARE(keys.value(QStringLiteral("Terminal")), QStringLiteral("false"));
    // The program and the icon by the names they are installed under.
    const QString exec = keys.value(QStringLiteral("Exec"));
    // The whole Exec value is used as a file name, so arguments such as %U after the program would
    // make this fail.
    QVERIFY(
        QFileInfo(m_tree.path(InstalledTree::binDir() + QLatin1Char('/') + exec)).isExecutable());
    // A bare name without folder or suffix, which lets the desktop pick the fitting size from the
    // icon theme.
    QCOMPARE(keys.value(QStringLiteral("Icon")), appId);
    QVERIFY(QFileInfo::exists(m_tree.path(InstalledTree::icon(48))));
    // The window class Qt gives the windows: the application's name.
    QCOMPARE(keys.value(QStringLiteral("StartupWMClass")), QStringLiteral("Numbrava"));
}

void TestInstall::metainfoValidates()
{
    // --no-net keeps the links from being fetched, so the result does not depend on a connection.
    const ToolRun run = runTool(QStringLiteral("appstreamcli"),
                                {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                 QStringLiteral("--strict"), metainfoPath(m_tree)});
    // --strict fails on errors, warnings and infos alike.
    QVERIFY2(run.succeeded(), run.log().constData());
}

void TestInstall::metainfoDescribesThisGame()
{
    const Metainfo info = readMetainfo(metainfoPath(m_tree));
    QCOMPARE(info.type, QStringLiteral("desktop-application"));
    QCOMPARE(info.id, appId);
    QCOMPARE(info.launchable, QStringLiteral("desktop-id:") + appId + QStringLiteral(".desktop"));
    QCOMPARE(info.binary, QStringLiteral("numbrava"));
    QCOMPARE(info.homepage, siteUrl);
    QCOMPARE(info.licence, QStringLiteral("GPL-3.0-or-later"));
    QCOMPARE(info.contentRating, QStringLiteral("oars-1.1"));
    QCOMPARE(info.categories, QStringList({QStringLiteral("Game"), QStringLiteral("LogicGame")}));
    // The release listed first must be the version being built, so raising the version needs a new
    // entry at the top. value(0) gives an empty string if there are none.
    QCOMPARE(info.releases.value(0), QStringLiteral(NUMBRAVA_VERSION));
}

void TestInstall::screenshotsAreInTheTree()
{
    const Metainfo info = readMetainfo(metainfoPath(m_tree));
    // Without this an empty list would skip the loop and pass.
    QVERIFY(!info.screenshots.isEmpty());
    // Counts must match, so each image needs its own caption; a second image under one caption
    // would fail.
    QCOMPARE(info.captions.size(), info.screenshots.size());
    for (const Metainfo::Image &image : info.screenshots) {
        // Published on the site from data/screenshots/, at the size given.
        const QString prefix = siteUrl + QStringLiteral("screenshots/");
        QVERIFY2(image.url.startsWith(prefix), qPrintable(image.url));
        // Swaps the site prefix for the source folder: siteUrl + "screenshots/a.png" becomes
        // data/screenshots/a.png. The pictures are not installed, so they are read from the source
        // tree.
        const QString file =
            QStringLiteral(NUMBRAVA_SOURCE_DIR "/data/screenshots/") + image.url.mid(prefix.size());
        QImageReader reader(file);
        QCOMPARE(reader.format(), QByteArray("png"));
        QCOMPARE(reader.size(), image.size);
    }
}

void TestInstall::manPageFormatsWithoutWarnings()
{
    // Pins what would change the page between machines: the locale, the line width and the user's
    // own default options in MANOPT.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    environment.remove(QStringLiteral("MANOPT"));
    const ToolRun run = runTool(
        QStringLiteral("man"),
        {QStringLiteral("--warnings"), QStringLiteral("-l"), manPagePath(m_tree)}, environment);
    QVERIFY2(run.succeeded(), run.log().constData());
    // Formatting warnings go to the error output and need not change the exit status, so that
    // output must be empty as well.
    QCOMPARE(run.errors, QByteArray());
    // The line breaks on both sides make the heading a whole line of its own, not a word within
    // the text.
    for (const char *heading : {"NAME", "SYNOPSIS", "DESCRIPTION", "KEYS", "FILES", "EXIT STATUS"})
        QVERIFY2(run.output.contains(QByteArray("\n") + heading + "\n"), heading);
    QVERIFY(run.output.contains("NumbravaApp/NumbravaApp.ini"));
}

void TestInstall::manPageHasWhatisEntry()
{
    // What mandb files for apropos and whatis.
    const ToolRun run = runTool(QStringLiteral("lexgrog"), {manPagePath(m_tree)});
    QVERIFY2(run.succeeded(), run.log().constData());
    // Matching from the colon and quote on finds the parsed entry, not the file path printed
    // before it, which also contains "numbrava".
    QVERIFY2(run.output.contains(": \"numbrava - "), run.output.constData());
}

void TestInstall::licenceIsTheGplThree()
{
    const QByteArray licence =
        fileBytes(m_tree.path(InstalledTree::docDir() + QStringLiteral("/LICENSE")));
    // Comes before the full comparison, so that two unreadable files, both empty, cannot pass as
    // equal.
    QVERIFY(licence.contains("GNU GENERAL PUBLIC LICENSE\n                       Version 3"));
    // The full text, word for word as Debian ships it.
    QCOMPARE(licence, fileBytes(QStringLiteral("/usr/share/common-licenses/GPL-3")));
}

// The class is declared in this source file, so its moc output has to be included after it.
QTEST_MAIN(TestInstall)
#include "tst_install.moc"
