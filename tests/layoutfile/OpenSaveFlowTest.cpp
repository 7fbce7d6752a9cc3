#include "common/Messages.h"
#include "editor/PrintHandOff.h"
#include "fakes/FilesMade.h"
#include "fakes/TestContext.h"
#include "fields/FieldTable.h"
#include "layoutfile/LayoutFixture.h"
#include "layoutfile/OpenFlow.h"
#include "layoutfile/SaveFlow.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/CodePage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::int16_t UsedGuidelines(const EditorContext& ctx) {
    std::int16_t used = 0;
    for (const GuidelineInfo& g : ctx.overlays.GuidelineTable) used += g.Used() ? 1 : 0;
    return used;
}

std::int16_t FirstField(EditorContext& ctx) {
    std::vector<std::int16_t> list;
    std::int16_t count = 0;
    EXPECT_TRUE(GetTrgField(ctx, false, list, count, true));
    return list.at(0);
}

std::int16_t ReservedFieldSlots(const EditorContext& ctx) {
    std::int16_t used = 0;
    for (const FieldSlot& s : ctx.fields.FieldTable) used += s.Used() ? 1 : 0;
    return used;
}

// A layout in a work folder on fakes, opened and saved through the flows.
class OpenSave : public ::testing::Test {
protected:
    LayoutFixture f;
    TestContext& t = f.t;
    EditorContext& ctx = f.ctx;

    OpenSave() { ctx.editor.VagueOrigin = 2; }

    // A golden layout placed in the layout folder over its base image.
    QString PlaceGolden(const QString& golden, const QString& as) {
        f.AddImage(QStringLiteral("TIFF/請求書.tif"));
        return t.WriteBytes(QStringLiteral("LAY/") + as, GoldenBytes(golden));
    }

    bool Open(const QString& file) {
        t.fileDialog->Choose(file);
        return OpenLayoutFile(ctx);
    }

    // The layout whose file is opened is empty: nothing left of it.
    void ExpectEmptyLayout() {
        EXPECT_EQ(ctx.fields.FieldCount, 0);
        EXPECT_EQ(ReservedFieldSlots(ctx), 0);
        EXPECT_EQ(UsedGuidelines(ctx), 0);
        EXPECT_FALSE(ctx.overlays.VagueAreaTable[0].Used());
        EXPECT_EQ(ctx.frmMain.ledWorkArea.Bitmap(), 0);
        EXPECT_TRUE(ctx.layoutFile.CurrentLayoutPath.isEmpty());
        EXPECT_TRUE(ctx.editor.baseImage.BaseImagePath.isEmpty());
        EXPECT_EQ(ctx.frmMain.window.Caption(), QStringLiteral("Pelma Velmora"));
        EXPECT_FALSE(ctx.editor.LayoutModified);
    }
};

// ------------------------------------------------------------ round trips

struct RoundTripCase {
    const char* file;
    std::int32_t vagueOrigin;
    std::int16_t fields;
    std::int16_t guidelines;
    std::int16_t textSized = -1;  // the field sized from its text, if any
};

class GoldenRoundTrip : public OpenSave, public ::testing::WithParamInterface<RoundTripCase> {
protected:
    // The golden bytes, except that a string field sized from its text
    // ("優先サイズ=2") takes the size of its text when it is shown, as
    // the text measures here.
    QByteArray Expected(const RoundTripCase& g) {
        QByteArray bytes = GoldenBytes(QString::fromLatin1(g.file));
        if (g.textSized < 0) return bytes;
        const LayoutFieldModel& e = ctx.frmMain.LayoutField[f.FieldsInZOrder().at(static_cast<size_t>(g.textSized))];
        const QByteArray section = "[" + QByteArray::number(g.textSized) + "]\r\n";
        const qsizetype at = bytes.indexOf(section);
        const qsizetype width = bytes.indexOf(CodePage::ToSystem(QStringLiteral("幅=")), at);
        const qsizetype end = bytes.indexOf(CodePage::ToSystem(QStringLiteral("グループ=")), width);
        return bytes.left(width) +
               CodePage::ToSystem(QStringLiteral("幅=%1\r\n高さ=%2\r\n").arg(e.FieldWidth).arg(e.FieldHeight)) +
               bytes.mid(end);
    }
};

