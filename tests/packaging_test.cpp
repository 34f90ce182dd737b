#include <QtTest>

#include <QDirIterator>
#include <QTemporaryDir>

#include "run_to_end.h"

namespace {

const QString kAppId = QStringLiteral(KORVELLA_APP_ID);
const QString kVersion = QStringLiteral(KORVELLA_VERSION);

// What an install puts below its prefix, and nothing else. Debian keeps games in games/ and the
// package's documents under doc/ by the package's name.
const QString kBinary = "games/KORVELLA";
const QString kDesktopEntry = "share/applications/" + kAppId + ".desktop";
const QString kChangelog = "share/doc/korvella/changelog.gz";
const QString kCopyright = "share/doc/korvella/copyright";
const QString kIcon = "share/icons/hicolor/scalable/apps/" + kAppId + ".svg";
const QString kManualPage = "share/man/man6/KORVELLA.6.gz";
const QString kMetainfo = "share/metainfo/" + kAppId + ".metainfo.xml";

QStringList Installed() {
    QStringList files{
        kBinary, kDesktopEntry, kChangelog, kCopyright, kIcon, kManualPage, kMetainfo,
    };
    for (const QString& size : QString(KORVELLA_ICON_SIZES).split(' ')) {
        files << "share/icons/hicolor/" + size + 'x' + size + "/apps/" + kAppId + ".png";
    }
    files.sort();
    return files;
}
const QStringList kInstalled = Installed();

// Every file below a folder, by its path relative to it.
QStringList FilesBelow(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files << QDir(folder).relativeFilePath(it.next());
    }
    files.sort();
    return files;
}

QString ReadText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll())
                                                            : QString();
}

QString ReadGzipped(const QString& path) {
    return RunToEnd("gzip", {"-dc", path}).value_or(QString());
}

// The value of a menu entry's key, as it stands in the file.
QString DesktopValue(const QString& entry, const QString& key) {
    const QRegularExpression line("^" + QRegularExpression::escape(key) + "=(.*)$",
                                  QRegularExpression::MultilineOption);
    return line.match(entry).captured(1);
}

}  // namespace

// What a user gets: the staged install, the desktop's view of it, and the .deb.
class PackagingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void validators_data();
    void validators();
    void installsExactlyTheProgramAndItsDesktopFiles();
    void desktopEntryNamesWhatIsInstalled();
    void menuEntryStartsTheInstalledProgram_data();
    void menuEntryStartsTheInstalledProgram();
    void documentsNameThisVersion_data();
    void documentsNameThisVersion();
    void shipsTheLicence();
    void debianPackageFields_data();
    void debianPackageFields();
    void debianPackageHoldsTheInstall();
    void lintianFindsNothingToFix();
    void windowsVersionResource_data();
    void windowsVersionResource();

private:
    QTemporaryDir stage;
    QTemporaryDir packages;
    QTemporaryDir unpacked;
    QString deb;
};

void PackagingTest::initTestCase() {
    QVERIFY(stage.isValid() && packages.isValid());
    QVERIFY(RunToEnd(KORVELLA_CMAKE, {"--install", KORVELLA_BUILD_DIR, "--prefix", stage.path()}));
    QVERIFY(RunToEnd(KORVELLA_CPACK,
                     {"--config", KORVELLA_BUILD_DIR "/CPackConfig.cmake", "-B", packages.path()}));
    const QStringList debs = QDir(packages.path()).entryList({"*.deb"}, QDir::Files);
    QCOMPARE(debs.size(), 1);
    deb = packages.filePath(debs.front());
    QVERIFY(unpacked.isValid());
    QVERIFY(RunToEnd("dpkg-deb", {"-x", deb, unpacked.path()}));
}

void PackagingTest::validators_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");

    QTest::addRow("desktop entry")
        << "desktop-file-validate" << QStringList{stage.filePath(kDesktopEntry)};
    QTest::addRow("AppStream metainfo")
        << "appstreamcli" << QStringList{"validate", "--no-net", stage.filePath(kMetainfo)};
}

