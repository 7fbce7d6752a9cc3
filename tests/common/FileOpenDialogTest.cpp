/*
 * Pins down how a file is chosen: the folder the dialog opens in, what is remembered afterwards
 * and how a chosen image is checked. OpenFileDialog takes the folder from the request's SubFolder,
 * or else from CurrentPath in EditorInfo.ini with TIFF in the work folder as the substitute, and
 * writes the path back only when a file is chosen. GetImgFieldPath builds on it and passes the
 * choice to CheckImageFile. The fake dialog plays back scripted outcomes in order and keeps each
 * request, so a test queues its answers before the call.
 */
#include "common/FileOpenDialog.h"

#include "common/IniHelpers.h"
#include "fakes/FakeImageCodec.h"
#include "fakes/TestContext.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class FileOpenDialogTest : public ::testing::Test {
protected:
    FileOpenDialogTest() {
        t.ctx.frmMain.window.hWnd = 5;
        // CheckImageFile gets its image data from this codec. A file that exists on disk but is
        // not entered in codec.files is therefore refused for its format.
        t.ctx.frmMain.ledWorkArea.SetCodec(&codec);
    }

    QString CurrentPath() {
        // Stays empty when the file does not exist, which is how the tests recognise that nothing
        // has been remembered.
        QString value;
        std::int32_t unused = 0;
        GetIniValue(t.ctx, t.Path("EditorInfo.ini"), "Editor", "CurrentPath", IniKind::Text, unused,
                    value);
        return value;
    }
    void SetCurrentPath(const QString& folder) {
        // Replaces the whole file, so whatever an earlier step remembered is gone.
        t.WriteFile("EditorInfo.ini", "[Editor]\r\nMovePx=10\r\nCurrentPath=" + folder + "\r\n");
    }
    QString MakeFolder(const QString& name) {
        QDir().mkpath(t.Path(name));
        return t.Path(name);
    }

    // Has no SubFolder, so the dialog follows the remembered folder and updates it when a file is
    // chosen.
    static FileDialogInfo ImageRequest() {
        FileDialogInfo info;
        info.Title = "ベース画像読込み";
        info.Filter = "画像ファイル(*.tif;*.tiff)|*.tif;*.tiff";
        info.Flags = 320;
        info.OwnerWnd = 5;
        return info;
    }
    static FileDialogInfo LayoutRequest() {
        FileDialogInfo info;
        info.Title = "レイアウトファイルを開く";
        info.Filter = "レイアウトファイル(*.lay)|*.lay";
        info.Flags = 256;
        // Ties the dialog to a fixed folder below the work folder, which takes the remembered one
        // out of play for reading and writing alike.
        info.SubFolder = "LAY";
        info.OwnerWnd = 5;
        return info;
    }

    TestContext t;
    FakeImageCodec codec;
};

TEST_F(FileOpenDialogTest, OpensInTheRememberedFolderOrTheWorkFoldersTiff) {
    const QString kept = MakeFolder("images");
    struct Case {
        const char* name;
        QString remembered;  // "-": no file at all
        QString expected;
    };
    const Case cases[] = {
        {"first use", "-", t.Path("TIFF")},
        {"empty", "", t.Path("TIFF")},
        {"deleted folder", t.Path("gone"), t.Path("TIFF")},
        {"a file, not a folder", t.WriteFile("plain.txt", "x"), t.Path("TIFF")},
        {"existing folder", kept, kept},
    };
    for (const Case& c : cases) {
        // Removed before each case, so that one which falls back to this folder has to create it
        // again and cannot profit from the case before.
        QDir(t.Path("TIFF")).removeRecursively();
        if (c.remembered == "-") {
            QFile::remove(t.Path("EditorInfo.ini"));
        } else {
            SetCurrentPath(c.remembered);
        }
        t.fileDialog->Cancel();
        bool cancelled = false;
        // A cancel must leave the caller's path as it was, so it starts with a text that no dialog
        // would give.
        QString path = "untouched";
        ASSERT_TRUE(OpenFileDialog(t.ctx, ImageRequest(), cancelled, path)) << c.name;
        EXPECT_TRUE(cancelled) << c.name;
        EXPECT_EQ(path, "untouched") << c.name;
        const OpenFileRequest& r = t.fileDialog->requests.back();
        // Canonical paths make two spellings of one folder equal. They are empty for a path that
        // does not exist, so two missing folders would match as well; the check for a directory
        // below rules that out.
        EXPECT_EQ(QFileInfo(r.InitDir).canonicalFilePath(), QFileInfo(c.expected).canonicalFilePath())
            << c.name;
        EXPECT_TRUE(QFileInfo(r.InitDir).isDir()) << c.name;  // "TIFF" is made when missing
        // A cancel remembers nothing.
        EXPECT_EQ(CurrentPath(), c.remembered == "-" ? QString() : c.remembered) << c.name;
    }
    // The request of the last case stands for the rest: title, filter, flags and owner go through
    // unchanged.
    const OpenFileRequest& r = t.fileDialog->requests.back();
    EXPECT_EQ(r.Title, "ベース画像読込み");
    EXPECT_EQ(r.Filter, "画像ファイル(*.tif;*.tiff)|*.tif;*.tiff");
    EXPECT_EQ(r.Flags, 320);
    EXPECT_EQ(r.Owner, 5);
    // The title is also kept in the shared state, where CloseDialogWndEnumProc looks for it when a
    // lost dialog's windows have to be closed.
    EXPECT_EQ(t.ctx.common.FileDialogTitle, "ベース画像読込み");
}

