#include "editor/InitFirst.h"

#include "context/EditorContext.h"
#include "fakes/TestContext.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

namespace {

// Counts the times a file of a folder is put in place by a rename, which is
// how the INI store writes a file to disk.
class RenameCounter {
public:
    explicit RenameCounter(const QString& folder)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        // Creations are watched too: the queue merges an event with an equal
        // one right before it, and each write creates its temporary file
        // between two renames.
        if (fd_ >= 0) {
            ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_MOVED_TO | IN_CREATE);
        }
    }
    ~RenameCounter() {
        if (fd_ >= 0) ::close(fd_);
    }
    RenameCounter(const RenameCounter&) = delete;
    RenameCounter& operator=(const RenameCounter&) = delete;

    bool Watching() const { return fd_ >= 0; }

    // The renames onto `name` since the last call.
    int Count(const char* name) {
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) return count;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((event->mask & IN_MOVED_TO) && event->len > 0 && std::strcmp(event->name, name) == 0) {
                    ++count;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int fd_;
};

TEST(InitFirst, WithoutSettingsTakesTheDefaultsAndWritesThemBack) {
    TestContext t;
    ASSERT_TRUE(InitFirst(t.ctx));
    EXPECT_EQ(t.ctx.editor.MovePx, 10);
    EXPECT_EQ(t.ctx.editor.VagueOrigin, 0);
    EXPECT_EQ(t.ctx.overlays.GuidelineLimit, 10);
    EXPECT_EQ(t.ctx.frmMain.Guideline.Size(), 10);
    EXPECT_EQ(t.ctx.frmMain.GuidelineWorkFrame.Size(), 10);
    EXPECT_EQ(t.ReadBytes("EditorInfo.ini"),
              QByteArray("[Editor]\r\nMovePx=10\r\nVagueOrigin=0\r\nGuidelineLimit=10\r\n"));
}

// The three settings are written back together: the file reaches the disk
// once, not once per key.
TEST(InitFirst, WritesTheSettingsFileToDiskOnce) {
    TestContext t;
    t.WriteFile("EditorInfo.ini", "[Editor]\r\nMovePx=4\r\n");
    RenameCounter renames(t.dir.path());
    ASSERT_TRUE(renames.Watching());
    ASSERT_TRUE(InitFirst(t.ctx));
    EXPECT_EQ(renames.Count("EditorInfo.ini"), 1);
    EXPECT_EQ(t.ReadBytes("EditorInfo.ini"),
              QByteArray("[Editor]\r\nMovePx=4\r\nVagueOrigin=0\r\nGuidelineLimit=10\r\n"));
}

TEST(InitFirst, KeepsTheValuesReadAsTheyAre) {
    TestContext t;
    t.WriteFile("EditorInfo.ini", "[Editor]\r\nVagueOrigin=3\r\nMovePx=-3\r\nGuidelineLimit=1\r\n");
    ASSERT_TRUE(InitFirst(t.ctx));
    EXPECT_EQ(t.ctx.editor.VagueOrigin, 3);
    EXPECT_EQ(t.ctx.editor.MovePx, -3);
    EXPECT_EQ(t.ctx.overlays.GuidelineLimit, 1);
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST(InitFirst, ANegativeGuidelineLimitIsReported) {
    TestContext t;
    t.WriteFile("EditorInfo.ini", "[Editor]\r\nGuidelineLimit=-5\r\n");
    EXPECT_FALSE(InitFirst(t.ctx));
    ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
    EXPECT_TRUE(t.messages->Texts().front().endsWith(" InitFirst"));
}

}  // namespace