// Opening a golden layout shows all of it; Save writes its bytes again, and
// Save As writes them under the new name with the job file and thumbnail.
TEST_P(GoldenRoundTrip, OpenThenSaveAndSaveAsGiveTheSameBytes) {
    const RoundTripCase g = GetParam();
    ctx.editor.VagueOrigin = g.vagueOrigin;
    const QString file = PlaceGolden(QString::fromLatin1(g.file), QStringLiteral("form1.lay"));
    ctx.editor.LayoutModified = false;

    ASSERT_TRUE(Open(file));
    EXPECT_EQ(ctx.layoutFile.CurrentLayoutPath, file);
    EXPECT_EQ(ctx.frmMain.window.Caption(), QStringLiteral("form1.lay - Pelma Velmora"));
    EXPECT_FALSE(ctx.editor.LayoutModified);
    EXPECT_EQ(ctx.fields.FieldCount, g.fields);
    EXPECT_EQ(UsedGuidelines(ctx), g.guidelines);
    EXPECT_TRUE(ctx.overlays.VagueAreaTable[0].Used());
    EXPECT_NE(ctx.frmMain.ledWorkArea.Bitmap(), 0);
    EXPECT_EQ(ctx.fields.undo.UndoLevel, -1);
    ASSERT_TRUE(t.messages->calls.empty()) << t.messages->Numbers().front();

    // The view is not scrolled by the open; the user scrolls back to where
    // the file says, so that the scroll offsets it records come out again.
    ctx.frmMain.ledWorkArea.ImageDisplayLeft = -static_cast<float>(ctx.layoutFile.LayoutConfig.DisplayX);
    ctx.frmMain.ledWorkArea.ImageDisplayTop = -static_cast<float>(ctx.layoutFile.LayoutConfig.DisplayY);

    ctx.editor.LayoutModified = true;
    ASSERT_TRUE(SaveLayoutFile(ctx, true));
    EXPECT_TRUE(t.fileDialog->saveRequests.empty());
    const QByteArray expected = Expected(g);
    EXPECT_EQ(t.ReadBytes("LAY/form1.lay"), expected);
    EXPECT_FALSE(ctx.editor.LayoutModified);
    ASSERT_EQ(t.thumbnails->calls.size(), 1u);
    EXPECT_EQ(t.thumbnails->calls[0].bitmap, t.Path("LAY/form1.bmp"));
    EXPECT_EQ(t.thumbnails->calls[0].modeOf, t.Path("LAY/form1.lay"));
    EXPECT_TRUE(CodePage::FromSystem(t.ReadBytes("TEMP/TempToDll.xml"))
                    .contains(QStringLiteral("<Layout>form1</Layout>")));

    const QString copy = t.Path("LAY/写し.lay");
    t.fileDialog->Choose(copy);
    ctx.editor.LayoutModified = true;
    ASSERT_TRUE(SaveLayoutFile(ctx, false));
    ASSERT_EQ(t.fileDialog->saveRequests.size(), 1u);
    EXPECT_EQ(t.fileDialog->saveRequests[0].FileName, QStringLiteral("form1.lay"));
    EXPECT_EQ(t.fileDialog->saveRequests[0].InitDir, t.Path("LAY"));
    EXPECT_EQ(t.fileDialog->saveRequests[0].Title, QStringLiteral("レイアウトファイルの保存"));
    EXPECT_EQ(t.ReadBytes("LAY/写し.lay"), expected);
    EXPECT_EQ(ctx.layoutFile.CurrentLayoutPath, copy);
    EXPECT_EQ(ctx.layoutFile.PreviousLayoutPath, file);
    EXPECT_EQ(ctx.frmMain.window.Caption(), QStringLiteral("写し.lay - Pelma Velmora"));
    EXPECT_TRUE(QFileInfo::exists(t.Path("LAY/写し.bmp")));
    EXPECT_TRUE(t.messages->calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, GoldenRoundTrip,
                         ::testing::Values(RoundTripCase{"golden.lay", 2, 6, 3, 0},
                                           RoundTripCase{"golden_corner0.lay", 0, 1, 0},
                                           RoundTripCase{"golden_corner1.lay", 1, 2, 2},
                                           RoundTripCase{"golden_corner3.lay", 3, 2, 0}));

// ------------------------------------------------------------ refused opens

// A text longer than any read room of the file's readers (40,000 bytes:
// 20,000 full-width characters; and 10 MB) opens whole, nothing else of
// the layout changes, and Save writes it whole.
TEST_F(OpenSave, ALongTextOpensAndSavesWhole) {
    const QByteArray golden = GoldenBytes(QStringLiteral("golden.lay"));
    const QByteArray shortText = CodePage::ToSystem(QStringLiteral("文字列=お客様名\r\n"));
    // Sized by its own box, not its text, so that the saved file differs
    // from the opened one only where the layout does.
    const QByteArray textSized = CodePage::ToSystem(QStringLiteral("優先サイズ=2\r\n"));
    const QByteArray boxSized = CodePage::ToSystem(QStringLiteral("優先サイズ=0\r\n"));
    ASSERT_TRUE(golden.contains(shortText) && golden.contains(textSized));
    for (const QString& text : {QString(20000, u'字'), QString(5000000, u'字')}) {
        const QByteArray line = CodePage::ToSystem(QStringLiteral("文字列=") + text) + "\r\n";
        const QByteArray bytes = QByteArray(golden).replace(shortText, line).replace(textSized, boxSized);
        f.AddImage(QStringLiteral("TIFF/請求書.tif"));
        const QString file = t.WriteBytes(QStringLiteral("LAY/long.lay"), bytes);
        ctx.editor.LayoutModified = false;

        ASSERT_TRUE(Open(file));
        ASSERT_TRUE(t.messages->calls.empty()) << t.messages->Numbers().front();
        EXPECT_EQ(ctx.layoutFile.CurrentLayoutPath, file);
        EXPECT_EQ(ctx.frmMain.LayoutField[f.FieldsInZOrder().at(0)].DispString, text);

        ctx.frmMain.ledWorkArea.ImageDisplayLeft = -static_cast<float>(ctx.layoutFile.LayoutConfig.DisplayX);
        ctx.editor.LayoutModified = true;
        ASSERT_TRUE(SaveLayoutFile(ctx, true));
        EXPECT_TRUE(t.messages->calls.empty());
        EXPECT_EQ(t.ReadBytes("LAY/long.lay"), bytes) << text.size();
    }
}

struct RefusedCase {
    const char* name;
    QString text;                 // the layout file
    std::int32_t message;         // the message shown
    QString messageText;          // its extra text
    bool result;                  // OpenLayoutFile's result
};

class RefusedOpen : public OpenSave, public ::testing::WithParamInterface<RefusedCase> {};

// Whatever stops the open, the layout opened before is gone and the empty
// layout is left: no field, guideline, vague area or image, no slot
// reserved, the program title alone.
TEST_P(RefusedOpen, LeavesTheEmptyLayout) {
    const RefusedCase c = GetParam();
    const QString before = PlaceGolden(QStringLiteral("golden.lay"), QStringLiteral("before.lay"));
    ASSERT_TRUE(Open(before));
    ASSERT_EQ(ctx.fields.FieldCount, 6);

    QString text = c.text;
    text.replace(QStringLiteral("$IMG"), f.baseImage);
    const QString file = t.WriteFile(QStringLiteral("LAY/refused.lay"), text);
    t.messages->calls.clear();
    EXPECT_EQ(Open(file), c.result);
    ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{c.message});
    EXPECT_TRUE(t.messages->Texts().front().startsWith(c.messageText))
        << t.messages->Texts().front().toStdString();
    ExpectEmptyLayout();
}