void PackagingTest::validators() {
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QVERIFY(RunToEnd(program, arguments));
}

void PackagingTest::installsExactlyTheProgramAndItsDesktopFiles() {
    QCOMPARE(FilesBelow(stage.path()), kInstalled);
}

void PackagingTest::desktopEntryNamesWhatIsInstalled() {
    const QString entry = ReadText(stage.filePath(kDesktopEntry));
    QVERIFY(entry.contains("\nIcon=" + kAppId + "\n"));
    QVERIFY(entry.contains("\nName=KORVELLA\n"));
    // What X11 docks match against the window's WM_CLASS; app_test reads that.
    QVERIFY(entry.contains("\nStartupWMClass=KORVELLA\n"));

    const QString metainfo = ReadText(stage.filePath(kMetainfo));
    QVERIFY(metainfo.contains("<id>" + kAppId + "</id>"));
    QVERIFY(
        metainfo.contains("<launchable type=\"desktop-id\">" + kAppId + ".desktop</launchable>"));
    QVERIFY(metainfo.contains("<release version=\"" + kVersion + "\""));
}

// A session's PATH may lack games/ (root's and systemd's do), so the entry names the program by
// the full path it is installed at, wherever the prefix puts it.
void PackagingTest::menuEntryStartsTheInstalledProgram_data() {
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("prefix");

    QTest::addRow("install") << stage.path() << stage.path();
    QTest::addRow("package") << unpacked.filePath("usr") << "/usr";
}

void PackagingTest::menuEntryStartsTheInstalledProgram() {
    QFETCH(QString, tree);
    QFETCH(QString, prefix);
    const QString entry = ReadText(QDir(tree).filePath(kDesktopEntry));
    QCOMPARE(DesktopValue(entry, "Exec"), prefix + "/" + kBinary);
    const QFileInfo program(QDir(tree).filePath(kBinary));
    QVERIFY2(program.isFile() && program.isExecutable(), qPrintable(program.filePath()));
}

void PackagingTest::documentsNameThisVersion_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("pattern");

    const QString version = QRegularExpression::escape(kVersion);
    // clang-format off
    QTest::addRow("manual page title") << kManualPage << "^\\.TH KORVELLA 6 \"[-0-9]+\" \"KORVELLA " + version + "\" ";
    QTest::addRow("manual page text") << kManualPage << "\nversion " + version + "\\.\n";
    // A release that forgets its changelog entry shows up here.
    QTest::addRow("changelog") << kChangelog << "^korvella \\(" + version + "\\) ";
    // clang-format on
}

void PackagingTest::documentsNameThisVersion() {
    QFETCH(QString, file);
    QFETCH(QString, pattern);
    const QString text = ReadGzipped(stage.filePath(file));
    QVERIFY2(QRegularExpression(pattern).match(text).hasMatch(), qPrintable(text.left(200)));
}

// The package's copyright file is made from LICENSE: its licence text, read back from Debian's
// form, is LICENSE's word for word.
void PackagingTest::shipsTheLicence() {
    const QString licence = ReadText(KORVELLA_SOURCE_DIR "/LICENSE");
    const QString copyright = ReadText(unpacked.filePath("usr/" + kCopyright));
    QVERIFY(copyright.startsWith(
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));

    const QRegularExpression holder("^Copyright \\(c\\) (.+)$",
                                    QRegularExpression::MultilineOption);
    QVERIFY(licence.contains(holder));
    QVERIFY(copyright.contains("\nCopyright: " + holder.match(licence).captured(1) + "\n"));

    const qsizetype start = copyright.indexOf("\nLicense: Expat\n");
    QVERIFY(start >= 0);
    QStringList text;
    for (const QString& line : copyright.mid(start).split('\n').mid(2)) {
        if (!line.startsWith(' ')) {
            break;
        }
        text << (line == " ." ? QString() : line.mid(1));
    }
    QVERIFY(text.size() > 1);
    QVERIFY2(licence.trimmed().endsWith(text.join('\n')), qPrintable(text.join('\n')));
}

