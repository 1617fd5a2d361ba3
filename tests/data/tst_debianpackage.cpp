/*
 * Builds the Debian package with CPack, unpacks it and checks the result with the system's own
 * packaging tools. Qt Test calls initTestCase first and runs no other test if it fails, so the
 * later slots can rely on the package path and the unpacked tree it leaves in one temporary
 * folder. They read those and change neither, so their order among themselves does not matter.
 * Checks on metadata, owners and modes ask dpkg-deb about the package itself, while checks on
 * contents open the unpacked files. Each tool goes through runTool, whose log becomes the failure
 * message where the exit code is checked.
 */
#include "toolrun.h"

#include <algorithm>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The base name shared by the desktop entry, the icons and the metainfo file in the package.
const QString appId = QStringLiteral("org.example.Numbrava");

} // namespace

// The Debian package CPack makes from this build: its control fields, its
// files in Debian's layout, and what lintian thinks of it.
class TestDebianPackage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void controlFields();
    void filesInDebiansLayout();
    void gameIsStripped();
    void desktopEntryStartsTheGameFromUsrGames();
    void manPageAndChangelogAreCompressed();
    void copyrightIsMachineReadable();
    void lintianFindsOnlyTheKnownWarning();

private:
    // Takes a path without a leading slash, such as "usr/games/numbrava", and is of use once
    // initTestCase has filled root.
    QString unpacked(const QString &path) const
    {
        return m_dir.filePath(QStringLiteral("root/") + path);
    }
    QString field(const QString &name) const;
    static QStringList packagesHolding(const QString &library);

    // Holds CPack's output and the unpacked root side by side; QTemporaryDir deletes both when the
    // test object goes.
    QTemporaryDir m_dir;
    // Full path of the .deb, empty until initTestCase works it out.
    QString m_package;
};

void TestDebianPackage::initTestCase()
{
    // The architecture is part of the package's file name. dpkg prints it with a newline, which
    // has to be trimmed: "amd64" gives numbrava_VERSION-1_amd64.deb.
    const ToolRun architecture =
        runTool(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")});
    QVERIFY2(architecture.succeeded(), architecture.log().constData());
    m_package =
        m_dir.filePath(QStringLiteral("numbrava_" NUMBRAVA_VERSION "-1_") +
                       QString::fromLatin1(architecture.output.trimmed()) + QStringLiteral(".deb"));

    // With -B the package lands in the temporary folder instead of the build tree. Packing gets
    // 240 seconds, twice runTool's default.
    const ToolRun pack = runTool(QStringLiteral(NUMBRAVA_CPACK_COMMAND),
                                 {QStringLiteral("--config"),
                                  QStringLiteral(NUMBRAVA_BUILD_DIR "/CPackConfig.cmake"),
                                  QStringLiteral("-B"), m_dir.path()},
                                 QProcessEnvironment::systemEnvironment(), 240000);
    QVERIFY2(pack.succeeded(), pack.log().constData());
    // The name was worked out beforehand, not read from CPack, so this also checks that the
    // package is named by Debian's pattern of name, version and architecture.
    QVERIFY2(QFile::exists(m_package), pack.log().constData());

    // Extracting with -x installs nothing and runs no maintainer scripts, so it needs no root.
    const ToolRun unpack =
        runTool(QStringLiteral("dpkg-deb"),
                {QStringLiteral("-x"), m_package, m_dir.filePath(QStringLiteral("root"))});
    QVERIFY2(unpack.succeeded(), unpack.log().constData());
}

// The installed packages that hold a library of that file name, by dpkg.
QStringList TestDebianPackage::packagesHolding(const QString &library)
{
    // The pattern leaves the folder open, as it differs between architectures. QVERIFY cannot be
    // used in a function that returns a value, so a failed search shows as an empty list, which
    // controlFields reports.
    const ToolRun search = runTool(QStringLiteral("dpkg-query"),
                                   {QStringLiteral("-S"), QStringLiteral("*/") + library});
    QStringList holders;
    for (const QByteArray &line : search.output.split('\n')) {
        // "libqt5core5t64:amd64: /usr/lib/x86_64-linux-gnu/libQt5Core.so.5"
        const QString path = QString::fromUtf8(line.mid(line.indexOf(": ") + 2));
        // Drops the empty piece after the last newline and any line whose path does not end in
        // exactly this file name.
        if (line.isEmpty() || !path.endsWith(QLatin1Char('/') + library))
            continue;
        // One line can name several packages, separated by commas. The first ": " ends that list,
        // since the colon before an architecture has no space after it: "libqt5core5t64:amd64" is
        // cut out, then shortened to "libqt5core5t64".
        for (const QByteArray &holder : line.left(line.indexOf(": ")).split(','))
            holders << QString::fromUtf8(holder.trimmed()).section(QLatin1Char(':'), 0, 0);
    }
    // A package installed for two architectures would otherwise appear twice, as its name is the
    // same without them.
    holders.removeDuplicates();
    return holders;
}

// Asked for a single field, dpkg-deb prints the value without the field's name. A failed run gives
// an empty string, which then fails the caller's comparison.
QString TestDebianPackage::field(const QString &name) const
{
    return QString::fromUtf8(
        runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), m_package, name})
            .output.trimmed());
}