const QString kConfig = QStringLiteral("[config]\r\n画像名=$IMG\r\n");
const QString kGoodFields = QStringLiteral(
    "[0]\r\n属性=四角\r\n位置X=10\r\n位置Y=20\r\n幅=30\r\n高さ=10\r\n"
    "[1]\r\n属性=円\r\n位置X=50\r\n位置Y=60\r\n幅=30\r\n高さ=10\r\n");

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedOpen,
    ::testing::Values(
        RefusedCase{"NoConfig", QStringLiteral("[Config]\r\n画像名=$IMG\r\n"), 1202,
                    QStringLiteral("Configセクションがありません。"), true},
        RefusedCase{"MissingImage", QStringLiteral("[config]\r\n画像名=TIFF\\none.tif\r\n"), 1206,
                    QString(), true},
        RefusedCase{"PdfNotAllowed", QStringLiteral("[config]\r\n画像名=TIFF\\page.pdf\r\n"), 1206,
                    QStringLiteral("ファイルフォーマットが不正です。"), true},
        // A section that is neither reserved nor a number would be dropped
        // by the next save: the open fails instead.
        RefusedCase{"UnknownSection", kConfig + QStringLiteral("[notes]\r\na=1\r\n"), 301, QString(), false},
        // A field whose value does not convert fails the reading after
        // other fields were read: none of them stays.
        RefusedCase{"BadFieldValue",
                    kConfig + kGoodFields + QStringLiteral("[2]\r\n属性=四角\r\n位置X=abc\r\n"), 301,
                    QString(), false},
        RefusedCase{"BadGuideline",
                    kConfig + kGoodFields +
                        QStringLiteral("[vaguearea]\r\n位置X=10\r\n位置Y=10\r\n幅=50\r\n高さ=50\r\n"
                                       "[guideline]\r\nガイドライン0=0,x\r\n"),
                    301, QString(), false}),
    [](const auto& info) { return std::string(info.param.name); });