TEST_F(FileOpenDialogTest, AChosenFileMovesTheRememberedFolderToItsFolder) {
    const QString other = MakeFolder("elsewhere/deep");
    const QString file = t.WriteFile("elsewhere/deep/page.tif", "x");
    t.fileDialog->Choose(file);
    bool cancelled = false;
    QString path;
    ASSERT_TRUE(OpenFileDialog(t.ctx, ImageRequest(), cancelled, path));
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(path, file);
    // What is remembered is the folder of the file, not the file itself, since the value serves as
    // the next dialog's starting folder.
    EXPECT_EQ(CurrentPath(), other);

    // The next dialog opens there.
    t.fileDialog->Cancel();
    ASSERT_TRUE(OpenFileDialog(t.ctx, ImageRequest(), cancelled, path));
    EXPECT_EQ(t.fileDialog->requests.back().InitDir, other);
}

TEST_F(FileOpenDialogTest, ADialogInASubFolderLeavesTheRememberedFolderAndDirectoryAlone) {
    const QString remembered = MakeFolder("images");
    SetCurrentPath(remembered);
    // The current directory belongs to the whole process, so a dialog that changes it for its own
    // use has to put it back.
    const QString directory = QDir::currentPath();
    const QString layout = t.WriteFile("LAY/form.lay", "x");
    // The two outcomes are used up in this order by the loop below: a chosen file first, then a
    // cancel. Neither may touch the remembered folder or the current directory.
    t.fileDialog->Choose(layout);
    t.fileDialog->Cancel();
    for (int i = 0; i < 2; ++i) {
        bool cancelled = false;
        QString path;
        ASSERT_TRUE(OpenFileDialog(t.ctx, LayoutRequest(), cancelled, path));
        EXPECT_EQ(cancelled, i == 1);
        EXPECT_EQ(path, i == 0 ? layout : QString());
        EXPECT_EQ(t.fileDialog->requests.back().InitDir, t.Path("LAY"));
        EXPECT_EQ(CurrentPath(), remembered);
        EXPECT_EQ(QDir::currentPath(), directory);
    }
    // The sub-folder is made when missing; a "\" in it is the system's separator.
    FileDialogInfo nested = LayoutRequest();
    nested.SubFolder = "LAY\\2024";
    bool cancelled = false;
    QString path;
    ASSERT_TRUE(OpenFileDialog(t.ctx, nested, cancelled, path));
    EXPECT_TRUE(QFileInfo(t.Path("LAY/2024")).isDir());
    EXPECT_EQ(t.fileDialog->requests.back().InitDir, t.Path("LAY/2024"));
}

TEST_F(FileOpenDialogTest, ADirectoryThatCannotBeMadeCurrentAgainFailsWithoutAMessage) {
    const QString directory = QDir::currentPath();
    const QString doomed = MakeFolder("doomed");
    // Makes a folder current and then deletes it, so that the dialog has no directory to return
    // to. The call fails although a file was chosen, and the path is not handed out.
    ASSERT_TRUE(QDir::setCurrent(doomed));
    QDir(doomed).removeRecursively();  // the directory to go back to is gone
    t.fileDialog->Choose(t.WriteFile("LAY/form.lay", "x"));
    bool cancelled = false;
    QString path = "untouched";
    // The result is stored first because the process needs an existing directory again before
    // anything else runs, whatever the checks say.
    const bool result = OpenFileDialog(t.ctx, LayoutRequest(), cancelled, path);
    QDir::setCurrent(directory);
    EXPECT_FALSE(result);
    EXPECT_EQ(path, "untouched");
    EXPECT_TRUE(t.messages->calls.empty());
    EXPECT_EQ(CurrentPath(), "");
}

