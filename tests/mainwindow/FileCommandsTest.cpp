#include "mainwindow/FileCommands.h"

#include "common/Messages.h"
#include "editor/PrintHandOff.h"
#include "fakes/TestContext.h"
#include "layoutfile/LayoutFixture.h"
#include "platform/system/CodePage.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class FileCommands : public ::testing::Test {
protected:
    LayoutFixture f;
    TestContext& t = f.t;
    EditorContext& ctx = f.ctx;

    FileCommands() {
        ctx.frmMain.window.hWnd = 7;
        LayoutFieldModel& stamp = f.AddField(FieldKindCode::Stamp);
        stamp.CenterFieldName = QStringLiteral("※システム日付");
        stamp.StampDateType = 0;
    }
};

struct HandOffCase {
    const char* name;
    void (*command)(EditorContext&);
    const char* entry;
    std::int32_t owner;
    std::int32_t flags;
};

class HandOff : public FileCommands, public ::testing::WithParamInterface<HandOffCase> {};

// Print and Preview write the copy with today's date in the stamp rows and
// its job file, call their engine with the window and the work area
// disabled, and enable both afterwards.
TEST_P(HandOff, CallsTheEngineWithTheJobFileWhileTheWindowIsDisabled) {
    const HandOffCase c = GetParam();
    c.command(ctx);
    ASSERT_EQ(t.engines->calls.size(), 1u);
    const FakeImageEngines::Call& call = t.engines->calls[0];
    EXPECT_EQ(call.entry, QString::fromLatin1(c.entry));
    EXPECT_EQ(call.jobFile, t.Path("TEMP/TempToDll.xml"));
    EXPECT_EQ(call.folder, t.Path("TEMP"));
    EXPECT_EQ(call.ownerWindow, c.owner);
    EXPECT_EQ(call.flags, c.flags);
    EXPECT_FALSE(call.windowEnabled);
    EXPECT_FALSE(call.workAreaEnabled);
    EXPECT_TRUE(ctx.frmMain.window.Enabled());
    EXPECT_TRUE(ctx.frmMain.ledWorkArea.Enabled);
    const QString job = CodePage::FromSystem(t.ReadBytes("TEMP/TempToDll.xml"));
    EXPECT_TRUE(job.contains(QStringLiteral("<Layout>TempToDll</Layout>")));
    EXPECT_TRUE(job.contains(f.baseImage));
    // The stamp's date row carries the clock's date.
    const QString layout = CodePage::FromSystem(t.ReadBytes("TEMP/TempToDll.lay"));
    EXPECT_TRUE(layout.contains(QStringLiteral("2024")));
    EXPECT_TRUE(t.messages->calls.empty());
    EXPECT_TRUE(t.boxes->calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Commands, HandOff,
                         ::testing::Values(HandOffCase{"Preview", &mnuFilePreview_Click, "LxPreviewImage", 7, 4},
                                           HandOffCase{"Print", &mnuFilePrint_Click, "LxPrintImage", 0, 21}),
                         [](const auto& info) { return std::string(info.param.name); });

// A base image file that has gone: message 1219 alone, nothing written or
// called, no restart warning.
TEST_F(FileCommands, PrintWithoutTheBaseImageShowsOnly1219) {
    QFile::remove(f.baseImage);
    mnuFilePrint_Click(ctx);
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{1219});
    EXPECT_TRUE(t.boxes->calls.empty());
    EXPECT_TRUE(t.engines->calls.empty());
    EXPECT_FALSE(QFileInfo::exists(t.Path("TEMP/TempToDll.lay")));
}