// After a refused open the rulers measure nothing, as over any empty
// layout: the scale of the page shown before has gone with the page.
TEST_F(OpenSave, ARefusedOpenLeavesTheRulersEmpty) {
    ctx.frmMain.window.ScaleWidth = 800;
    ctx.frmMain.window.ScaleHeight = 600;
    f.AddImage(QStringLiteral("TIFF/page.tif"));
    const QString shown =
        t.WriteFile(QStringLiteral("LAY/shown.lay"), QStringLiteral("[config]\r\n画像名=TIFF\\page.tif\r\nルーラー=1\r\n"));
    ASSERT_TRUE(Open(shown));
    ASSERT_NE(ctx.frmMain.ledWorkArea.Bitmap(), 0);
    ASSERT_FALSE(ctx.frmMain.RulerX.Drawing().empty());
    ASSERT_FALSE(ctx.frmMain.RulerY.Drawing().empty());

    const QString refused =
        t.WriteFile(QStringLiteral("LAY/refused.lay"), QStringLiteral("[config]\r\n画像名=TIFF\\none.tif\r\n"));
    EXPECT_TRUE(Open(refused));
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{1206});
    EXPECT_EQ(ctx.frmMain.ledWorkArea.Bitmap(), 0);
    EXPECT_TRUE(ctx.frmMain.RulerX.Drawing().empty());
    EXPECT_TRUE(ctx.frmMain.RulerY.Drawing().empty());
}

// Cancelling the prompt or the dialog leaves the open layout as it was.
TEST_F(OpenSave, CancelledPromptOrDialogChangesNothing) {
    const QString file = PlaceGolden(QStringLiteral("golden.lay"), QStringLiteral("kept.lay"));
    ASSERT_TRUE(Open(file));
    ctx.editor.LayoutModified = true;
    const QString other = PlaceGolden(QStringLiteral("golden_corner0.lay"), QStringLiteral("other.lay"));

    t.messages->answers = {std::optional<std::int32_t>(MsgButton::Cancel)};
    t.fileDialog->Choose(other);
    EXPECT_TRUE(OpenLayoutFile(ctx));
    EXPECT_TRUE(t.fileDialog->requests.size() == 1u);  // only the first open asked
    t.fileDialog->answers.clear();

    t.messages->answers = {std::optional<std::int32_t>(MsgButton::No)};
    t.fileDialog->Cancel();
    EXPECT_TRUE(OpenLayoutFile(ctx));

    EXPECT_EQ(ctx.fields.FieldCount, 6);
    EXPECT_EQ(ctx.layoutFile.CurrentLayoutPath, file);
    EXPECT_TRUE(ctx.editor.LayoutModified);
    EXPECT_EQ(ctx.frmMain.window.Caption(), QStringLiteral("kept.lay - Pelma Velmora"));
    ASSERT_EQ(t.fileDialog->requests.size(), 2u);
    const OpenFileRequest& request = t.fileDialog->requests.back();
    EXPECT_EQ(request.Title, QStringLiteral("レイアウトファイルを開く"));
    EXPECT_EQ(request.InitDir, t.Path("LAY"));
}

// ------------------------------------------------------------ save prompt

struct PromptCase {
    const char* name;
    std::int32_t answer;
    enum { None, Save, CancelSave, FailThumbnail, RefusedKey } save;
    bool proceeds;     // the open goes on to the new layout
    bool result;
};

class SavePrompt : public OpenSave, public ::testing::WithParamInterface<PromptCase> {};