TEST_F(FileOpenDialogTest, ALostDialogIsReportedItsWindowsClosedAndTakenAsACancel) {
    // A window belongs to the dialog when its text contains the whole title; a prefix before it or
    // blanks after it do no harm. So 101 and 102 are closed, while a different text and an empty
    // one are left alone.
    t.fileDialog->windows = {{101, "ベース画像読込み"},
                             {102, "ファイルを開く - ベース画像読込み  "},
                             {103, "Velmora"},
                             {104, ""}};
    t.fileDialog->Disconnect();
    bool cancelled = false;
    QString path = "untouched";
    // Losing the dialog is not a failure for the caller: message 1220 has told the user, and the
    // call succeeds as if it had been cancelled.
    ASSERT_TRUE(OpenFileDialog(t.ctx, ImageRequest(), cancelled, path));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(path, "untouched");
    ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{1220});
    EXPECT_FALSE(t.messages->calls[0].text.has_value());
    EXPECT_EQ(t.messages->calls[0].owner, 5);
    EXPECT_EQ(t.fileDialog->closed, (std::vector<WindowHandle>{101, 102}));
    EXPECT_EQ(CurrentPath(), "");
}

TEST_F(FileOpenDialogTest, FailuresAreReportedOnce) {
    // The dialog fails.
    t.fileDialog->Fail();
    bool cancelled = false;
    QString path;
    EXPECT_FALSE(OpenFileDialog(t.ctx, ImageRequest(), cancelled, path));
    // The message names OpenFileDialog, the procedure in which the dialog failed.
    ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
    EXPECT_TRUE(t.messages->Texts()[0].endsWith(" OpenFileDialog"));

    // The work folder is gone: the folder cannot be made and no dialog shows.
    t.messages->calls.clear();
    t.ctx.frmMain.WorkFolderName = t.Path("no/such/folder");
    // The number of requests so far, to prove that the second failure comes before a dialog is
    // shown.
    const std::size_t shown = t.fileDialog->requests.size();
    EXPECT_FALSE(OpenFileDialog(t.ctx, ImageRequest(), cancelled, path));
    EXPECT_EQ(t.fileDialog->requests.size(), shown);
    ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
    // The error arose one level deeper, so that procedure is named and OpenFileDialog adds no
    // message of its own.
    EXPECT_TRUE(t.messages->Texts()[0].endsWith(" MakeDefaultFolder"));
}