void PackagingTest::debianPackageFields_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("pattern");

    // clang-format off
    QTest::addRow("Package") << "Package" << "^korvella$";
    QTest::addRow("Version") << "Version" << "^" + QRegularExpression::escape(kVersion) + "$";
    QTest::addRow("Maintainer") << "Maintainer" << "^.+ <[^@ ]+@[^@ ]+>$";
    // dpkg-shlibdeps finds these from what the executable links.
    QTest::addRow("Depends on Qt Widgets") << "Depends" << "(^|, )libqt6widgets6( |,|$)";
    QTest::addRow("Depends on Qt Gui") << "Depends" << "(^|, )libqt6gui6( |,|$)";
    QTest::addRow("Depends on Qt Core") << "Depends" << "(^|, )libqt6core6( |,|$)";
    // Debian's section for games, whose executables live in /usr/games as kBinary does.
    QTest::addRow("Section") << "Section" << "^games$";
    // No library links the Wayland platform plugin.
    QTest::addRow("Recommends the Wayland plugin") << "Recommends" << "(^|, )qt6-wayland( |,|$)";
    // clang-format on
}

void PackagingTest::debianPackageFields() {
    QFETCH(QString, field);
    QFETCH(QString, pattern);
    const std::optional<QString> output = RunToEnd("dpkg-deb", {"-f", deb, field});
    QVERIFY(output);
    const QString value = output->trimmed();
    QVERIFY2(QRegularExpression(pattern).match(value).hasMatch(), qPrintable(value));
}

void PackagingTest::debianPackageHoldsTheInstall() {
    QCOMPARE(FilesBelow(unpacked.filePath("usr")), kInstalled);
}

// Debian's own checks of a package: none may find an error or a warning. Its informational and
// pedantic findings are shown too, in the log, but do not fail the test.
void PackagingTest::lintianFindsNothingToFix() {
#if KORVELLA_LINTIAN
    const std::optional<QString> findings =
        RunToEnd("lintian", {"--fail-on", "error,warning", "--info", "--pedantic", deb});
    QVERIFY2(findings, "lintian found errors or warnings; its findings are in the log above");
    if (!findings->trimmed().isEmpty()) {
        qInfo().noquote() << *findings;
    }
#else
    QSKIP("this build leaves lintian out (KORVELLA_LINTIAN=OFF)");
#endif
}

void PackagingTest::windowsVersionResource_data() {
    QTest::addColumn<QString>("pattern");

    const QStringList parts = kVersion.split('.');
    const QString numeric = QString("%1,%2,0,0").arg(parts[0].toInt()).arg(parts[1].toInt());
    QTest::addRow("FILEVERSION") << "\nFILEVERSION +" + numeric + "\n";
    QTest::addRow("PRODUCTVERSION") << "\nPRODUCTVERSION +" + numeric + "\n";
    QTest::addRow("FileVersion") << "\"FileVersion\", +\"" + kVersion + "\"";
    QTest::addRow("ProductVersion") << "\"ProductVersion\", +\"" + kVersion + "\"";
    QTest::addRow("ProductName") << "\"ProductName\", +\"KORVELLA\"";
    QTest::addRow("InternalName") << "\"InternalName\", +\"KORVELLA\"";
    QTest::addRow("OriginalFilename") << "\"OriginalFilename\", +\"KORVELLA.exe\"";
}

void PackagingTest::windowsVersionResource() {
    QFETCH(QString, pattern);
    const QString resource = ReadText(KORVELLA_RC_FILE);
    QVERIFY(!resource.isEmpty());
    QVERIFY2(QRegularExpression(pattern).match(resource).hasMatch(), qPrintable(pattern));
}

QTEST_GUILESS_MAIN(PackagingTest)
#include "packaging_test.moc"
