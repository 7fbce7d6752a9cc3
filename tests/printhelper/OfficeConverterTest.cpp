// The LibreOffice back-end on a stand-in soffice: a run that hangs or is
// asked to stop is ended with everything it started, a run that writes no
// PDF is a failure, and the kept profile is reused, or dropped when a run on
// it fails for another reason than the document.

#include "printhelper/TarnelBackends.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include <unistd.h>

namespace officeconvertertest {
using namespace tarnel;
using namespace std::chrono_literals;

namespace {

// Stands in for soffice: FAKE_SOFFICE_MODE says what it does.
constexpr const char* kFakeSoffice = R"(#!/bin/sh
profile=${1#-env:UserInstallation=file://}
doc=
out=
while [ $# -gt 0 ]; do
  case "$1" in
    --outdir) out=$2; shift ;;
    *) doc=$1 ;;
  esac
  shift
done
[ -f "$profile/user/kept-marker" ] && : > "$out/../ran-on-kept-profile"
echo run >> "$out/../runs"
case "$FAKE_SOFFICE_MODE" in
  hang)
    sleep 1000 &
    echo $! > "$FAKE_SOFFICE_PIDS"
    echo $$ >> "$FAKE_SOFFICE_PIDS"
    wait ;;
  nopdf) exit 0 ;;
  unloadable)
    echo "Error: source file could not be loaded"
    exit 0 ;;
  *)
    mkdir -p "$profile/user"
    echo settings > "$profile/user/registrymodifications.xcu"
    name=$(basename "$doc")
    printf '%%PDF-1.4\n' > "$out/${name%.*}.pdf" ;;
esac
)";

class OfficeConverterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bin_.isValid() && cache_.isValid() && work_.isValid());
        QFile script(bin_.filePath(QStringLiteral("soffice")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(kFakeSoffice);
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        oldPath_ = qgetenv("PATH");
        oldCache_ = qgetenv("XDG_CACHE_HOME");
        qputenv("PATH", bin_.path().toLocal8Bit() + ":" + oldPath_);
        qputenv("XDG_CACHE_HOME", cache_.path().toLocal8Bit());
        // A Word 2007 document, for the filter's choice; the stand-in reads
        // no further.
        document_ = work_.filePath(QStringLiteral("letter.docx"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_PRINT_DATA "/hello.docx"), document_));
    }
    void TearDown() override {
        qputenv("PATH", oldPath_);
        if (oldCache_.isNull()) {
            qunsetenv("XDG_CACHE_HOME");
        } else {
            qputenv("XDG_CACHE_HOME", oldCache_);
        }
        qunsetenv("FAKE_SOFFICE_MODE");
        qunsetenv("FAKE_SOFFICE_PIDS");
    }
    OfficeConversion Convert(const char* mode, const QString& folder, std::chrono::milliseconds limit = 20s,
                             int stopFd = -1) {
        qputenv("FAKE_SOFFICE_MODE", mode);
        QDir().mkpath(folder);
        return LibreOfficeConverter(stopFd).ConvertToPdf(OfficeKind::WordProcessor, document_, folder, limit);
    }
    // The process ids the hanging stand-in wrote: its own and its child's.
    QList<pid_t> HangingPids() const {
        QFile f(work_.filePath(QStringLiteral("pids")));
        QList<pid_t> pids;
        if (!f.open(QIODevice::ReadOnly)) return pids;
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (!line.trimmed().isEmpty()) pids << line.trimmed().toInt();
        }
        return pids;
    }
    int Runs(const QString& folder) const {
        QFile f(folder + QStringLiteral("/runs"));
        return f.open(QIODevice::ReadOnly) ? static_cast<int>(f.readAll().count('\n')) : 0;
    }
    QString Kept() const { return cache_.path() + QStringLiteral("/velmora/tarnel-office-profile"); }

    QTemporaryDir bin_, cache_, work_;
    QByteArray oldPath_, oldCache_;
    QString document_;
};

TEST_F(OfficeConverterTest, ARunThatHangsIsEndedWithWhatItStarted) {
    qputenv("FAKE_SOFFICE_PIDS", work_.filePath(QStringLiteral("pids")).toLocal8Bit());
    const auto start = std::chrono::steady_clock::now();
    const auto r = Convert("hang", work_.filePath(QStringLiteral("run")), 700ms);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.outcome, OfficeConversion::Outcome::TimedOut);
    EXPECT_LT(took, 5s);
    const QList<pid_t> pids = HangingPids();
    EXPECT_EQ(pids.size(), 2);  // the stand-in and the child it started
    // Ended, and reaped, before the conversion returned.
    for (const pid_t pid : pids) EXPECT_TRUE(::kill(pid, 0) != 0 && errno == ESRCH) << pid;
}