TEST_F(FileOpenDialogTest, CloseDialogWndEnumProcAlwaysLetsTheWalkGoOn) {
    t.ctx.common.FileDialogTitle = "画像フィールドの選択";
    // Window 7 carries the title with NULs and blanks after it and still matches. Window 8 holds
    // just the beginning of the title, which is not enough.
    t.fileDialog->windows = {{7, QString("画像フィールドの選択") + QChar(0) + QChar(0) + "  "},
                             {8, "画像フィールド"}};
    // A window enumeration goes on as long as its callback returns a value other than 0, so
    // stopping early would leave later windows open.
    EXPECT_EQ(CloseDialogWndEnumProc(t.ctx, 7, 0), -1);
    EXPECT_EQ(CloseDialogWndEnumProc(t.ctx, 8, 0), -1);
    EXPECT_EQ(CloseDialogWndEnumProc(t.ctx, 9, 0), -1);  // no such window
    EXPECT_EQ(t.fileDialog->closed, std::vector<WindowHandle>{7});
    // Even without a dialog service the callback must neither fail nor report anything, and the
    // walk continues.
    t.ctx.services.fileDialog.reset();
    EXPECT_EQ(CloseDialogWndEnumProc(t.ctx, 7, 0), -1);
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(FileOpenDialogTest, CheckImageFileGivesTheReasonOfARefusal) {
    const QString tiff = t.WriteFile("a.tif", "x");
    const QString png = t.WriteFile("b.png", "x");
    struct Case {
        std::int32_t dpi;
        bool checkResolution;
        bool ok;
    };
    // The range includes both ends: 100 and 600 pass, 99 and 601 do not. Without the resolution
    // check even 0 is accepted.
    const Case cases[] = {{99, true, false},  {100, true, true},  {600, true, true},
                          {601, true, false}, {0, true, false},   {99, false, true},
                          {601, false, true}, {0, false, true}};
    for (const Case& c : cases) {
        codec.files[tiff] = ImageFileInfo{10, 10, 1, c.dpi, c.dpi};
        // Starts as the opposite of the expected value, so a call that forgot to write it would be
        // noticed.
        bool ok = !c.ok;
        QString reason = "untouched";
        // The return value says that the check could be carried out, not that the file is good; a
        // refusal is given through ok and reason. The reason is written for a refusal alone and
        // otherwise keeps its old text.
        ASSERT_TRUE(CheckImageFile(t.ctx, tiff, c.checkResolution, ok, reason));
        EXPECT_EQ(ok, c.ok) << c.dpi << " " << c.checkResolution;
        EXPECT_EQ(reason, c.ok ? QString("untouched") : QString("解像度が範囲外です。")) << c.dpi;
    }
    bool ok = true;
    QString reason;
    ASSERT_TRUE(CheckImageFile(t.ctx, png, false, ok, reason));
    EXPECT_FALSE(ok);
    EXPECT_EQ(reason, "ファイルフォーマットが不正です。");
    ASSERT_TRUE(CheckImageFile(t.ctx, t.Path("missing.tif"), true, ok, reason));
    EXPECT_FALSE(ok);
    EXPECT_EQ(reason, "ファイルが見つかりません。");
    // An empty name gives the test's folder itself. It exists but is not a file, so it counts as
    // not found.
    ASSERT_TRUE(CheckImageFile(t.ctx, t.Path(""), true, ok, reason));  // a folder
    EXPECT_EQ(reason, "ファイルが見つかりません。");
    EXPECT_TRUE(t.messages->calls.empty());
}

TEST_F(FileOpenDialogTest, GetImgFieldPathRefusesAFileThatFailsTheCheck) {
    const QString good = t.WriteFile("pics/logo.bmp", "x");
    const QString bad = t.WriteFile("pics/notes.txt", "x");
    // 72 dpi lies below the lower limit of 100, so its acceptance shows that image fields are
    // checked without the resolution.
    codec.files[good] = ImageFileInfo{10, 10, 24, 72, 72};  // any resolution passes
    t.fileDialog->Choose(good);
    t.fileDialog->Choose(bad);
    t.fileDialog->Cancel();

    QString path;
    bool cancelled = true;
    ASSERT_TRUE(GetImgFieldPath(t.ctx, path, cancelled));
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(path, good);
    const OpenFileRequest& r = t.fileDialog->requests.back();
    EXPECT_EQ(r.Title, "画像フィールドの選択");
    EXPECT_EQ(r.Filter, "画像ファイル(*.tif;*.tiff;*.jpg;*.bmp)|*.tif;*.tiff;*.jpg;*.bmp");
    EXPECT_EQ(r.Flags, 320);
    EXPECT_EQ(r.Owner, 5);

    ASSERT_TRUE(GetImgFieldPath(t.ctx, path, cancelled));
    // A refused file is reported and then looks like a cancel to the caller, so the flag must be
    // read before the path, which still names the refused file.
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(path, bad);  // the refused file stays in the out-parameter
    ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{1206});
    EXPECT_EQ(t.messages->Texts()[0], "ファイルフォーマットが不正です。");
    EXPECT_EQ(t.messages->calls[0].owner, 5);

    // This time the user really cancels: the path keeps its value from the call before, and no
    // further message is added.
    ASSERT_TRUE(GetImgFieldPath(t.ctx, path, cancelled));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(path, bad);
    EXPECT_EQ(t.messages->calls.size(), 1u);
}

TEST(FileDialogFilter, BecomesOneNameFilterPerDescriptionMatchingAnyCase) {
    // The filter text alternates between description and pattern. Each letter of a pattern becomes
    // a set of both cases, so lay turns into [lL][aA][yY] and the match no longer depends on case.
    EXPECT_EQ(FilterToNameFilters("レイアウトファイル(*.lay)|*.lay"),
              QStringList{"レイアウトファイル(*.lay) (*.[lL][aA][yY])"});
    EXPECT_EQ(FilterToNameFilters("画像ファイル(*.tif;*.tiff)|*.tif;*.tiff|Acrobat PDFファイル(*.pdf)|*.pdf"),
              QStringList({"画像ファイル(*.tif;*.tiff) (*.[tT][iI][fF] *.[tT][iI][fF][fF])",
                           "Acrobat PDFファイル(*.pdf) (*.[pP][dD][fF])"}));
    EXPECT_EQ(FilterToNameFilters(""), QStringList());
    // A description with an empty pattern yields no filter at all instead of one that matches
    // nothing.
    EXPECT_EQ(FilterToNameFilters("odd|"), QStringList());

    // Files copied from the system keep their upper-case names.
    const auto matches = [](const QString& pattern, const QString& name) {
        return QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern))
            .match(name)
            .hasMatch();
    };
    // Takes the pattern out of the name filter: what follows the first bracket, without the
    // closing one. The description is a plain x because a bracket in it would be found first.
    const QString tif = FilterToNameFilters("x|*.tif")[0].section(u'(', 1).chopped(1);
    EXPECT_TRUE(matches(tif, "SCAN001.TIF"));
    EXPECT_TRUE(matches(tif, "scan001.tif"));
    EXPECT_TRUE(matches(tif, "Scan001.Tif"));
    // The pattern has to cover the whole name, so one more letter at the end is enough to miss.
    EXPECT_FALSE(matches(tif, "scan001.tiff"));
    EXPECT_FALSE(matches(tif, "scan001.jpg"));
}

}  // namespace
