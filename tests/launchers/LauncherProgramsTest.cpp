// quessa and ombrel as a caller starts them: with engines that record what
// they are handed (every argument and the exit status), without their engine
// (the loader refuses them), and with our real engines on the sample job
// (the preview window on the offscreen platform, the page printed on a
// private CUPS scheduler).

#include "PrivateCupsServer.h"

#include "platform/system/CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using velmora::testsupport::PrivateCupsServer;
using velmora::testsupport::ReadPdf;

namespace {

const QString kSamples = QStringLiteral(VELMORA_SAMPLES);

struct ProgramRun {
    int status = -1;  // the exit status; -1 when it did not end normally
    QString err;
};

ProgramRun RunProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    ProgramRun run;
    if (!p.waitForStarted(10000)) {
        run.err = p.errorString();
        return run;
    }
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished(5000);
        run.err = QStringLiteral("%1 did not end within 120 s").arg(program);
        return run;
    }
    run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

bool CopyExecutable(const QString& from, const QString& to) {
    return QFile::copy(from, to) &&
           QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// One call as the recording engine wrote it down.
struct EngineCall {
    QString engine;
    QByteArray job;
    QByteArray folder;
    int owner = 0;
    int flags = 0;
};

QList<EngineCall> ReadCalls(const QString& log) {
    QList<EngineCall> calls;
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly)) return calls;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq < 0) continue;
        const QByteArray key = line.left(eq), value = line.mid(eq + 1);
        if (key == "engine") {
            calls.append(EngineCall{QString::fromLatin1(value)});
        } else if (calls.isEmpty()) {
            continue;
        } else if (key == "job") {
            calls.back().job = QByteArray::fromHex(value);
        } else if (key == "folder") {
            calls.back().folder = QByteArray::fromHex(value);
        } else if (key == "owner") {
            calls.back().owner = value.toInt();
        } else if (key == "flags") {
            calls.back().flags = value.toInt();
        }
    }
    return calls;
}

enum class Program { Quessa, Ombrel };

QString ProgramName(Program p) { return p == Program::Quessa ? QStringLiteral("quessa") : QStringLiteral("ombrel"); }
QString BuiltProgram(Program p) { return p == Program::Quessa ? QStringLiteral(QUESSA_PATH) : QStringLiteral(OMBREL_PATH); }
QString EngineFile(Program p) {
    return p == Program::Quessa ? QStringLiteral("libLxPreviewImage.so") : QStringLiteral("libLxPrintImage.so");
}

// The two programs copied into a folder of their own, with the recording
// engines beside them (where the programs look for their engines).
class RecordingEngines : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString log;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        log = dir.filePath("calls.log");
    }

    void Install(const QString& engineDir) {
        for (const Program p : {Program::Quessa, Program::Ombrel}) {
            ASSERT_TRUE(CopyExecutable(BuiltProgram(p), dir.filePath(ProgramName(p))));
        }
        ASSERT_TRUE(QFile::copy(engineDir + "/libLxPreviewImage.so", dir.filePath("libLxPreviewImage.so")));
        ASSERT_TRUE(QFile::copy(engineDir + "/libLxPrintImage.so", dir.filePath("libLxPrintImage.so")));
    }

    ProgramRun Run(Program p, const QStringList& args, const QString& result = QStringLiteral("0")) {
        QFile::remove(log);
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMORA_FAKE_ENGINE_LOG"), log);
        env.insert(QStringLiteral("VELMORA_FAKE_ENGINE_RESULT"), result);
        return RunProgram(dir.filePath(ProgramName(p)), args, env);
    }
};

struct CallCase {
    const char* name;
    Program program;
    QStringList args;
    const char* engineResult;
    QByteArray job;
    QByteArray folder;
    int flags;
    int exitStatus;
    const char* errMentions;  // what standard error names, or nullptr for nothing
};

