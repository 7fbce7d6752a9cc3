// The LibreOffice back-end on a stand-in soffice: a run that hangs is ended
// with everything it started, a run that writes no PDF is a failure, and the
// kept profile is reused, or dropped when a run on it fails.

#include "printhelper/TarnelBackends.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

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
case "$FAKE_SOFFICE_MODE" in
  hang)
    sleep 1000 &
    echo $! > "$FAKE_SOFFICE_PIDS"
    echo $$ >> "$FAKE_SOFFICE_PIDS"
    wait ;;
  nopdf) exit 0 ;;
  *)
    mkdir -p "$profile/user"
    echo settings > "$profile/user/registrymodifications.xcu"
    name=$(basename "$doc")
    printf '%%PDF-1.4\n' > "$out/${name%.*}.pdf" ;;
esac
)";

bool Gone(pid_t pid) {
    if (::kill(pid, 0) != 0) return true;
    // A zombie waiting for its parent counts as ended.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && line.mid(close + 2, 1) == "Z";
}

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
        document_ = work_.filePath(QStringLiteral("letter.docx"));
        QFile doc(document_);
        ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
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
    OfficeConversion Convert(const char* mode, const QString& folder, std::chrono::milliseconds limit = 20s) {
        qputenv("FAKE_SOFFICE_MODE", mode);
        QDir().mkpath(folder);
        return LibreOfficeConverter().ConvertToPdf(OfficeKind::WordProcessor, document_, folder, limit);
    }
    QString Kept() const { return cache_.path() + QStringLiteral("/velmora/tarnel-office-profile"); }

    QTemporaryDir bin_, cache_, work_;
    QByteArray oldPath_, oldCache_;
    QString document_;
};

TEST_F(OfficeConverterTest, ARunThatHangsIsEndedWithWhatItStarted) {
    const QString pids = work_.filePath(QStringLiteral("pids"));
    qputenv("FAKE_SOFFICE_PIDS", pids.toLocal8Bit());
    const auto start = std::chrono::steady_clock::now();
    const auto r = Convert("hang", work_.filePath(QStringLiteral("run")), 700ms);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.outcome, OfficeConversion::Outcome::TimedOut);
    EXPECT_LT(took, 5s);
    QFile f(pids);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    int checked = 0;
    for (const QByteArray& line : lines) {
        if (line.trimmed().isEmpty()) continue;
        const pid_t pid = line.trimmed().toInt();
        // Ended processes may wait a moment for their parent to take them.
        for (int i = 0; i < 100 && !Gone(pid); ++i) std::this_thread::sleep_for(20ms);
        EXPECT_TRUE(Gone(pid)) << pid;
        ++checked;
    }
    EXPECT_EQ(checked, 2);  // the stand-in and the child it started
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

    // A failure on a copy runs again on a new profile and drops the kept one.
    r = Convert("nopdf", work_.filePath(QStringLiteral("three")));
    EXPECT_EQ(r.outcome, OfficeConversion::Outcome::Failed);
    EXPECT_FALSE(QFileInfo::exists(Kept()));
}

}  // namespace