// The Open command after changes: the prompt's answers, and the save that
// Yes starts. Only No and a save that wrote the layout open the next file.
TEST_P(SavePrompt, OpenGoesOnOnlyWhenNothingIsLost) {
    const PromptCase c = GetParam();
    const QString file = PlaceGolden(QStringLiteral("golden.lay"), QStringLiteral("edited.lay"));
    ASSERT_TRUE(Open(file));
    const QString next = PlaceGolden(QStringLiteral("golden_corner0.lay"), QStringLiteral("next.lay"));
    const QString savedAs = t.Path("LAY/saved.lay");
    ctx.editor.LayoutModified = true;
    t.messages->calls.clear();

    t.messages->answers = {std::optional<std::int32_t>(c.answer)};
    switch (c.save) {
        case PromptCase::None: break;
        case PromptCase::Save: t.fileDialog->Choose(savedAs); break;
        case PromptCase::CancelSave: t.fileDialog->Cancel(); break;
        case PromptCase::FailThumbnail:
            t.thumbnails->result = -1;
            t.fileDialog->Choose(savedAs);
            break;
        case PromptCase::RefusedKey:
            // A text the code page cannot hold is refused by the writer.
            ctx.frmMain.LayoutField[FirstField(ctx)].DispString = QStringLiteral("\U0001F600");
            t.fileDialog->Choose(savedAs);
            break;
    }
    t.fileDialog->Choose(next);
    EXPECT_EQ(OpenLayoutFile(ctx), c.result);
    EXPECT_EQ(t.messages->Numbers().front(), 1101);
    if (c.proceeds) {
        EXPECT_EQ(ctx.layoutFile.CurrentLayoutPath, next);
        EXPECT_EQ(ctx.fields.FieldCount, 1);
    } else {
        EXPECT_NE(ctx.layoutFile.CurrentLayoutPath, next);
        EXPECT_EQ(ctx.fields.FieldCount, 6);
        EXPECT_TRUE(ctx.editor.LayoutModified);
    }
    EXPECT_EQ(QFileInfo::exists(savedAs), c.save == PromptCase::Save || c.save == PromptCase::FailThumbnail);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SavePrompt,
    ::testing::Values(PromptCase{"No", MsgButton::No, PromptCase::None, true, true},
                      PromptCase{"Cancel", MsgButton::Cancel, PromptCase::None, false, true},
                      PromptCase{"YesSaved", MsgButton::Yes, PromptCase::Save, true, true},
                      PromptCase{"YesSaveAsCancelled", MsgButton::Yes, PromptCase::CancelSave, false, true},
                      PromptCase{"YesThumbnailFails", MsgButton::Yes, PromptCase::FailThumbnail, false, false},
                      PromptCase{"YesKeyRefused", MsgButton::Yes, PromptCase::RefusedKey, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OpenSave, UnchangedLayoutIsNeverPrompted) {
    bool proceed = false;
    ctx.editor.LayoutModified = false;
    EXPECT_TRUE(CheckUpdate(ctx, proceed));
    EXPECT_TRUE(proceed);
    EXPECT_TRUE(t.messages->calls.empty());
}

// ------------------------------------------------------------ save flow

TEST_F(OpenSave, NewLayoutSaveAsksForANameInTheLayoutFolder) {
    ctx.editor.LayoutDataFolder = QStringLiteral("LAY/得意先");
    t.fileDialog->Cancel();
    ctx.editor.LayoutModified = true;
    EXPECT_TRUE(SaveLayoutFile(ctx, true));
    ASSERT_EQ(t.fileDialog->saveRequests.size(), 1u);
    EXPECT_EQ(t.fileDialog->saveRequests[0].FileName, QStringLiteral("新規ﾚｲｱｳﾄ.lay"));
    EXPECT_EQ(t.fileDialog->saveRequests[0].InitDir, t.Path("LAY/得意先"));
    EXPECT_TRUE(QFileInfo(t.Path("LAY/得意先")).isDir());
    EXPECT_TRUE(ctx.editor.LayoutModified);
    EXPECT_TRUE(ctx.layoutFile.CurrentLayoutPath.isEmpty());
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(OpenSave, MissingBaseImageStopsTheSaveWithMessage1219) {
    ctx.editor.baseImage.BaseImagePath = t.Path("TIFF/gone.tif");
    ctx.editor.LayoutModified = true;
    EXPECT_TRUE(SaveLayoutFile(ctx, false));
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{1219});
    EXPECT_TRUE(t.fileDialog->saveRequests.empty());
    EXPECT_TRUE(ctx.editor.LayoutModified);
}

// A refused key or a failed copy leaves the target as it was, and the
// layout keeps its old file name, so the next Save asks again.
TEST_F(OpenSave, FailedSaveKeepsTargetAndFileName) {
    f.AddField(FieldKindCode::String);
    const QByteArray old = "old layout";
    const QString target = t.WriteBytes("LAY/target.lay", old);

    const std::int16_t n = f.FieldsInZOrder().at(0);
    ctx.frmMain.LayoutField[n].DispString = QStringLiteral("\U0001F600");
    t.fileDialog->Choose(target);
    ctx.editor.LayoutModified = true;
    EXPECT_TRUE(SaveLayoutFile(ctx, false));
    EXPECT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{1205});
    EXPECT_EQ(t.ReadBytes("LAY/target.lay"), old);
    EXPECT_TRUE(ctx.layoutFile.CurrentLayoutPath.isEmpty());

    ctx.frmMain.LayoutField[n].DispString = QStringLiteral("表示");
    QDir().mkpath(t.Path("LAY/adir.lay"));
    t.fileDialog->Choose(t.Path("LAY/adir.lay"));
    t.messages->calls.clear();
    EXPECT_FALSE(SaveLayoutFile(ctx, false));
    ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
    EXPECT_TRUE(t.messages->Texts().front().endsWith(QStringLiteral(" SaveLayoutFile")));
    EXPECT_TRUE(ctx.layoutFile.CurrentLayoutPath.isEmpty());
    EXPECT_TRUE(ctx.editor.LayoutModified);
    EXPECT_EQ(ctx.frmMain.window.Caption(), QString());
}

// The thumbnail's failure ends the save without a message; the layout is
// saved but still counts as changed.
TEST_F(OpenSave, FailedThumbnailReturnsFalseSilently) {
    f.AddField(FieldKindCode::Circle);
    t.thumbnails->result = 5;
    t.fileDialog->Choose(t.Path("LAY/a.lay"));
    ctx.editor.LayoutModified = true;
    EXPECT_FALSE(SaveLayoutFile(ctx, false));
    EXPECT_TRUE(t.messages->calls.empty());
    EXPECT_TRUE(QFileInfo::exists(t.Path("LAY/a.lay")));
    EXPECT_EQ(ctx.layoutFile.CurrentLayoutPath, t.Path("LAY/a.lay"));
    EXPECT_TRUE(ctx.editor.LayoutModified);
}

TEST(LayoutStem, OnlyARealLayExtensionIsStripped) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"form1.lay", "form1"}, {"FORM.LAY", "FORM"},   {"notes", "notes"},
        {"a.layout", "a.layout"}, {".lay", ".lay"},     {"ab", "ab"},
        {"x.tif", "x.tif"},     {"新規ﾚｲｱｳﾄ.lay", "新規ﾚｲｱｳﾄ"}};
    for (const auto& [name, stem] : cases) EXPECT_EQ(LayoutStem(name), stem) << name.toStdString();
}

