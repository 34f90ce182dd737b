#include <QtTest>

#include <QJsonArray>
#include <QJsonDocument>

#include <QDirIterator>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "run_to_end.h"

namespace {

const QString kAppId = QStringLiteral(KORVELLA_APP_ID);
const QString kVersion = QStringLiteral(KORVELLA_VERSION);
const QString kHomepage = QStringLiteral(KORVELLA_HOMEPAGE);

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

// The members of a tar archive as `tar -tv` lists them: mode, owner, and path without the
// leading "./".
struct Member {
    QString mode;
    QString owner;
    QString path;
};

QList<Member> TarMembers(const QString& listing) {
    QList<Member> members;
    for (const QString& line : listing.split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.simplified().split(' ');
        if (fields.size() >= 6) {
            members.append({fields[0], fields[1], fields.last().mid(2)});
        }
    }
    return members;
}

// The lines of a checker's output that report a finding, but for the one a missing web page
// gives while none is configured.
QStringList Findings(const QString& output, const QString& finding, const QString& noHomepage) {
    QStringList findings;
    for (const QString& line : output.split('\n')) {
        if (line.contains(QRegularExpression(finding)) &&
            !(kHomepage.isEmpty() && line.contains(QRegularExpression(noHomepage)))) {
            findings << line;
        }
    }
    return findings;
}

// A value from a build folder's CMake cache (for the second build, which some builds leave out).
[[maybe_unused]] QString CacheValue(const QString& cache, const QString& name) {
    const QRegularExpression entry("^" + QRegularExpression::escape(name) + ":[A-Z]+=(.*)$",
                                   QRegularExpression::MultilineOption);
    return entry.match(cache).captured(1);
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
    void everyoneReadsWhatIsInstalled_data();
    void everyoneReadsWhatIsInstalled();
    void debianPackageDependsOnTheLibrariesLinked_data();
    void debianPackageDependsOnTheLibrariesLinked();
    void programHasDebiansHardening();
    void lintianFindsNothingToFix();
    void anotherBuildMakesTheSameBytes();
    void windowsVersionResource_data();
    void windowsVersionResource();

private:
    QTemporaryDir stage;
    QTemporaryDir packages;
    QTemporaryDir unpacked;
    QString deb;
};

void PackagingTest::initTestCase() {
    // A umask that would keep every folder and file to the builder, as on hardened and shared
    // machines: what is installed and packaged must still be everyone's to read.
    umask(077);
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
        << "appstreamcli" << QStringList{"validate", "--pedantic", stage.filePath(kMetainfo)};
}

// Clean: not even a pedantic hint, which appstreamcli shows without failing. The project has no
// web page yet, which AppStream 1.0 warns of; that alone is let pass while none is configured.
void PackagingTest::validators() {
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QProcess validator;
    validator.start(program, arguments);
    QVERIFY(validator.waitForFinished());
    const QString output = QString::fromUtf8(validator.readAllStandardOutput());
    QVERIFY2(Findings(output, "^[EWIP]: ", "^W: .*: url-homepage-missing$").isEmpty(),
             qPrintable(output));
    QVERIFY2(validator.exitCode() == 0 || kHomepage.isEmpty(), qPrintable(output));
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
    // Debian's section for games, whose executables live in /usr/games as kBinary does.
    QTest::addRow("Section") << "Section" << "^games$";
    // No library links the Wayland platform plugin.
    QTest::addRow("Recommends the Wayland plugin") << "Recommends" << "(^|, )qt6-wayland( |,|$)";
    // Qt's own texts in the user's language, loaded at start when installed.
    QTest::addRow("Recommends Qt's translations")
        << "Recommends" << "(^|, )qt6-translations-l10n( |,|$)";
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

// Folders 0755, files 0644, the program 0755, all root's: in the staged install, in the package's
// files and in its control archive, whatever the umask they were made under.
void PackagingTest::everyoneReadsWhatIsInstalled_data() {
    QTest::addColumn<QList<Member>>("members");

    QList<Member> staged;
    QDirIterator it(stage.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        QString mode = entry.isDir() ? "d" : "-";
        const QFile::Permissions permissions = entry.permissions();
        for (const auto& [read, write, execute] :
             {std::tuple{QFile::ReadOwner, QFile::WriteOwner, QFile::ExeOwner},
              std::tuple{QFile::ReadGroup, QFile::WriteGroup, QFile::ExeGroup},
              std::tuple{QFile::ReadOther, QFile::WriteOther, QFile::ExeOther}}) {
            mode += permissions & read ? 'r' : '-';
            mode += permissions & write ? 'w' : '-';
            mode += permissions & execute ? 'x' : '-';
        }
        // The staged install is the builder's own; the package says who owns what.
        staged.append({mode, "root/root", QDir(stage.path()).relativeFilePath(entry.filePath())});
    }
    QTest::addRow("install") << staged;

    QTest::addRow("package files")
        << TarMembers(RunToEnd("dpkg-deb", {"--contents", deb}).value_or(QString()));
    QTest::addRow("package control")
        << TarMembers(RunToEnd("sh", {"-c", "dpkg-deb --ctrl-tarfile \"$0\" | tar -tvf -", deb})
                          .value_or(QString()));
}

void PackagingTest::everyoneReadsWhatIsInstalled() {
    QFETCH(QList<Member>, members);
    QVERIFY(members.size() > 1);
    for (const Member& member : members) {
        const QString path = member.path.endsWith('/') ? member.path.chopped(1) : member.path;
        QString expected = "-rw-r--r--";
        if (member.mode.startsWith('d')) {
            expected = "drwxr-xr-x";
        } else if (path.endsWith(kBinary)) {
            expected = "-rwxr-xr-x";
        }
        QVERIFY2(member.mode == expected && member.owner == "root/root",
                 qPrintable(member.mode + ' ' + member.owner + ' ' + member.path));
    }
}

// The package needs the very packages that hold the Qt libraries the program loads, by the names
// this release gives them (Debian 13's Qt Core is libqt6core6t64), as dpkg-shlibdeps finds them.
void PackagingTest::debianPackageDependsOnTheLibrariesLinked_data() {
    QTest::addColumn<QString>("library");

    QTest::addRow("Qt Widgets") << "libQt6Widgets.so.6";
    QTest::addRow("Qt Gui") << "libQt6Gui.so.6";
    QTest::addRow("Qt Core") << "libQt6Core.so.6";
}

void PackagingTest::debianPackageDependsOnTheLibrariesLinked() {
    QFETCH(QString, library);
    const std::optional<QString> loaded = RunToEnd("ldd", {unpacked.filePath("usr/" + kBinary)});
    QVERIFY(loaded);
    const QRegularExpression line("^\\s*" + QRegularExpression::escape(library) + " => (\\S+)",
                                  QRegularExpression::MultilineOption);
    const QString file = QFileInfo(line.match(*loaded).captured(1)).canonicalFilePath();
    QVERIFY2(!file.isEmpty(), qPrintable(*loaded));
    const std::optional<QString> owner = RunToEnd("dpkg-query", {"--search", file});
    QVERIFY(owner);
    const QString package = owner->section(':', 0, 0).trimmed();

    const QString depends = RunToEnd("dpkg-deb", {"-f", deb, "Depends"}).value_or(QString());
    const QRegularExpression dependency("(^|, )" + QRegularExpression::escape(package) +
                                        " \\(>= [^)]+\\)(,|$)");
    QVERIFY2(dependency.match(depends.trimmed()).hasMatch(),
             qPrintable(package + " in " + depends));
}

// Debian's hardening, as hardening-check reads it from the packaged executable, and no RUNPATH
// for the loader to search before its own paths.
void PackagingTest::programHasDebiansHardening() {
#if !KORVELLA_HARDENING
    QSKIP("this build leaves Debian's hardening out (KORVELLA_HARDENING=OFF)");
#endif
    const QString program = unpacked.filePath("usr/" + kBinary);
    const std::optional<QString> dynamic = RunToEnd("readelf", {"--dynamic", program});
    QVERIFY(dynamic);
    QVERIFY2(!dynamic->contains("RPATH") && !dynamic->contains("RUNPATH"), qPrintable(*dynamic));
    const std::optional<QString> sections = RunToEnd("readelf", {"--section-headers", program});
    QVERIFY(sections);
    QVERIFY2(!sections->contains(" .comment "), qPrintable(*sections));

    // hardening-check exits non-zero for the checks below that cannot pass here; it reports
    // every one of them all the same.
    QProcess check;
    check.start("hardening-check", {program});
    QVERIFY(check.waitForFinished());
    const QString report = QString::fromUtf8(check.readAllStandardOutput());
    const auto result = [&report](const QString& name) {
        const QRegularExpression line("^ " + QRegularExpression::escape(name) + ": (.*)$",
                                      QRegularExpression::MultilineOption);
        return line.match(report).captured(1);
    };
    for (const char* name : {"Position Independent Executable", "Stack protected",
                             "Read-only relocations", "Immediate binding"}) {
        QVERIFY2(result(name) == "yes", qPrintable(report));
    }
    // Only functions with large stack frames get stack clash probes, and the program has none.
    QVERIFY2(QRegularExpression("^(yes|unknown, no -fstack-clash-protection instructions found)$")
                 .match(result("Stack clash protection"))
                 .hasMatch(),
             qPrintable(report));
    // Control flow protection holds only where every object linked has it, the C library's
    // start files too, which Debian 12's lack: there the program cannot have it either.
    const QString startFile =
        RunToEnd(KORVELLA_CXX_COMPILER, {"-print-file-name=Scrt1.o"}).value_or(QString()).trimmed();
    const std::optional<QString> startNotes = RunToEnd("readelf", {"--notes", startFile});
    QVERIFY(startNotes);
    if (startNotes->contains("x86 feature: IBT, SHSTK")) {
        QVERIFY2(result("Control flow integrity") == "yes", qPrintable(report));
    }
    // hardening-check wants one fortified C library function. The program is built with
    // _FORTIFY_SOURCE, but its only candidate is a memcpy in Qt's list growth whose size neither
    // the compiler nor the library can know, which hardening-check's manual calls a false alarm.
    // Its fortification is proven by the flags every one of its sources is compiled with instead.
    if (result("Fortify Source functions") != "yes (some protected functions found)") {
        QCOMPARE(result("Fortify Source functions"),
                 QString("no, only unprotected functions found!"));
        QFile commands(KORVELLA_BUILD_DIR "/compile_commands.json");
        QVERIFY(commands.open(QIODevice::ReadOnly));
        const QJsonArray compiled = QJsonDocument::fromJson(commands.readAll()).array();
        QVERIFY(!compiled.isEmpty());
        for (const QJsonValue& command : compiled) {
            const QString line = command["command"].toString();
            QVERIFY2(line.contains(QRegularExpression(" -O[1-3s] .*-D_FORTIFY_SOURCE=2 |"
                                                      " -D_FORTIFY_SOURCE=2 .*-O[1-3s] ")),
                     qPrintable(line));
        }
    }
}

// Debian's own checks of a package, its informational, pedantic and experimental ones included:
// none may find anything. Without a web page, AppStream 1.0's warning reaches lintian as a failed
// validation; the validators check shows that it is the only one.
void PackagingTest::lintianFindsNothingToFix() {
#if KORVELLA_LINTIAN
    QProcess lintian;
    lintian.start("lintian", {"-I", "-E", "--pedantic", deb});
    QVERIFY(lintian.waitForFinished(300000));
    QCOMPARE(lintian.exitStatus(), QProcess::NormalExit);
    const QString output = QString::fromUtf8(lintian.readAllStandardOutput());
    QVERIFY2(Findings(output, "^[EWIPXO]: korvella",
                      "^W: korvella: appstream-metadata-validation-failed ")
                 .isEmpty(),
             qPrintable(output));
#else
    QSKIP("this build leaves lintian out (KORVELLA_LINTIAN=OFF)");
#endif
}

// The same source built again from another folder, later, in another time zone and under
// another umask, makes a package of the very same bytes. Only the program and its documents are
// built: the tests and benchmarks go into no package.
void PackagingTest::anotherBuildMakesTheSameBytes() {
#if KORVELLA_REPRODUCIBILITY
    QTemporaryDir again;
    QVERIFY(again.isValid());
    const QString source = again.filePath("source");
    const QString build = again.filePath("build");
    QVERIFY(QDir().mkpath(source));
    // The files git tracks or would add, where the source is a git checkout, linked to the same
    // repository so the copy is of the same commit; else every file but the build folders.
    const QString gitDir =
        RunToEnd("git", {"-C", KORVELLA_SOURCE_DIR, "rev-parse", "--absolute-git-dir"})
            .value_or(QString())
            .trimmed();
    if (!gitDir.isEmpty()) {
        QVERIFY(RunToEnd("sh", {"-c",
                                "git -C \"$0\" ls-files -z --cached --others --exclude-standard |"
                                " (cd \"$0\" && xargs -0 -r sh -c 'for f; do [ -e \"$f\" ] &&"
                                " printf \"%s\\0\" \"$f\"; done' sh) |"
                                " tar -C \"$0\" --null -T - -cf - | tar -C \"$1\" -xf -",
                                KORVELLA_SOURCE_DIR, source}));
        QFile link(source + "/.git");
        QVERIFY(link.open(QIODevice::WriteOnly));
        link.write("gitdir: " + gitDir.toUtf8() + '\n');
    } else {
        QVERIFY(
            RunToEnd("sh", {"-c", "tar -C \"$0\" --exclude=./build -cf - . | tar -C \"$1\" -xf -",
                            KORVELLA_SOURCE_DIR, source}));
    }

    QFile cacheFile(KORVELLA_BUILD_DIR "/CMakeCache.txt");
    QVERIFY(cacheFile.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString cache = QString::fromUtf8(cacheFile.readAll());
    QStringList configure{"-S",
                          source,
                          "-B",
                          build,
                          "-G",
                          CacheValue(cache, "CMAKE_GENERATOR"),
                          "-DKORVELLA_BENCHMARKS=OFF",
                          "-DKORVELLA_WINDOWS_TESTS=OFF"};
    for (const char* name :
         {"CMAKE_BUILD_TYPE", "CMAKE_CXX_COMPILER", "CMAKE_CXX_FLAGS", "CMAKE_EXE_LINKER_FLAGS",
          "KORVELLA_HARDENING", "KORVELLA_MAINTAINER", "KORVELLA_INSTALL_BINDIR"}) {
        configure << QString("-D%1=%2").arg(name, CacheValue(cache, name));
    }
    umask(002);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TZ", "Pacific/Kiritimati");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QList<QStringList> steps{
        configure,
        {"--build", build, "--target", "KORVELLA", "korvella_docs"},
        {"-E", "chdir", build, KORVELLA_CPACK, "-B", again.filePath("packages")},
    };
    for (const QStringList& step : steps) {
        process.start(KORVELLA_CMAKE, step);
        QVERIFY(process.waitForFinished(600000));
        const QString output = QString::fromUtf8(process.readAll());
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
                 qPrintable(output.right(3000)));
    }
    umask(077);

    const QString other = again.filePath("packages/" + QFileInfo(deb).fileName());
    QFile first(deb);
    QFile second(other);
    QVERIFY(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
    // cmp names the first byte that differs, in the log.
    QVERIFY2(first.readAll() == second.readAll() && RunToEnd("cmp", {deb, other}),
             "the two builds' packages differ");
#else
    QSKIP("this build leaves the second build out (KORVELLA_REPRODUCIBILITY=OFF)");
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