// Each program hands its engine the job file and folder exactly as given,
// the owner window 0 (quessa), the flags of its switches, and ends with 0
// (quessa) or the engine's result (ombrel).
TEST_F(RecordingEngines, EachProgramHandsItsEngineTheSwitchesAndEndsWithItsStatus) {
    Install(QStringLiteral(FAKE_ENGINES_DIR));
    constexpr auto Q = Program::Quessa;
    constexpr auto O = Program::Ombrel;
    const CallCase cases[] = {
        {"quessa without a command line", Q, {}, "0", "", "", 9, 0, nullptr},
        {"ombrel without a command line", O, {}, "0", "", "", 26, 0, nullptr},
        {"ombrel, text without a switch", O, {"TempToDll.xml"}, "0", "", "", 26, 0, nullptr},
        {"ombrel, job, folder and p", O, {"/x/w/TEMP/TempToDll.xml", "/c/w/TEMP", "/p"}, "0",
         "/w/TEMP/TempToDll.xml", "/w/TEMP", 21, 0, nullptr},
        {"quessa, job, folder, p and s", Q, {"/x/w/TEMP/TempToDll.xml", "/c/w/TEMP", "/p", "/s"}, "0",
         "/w/TEMP/TempToDll.xml", "/w/TEMP", 1 | 4, 0, nullptr},
        {"ombrel, s", O, {"/s"}, "0", "", "", 2 | 8 | 32, 0, nullptr},
        {"values in the next argument, spaces kept", O, {"/x", "my job.xml", "/c", " w "}, "0",
         "my job.xml", " w ", 2 | 4 | 16, 0, nullptr},
        {"upper-case switches do nothing", O, {"/X/job.xml", "/C/w", "/P", "/S"}, "0", "", "", 26, 0, nullptr},
        {"a Japanese folder arrives in code page 932", O, {QStringLiteral("/c/作業/TEMP")}, "0", "",
         "/\x8d\xec\x8b\xc6/TEMP", 2 | 4 | 16, 0, nullptr},
        {"quessa ignores the engine's result", Q, {"/xjob.xml"}, "7", "job.xml", "", 9, 0, nullptr},
        {"ombrel ends with the engine's result", O, {"/xjob.xml"}, "5", "job.xml", "", 26, 5, nullptr},
        {"a result beyond a byte keeps its low byte and is told in full", O, {}, "300", "", "", 26, 44,
         "300"},
        {"a failure whose low byte is 0 never ends as success", O, {}, "256", "", "", 26, 255, "256"},
        {"a negative result", O, {}, "-2", "", "", 26, 254, "-2"},
    };
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = Run(c.program, c.args, QString::fromLatin1(c.engineResult));
        EXPECT_EQ(run.status, c.exitStatus) << run.err.toStdString();
        if (c.errMentions != nullptr) {
            EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.errMentions))) << run.err.toStdString();
        } else {
            EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        }
        const QList<EngineCall> calls = ReadCalls(log);
        ASSERT_EQ(calls.size(), 1);
        const EngineCall& call = calls.front();
        EXPECT_EQ(call.engine, c.program == Q ? "preview" : "print");
        EXPECT_EQ(call.job, c.job);
        EXPECT_EQ(call.folder, c.folder);
        EXPECT_EQ(call.owner, c.program == Q ? 0 : -1);
        EXPECT_EQ(call.flags, c.flags);
    }
}