// A name without ".lay" keeps it whole in the job file and the thumbnail.
TEST_F(OpenSave, NameWithoutLayExtensionIsKeptWhole) {
    f.AddField(FieldKindCode::Line);
    t.fileDialog->Choose(t.Path("LAY/form"));
    ASSERT_TRUE(SaveLayoutFile(ctx, false));
    EXPECT_EQ(t.thumbnails->calls.at(0).bitmap, t.Path("LAY/form.bmp"));
    EXPECT_TRUE(CodePage::FromSystem(t.ReadBytes("TEMP/TempToDll.xml"))
                    .contains(QStringLiteral("<Layout>form</Layout>")));
    EXPECT_EQ(ctx.frmMain.window.Caption(), QStringLiteral("form - Pelma Velmora"));
}

// ------------------------------------------------------------ file modes

// The ways a file is made from a layout.
enum class MadeBy { Save, SaveAsNew, SaveAsOver, SavePrompt, Preview, Print, PdfToTiff };

struct ModeCase {
    const char* name;
    MadeBy way;
    mode_t layout;  // the open layout's file; 0: a new layout with no file
    std::vector<const char*> made;  // in the work folder
    mode_t expected;                // of every file made
};

// A group the files can be given that is not the process's own, so that a
// copy left in the process's group would show.
gid_t OtherGroup() {
    if (::geteuid() == 0) return 4242;
    gid_t groups[64];
    const int n = ::getgroups(64, groups);
    for (int i = 0; i < n; ++i) {
        if (groups[i] != ::getegid()) return groups[i];
    }
    return ::getegid();
}

class FileModes : public OpenSave, public ::testing::WithParamInterface<ModeCase> {};