// A stop request (the pipe the signal handler writes to) ends the run at
// once with all it started, and a request that came before the run starts
// none.
TEST_F(OfficeConverterTest, AStopRequestEndsTheRunWithWhatItStarted) {
    int stop[2];
    ASSERT_EQ(::pipe(stop), 0);
    qputenv("FAKE_SOFFICE_PIDS", work_.filePath(QStringLiteral("pids")).toLocal8Bit());
    const auto start = std::chrono::steady_clock::now();
    std::thread signaller([&] {
        // Once the stand-in and its child run.
        for (int i = 0; i < 500 && HangingPids().size() < 2; ++i) std::this_thread::sleep_for(10ms);
        ASSERT_EQ(::write(stop[1], "x", 1), 1);
    });
    const QString folder = work_.filePath(QStringLiteral("run"));
    const auto r = Convert("hang", folder, 60s, stop[0]);
    const auto took = std::chrono::steady_clock::now() - start;
    signaller.join();
    EXPECT_EQ(r.outcome, OfficeConversion::Outcome::Stopped) << r.detail.toStdString();
    EXPECT_LT(took, 10s);
    const QList<pid_t> pids = HangingPids();
    EXPECT_EQ(pids.size(), 2);
    for (const pid_t pid : pids) EXPECT_TRUE(::kill(pid, 0) != 0 && errno == ESRCH) << pid;
    EXPECT_EQ(Runs(folder), 1);  // not run again on a new profile

    const QString later = work_.filePath(QStringLiteral("later"));
    EXPECT_EQ(Convert("pdf", later, 20s, stop[0]).outcome, OfficeConversion::Outcome::Stopped);
    EXPECT_EQ(Runs(later), 0);
    ::close(stop[0]);
    ::close(stop[1]);
}

// A document that is none of its family's formats is refused before
// LibreOffice runs: it would read it only as plain text.
TEST_F(OfficeConverterTest, ADocumentOfNoFormatOfItsFamilyIsNotRun) {
    const QString folder = work_.filePath(QStringLiteral("run"));
    for (const QByteArray& content : {QByteArray(), QByteArray("Dear reader,\nplain text.\n")}) {
        QFile doc(document_);
        ASSERT_TRUE(doc.open(QIODevice::WriteOnly | QIODevice::Truncate));
        doc.write(content);
        doc.close();
        const auto r = Convert("pdf", folder);
        EXPECT_EQ(r.outcome, OfficeConversion::Outcome::Failed) << content.constData();
        EXPECT_TRUE(r.detail.contains(content.isEmpty() ? QStringLiteral("the file is empty")
                                                        : QStringLiteral("no word-processing document")))
            << r.detail.toStdString();
    }
    EXPECT_EQ(Runs(folder), 0);
}

TEST_F(OfficeConverterTest, ARunThatWritesNoPdfFails) {
    const auto r = Convert("nopdf", work_.filePath(QStringLiteral("run")));
    EXPECT_EQ(r.outcome, OfficeConversion::Outcome::Failed);
    EXPECT_TRUE(r.detail.contains(QStringLiteral("no PDF"))) << r.detail.toStdString();
}

TEST_F(OfficeConverterTest, TheFirstProfileIsKeptReusedAndDroppedAfterAFailure) {
    auto r = Convert("pdf", work_.filePath(QStringLiteral("one")));
    ASSERT_EQ(r.outcome, OfficeConversion::Outcome::Converted) << r.detail.toStdString();
    EXPECT_EQ(QFileInfo(r.pdfPath).fileName(), QStringLiteral("letter.pdf"));
    ASSERT_TRUE(QFileInfo::exists(Kept() + QStringLiteral("/user/registrymodifications.xcu")));
    EXPECT_FALSE(QFileInfo::exists(work_.filePath(QStringLiteral("one/ran-on-kept-profile"))));
    EXPECT_EQ(QFileInfo(QFileInfo(Kept()).absolutePath()).permissions() &
                  (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
              QFile::Permissions());

    // The next run starts on a copy of it.
    QFile marker(Kept() + QStringLiteral("/user/kept-marker"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    r = Convert("pdf", work_.filePath(QStringLiteral("two")));
    ASSERT_EQ(r.outcome, OfficeConversion::Outcome::Converted);
    EXPECT_TRUE(QFileInfo::exists(work_.filePath(QStringLiteral("two/ran-on-kept-profile"))));

    // A document that does not load is its own fault: no second run, and
    // the kept profile stays.
    const QString unloadable = work_.filePath(QStringLiteral("unloadable"));
    r = Convert("unloadable", unloadable);
    EXPECT_EQ(r.outcome, OfficeConversion::Outcome::Failed);
    EXPECT_TRUE(r.detail.contains(QStringLiteral("cannot load it as a .docx document"))) << r.detail.toStdString();
    EXPECT_EQ(Runs(unloadable), 1);
    EXPECT_TRUE(QFileInfo::exists(Kept()));

    // Any other failure on a copy runs again on a new profile and drops the
    // kept one.
    const QString three = work_.filePath(QStringLiteral("three"));
    r = Convert("nopdf", three);
    EXPECT_EQ(r.outcome, OfficeConversion::Outcome::Failed);
    EXPECT_EQ(Runs(three), 2);
    EXPECT_FALSE(QFileInfo::exists(Kept()));
}

// The name LibreOffice gives the socket of a user installation, as
// LibreOffice 7.4 made it for these two (one digest byte below 0x10, which
// it writes as one digit).
TEST(LibreOfficePipe, IsNamedAfterTheUserInstallation) {
    const std::pair<const char*, const char*> cases[] = {
        {"file:///tmp/lo-exp/profile", "287ea84971a6b6883ab62ce2cdd63945"},
        {"file:///tmp/lo-exp/profile2", "858670841b5de1dfa87ffad7331c341"},
    };
    for (const auto& [url, digest] : cases) {
        EXPECT_EQ(LibreOfficePipeName(QString::fromLatin1(url)),
                  QStringLiteral("OSL_PIPE_%1_SingleOfficeIPC_%2").arg(getuid()).arg(QLatin1String(digest)))
            << url;
    }
}

}  // namespace
}  // namespace officeconvertertest