// Without its engine library, or with one that lacks the engine's entry,
// the loader refuses to start the program: nothing is called.
TEST_F(RecordingEngines, WithoutItsEngineAProgramDoesNotStart) {
    for (const Program p : {Program::Quessa, Program::Ombrel}) {
        SCOPED_TRACE(ProgramName(p).toStdString());
        ASSERT_TRUE(CopyExecutable(BuiltProgram(p), dir.filePath(ProgramName(p))));
        const ProgramRun missing = Run(p, {"/x/w/TEMP/TempToDll.xml"});
        EXPECT_EQ(missing.status, 127) << missing.err.toStdString();
        EXPECT_TRUE(missing.err.contains(EngineFile(p))) << missing.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(log));

        // A library of the engine's name with the other entry of the print
        // library only.
        ASSERT_TRUE(QFile::copy(QStringLiteral(FAKE_NO_ENTRY_DIR "/libLxPrintImage.so"), dir.filePath(EngineFile(p))));
        const ProgramRun noEntry = Run(p, {"/x/w/TEMP/TempToDll.xml"});
        EXPECT_EQ(noEntry.status, 127) << noEntry.err.toStdString();
        EXPECT_TRUE(noEntry.err.contains(p == Program::Quessa ? "LxPreviewImage" : "LxPrintImage"))
            << noEntry.err.toStdString();
        EXPECT_TRUE(noEntry.err.contains("undefined symbol")) << noEntry.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(log));
    }
}

// Our real engines, beside the built programs, on the sample job: the
// sample layout over the sample page (the registry stand-in names the
// samples folder as the work folder).
class SampleJob : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString job = kSamples + "/LAY/sample.xml";
    const QString folder = kSamples + "/LAY";

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QFile registry(dir.filePath("registry.ini"));
        ASSERT_TRUE(registry.open(QIODevice::WriteOnly));
        registry.write(CodePage::ToSystem("[SOFTWARE\\ORVIK\\PelmaSolution\\Velmora]\r\nDataPath=" + kSamples + "\r\n"));
        registry.close();
        env.insert(QStringLiteral("VELMORA_REGISTRY"), registry.fileName());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    }
};

// The number of pixels of the picture that are clearly of one primary colour
// (`channel` 0 red, 1 green, 2 blue).
int PixelsOf(const QImage& image, int channel) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int c[3] = {qRed(p), qGreen(p), qBlue(p)};
            const int others = std::max(c[(channel + 1) % 3], c[(channel + 2) % 3]);
            if (c[channel] - others > 60) ++count;
        }
    }
    return count;
}

// quessa shows the sample page with its fields in the preview window, and
// ends with 0 when the window is closed.
TEST_F(SampleJob, QuessaShowsThePageAndEndsWhenItsWindowCloses) {
    const QString shot = dir.filePath("preview.png");
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(PREVIEW_CLOSER_PRELOAD));
    env.insert(QStringLiteral("VELMORA_CLOSER_SHOT"), shot);
    const ProgramRun run = RunProgram(QStringLiteral(QUESSA_PATH), {"/x", job, "/c", folder, "/p"}, env);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();

    const QImage page(shot);
    ASSERT_FALSE(page.isNull()) << "no preview window was shown: " << run.err.toStdString();
    QFile facts(shot + ".txt");
    ASSERT_TRUE(facts.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = facts.readAll().split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(QString::fromUtf8(lines[0]), QStringLiteral("印刷プレビュー"));
    const QList<QByteArray> room = lines[1].split(' ');
    ASSERT_EQ(room.size(), 2);
    // The A4 page, upright, fitted to the window as it opened (it fills its
    // room across or down), with the red arrow line and stamp, the blue text
    // and the green circle of the sample layout on it.
    EXPECT_NEAR(static_cast<double>(page.width()) / page.height(), 210.0 / 297.0, 0.02);
    EXPECT_TRUE(page.width() >= room[0].toInt() - 8 || page.height() >= room[1].toInt() - 8)
        << page.width() << "x" << page.height() << " in " << lines[1].toStdString();
    EXPECT_GT(PixelsOf(page, 0), 0) << "red";
    EXPECT_GT(PixelsOf(page, 1), 0) << "green";
    EXPECT_GT(PixelsOf(page, 2), 0) << "blue";
    if (const QByteArray keep = qgetenv("VELMORA_QUESSA_SHOT"); !keep.isEmpty()) page.save(keep);
}

