#include "editor/Startup.h"

#include "fakes/TestContext.h"
#include "platform/system/InstanceLock.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The instance lock as the test says: another instance runs or not, and the
// running one answers or not.
class FakeInstanceLock final : public InstanceLock {
public:
    bool AnotherInstanceRuns() override { return another; }
    bool ActivateRunningInstance() override {
        ++activations;
        return answers;
    }
    void Serve(std::function<void()> activate) override { served = std::move(activate); }

    bool another = false;
    bool answers = true;
    int activations = 0;
    std::function<void()> served;
};

// The windows, recording what start-up asked of them and what the context
// held at the time.
class FakeWindows final : public StartupWindows {
public:
    explicit FakeWindows(EditorContext& ctx) : ctx_(ctx) {}
    void ShowSplash() override {
        steps << "splash";
        folderAtSplash = ctx_.frmMain.WorkFolderName;
    }
    void LoadMainWindow() override {
        steps << "load";
        folderAtLoad = ctx_.frmMain.WorkFolderName;
    }
    void ActivateMainWindow() override { steps << "activate"; }

    QStringList steps;
    QString folderAtSplash = "unset";
    QString folderAtLoad;

private:
    EditorContext& ctx_;
};

class StartupTest : public ::testing::Test {
protected:
    StartupTest() : windows(t.ctx) { t.ctx.frmMain.WorkFolderName.clear(); }

    void SetDataPath(const QString& folder) {
        t.SetRegistry("[SOFTWARE\\ORVIK\\PelmaSolution\\Velmora]\r\nDataPath=\"" + folder + "\"\r\n");
    }
    QString FolderBox(const QString& folder) const {
        return "作業ﾌｫﾙﾀﾞがありません。またはｱｸｾｽ権がありません。\r\n以下のﾌｫﾙﾀﾞを確認してください。\r\n" + folder;
    }

    TestContext t;
    FakeInstanceLock lock;
    FakeWindows windows;
};

TEST_F(StartupTest, TheFirstInstanceShowsTheSplashAndLoadsTheWindowOnTheWorkFolder) {
    const QString folder = t.Path("work");
    ASSERT_TRUE(QDir().mkpath(folder));
    SetDataPath(folder);
    EXPECT_EQ(Main(t.ctx, lock, windows), StartupOutcome::Run);
    EXPECT_EQ(windows.steps, QStringList({"splash", "load"}));
    EXPECT_EQ(windows.folderAtLoad, folder);
    EXPECT_EQ(t.ctx.frmMain.window.Caption(), "Pelma Velmora");
    EXPECT_TRUE(t.messages->calls.empty());
    EXPECT_TRUE(t.boxes->calls.empty());
    EXPECT_FALSE(QFile::exists(folder + "/checker.txt"));
    // Later instances are answered by bringing the window forward.
    ASSERT_TRUE(lock.served);
    lock.served();
    EXPECT_EQ(windows.steps.last(), "activate");
}

// A stale test file left behind does not stop the start.
TEST_F(StartupTest, AStaleCheckerFileIsReplacedAndRemoved) {
    const QString folder = t.Path("work");
    ASSERT_TRUE(QDir().mkpath(folder));
    t.WriteFile("work/checker.txt", "left over");
    SetDataPath(folder);
    EXPECT_EQ(Main(t.ctx, lock, windows), StartupOutcome::Run);
    EXPECT_FALSE(QFile::exists(folder + "/checker.txt"));
}

// A second instance shows 1209 and brings the first forward; when the
// first does not answer, or 1209 cannot be shown, message 1210 follows.
// Either way it ends without reading the registry or showing a window.
TEST_F(StartupTest, ASecondInstanceBringsTheFirstForwardAndEnds) {
    struct Case {
        const char* name;
        bool answers;
        std::optional<std::int32_t> libraryAnswer;  // nothing: 1209 cannot be shown
        std::vector<std::int32_t> numbers;
        int activations;
    };
    const Case cases[] = {
        {"the first answers", true, 1, {1209}, 1},
        {"the first does not answer", false, 1, {1209, 1210}, 1},
        {"1209 cannot be shown", true, std::nullopt, {1209, 1210}, 0},
    };
    for (const Case& c : cases) {
        TestContext t;
        FakeInstanceLock lock;
        FakeWindows windows(t.ctx);
        lock.another = true;
        lock.answers = c.answers;
        t.messages->answers = {c.libraryAnswer, 1};
        EXPECT_EQ(Main(t.ctx, lock, windows), StartupOutcome::SecondInstance) << c.name;
        EXPECT_EQ(t.messages->Numbers(), c.numbers) << c.name;
        for (const MessageCall& call : t.messages->calls) {
            EXPECT_EQ(call.owner, 0) << c.name;
            EXPECT_EQ(call.title, QByteArray("Pelma Velmora")) << c.name;
        }
        if (c.numbers.size() > 1) {
            EXPECT_EQ(t.messages->Texts().back(), "") << c.name;
        }
        EXPECT_EQ(lock.activations, c.activations) << c.name;
        EXPECT_TRUE(windows.steps.isEmpty()) << c.name;
        EXPECT_FALSE(lock.served) << c.name;
    }
}