void TestDebianPackage::controlFields()
{
    QCOMPARE(field(QStringLiteral("Package")), QStringLiteral("numbrava"));
    QCOMPARE(field(QStringLiteral("Version")), QStringLiteral(NUMBRAVA_VERSION "-1"));
    QCOMPARE(field(QStringLiteral("Section")), QStringLiteral("games"));
    QCOMPARE(field(QStringLiteral("Priority")), QStringLiteral("optional"));
    QCOMPARE(field(QStringLiteral("Homepage")), QStringLiteral(NUMBRAVA_SITE_URL));
    QVERIFY(field(QStringLiteral("Maintainer"))
                .endsWith(QStringLiteral("<" NUMBRAVA_MAINTAINER_EMAIL ">")));

    // dpkg-shlibdeps found the libraries the game links, with their versions:
    // for each, the package of this release that holds it (libqt5core5a in
    // Debian 12, libqt5core5t64 in Debian 13).
    const QString depends = field(QStringLiteral("Depends"));
    QStringList packages;
    // Splits at commas and at alternatives, then keeps what stands before the first space: "a (>=
    // 1) | b, c" gives a, b and c.
    for (const QString &entry : depends.split(QRegularExpression(QStringLiteral(", | \\| "))))
        packages << entry.section(QLatin1Char(' '), 0, 0);
    for (const char *library :
         {"libc.so.6", "libstdc++.so.6", "libQt5Core.so.5", "libQt5Gui.so.5", "libQt5Widgets.so.5",
          "libQt5Network.so.5", "libQt5X11Extras.so.5", "libQt5DBus.so.5", "libxcb.so.1",
          "libxcb-keysyms.so.1", "libX11.so.6"}) {
        const QStringList holders = packagesHolding(QLatin1String(library));
        QVERIFY2(!holders.isEmpty(), library);
        // One holder among the dependencies is enough, as several installed packages may carry a
        // library of the same name.
        const bool bDepended = std::any_of(holders.cbegin(), holders.cend(),
                                           [&](const QString &p) { return packages.contains(p); });
        QVERIFY2(bDepended,
                 qPrintable(holders.join(QLatin1Char(' ')) + QStringLiteral(" not in ") + depends));
    }
    // The loop has already shown that this library has a holder. An empty name here would let any
    // dependency with a minimum version match.
    const QString widgets = packagesHolding(QStringLiteral("libQt5Widgets.so.5")).value(0);
    QVERIFY2(depends.contains(widgets + QStringLiteral(" (>= ")), qPrintable(depends));
    // A native Wayland client where the desktop asks Qt for one.
    QCOMPARE(field(QStringLiteral("Recommends")), QStringLiteral("qtwayland5"));

    // A synopsis, then a long description of paragraphs.
    const QStringList description = field(QStringLiteral("Description")).split(QLatin1Char('\n'));
    // The first line is the synopsis. The lines after it keep their leading space, so the mark
    // between paragraphs is " ." and not ".".
    QCOMPARE(description.value(0), QStringLiteral("sliding-tile number-merging puzzle"));
    QVERIFY(description.size() > 4);
    QVERIFY(description.contains(QStringLiteral(" .")));
}