// A job the engine cannot read: no window, and quessa still ends with 0.
// On a platform that shows nothing the engine's message, which says what
// failed, goes to standard error instead of a box nobody could close.
TEST_F(SampleJob, QuessaEndsWithZeroWhenTheEngineRefusesTheJob) {
    const QString shot = dir.filePath("preview.png");
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(PREVIEW_CLOSER_PRELOAD));
    env.insert(QStringLiteral("VELMORA_CLOSER_SHOT"), shot);
    const QString missing = dir.filePath("missing.xml");
    const ProgramRun run = RunProgram(QStringLiteral(QUESSA_PATH), {"/x", missing, "/c", folder}, env);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(shot));
    EXPECT_TRUE(run.err.contains(QStringLiteral("印刷プレビューを表示できませんでした。\n"
                                                "印刷ジョブのファイルを読み込めません。\n") + missing))
        << run.err.toStdString();
}

// Without any display the preview has nowhere to be shown: quessa still
// ends with 0 (not ended by Qt), and standard error says why.
TEST_F(SampleJob, QuessaWithoutADisplayEndsWithZero) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
    const ProgramRun run = RunProgram(QStringLiteral(QUESSA_PATH), {"/x", job, "/c", folder}, env);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("no display"))) << run.err.toStdString();
}

// ombrel, started without any display, prints the sample page on the
// default printer (the private scheduler's PDF queue) and ends with 0; a job
// it cannot read ends with the engine's reason (1), prints nothing, and the
// engine says what failed on standard error.
TEST_F(SampleJob, OmbrelPrintsThePageWithoutADisplay) {
    PrivateCupsServer cups;
    QString error;
    ASSERT_TRUE(cups.Start(error)) << error.toStdString();
    auto printEnv = QProcessEnvironment::systemEnvironment();  // with the scheduler's variables
    for (const QString& name : env.keys()) printEnv.insert(name, env.value(name));
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) printEnv.remove(QString::fromLatin1(name));

    const QString missing = dir.filePath("missing.xml");
    const ProgramRun refused = RunProgram(QStringLiteral(OMBREL_PATH), {"/x", missing, "/c", folder}, printEnv);
    EXPECT_EQ(refused.status, 1) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QStringLiteral("印刷できませんでした。\n印刷ジョブのファイルを読み込めません。\n") +
                                     missing))
        << refused.err.toStdString();
    QList<int> jobs = cups.AllJobIds(error);
    EXPECT_TRUE(jobs.isEmpty()) << error.toStdString();

    const ProgramRun run = RunProgram(QStringLiteral(OMBREL_PATH), {"/x", job, "/c", folder, "/p"}, printEnv);
    ASSERT_EQ(run.status, 0) << run.err.toStdString() << cups.LogTail().toStdString();
    jobs = cups.AllJobIds(error);
    ASSERT_EQ(jobs.size(), 1) << error.toStdString();
    const auto result = cups.WaitForJob(jobs.front());
    ASSERT_TRUE(result.completed) << result.error.toStdString();
    const auto pdf = ReadPdf(result.outputPath);
    ASSERT_TRUE(pdf.ok) << pdf.error.toStdString();
    EXPECT_EQ(pdf.pages, 1);
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("お客様名"))) << pdf.text.toStdString();

    // The page at A4 with the sample's coloured fields.
    QProcess pdftoppm;
    const QString prefix = dir.filePath("printed");
    pdftoppm.start("pdftoppm", {"-r", "50", "-png", "-singlefile", result.outputPath, prefix});
    ASSERT_TRUE(pdftoppm.waitForFinished(30000));
    const QImage printed(prefix + ".png");
    ASSERT_FALSE(printed.isNull()) << "pdftoppm (poppler-utils) made no picture";
    EXPECT_NEAR(printed.width(), 210 / 25.4 * 50, 2);
    EXPECT_NEAR(printed.height(), 297 / 25.4 * 50, 2);
    EXPECT_GT(PixelsOf(printed, 0), 0) << "red";
    EXPECT_GT(PixelsOf(printed, 2), 0) << "blue";
}

