// The temporary-files step on machines laid out the way guest sessions, live systems and
// containers lay them out: the home, the program and running programs inside the very folder that
// is cleaned. Whatever the user or a running program owns there survives byte for byte; everything
// else goes.
#include <QtTest>

#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/folders.h"
#include "platform/safedelete.h"
#include "privacy/privacyctl.h"
#include "support/filebytes.h"
#include "support/sandbox.h"
#include "cleanerfixture.h"
#include "treebuilder.h"

using namespace cleanerfixture;
using namespace treebuilder;

namespace {

mode_t modeOf(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace

class CleanerSafetyTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Whatever a test starts writes into temporary folders of this process's own. The probe is read
  // first: the build may lie in the machine's /tmp, which is hidden from then on.
  void initTestCase() { QVERIFY(probe_.load()); }

  void homeXdgAndSpecialFoldersInsideTheTemporaryFolder() {
    testsupport::Sandbox sandbox;
    const QString tmp = sandbox.filePath("tmp");
    sandbox.set("HOME", tmp + "/home");
    sandbox.set("XDG_CONFIG_HOME", tmp + "/home/.config");
    sandbox.set("XDG_DATA_HOME", tmp + "/xdg-data");
    sandbox.set("XDG_CACHE_HOME", tmp + "/cache");
    sandbox.set("XDG_RUNTIME_DIR", tmp + "/runtime-1000");
    sandbox.unset("XDG_STATE_HOME");
    QVERIFY(writeFile(tmp + "/home/Dokumenty/umowa.odt", "umowa"));
    QVERIFY(writeFile(tmp + "/home/.ssh/id_ed25519", "-----BEGIN OPENSSH PRIVATE KEY-----"));
    QVERIFY(writeFile(tmp + "/home/.config/user-dirs.dirs",
                      "XDG_DOWNLOAD_DIR=\"" + QFile::encodeName(tmp) + "/Pobrane\"\nXDG_MUSIC_DIR=\"$HOME/Muzyka\"\n"));
    QVERIFY(writeFile(tmp + "/Pobrane/film.mp4", "film"));
    QVERIFY(writeFile(tmp + "/xdg-data/Trash/files/x", "x"));
    QVERIFY(writeFile(tmp + "/cache/thumbnails/a.png", "png"));
    QVERIFY(writeFile(tmp + "/runtime-1000/pipewire-0.lock", "lock"));
    QVERIFY(QDir().mkpath(tmp + "/runtime-1000/empty"));
    // A folder that holds the home is neither removed nor entered.
    sandbox.set("XDG_STATE_HOME", tmp + "/guest/state");
    QVERIFY(writeFile(tmp + "/guest/state/history", "h"));
    QVERIFY(writeFile(tmp + "/guest/beside-state.txt", "b"));
    // What the cleaner is for.
    QVERIFY(writeFile(tmp + "/junk.txt"));
    QVERIFY(writeFile(tmp + "/.hidden-junk"));
    QVERIFY(writeFile(tmp + "/session-xyz/a/b/c.tmp"));
    QVERIFY(link(tmp + "/home", tmp + "/link-to-home"));
    const Tree before = snapshot(tmp);
    const QStringList kept{"home", "Pobrane", "xdg-data", "cache", "runtime-1000", "guest"};

    cleanTemporaryFiles();
    QCOMPARE(snapshot(tmp), keptParts(before, kept));
  }

  void theProgramFolderWithItsCataloguesInsideTheTemporaryFolder() {
    testsupport::Sandbox sandbox;
    const QString tmp = sandbox.filePath("tmp");
    const QString program = tmp + "/sieciownik-build/bin";
    QVERIFY(QDir().mkpath(program));
    QVERIFY(installProbe(program + "/sieciownik"));
    QVERIFY(writeFile(program + "/TV.FEED", "moje stacje TV"));
    QVERIFY(writeFile(program + "/RADIO.FEED", "moje stacje radiowe"));
    QVERIFY(writeFile(program + "/help.html", "<html>"));
    QVERIFY(writeFile(tmp + "/sieciownik-build/CMakeCache.txt", "cache"));
    QVERIFY(writeFile(tmp + "/junk/a.tmp"));
    const Tree before = snapshot(tmp);

    QProcess cleaner;
    cleaner.start(program + "/sieciownik", {QStringLiteral("clean")});
    QVERIFY(cleaner.waitForFinished(30000));
    QCOMPARE(cleaner.exitCode(), 0);
    QCOMPARE(snapshot(tmp), keptParts(before, {"sieciownik-build"}));
  }

  void whatRunningProgramsRunMapLockAndWorkInStays() {
    testsupport::Sandbox sandbox;
    const QString tmp = sandbox.filePath("tmp");
    // A program started from an executable in the folder: mapped, not open.
    QVERIFY(QDir().mkpath(tmp + "/apps"));
    QVERIFY(QFile::copy(QStandardPaths::findExecutable("sleep"), tmp + "/apps/sleeper"));
    QVERIFY(QFile::setPermissions(tmp + "/apps/sleeper", QFile::ReadOwner | QFile::ExeOwner));
    QVERIFY(writeFile(tmp + "/work/notes.txt", "notes"));
    Running sleeper;
    sleeper.process.setWorkingDirectory(tmp + "/work");  // and works in another folder there
    sleeper.process.start(tmp + "/apps/sleeper", {QStringLiteral("60")});
    QVERIFY(sleeper.process.waitForStarted());
    // A database mapped into a process that closed its descriptor.
    QVERIFY(writeFile(tmp + "/db/mapped.bin", QByteArray(8192, 'm')));
    Running mapper;
    QVERIFY(installProbe(sandbox.filePath("bin/cleanprobe")));
    mapper.process.start(sandbox.filePath("bin/cleanprobe"), {QStringLiteral("map"), tmp + "/db/mapped.bin"});
    QVERIFY(mapper.process.waitForReadyRead(10000));
    // Lock files: one naming a running program stays, one naming a process long gone goes.
    const QByteArray pid = QByteArray::number(sleeper.process.processId());
    QVERIFY(writeFile(tmp + "/locks/app.pid", pid + "\n"));
    QVERIFY(link("sieciownik-host-" + QString::fromLatin1(pid), tmp + "/locks/SingletonLock"));
    QVERIFY(writeFile(tmp + "/locks/stale.pid", "999999999\n"));
    QVERIFY(link("sieciownik-host-999999999", tmp + "/locks/StaleLock"));
    // A file locked by a program that keeps no descriptor of its own to it is found in the lock table.
    QVERIFY(writeFile(tmp + "/held/state.lck", "state"));
    const int lockFd = ::open(QFile::encodeName(tmp + "/held/state.lck").constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(lockFd >= 0 && ::flock(lockFd, LOCK_EX) == 0);
    QVERIFY(writeFile(tmp + "/junk/x.tmp"));
    QVERIFY(writeFile(tmp + "/junk.txt"));
    const Tree before = snapshot(tmp);

    cleanTemporaryFiles();
    ::close(lockFd);
    Tree expected = keptParts(before, {"apps", "work", "db", "held"});
    expected.insert(under(before, "locks/app.pid"));
    expected.insert(under(before, "locks/SingletonLock"));
    expected.insert("locks", "<folder>");
    QCOMPARE(snapshot(tmp), expected);
  }

  void aBindMountFromOutsideIsAnotherFileSystem() {
    testsupport::Sandbox sandbox;
    const QString tmp = sandbox.filePath("tmp");
    const QString outside = sandbox.filePath("outside");
    QVERIFY(writeFile(outside + "/folder/precious.txt", "precious"));
    QVERIFY(writeFile(outside + "/single.txt", "single"));
    QVERIFY(QDir().mkpath(tmp + "/bound"));
    QVERIFY(writeFile(tmp + "/bound-file", ""));
    QVERIFY(writeFile(tmp + "/junk.txt"));
    if (!privateMounts()) QSKIP("a private mount namespace is not permitted here");
    QVERIFY(::mount(QFile::encodeName(outside + "/folder").constData(), QFile::encodeName(tmp + "/bound").constData(),
                    nullptr, MS_BIND, nullptr) == 0);
    QVERIFY(::mount(QFile::encodeName(outside + "/single.txt").constData(),
                    QFile::encodeName(tmp + "/bound-file").constData(), nullptr, MS_BIND, nullptr) == 0);
    const Tree outsideBefore = snapshot(outside);

    cleanTemporaryFiles();
    const QStringList left = contents(tmp);
    ::umount2(QFile::encodeName(tmp + "/bound").constData(), MNT_DETACH);
    ::umount2(QFile::encodeName(tmp + "/bound-file").constData(), MNT_DETACH);
    QCOMPARE(snapshot(outside), outsideBefore);
    QCOMPARE(left, (QStringList{"bound", "bound-file", "bound/precious.txt"}));
  }

  void noLinkOnTheWayIsFollowed() {
    testsupport::Sandbox sandbox;
    const QString elsewhere = sandbox.filePath("elsewhere");
    QVERIFY(writeFile(elsewhere + "/tmp/keep.txt", "keep"));
    QVERIFY(writeFile(elsewhere + "/profile/QtWebEngine/Default/History", "history"));
    QVERIFY(writeFile(elsewhere + "/profile/QtWebEngine/Default/Visited Links", "links"));
    QVERIFY(writeFile(elsewhere + "/config/krunnerstaterc", "[General]\nhistory=ls\n"));
    const Tree before = snapshot(elsewhere);

    // The temporary folder is a link, or lies below one.
    QVERIFY(link(elsewhere + "/tmp", sandbox.filePath("tmp-link")));
    sandbox.set("TMPDIR", sandbox.filePath("tmp-link"));
    cleanTemporaryFiles();
    QVERIFY(link(elsewhere, sandbox.filePath("via")));
    sandbox.set("TMPDIR", sandbox.filePath("via/tmp"));
    cleanTemporaryFiles();
    platform::emptyFolderSafely(sandbox.filePath("via/tmp"));
    // The banner browser's profile below a link.
    QVERIFY(link(elsewhere + "/profile", sandbox.home() + "/.local/share/Sieciownik"));
    const QString profile = platform::webEngineStorageFolder();
    QVERIFY(QFileInfo::exists(profile + "/History"));
    QVERIFY(!platform::deleteFileSafely(profile + "/History"));
    privacy::PrivacyCtl privacy([] {});
    privacy.ClearBrowserHistory();
    // The run dialog's history file, a link itself or below one.
    QVERIFY(link(elsewhere + "/config/krunnerstaterc", sandbox.home() + "/.config/krunnerstaterc"));
    privacy.RefreshShellRunList();
    sandbox.set("XDG_CONFIG_HOME", sandbox.filePath("via/config"));
    privacy.RefreshShellRunList();

    QCOMPARE(snapshot(elsewhere), before);
  }

  void inAStickyFolderNothingOfAnotherUserGoes() {
    if (::geteuid() != 0) QSKIP("needs root to give files to another user");
    testsupport::Sandbox sandbox;
    const QString shared = sandbox.filePath("tmp/shared");
    QVERIFY(writeFile(shared + "/theirs.txt", "theirs"));
    QVERIFY(writeFile(shared + "/their-folder/inside.txt", "inside"));
    QVERIFY(writeFile(shared + "/mine.txt"));
    QVERIFY(writeFile(shared + "/my-folder/mine.txt"));
    QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
    for (const char* theirs : {"/theirs.txt", "/their-folder", "/their-folder/inside.txt"})
      QVERIFY(::lchown(QFile::encodeName(shared + theirs).constData(), 65534, 65534) == 0);
    const Tree before = snapshot(shared);

    cleanTemporaryFiles();
    QCOMPARE(snapshot(shared), keptParts(before, {"theirs.txt", "their-folder"}));
  }

  // A Chromium-family browser finds its running instance through a folder in the temporary
  // folder: the socket and the cookie beside it. Without the cookie its next launch cannot hand
  // over and kills the running browser.
  void aRunningBrowserStillTakesOverItsNextLaunch() {
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (chromium.isEmpty() || xvfb.isEmpty()) QSKIP("needs chromium and Xvfb");
    testsupport::Sandbox sandbox;
    const QString tmp = sandbox.filePath("tmp");
    QVERIFY(writeFile(tmp + "/junk.txt"));
    Running display;
    display.process.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
    QVERIFY(display.process.waitForReadyRead(20000));
    sandbox.set("DISPLAY", ":" + QString::fromLatin1(display.process.readAllStandardOutput().trimmed()));
    const QStringList arguments{"--no-sandbox", "--no-first-run", "--disable-gpu",
                                "--user-data-dir=" + sandbox.home() + "/chromium"};
    Running browser;
    browser.process.setStandardOutputFile(QProcess::nullDevice());
    browser.process.setStandardErrorFile(QProcess::nullDevice());
    browser.process.start(chromium, arguments + QStringList{"about:blank"});
    QString instance;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          const QStringList found = QDir(tmp).entryList({"org.chromium.Chromium.*"}, QDir::Dirs | QDir::Hidden);
          instance = found.isEmpty() ? QString() : tmp + "/" + found.first();
          return !instance.isEmpty() && QFileInfo(instance + "/SingletonCookie").isSymLink();
        }(),
        60000);
    const Tree before = snapshot(instance);

    cleanTemporaryFiles();
    QCOMPARE(snapshot(instance), before);
    QVERIFY(!QFileInfo::exists(tmp + "/junk.txt"));
    QProcess nextLaunch;
    nextLaunch.setStandardOutputFile(QProcess::nullDevice());
    nextLaunch.setStandardErrorFile(QProcess::nullDevice());
    nextLaunch.start(chromium, arguments + QStringList{"about:blank#next"});
    QVERIFY(nextLaunch.waitForFinished(15000));
    QCOMPARE(nextLaunch.exitCode(), 0);
    QCOMPARE(browser.process.state(), QProcess::Running);
  }