void TestDebianPackage::filesInDebiansLayout()
{
    // Owners and modes are read from the package's listing, because files unpacked by an ordinary
    // user belong to that user.
    const ToolRun contents =
        runTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), m_package});
    QVERIFY2(contents.succeeded(), contents.log().constData());
    QStringList files;
    for (const QByteArray &line : contents.output.trimmed().split('\n')) {
        // Once runs of spaces are reduced to one, the columns are mode, owner, size, date, time
        // and path, so the path is column 5.
        const QList<QByteArray> columns = line.simplified().split(' ');
        QCOMPARE(columns.value(1), QByteArray("root/root"));
        const QString path = QString::fromUtf8(columns.value(5));
        if (line.startsWith('d')) {
            QCOMPARE(columns.value(0), QByteArray("drwxr-xr-x"));
            continue;
        }
        // The game is the one file that may be executable. A symbolic link would fail here too, as
        // its mode starts with "l".
        const QByteArray mode =
            path == QLatin1String("./usr/games/numbrava") ? "-rwxr-xr-x" : "-rw-r--r--";
        QCOMPARE(columns.value(0), mode);
        files << path;
    }
    QStringList expected = {
        QStringLiteral("./usr/games/numbrava"),
        QStringLiteral("./usr/share/applications/") + appId + QStringLiteral(".desktop"),
        QStringLiteral("./usr/share/icons/hicolor/scalable/apps/") + appId + QStringLiteral(".svg"),
        QStringLiteral("./usr/share/metainfo/") + appId + QStringLiteral(".metainfo.xml"),
        QStringLiteral("./usr/share/man/man6/numbrava.6.gz"),
        QStringLiteral("./usr/share/doc/numbrava/README.md.gz"),
        QStringLiteral("./usr/share/doc/numbrava/CREDITS"),
        QStringLiteral("./usr/share/doc/numbrava/copyright"),
        QStringLiteral("./usr/share/doc/numbrava/changelog.Debian.gz"),
    };
    for (int nSize : {16, 24, 32, 48, 64, 128, 256})
        expected << QStringLiteral("./usr/share/icons/hicolor/%1x%1/apps/").arg(nSize) + appId +
                QStringLiteral(".png");
    expected.sort();
    files.sort();
    // Both lists are sorted because the package's order does not matter. Comparing them whole
    // makes an extra file fail as surely as a missing one.
    QCOMPARE(files, expected);
}

void TestDebianPackage::gameIsStripped()
{
    const ToolRun sections = runTool(QStringLiteral("readelf"),
                                     {QStringLiteral("--section-headers"), QStringLiteral("--wide"),
                                      unpacked(QStringLiteral("usr/games/numbrava"))});
    QVERIFY2(sections.succeeded(), sections.log().constData());
    // Shows that names are printed with a space on both sides, so that not finding the sections
    // below means they are absent.
    QVERIFY(sections.output.contains(" .text "));
    for (const char *section : {" .symtab ", " .debug_info ", " .comment "})
        QVERIFY2(!sections.output.contains(section), section);
}