// Every file made from a layout (the saved layout, the save buffer, the job
// file, the thumbnail, the print copy) is readable by no more users than the
// layout: it takes the saved layout's mode and group (the mode of a Save-As
// target that exists; a new target's from the layout it is a copy of), and is
// made through a temporary file beside it, which is its writer's alone until
// its bytes are in (ReplaceFileContents, observed mid-write in IniStoreTest),
// whatever the creation mask lets a new file have. The thumbnail here is the
// fake writer's, which writes with the mode the save gives it; the editor's
// own is checked in EditorThumbnailTest.
TEST_P(FileModes, EveryFileMadeFromALayoutIsNoMoreReadableThanTheLayout) {
    const ModeCase c = GetParam();
    const mode_t mask = ::umask(022);
    struct RestoreMask {
        mode_t mask;
        ~RestoreMask() { ::umask(mask); }
    } restore{mask};
    const gid_t group = OtherGroup();
    f.AddField(FieldKindCode::String);
    f.AddField(FieldKindCode::Stamp);
    const auto setMode = [](const QString& file, mode_t mode, gid_t gid) {
        const QByteArray name = QFile::encodeName(file);
        ASSERT_EQ(::chown(name.constData(), static_cast<uid_t>(-1), gid), 0);
        ASSERT_EQ(::chmod(name.constData(), mode), 0);
    };
    if (c.layout != 0) {
        t.fileDialog->Choose(t.Path("LAY/form.lay"));
        ASSERT_TRUE(SaveLayoutFile(ctx, false));
        setMode(t.Path("LAY/form.lay"), c.layout, group);
    }
    // What an earlier save or print left, readable by everyone; and a file
    // that Save As replaces, of a mode of its own.
    for (const char* left : {"TEMP/TempLyt.lay", "TEMP/TempToDll.lay", "TEMP/TempToDll.xml"}) {
        setMode(t.WriteBytes(QString::fromLatin1(left), "left"), 0644, ::getegid());
    }
    const gid_t overGroup = ::getegid();
    setMode(t.WriteBytes("LAY/other.lay", "other"), 0604, overGroup);

    ctx.editor.LayoutModified = true;
    bool done = false;
    const std::optional<QStringList> made = FilesMadeDuring({t.Path("TEMP"), t.Path("LAY")}, [&] {
        bool started = false;
        bool proceed = false;
        switch (c.way) {
            case MadeBy::Save: done = SaveLayoutFile(ctx, true); break;
            case MadeBy::SaveAsNew:
                t.fileDialog->Choose(t.Path("LAY/copy.lay"));
                done = SaveLayoutFile(ctx, false);
                break;
            case MadeBy::SaveAsOver:
                t.fileDialog->Choose(t.Path("LAY/other.lay"));
                done = SaveLayoutFile(ctx, false);
                break;
            case MadeBy::SavePrompt:
                t.messages->answers.push_back(MsgButton::Yes);
                t.fileDialog->Choose(t.Path("LAY/copy.lay"));
                done = CheckUpdate(ctx, proceed) && proceed;
                break;
            case MadeBy::Preview: done = KickDllProc(ctx, HandOffKind::Preview, started); break;
            case MadeBy::Print: done = KickDllProc(ctx, HandOffKind::Print, started); break;
            case MadeBy::PdfToTiff: done = KickDllProc(ctx, HandOffKind::PdfToTiff, started); break;
        }
    });
    ASSERT_TRUE(done);
    ASSERT_TRUE(made) << "the folders cannot be watched";
    const gid_t expectedGroup = c.way == MadeBy::SaveAsOver ? overGroup : c.layout != 0 ? group : ::getegid();
    for (const char* file : c.made) {
        SCOPED_TRACE(file);
        const QString path = t.Path(QString::fromLatin1(file));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.expected);
        EXPECT_EQ(st.st_gid, expectedGroup);
        const qsizetype temporary = made->indexOf(TemporaryPathFor(path));
        EXPECT_GE(temporary, 0) << "not made through its temporary file: " << made->join(u' ').toStdString();
        EXPECT_GT(made->indexOf(path, temporary), temporary);
    }
}

// What each way makes: the saved layout (the opened one, a new one, one
// that was there), the save buffer, the job file and the thumbnail; or the
// print copy and its job file.
std::vector<const char*> SavedAs(const char* layout, const char* thumbnail) {
    return {layout, "TEMP/TempLyt.lay", "TEMP/TempToDll.xml", thumbnail};
}
const std::vector<const char*> kPrintCopy{"TEMP/TempToDll.lay", "TEMP/TempToDll.xml"};