  // The user drags a folder out of the temporary folder as the cleaning reaches it.
  void aFolderMovedAwayMeanwhileIsLeftAsItIs() {
    testsupport::Sandbox sandbox;
    const QString tmp = sandbox.filePath("tmp");
    const QString photos = tmp + "/zdjecia";
    for (int i = 0; i < 20000; ++i) QVERIFY(writeFile(photos + QString("/IMG_%1.jpg").arg(i), "jpeg"));
    // Sub-folders are emptied first, so the walk is still busy when the folder is moved.
    for (int i = 0; i < 2000; ++i) QVERIFY(writeFile(photos + QString("/miniatury/%1.png").arg(i), "png"));
    QVERIFY(writeFile(tmp + "/junk.txt"));
    QVERIFY(::chmod(QFile::encodeName(photos).constData(), 0500) == 0);  // widened to be emptied
    Tree before = snapshot(photos);
    before.removeIf([](const auto& entry) { return entry.key().startsWith("miniatury/"); });
    const QString pictures = sandbox.home() + "/Obrazy";
    QVERIFY(QDir().mkpath(pictures));
    {
      OnFirstEvent user(photos, IN_OPEN, [&] { ::rename(QFile::encodeName(photos).constData(), QFile::encodeName(pictures + "/zdjecia").constData()); });
      cleanTemporaryFiles();
    }
    Tree after = snapshot(pictures + "/zdjecia");
    after.removeIf([](const auto& entry) { return entry.key().startsWith("miniatury/"); });
    QCOMPARE(after, before);
    QCOMPARE(modeOf(pictures + "/zdjecia"), mode_t(0500));
    QVERIFY(!QFileInfo::exists(tmp + "/junk.txt"));
  }

