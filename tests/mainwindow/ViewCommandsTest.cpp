#include "mainwindow/ViewCommands.h"

#include "common/ToolIds.h"
#include "fakes/FakeImageCodec.h"
#include "fakes/TestContext.h"
#include "editor/BaseImage.h"
#include "platform/system/DocumentViewer.h"
#include "platform/system/QtDocumentViewer.h"

#include <QCoreApplication>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

class ViewCommands : public ::testing::Test {
protected:
    ViewCommands() { t.ctx.frmMain.ledWorkArea.SetCodec(&codec); }

    void SetTool(const QString& id, std::int16_t state) {
        t.ctx.frmMain.SSActiveToolBars1.Tools().Item(id).SetState(state);
    }

    TestContext t;
    FakeImageCodec codec;
};

// Ruler, Status bar and Thumbnail act on their tool's new state and mark
// the layout modified; the rulers and the status bar lay the window out.
TEST_F(ViewCommands, TheViewSwitchesMarkTheLayoutModified) {
    t.ctx.frmMain.window.ScaleWidth = 800;
    t.ctx.frmMain.window.ScaleHeight = 600;
    SetTool(ToolId::Statusbar, 1);
    for (const std::int16_t state : {1, 0, 1}) {
        t.ctx.editor.LayoutModified = false;
        SetTool(ToolId::Ruler, state);
        mnuViewRuler_Click(t.ctx);
        EXPECT_EQ(t.ctx.frmMain.RulerX.Visible(), state == 1);
        EXPECT_EQ(t.ctx.frmMain.ledWorkArea.Left, state == 1 ? 19.0f : 1.0f);
        EXPECT_EQ(t.ctx.layoutFile.LayoutConfig.Ruler, state);
        EXPECT_TRUE(t.ctx.editor.LayoutModified);

        t.ctx.editor.LayoutModified = false;
        SetTool(ToolId::Statusbar, state);
        mnuViewStatusBar_Click(t.ctx);
        EXPECT_EQ(t.ctx.frmMain.sbStatusBar.Visible(), state == 1);
        EXPECT_EQ(t.ctx.frmMain.ledWorkArea.Height, 600.0f - (state == 1 ? 19 + 24 : 1 + 1));
        EXPECT_TRUE(t.ctx.editor.LayoutModified);

        t.ctx.editor.LayoutModified = false;
        // The pan window's close event pauses the tool events while it puts
        // the tool up; the command ends the pause.
        t.ctx.properties.ToolUpdateState = ToolUpdateCode::ProgramWrites;
        SetTool(ToolId::Thumbnail, state);
        mnuViewThumbnail_Click(t.ctx);
        EXPECT_EQ(t.ctx.frmMain.ledWorkArea.PanWinShown(), state == 1);
        EXPECT_EQ(t.ctx.properties.ToolUpdateState, ToolUpdateCode::Idle);
        EXPECT_EQ(t.ctx.layoutFile.LayoutConfig.Thumbnail, state);
        EXPECT_TRUE(t.ctx.editor.LayoutModified);
    }
    EXPECT_TRUE(t.messages->calls.empty());
    EXPECT_TRUE(t.boxes->calls.empty());
}

// Refresh reads the facts again from the picture on show: a file changed
// or deleted meanwhile plays no part.
TEST_F(ViewCommands, RefreshReadsTheFactsFromTheShownPictureNotTheFile) {
    const QString path = t.WriteBytes("a.tif", "picture");
    ImageFileInfo info;
    info.Width = 500;
    info.Height = 300;
    info.XRes = info.YRes = 100;
    info.Bits = 1;
    codec.files.insert(path, info);
    ASSERT_TRUE(ShowBaseImage(t.ctx, path, true));
    QFile::remove(path);
    codec.files.clear();
    t.ctx.editor.baseImage.BaseImageWidthMm = 0;
    t.ctx.editor.baseImage.BaseImagePath = QStringLiteral(" ") + path + QStringLiteral(" ");
    mnuViewRefresh_Click(t.ctx);
    EXPECT_EQ(t.ctx.editor.baseImage.BaseImageWidthMm, 127);
    EXPECT_EQ(t.ctx.editor.baseImage.BaseImagePath, path);
    EXPECT_NE(t.ctx.frmMain.ledWorkArea.Bitmap(), 0);
    EXPECT_TRUE(t.messages->calls.empty());
    EXPECT_TRUE(t.boxes->calls.empty());
}

