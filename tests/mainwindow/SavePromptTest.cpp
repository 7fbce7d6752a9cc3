// The save prompt before New and before the main window closes, through the
// real save flow: only No, or a save that wrote the layout, lets the command
// go on. Cancel, a cancelled Save As and a save that failed keep the
// unsaved layout open, and the file chosen for it keeps what it held.

#include "common/Messages.h"
#include "editor/BaseImage.h"
#include "editor/KeyboardHook.h"
#include "layoutfile/LayoutFixture.h"
#include "mainwindow/FileCommands.h"
#include "mainwindow/MainWindowStartup.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

const QByteArray kOldBytes = "[config]\r\n";

// What the user does after the prompt, and how the save then ends.
enum class SaveStep {
    NotAsked,         // the prompt is not answered Yes
    Written,          // Save As to the chosen file, complete
    DialogCancelled,  // Cancel in the Save As dialog
    KeyRefused,       // the writer refuses a text (message 1205)
    CopyFails,        // the chosen name is a folder (message 301)
    ThumbnailFails,   // written, but the thumbnail is not made (no message)
};

struct PromptCase {
    const char* name;
    std::int32_t answer;
    SaveStep save;
    bool proceeds;                       // the command goes on
    std::vector<std::int32_t> messages;  // the numbered messages, in order
    bool saveFailed;                     // the save reported a failure
};

const PromptCase kCases[] = {
    {"No", MsgButton::No, SaveStep::NotAsked, true, {1101}, false},
    {"Cancel", MsgButton::Cancel, SaveStep::NotAsked, false, {1101}, false},
    {"YesSaved", MsgButton::Yes, SaveStep::Written, true, {1101}, false},
    {"YesSaveAsCancelled", MsgButton::Yes, SaveStep::DialogCancelled, false, {1101}, false},
    {"YesKeyRefused", MsgButton::Yes, SaveStep::KeyRefused, false, {1101, 1205}, false},
    {"YesCopyFails", MsgButton::Yes, SaveStep::CopyFails, false, {1101, 301}, true},
    {"YesThumbnailFails", MsgButton::Yes, SaveStep::ThumbnailFails, false, {1101}, true},
};

// An open layout with one string field and unsaved changes on
// "TIFF/base.tif", in a work folder with "LAY/target.lay" holding an older
// layout.
class SavePrompt : public ::testing::TestWithParam<PromptCase> {
protected:
    SavePrompt() {
        QDir(t.dir.path()).mkpath("TEMP");
        ctx.frmMain.ledWorkArea.ClientWidth = 800;
        ctx.frmMain.ledWorkArea.ClientHeight = 600;
        ctx.properties.ToolUpdateState = ToolUpdateCode::Idle;
        EXPECT_TRUE(ShowBaseImage(ctx, f.baseImage, true));
        field = f.AddField(FieldKindCode::String).Index();
        target = t.WriteBytes(QStringLiteral("LAY/target.lay"), kOldBytes);
        QDir(t.dir.path()).mkpath("LAY/folder.lay");
        ctx.editor.LayoutModified = true;
        SetKeyboardHook(ctx, ctx.frmMain.window.hWnd);
    }

    // Scripts the answer to the prompt and the save it starts.
    void Answer(const PromptCase& c) {
        t.messages->answers = {std::optional<std::int32_t>(c.answer)};
        switch (c.save) {
            case SaveStep::NotAsked:
                break;
            case SaveStep::Written:
                t.fileDialog->Choose(target);
                break;
            case SaveStep::DialogCancelled:
                t.fileDialog->Cancel();
                break;
            case SaveStep::KeyRefused:
                // A text the system code page cannot hold.
                ctx.frmMain.LayoutField[field].DispString = QStringLiteral("\U0001F600");
                t.fileDialog->Choose(target);
                break;
            case SaveStep::CopyFails:
                t.fileDialog->Choose(t.Path("LAY/folder.lay"));
                break;
            case SaveStep::ThumbnailFails:
                t.thumbnails->result = 4;
                t.fileDialog->Choose(target);
                break;
        }
    }