void TestDebianPackage::desktopEntryStartsTheGameFromUsrGames()
{
    const QString entry =
        unpacked(QStringLiteral("usr/share/applications/") + appId + QStringLiteral(".desktop"));
    QFile file(entry);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The newlines at both ends match the whole line, so neither a TryExec key nor an added
    // argument can pass for it.
    QVERIFY(text.contains("\nExec=/usr/games/numbrava\n"));
    const ToolRun validate = runTool(QStringLiteral("desktop-file-validate"), {entry});
    QVERIFY2(validate.succeeded(), validate.log().constData());
    // The validator can end with 0 and still print warnings, so its output has to be empty as
    // well.
    QCOMPARE(validate.log(), QByteArray());
}

void TestDebianPackage::manPageAndChangelogAreCompressed()
{
    // A fixed locale and width, and no MANOPT, keep the tester's own settings out of the formatted
    // page.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    environment.remove(QStringLiteral("MANOPT"));
    const ToolRun page = runTool(QStringLiteral("man"),
                                 {QStringLiteral("--warnings"), QStringLiteral("-l"),
                                  unpacked(QStringLiteral("usr/share/man/man6/numbrava.6.gz"))},
                                 environment);
    QVERIFY2(page.succeeded(), page.log().constData());
    // Formatting warnings go to the error output and need not change man's exit code.
    QCOMPARE(page.errors, QByteArray());
    QVERIFY(page.output.contains("NumbravaApp.ini"));

    const ToolRun changelog =
        runTool(QStringLiteral("gzip"),
                {QStringLiteral("--decompress"), QStringLiteral("--stdout"),
                 unpacked(QStringLiteral("usr/share/doc/numbrava/changelog.Debian.gz"))});
    QVERIFY2(changelog.succeeded(), changelog.log().constData());
    // The newest entry stands first in a Debian changelog, so its version has to be the one being
    // packaged.
    QVERIFY(changelog.output.startsWith("numbrava (" NUMBRAVA_VERSION "-1) "));
    QVERIFY(
        changelog.output.contains("\n -- Numbrava developers <" NUMBRAVA_MAINTAINER_EMAIL ">  "));
}

void TestDebianPackage::copyrightIsMachineReadable()
{
    QFile file(unpacked(QStringLiteral("usr/share/doc/numbrava/copyright")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.startsWith(
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
    QVERIFY(text.contains("\nFiles: *\n"));
    QVERIFY(text.contains("\nLicense: GPL-3+\n"));
    QVERIFY(text.contains("/usr/share/common-licenses/GPL-3"));
    // The licence's text is Debian's common copy, not a second one.
    QVERIFY(!QFile::exists(unpacked(QStringLiteral("usr/share/doc/numbrava/LICENSE"))));
}

void TestDebianPackage::lintianFindsOnlyTheKnownWarning()
{
    // The tester's lintian configuration is left out. Only errors change the exit code, so
    // warnings get as far as the comparison below.
    const ToolRun lintian = runTool(QStringLiteral("lintian"),
                                    {QStringLiteral("--no-cfg"), QStringLiteral("--fail-on"),
                                     QStringLiteral("error"), m_package},
                                    QProcessEnvironment::systemEnvironment(), 240000);
    QVERIFY2(lintian.succeeded(), lintian.log().constData());
    // The one warning kept: the package is not uploaded to Debian's archive,
    // so it has no bug asking for it (ITP) to close.
    QSet<QString> warnings;
    for (const QByteArray &line : lintian.output.split('\n')) {
        // In "W: numbrava: some-tag" the tag is the third word. Lines of other levels are passed
        // over, and a tag reported twice counts once in the set.
        if (line.startsWith("E: ") || line.startsWith("W: "))
            warnings << QString::fromUtf8(line.split(' ').value(2));
    }
    // An exact match, so the test also fails once the known warning is no longer reported.
    QCOMPARE(warnings, QSet<QString>({QStringLiteral("initial-upload-closes-no-bugs")}));
}

QTEST_GUILESS_MAIN(TestDebianPackage)
#include "tst_debianpackage.moc"