// Refresh in magnifier mode stops the lens around the repaint and starts it
// again.
TEST_F(ViewCommands, RefreshKeepsTheMagnifierRunning) {
    const QString path = t.WriteBytes("a.tif", "picture");
    ImageFileInfo info;
    info.Width = 500;
    info.Height = 300;
    info.XRes = info.YRes = 100;
    info.Bits = 1;
    codec.files.insert(path, info);
    ASSERT_TRUE(ShowBaseImage(t.ctx, path, true));
    t.ctx.editor.mouse.EditMode = EditMode::Magnifier;
    t.ctx.frmMain.ledWorkArea.StartMagnifier(100, 100, 300, 0, 0, true, 1, false, 0, false, true);
    int changes = 0;
    t.ctx.frmMain.ledWorkArea.magnifierChanged = [&] { ++changes; };
    mnuViewRefresh_Click(t.ctx);
    EXPECT_TRUE(t.ctx.frmMain.ledWorkArea.MagnifierActive());
    EXPECT_EQ(t.ctx.frmMain.ledWorkArea.Magnifier().zoom, 300);
    EXPECT_GE(changes, 2);  // stopped, then started
    t.ctx.frmMain.ledWorkArea.magnifierChanged = nullptr;
}

// The desktop's viewer: records what it was asked to open.
class FakeViewer final : public DocumentViewer {
public:
    explicit FakeViewer(QString folder) : folder_(std::move(folder)) {}
    QString ProgramFolder() override { return folder_; }
    bool Open(const QString& path) override {
        opened << path;
        return opens;
    }
    QStringList opened;
    bool opens = true;

private:
    QString folder_;
};

TEST_F(ViewCommands, HelpOpensTheManualOrShowsMessage1204) {
    FakeViewer viewer(t.Path("bin"));
    // No manual in the program's folder.
    mnuHelpContents_Click(t.ctx, viewer);
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{1204});
    EXPECT_TRUE(viewer.opened.isEmpty());
    // The manual, opened by the viewer.
    const QString manual = t.WriteBytes("bin/LxEditorUM.pdf", "%PDF-1.4");
    mnuHelpContents_Click(t.ctx, viewer);
    EXPECT_EQ(viewer.opened, QStringList{manual});
    EXPECT_EQ(t.messages->calls.size(), 1u);
    // No viewer takes it.
    viewer.opens = false;
    mnuHelpContents_Click(t.ctx, viewer);
    EXPECT_EQ(t.messages->Numbers(), (std::vector<std::int32_t>{1204, 1204}));
    EXPECT_TRUE(t.boxes->calls.empty());
}

// The build puts the manual beside the programs, where Help looks for it.
TEST_F(ViewCommands, TheBuiltManualLiesBesideTheProgramsAndHelpFindsIt) {
    QFile manual(QDir(QCoreApplication::applicationDirPath()).filePath("LxEditorUM.pdf"));
    ASSERT_TRUE(manual.open(QIODevice::ReadOnly)) << manual.fileName().toStdString();
    EXPECT_TRUE(manual.read(5) == "%PDF-");
    EXPECT_GT(manual.size(), 10000);
    FakeViewer viewer(QCoreApplication::applicationDirPath());
    mnuHelpContents_Click(t.ctx, viewer);
    EXPECT_EQ(viewer.opened, QStringList{manual.fileName()});
    EXPECT_TRUE(t.messages->calls.empty());
}

// Help through the desktop's opener (xdg-open, here a script on PATH that
// notes what it was given): an opener that finds no program for PDF files
// exits non-zero, and Help then shows message 1204 as when there is no
// opener at all. One that runs on with the viewer it started is not waited
// for beyond a few seconds.
TEST_F(ViewCommands, HelpShowsMessage1204WhenTheOpenerFindsNoViewer) {
    struct Case {
        const char* what;
        const char* script;  // empty: no opener on PATH
        bool message;
    };
    const Case cases[] = {
        {"no program for PDF files", "exit 3", true},
        {"the viewer started", "exit 0", false},
        {"the opener waits for the viewer", "sleep 8", false},
        {"no opener", "", true},
    };
    const QByteArray savedPath = qgetenv("PATH");
    const QString manual = QDir(QCoreApplication::applicationDirPath()).filePath("LxEditorUM.pdf");
    QtDocumentViewer viewer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir bin;
        const QString given = bin.filePath("given");
        if (*c.script != '\0') {
            QFile opener(bin.filePath("xdg-open"));
            ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
            opener.write("#!/bin/sh\nprintf '%s' \"$1\" > '" + given.toUtf8() + "'\n" + c.script + "\n");
            opener.close();
            opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", bin.path().toLocal8Bit() + ":/usr/bin:/bin");
        t.messages->calls.clear();
        QElapsedTimer took;
        took.start();
        mnuHelpContents_Click(t.ctx, viewer);
        EXPECT_LT(took.elapsed(), 6000);
        qputenv("PATH", savedPath);
        EXPECT_EQ(t.messages->Numbers(), c.message ? std::vector<std::int32_t>{1204} : std::vector<std::int32_t>{});
        EXPECT_TRUE(t.boxes->calls.empty()) << "a restart warning";
        if (*c.script != '\0') {
            QFile file(given);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly) && file.readAll() == manual.toUtf8()) << "the manual not given";
        }
    }
}

