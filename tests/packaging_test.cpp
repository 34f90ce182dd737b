#include <QtTest>

#include <QDirIterator>
#include <QTemporaryDir>

#include "run_to_end.h"

namespace {

const QString kAppId = QStringLiteral(KORVELLA_APP_ID);
const QString kVersion = QStringLiteral(KORVELLA_VERSION);

// What an install puts below its prefix, and nothing else.
const QString kBinary = "bin/KORVELLA";
const QString kDesktopEntry = "share/applications/" + kAppId + ".desktop";
const QString kIcon = "share/icons/hicolor/scalable/apps/" + kAppId + ".svg";
const QString kMetainfo = "share/metainfo/" + kAppId + ".metainfo.xml";

QStringList Installed() {
    QStringList files{kBinary, kDesktopEntry, kIcon, kMetainfo};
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
    void debianPackageFields_data();
    void debianPackageFields();
    void debianPackageHoldsTheInstall();
    void windowsVersionResource_data();
    void windowsVersionResource();

private:
    QTemporaryDir stage;
    QTemporaryDir packages;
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
    QVERIFY(entry.contains("\nExec=KORVELLA\n"));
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
    QTemporaryDir unpacked;
    QVERIFY(RunToEnd("dpkg-deb", {"-x", deb, unpacked.path()}));
    QCOMPARE(FilesBelow(unpacked.filePath("usr")), kInstalled);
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