// An engine that cannot be reached is an unexpected error: reported once,
// the restart warning follows, and the window, the work area and the
// floating toolbar hidden for the engine are back.
TEST_F(FileCommands, AFailingEngineLeavesTheWindowEnabled) {
    ToolBar& floating = ctx.frmMain.SSActiveToolBars1.ToolBars().Item(ToolBarName::StampProp);
    ToolBarPlacement placement;
    placement.DockingState = DockingState::Floating;
    floating.SetPlacement(placement);
    floating.SetVisible(true);
    bool hiddenDuringTheCall = false;
    t.engines->onCall = [&] {
        hiddenDuringTheCall = !floating.Visible();
        throw RuntimeError{53, QStringLiteral("DLL 'LxPrintImage' が見つかりません。")};
    };
    mnuFilePrint_Click(ctx);
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
    EXPECT_TRUE(t.messages->Texts().front().endsWith(QStringLiteral(" KickDllProc")));
    EXPECT_EQ(t.boxes->calls.size(), 1u);
    EXPECT_TRUE(ctx.frmMain.window.Enabled());
    EXPECT_TRUE(ctx.frmMain.ledWorkArea.Enabled);
    EXPECT_TRUE(hiddenDuringTheCall);
    EXPECT_TRUE(floating.Visible());
}

// A copy that cannot be written once the old one is deleted stops the
// hand-off: no engine gets the old copy or a broken one, and the window
// stays as it was.
TEST_F(FileCommands, AFailedCopyAfterTheOldOneIsDeletedCallsNoEngine) {
    for (const std::int16_t kind : {HandOffKind::Preview, HandOffKind::Print}) {
        SCOPED_TRACE(kind);
        t.WriteBytes("TEMP/TempToDll.lay", "[config]\r\n");
        t.compImage->failRelPath = true;  // the base image's stored name cannot be made
        bool started = false;
        EXPECT_FALSE(KickDllProc(ctx, kind, started));
        EXPECT_TRUE(started);
        EXPECT_TRUE(t.engines->calls.empty());
        EXPECT_NE(t.ReadBytes("TEMP/TempToDll.lay"), QByteArray("[config]\r\n"));
        EXPECT_TRUE(ctx.frmMain.window.Enabled());
        EXPECT_TRUE(ctx.frmMain.ledWorkArea.Enabled);
        t.compImage->failRelPath = false;
    }
}

// Save and Save As through their commands; a failed save ends with the
// restart warning, a cancelled one quietly.
TEST_F(FileCommands, SaveAndSaveAs) {
    t.fileDialog->Choose(t.Path("LAY/a.lay"));
    mnuFileSave_Click(ctx);  // no file yet: asks for one
    EXPECT_TRUE(QFileInfo::exists(t.Path("LAY/a.lay")));
    EXPECT_EQ(ctx.frmMain.window.Caption(), QStringLiteral("a.lay - Pelma Velmora"));

    mnuFileSave_Click(ctx);  // into its own file, without a dialog
    EXPECT_EQ(t.fileDialog->saveRequests.size(), 1u);

    t.fileDialog->Cancel();
    mnuFileSaveAs_Click(ctx);
    EXPECT_EQ(t.fileDialog->saveRequests.size(), 2u);
    EXPECT_TRUE(t.boxes->calls.empty());

    t.thumbnails->result = 3;
    t.fileDialog->Choose(t.Path("LAY/b.lay"));
    mnuFileSaveAs_Click(ctx);
    EXPECT_TRUE(t.messages->calls.empty());
    EXPECT_EQ(t.boxes->calls.size(), 1u);  // the restart warning
}

// The Open command with unsaved changes: the three answers of the prompt.
TEST_F(FileCommands, OpenAsksFirst) {
    const QString other = f.AddImage(QStringLiteral("TIFF/other.tif"));
    const QString file = t.WriteFile(QStringLiteral("LAY/other.lay"),
                                     QStringLiteral("[config]\r\n画像名=") + other + QStringLiteral("\r\n"));
    for (const std::int32_t answer : {MsgButton::Cancel, MsgButton::No}) {
        ctx.editor.LayoutModified = true;
        t.messages->answers = {std::optional<std::int32_t>(answer)};
        t.fileDialog->Choose(file);
        mnuFileOpen_Click(ctx);
        if (answer == MsgButton::Cancel) {
            EXPECT_EQ(ctx.fields.FieldCount, 1);
            t.fileDialog->answers.clear();
        } else {
            EXPECT_EQ(ctx.fields.FieldCount, 0);
            EXPECT_EQ(ctx.layoutFile.CurrentLayoutPath, file);
            EXPECT_EQ(ctx.frmMain.window.Caption(), QStringLiteral("other.lay - Pelma Velmora"));
        }
    }
    EXPECT_TRUE(t.boxes->calls.empty());
}

}  // namespace