// An opener still running when Open has waited its few seconds runs on,
// after the viewer that started it is gone, with the program it found; it
// is deleted once it has ended.
TEST_F(ViewCommands, AnOpenerThatRunsOnOutlivesItsViewerAndGoesWhenItEnds) {
    QTemporaryDir bin;
    const QString ended = bin.filePath("ended");
    QFile script(bin.filePath("xdg-open"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nsleep 4\ntouch '" + ended.toUtf8() + "'\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const auto openers = [] {
        return QCoreApplication::instance()->findChildren<QProcess*>(Qt::FindDirectChildrenOnly).size();
    };
    const qsizetype before = openers();
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit() + ":/usr/bin:/bin");
    {
        QtDocumentViewer viewer;
        EXPECT_TRUE(viewer.Open(QDir(QCoreApplication::applicationDirPath()).filePath("LxEditorUM.pdf")));
    }
    qputenv("PATH", savedPath);
    EXPECT_FALSE(QFile::exists(ended));
    EXPECT_EQ(openers(), before + 1) << "the opener did not run on";
    QElapsedTimer waited;
    waited.start();
    while (openers() != before && waited.elapsed() < 10000) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(20);
    }
    EXPECT_TRUE(QFile::exists(ended)) << "the opener was ended before it had finished";
    EXPECT_EQ(openers(), before) << "the opener was not deleted within 10 s of its start";
}

// The manual carries its seven screenshots (the window at 25 % and 100 %,
// their thumbnails, the fields, the guidelines, the drag frames), drawn by
// the shot programs when it was built; a picture that could not be drawn
// would only have been left out with a warning.
TEST_F(ViewCommands, TheBuiltManualHoldsItsPictures) {
    const QString manual = QDir(QCoreApplication::applicationDirPath()).filePath("LxEditorUM.pdf");
    QProcess list;
    list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), manual});
    ASSERT_TRUE(list.waitForFinished(30000)) << "pdfimages (poppler-utils) did not run: "
                                             << list.errorString().toStdString();
    ASSERT_EQ(list.exitCode(), 0) << list.readAllStandardError().toStdString();
    // One row per image drawn on a page: its object number, 11th column.
    QSet<QString> pictures;
    const QStringList rows = QString::fromUtf8(list.readAllStandardOutput()).split(u'\n');
    for (const QString& row : rows) {
        const QStringList columns = row.simplified().split(u' ');
        if (columns.size() > 10 && columns[2] == QStringLiteral("image")) pictures.insert(columns[10]);
    }
    EXPECT_EQ(pictures.size(), 7);
}

// The manual's text layer holds what its pages show, so that a viewer finds
// it: digits after Latin letters ("A4", "200x200"), and characters that the
// font draws with the glyph of another ("用", "大", "示", "・"), in every
// section. Compared without blanks and line breaks, which the extraction
// places by the lines of the page.
TEST_F(ViewCommands, TheBuiltManualCanBeSearchedForWhatItsPagesShow) {
    const QString manual = QDir(QCoreApplication::applicationDirPath()).filePath("LxEditorUM.pdf");
    QProcess extract;
    extract.start(QStringLiteral("pdftotext"), {QStringLiteral("-q"), manual, QStringLiteral("-")});
    ASSERT_TRUE(extract.waitForFinished(30000)) << "pdftotext (poppler-utils) did not run: "
                                                << extract.errorString().toStdString();
    ASSERT_EQ(extract.exitCode(), 0) << extract.readAllStandardError().toStdString();
    QString text = QString::fromUtf8(extract.readAllStandardOutput());
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    const char* const expected[] = {
        // The introduction and "1. 画面の構成".
        "スキャンした帳票の画像", "用紙サイズ「A4」", "解像度「200x200(dpi)」", "「210.1x297.1(mm)」",
        "A列・B列（JIS）", "「表示」→「ｽﾃｰﾀｽﾊﾞｰ」で表示・非表示",
        // "2. ファイルの操作".
        "ﾍﾞｰｽ画像読込み", "「ﾌｧｲﾙ」→「ｶﾗｰﾓｰﾄﾞ」", "「ﾌｧｲﾙ」→「画質ﾓｰﾄﾞ」", "解像度が100〜600dpiのもの",
        // "3. 表示の操作".
        "表示の操作（「表示」メニュー）", "倍率を2倍または半分にします", "最新の情報に更新",
        // "4. フィールド".
        "線幅（1〜655ピクセル）", "幅597mm・高さ104mm", "10回前まで戻せます", "合成ﾊﾟﾀｰﾝ",
        // "5. ガイドラインとスナップ" and "6. 曖昧位置エリア".
        "「水平ｶﾞｲﾄﾞﾗｲﾝ作成」", "「GuidelineLimit」（既定10本）", "「曖昧位置ｴﾘｱ削除」",
        // "7. 印刷", "8. 設定ファイル", "9. 困ったときは".
        "「ﾂｰﾙ」→「環境設定」", "EditorInfo.ini（「Editor」の項）", "「解像度が範囲外です。」",
    };
    for (const char* piece : expected) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(piece))) << piece;
    }
}

}  // namespace