  // Programs go on working while the step runs: a download, a script's temporary file.
  void whatAppearsWhileTheStepRunsStays() {
    testsupport::Sandbox sandbox;
    const QString tmp = sandbox.filePath("tmp");
    for (int folder = 0; folder < 200; ++folder)
      for (int file = 0; file < 20; ++file) QVERIFY(writeFile(tmp + QString("/d%1/old%2.tmp").arg(folder).arg(file)));
    std::vector<int> held;
    {
      OnFirstEvent programs(tmp, IN_OPEN, [&] {
        for (int folder = 0; folder < 200; ++folder)
          held.push_back(::open(QFile::encodeName(tmp + QString("/d%1/new.part").arg(folder)).constData(),
                                O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
      });
      cleanTemporaryFiles();
    }
    for (int folder = 0; folder < 200; ++folder) QVERIFY(QFileInfo::exists(tmp + QString("/d%1/new.part").arg(folder)));
    for (const int fd : held) ::close(fd);
  }

  void aDiskImageAttachedToALoopDeviceStays() {
    testsupport::Sandbox sandbox;
    const QString image = sandbox.filePath("tmp/obrazy/dysk.img");
    QVERIFY(writeFile(image, QByteArray(1 << 20, '\0')));
    QProcess attach;
    attach.start(QStringLiteral("losetup"), {QStringLiteral("--find"), QStringLiteral("--show"), image});
    if (!attach.waitForFinished(20000) || attach.exitCode() != 0)
      QSKIP(qPrintable("cannot attach a loop device here: " + QString::fromLocal8Bit(attach.readAllStandardError())));
    const QString device = QString::fromLocal8Bit(attach.readAllStandardOutput().trimmed());
    cleanTemporaryFiles();
    const bool stayed = QFileInfo::exists(image);
    QProcess::execute(QStringLiteral("losetup"), {QStringLiteral("--detach"), device});
    QVERIFY(stayed);
  }

 private:
  bool installProbe(const QString& path) const { return probe_.install(path); }

  CleanProbe probe_;
};

QTEST_GUILESS_MAIN(CleanerSafetyTest)
#include "tst_cleanersafety.moc"