INSTANTIATE_TEST_SUITE_P(
    Ways, FileModes,
    ::testing::Values(
        ModeCase{"Save0600", MadeBy::Save, 0600, SavedAs("LAY/form.lay", "LAY/form.bmp"), 0600},
        ModeCase{"Save0640", MadeBy::Save, 0640, SavedAs("LAY/form.lay", "LAY/form.bmp"), 0640},
        ModeCase{"SaveAsNew0600", MadeBy::SaveAsNew, 0600, SavedAs("LAY/copy.lay", "LAY/copy.bmp"), 0600},
        ModeCase{"SaveAsNew0640", MadeBy::SaveAsNew, 0640, SavedAs("LAY/copy.lay", "LAY/copy.bmp"), 0640},
        ModeCase{"SaveAsOver0600", MadeBy::SaveAsOver, 0600, SavedAs("LAY/other.lay", "LAY/other.bmp"), 0604},
        ModeCase{"SavePrompt0600", MadeBy::SavePrompt, 0600, SavedAs("LAY/copy.lay", "LAY/copy.bmp"), 0600},
        ModeCase{"SavePrompt0640", MadeBy::SavePrompt, 0640, SavedAs("LAY/copy.lay", "LAY/copy.bmp"), 0640},
        ModeCase{"Preview0600", MadeBy::Preview, 0600, kPrintCopy, 0600},
        ModeCase{"Print0600", MadeBy::Print, 0600, kPrintCopy, 0600},
        ModeCase{"Print0640", MadeBy::Print, 0640, kPrintCopy, 0640},
        ModeCase{"PdfToTiff0600", MadeBy::PdfToTiff, 0600, kPrintCopy, 0600},
        // A new layout has no file to follow: a new file's mode.
        ModeCase{"NewLayoutSaveAs", MadeBy::SaveAsNew, 0, SavedAs("LAY/copy.lay", "LAY/copy.bmp"), 0644},
        ModeCase{"NewLayoutPrint", MadeBy::Print, 0, kPrintCopy, 0644}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ kill trials

// A save killed at any moment leaves the target holding the old layout or
// the new one, never a mix or nothing. Each trial saves in a child process
// that is killed after a random time.
TEST_F(OpenSave, KilledSavesLeaveTheOldOrTheNewFile) {
    for (int i = 0; i < 40; ++i) f.AddField(i % 2 == 0 ? FieldKindCode::String : FieldKindCode::Rectangle);
    const QString target = t.Path("LAY/killed.lay");
    t.fileDialog->Choose(target);
    ASSERT_TRUE(SaveLayoutFile(ctx, false));
    const QByteArray first = t.ReadBytes("LAY/killed.lay");

    // The second version: every field moved.
    const std::vector<std::int16_t> fields = f.FieldsInZOrder();
    ASSERT_EQ(fields.size(), 40u);
    for (const std::int16_t n : fields) ctx.frmMain.LayoutField[n].PosX += 3;
    ASSERT_TRUE(SaveLayoutFile(ctx, true));
    const QByteArray second = t.ReadBytes("LAY/killed.lay");
    ASSERT_NE(first, second);

    // Time one save, so the kills fall across the whole of it.
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(SaveLayoutFile(ctx, true));
    const qint64 saveNs = std::max<qint64>(timer.nsecsElapsed(), 1000000);

    QRandomGenerator random(20261212);
    int torn = 0;
    for (int trial = 0; trial < 100; ++trial) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Alternately the first version and the second.
            for (;;) {
                for (const std::int16_t n : fields) ctx.frmMain.LayoutField[n].PosX -= 3;
                SaveLayoutFile(ctx, true);
                for (const std::int16_t n : fields) ctx.frmMain.LayoutField[n].PosX += 3;
                SaveLayoutFile(ctx, true);
            }
        }
        const qint64 waitNs = static_cast<qint64>(random.bounded(static_cast<double>(saveNs) * 3));
        timespec pause{static_cast<time_t>(waitNs / 1000000000), static_cast<long>(waitNs % 1000000000)};
        nanosleep(&pause, nullptr);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const QByteArray now = t.ReadBytes("LAY/killed.lay");
        if (now != first && now != second) ++torn;
    }
    EXPECT_EQ(torn, 0);
    // The save after the trials still works over what a killed one left.
    ASSERT_TRUE(SaveLayoutFile(ctx, true));
    EXPECT_EQ(t.ReadBytes("LAY/killed.lay"), second);
}

}  // namespace