    // The file on disk: written by the save (the writer's bytes, the field's
    // section in them) or as it was. The layout takes the file's name only
    // from a save that wrote it whole, and keeps it unless New replaced it.
    void ExpectTarget(const PromptCase& c, bool replacedByNew) {
        const bool written = c.save == SaveStep::Written || c.save == SaveStep::ThumbnailFails;
        const QByteArray bytes = t.ReadBytes(QStringLiteral("LAY/target.lay"));
        if (written) {
            EXPECT_EQ(bytes, t.ReadBytes(QStringLiteral("TEMP/TempLyt.lay")));
            EXPECT_TRUE(bytes.contains("\r\n[0]\r\n")) << bytes.constData();
        } else {
            EXPECT_EQ(bytes, kOldBytes);
        }
        EXPECT_TRUE(QFileInfo(t.Path("LAY/folder.lay")).isDir());
        const bool named = written && !replacedByNew;
        EXPECT_EQ(ctx.layoutFile.CurrentLayoutPath, named ? target : QString());
    }

    // The layout that was open is still there, unsaved.
    void ExpectOldLayout() {
        EXPECT_EQ(ctx.fields.FieldCount, 1);
        EXPECT_EQ(ctx.editor.baseImage.BaseImagePath, f.baseImage);
        EXPECT_NE(ctx.frmMain.ledWorkArea.Bitmap(), 0);
        EXPECT_TRUE(ctx.editor.LayoutModified);
    }

    LayoutFixture f;
    TestContext& t = f.t;
    EditorContext& ctx = f.ctx;
    std::int16_t field = 0;
    QString target;
};

TEST_P(SavePrompt, NewGoesOnOnlyWhenNothingIsLost) {
    const PromptCase c = GetParam();
    const QString image = f.AddImage(QStringLiteral("TIFF/next.tif"));
    Answer(c);
    t.fileDialog->Choose(image);
    mnuFileNew_Click(ctx);

    EXPECT_EQ(t.messages->Numbers(), c.messages);
    ExpectTarget(c, c.proceeds);
    if (c.proceeds) {
        ASSERT_EQ(t.fileDialog->requests.size(), 1u);
        EXPECT_EQ(ctx.fields.FieldCount, 0);
        EXPECT_EQ(ctx.editor.baseImage.BaseImagePath, image);
    } else {
        // No image is asked for; the layout stays open and unsaved.
        EXPECT_TRUE(t.fileDialog->requests.empty());
        ExpectOldLayout();
    }
    // A save that failed ends New with the restart warning.
    EXPECT_EQ(t.boxes->calls.size(), c.saveFailed ? 1u : 0u);
}

TEST_P(SavePrompt, ShutDownGoesOnOnlyWhenNothingIsLost) {
    const PromptCase c = GetParam();
    Answer(c);
    bool cancel = false;
    FormQueryUnload(ctx, ClosingWindow{{1500, 1200, 15000, 9000}}, cancel);

    EXPECT_EQ(t.messages->Numbers(), c.messages);
    ExpectTarget(c, false);
    EXPECT_EQ(cancel, !c.proceeds);
    if (c.proceeds) {
        EXPECT_FALSE(t.keyboardHook->Installed());
        EXPECT_TRUE(QFileInfo::exists(t.Path("PrintInfo.ini")));
        EXPECT_TRUE(QFileInfo::exists(t.Path("DefFieldProp.dp")));
        EXPECT_EQ(ctx.frmMain.ledWorkArea.Bitmap(), 0);
    } else {
        // The window stays open as it was: the hook back in place, nothing
        // of the shut-down written, the base image kept.
        EXPECT_TRUE(t.keyboardHook->Installed());
        EXPECT_FALSE(QFileInfo::exists(t.Path("PrintInfo.ini")));
        EXPECT_FALSE(QFileInfo::exists(t.Path("EditorInfo.ini")));
        EXPECT_FALSE(QFileInfo::exists(t.Path("DefFieldProp.dp")));
        ExpectOldLayout();
    }
    EXPECT_TRUE(t.boxes->calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Answers, SavePrompt, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