// A job whose layout holds field sections the engines do not read: more
// than they hold (the sample's six and 295 more), or sections no reader
// asks for by their names (one named by a megabyte of zeros and a 7, one
// without a name, one whose name holds a NUL): quessa and ombrel, on a
// platform that shows nothing, say on standard error what the page leaves
// out, each name cut to a readable length, and end with 0 as for any page
// shown or printed; ombrel's page goes to the printer.
TEST_F(SampleJob, ALayoutOfSectionsTheEnginesDoNotReadIsToldByBothPrograms) {
    const auto square = [](const QString& name) {
        return CodePage::ToSystem(u'[' + name + QStringLiteral("]\r\n属性=四角\r\n位置X=190\r\n位置Y=280\r\n幅=5\r\n高さ=5\r\n"));
    };
    QByteArray past300;
    for (int n = 6; n <= 300; ++n) past300 += square(QString::number(n));
    const struct {
        const char* name;
        QByteArray more;  // after the sample layout
        QString told;
    } cases[] = {
        {"301 fields", past300,
         QStringLiteral("レイアウト「sample.lay」には 301 個のフィールドがありますが、読み込めるのは 300 個までです。\n"
                        "番号の小さいものから 300 個だけを読み込みました。\n")},
        {"sections of any name",
         square(QString(1 << 20, u'0') + u'7') + square(QString()) + square(QString("7") + QChar(0) + "8"),
         QStringLiteral("レイアウト「sample.lay」の次の 3 個のセクションは読み込めませんでした。"
                        "フィールドのセクションは番号だけの名前のもの、同じ名前のセクションは最初のものだけを読み込みます。\n"
                        "セクション名: ") +
             QString(30, u'0') + QStringLiteral("…000000007, （名前なし）, 7\uFFFD8\n")},
    };
    QFile sample(folder + "/sample.lay");
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray layout = sample.readAll();
    ASSERT_TRUE(QFile::copy(job, dir.filePath("sample.xml")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile big(dir.filePath("sample.lay"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly | QIODevice::Truncate));
        big.write(layout + c.more);
        big.close();

        PrivateCupsServer cups;
        QString error;
        ASSERT_TRUE(cups.Start(error)) << error.toStdString();
        auto printEnv = QProcessEnvironment::systemEnvironment();  // with the scheduler's variables
        for (const QString& name : env.keys()) printEnv.insert(name, env.value(name));
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) printEnv.remove(QString::fromLatin1(name));
        const ProgramRun printed =
            RunProgram(QStringLiteral(OMBREL_PATH), {"/x", dir.filePath("sample.xml"), "/c", dir.path(), "/p"}, printEnv);
        EXPECT_EQ(printed.status, 0) << printed.err.toStdString();
        EXPECT_TRUE(printed.err.contains(c.told + QStringLiteral("印刷したページには、読み込んだフィールドだけがあります。")))
            << printed.err.toStdString();
        EXPECT_LT(printed.err.size(), 4096) << "what ombrel told is " << printed.err.size() << " characters long";
        EXPECT_EQ(cups.AllJobIds(error).size(), 1) << "the page did not go to the printer " << error.toStdString();

        const QString shot = dir.filePath("preview.png");
        QFile::remove(shot);
        QProcessEnvironment shownEnv = env;
        shownEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        shownEnv.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(PREVIEW_CLOSER_PRELOAD));
        shownEnv.insert(QStringLiteral("VELMORA_CLOSER_SHOT"), shot);
        const ProgramRun shown =
            RunProgram(QStringLiteral(QUESSA_PATH), {"/x", dir.filePath("sample.xml"), "/c", dir.path()}, shownEnv);
        EXPECT_EQ(shown.status, 0) << shown.err.toStdString();
        EXPECT_TRUE(shown.err.contains(c.told + QStringLiteral("印刷プレビューには、読み込んだフィールドだけを表示します。")))
            << shown.err.toStdString();
        EXPECT_LT(shown.err.size(), 4096) << "what quessa told is " << shown.err.size() << " characters long";
        EXPECT_TRUE(QFileInfo::exists(shot)) << "no preview window was shown";
    }
}

}  // namespace