// The work folder: missing or empty in the registry, not a folder, or not
// writable: a plain box titled "ｴﾗｰ" with the error icon, and the end.
TEST_F(StartupTest, AnUnusableWorkFolderEndsWithItsBox) {
    struct Case {
        const char* name;
        const char* registry;  // %1: the folder
        bool makeFolder, readOnly;
        bool namesFolder;
    };
    const Case cases[] = {
        {"no registry value", "[SOFTWARE\\ORVIK\\PelmaSolution\\Velmora]\r\nVersion=1\r\n", false, false, false},
        {"an empty value", "[SOFTWARE\\ORVIK\\PelmaSolution\\Velmora]\r\nDataPath=\r\n", false, false, false},
        {"no registry file", nullptr, false, false, false},
        {"a folder that does not exist", "[SOFTWARE\\ORVIK\\PelmaSolution\\Velmora]\r\nDataPath=%1\r\n", false,
         false, true},
        {"a folder that cannot be written", "[SOFTWARE\\ORVIK\\PelmaSolution\\Velmora]\r\nDataPath=%1\r\n", true,
         true, true},
    };
    for (const Case& c : cases) {
        if (c.readOnly && ::geteuid() == 0) continue;  // root writes anywhere; see the checker test below
        TestContext t;
        FakeInstanceLock lock;
        FakeWindows windows(t.ctx);
        const QString folder = t.Path("work");
        if (c.makeFolder) {
            ASSERT_TRUE(QDir().mkpath(folder));
        }
        if (c.readOnly) QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (c.registry != nullptr) t.SetRegistry(QString::fromUtf8(c.registry).arg(folder));
        EXPECT_EQ(Main(t.ctx, lock, windows), StartupOutcome::Failed) << c.name;
        const QString text = c.namesFolder ? FolderBox(folder)
                                           : QStringLiteral("作業ﾌｫﾙﾀﾞ情報がﾚｼﾞｽﾄﾘに登録されていません。");
        EXPECT_EQ(t.boxes->calls, std::vector<BoxCall>({{"ｴﾗｰ", text, true}})) << c.name;
        EXPECT_TRUE(t.messages->calls.empty()) << c.name;
        EXPECT_TRUE(windows.steps.isEmpty()) << c.name;
        if (c.readOnly) QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

// The test file cannot be made where a folder of its name stands (this
// fails for every user, root included).
TEST_F(StartupTest, AWorkFolderWhereNoFileCanBeMadeFailsTheCheck) {
    const QString folder = t.Path("work");
    ASSERT_TRUE(QDir().mkpath(folder + "/checker.txt/inside"));
    EXPECT_FALSE(CheckWorkFolderAccess(t.ctx, folder));
    EXPECT_EQ(t.boxes->calls, std::vector<BoxCall>({{"ｴﾗｰ", FolderBox(folder), true}}));
}

// An unexpected error is message 1210 with its text and " Main".
TEST_F(StartupTest, AnUnexpectedErrorIsMessage1210) {
    const QString folder = t.Path("work");
    ASSERT_TRUE(QDir().mkpath(folder));
    SetDataPath(folder);
    class FailingWindows final : public StartupWindows {
    public:
        void ShowSplash() override { Raise(VbError::OutOfMemory); }
        void LoadMainWindow() override {}
        void ActivateMainWindow() override {}
    } failing;
    EXPECT_EQ(Main(t.ctx, lock, failing), StartupOutcome::Failed);
    ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{1210});
    EXPECT_EQ(t.messages->Texts()[0], "メモリが不足しています。 Main");
    EXPECT_EQ(t.messages->calls[0].owner, 0);
}

}  // namespace
