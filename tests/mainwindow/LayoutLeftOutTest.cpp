// Layouts that do not load whole, opened with File > Open and from the
// command line: one with more fields than the editor holds, one with
// sections or guidelines its readers do not reach, and one with fields that
// cannot be shown. The user is told once, in one box of the
// program over the main window, what was left out, and nothing else comes
// up; a layout loaded short of its file's fields never writes over that
// file unasked, whichever way the save comes. A field that an edit would
// make impossible to show is named in the same way, on every path.

#include "common/Messages.h"
#include "common/ToolIds.h"
#include "fakes/TestContext.h"
#include "mainwindow/FrmMain.h"
#include "mainwindow/MainWindowStartup.h"
#include "mainwindow/WorkAreaEvents.h"
#include "fields/FieldNudge.h"
#include "fields/FieldRecord.h"
#include "fields/FieldTable.h"
#include "overlays/OverlayState.h"
#include "platform/controls/Twips.h"
#include "platform/controls/widgets/ImagingControlWidget.h"
#include "platform/controls/widgets/QtImageCodec.h"
#include "platform/system/CodePage.h"
#include "platform/system/QtTextMeasurer.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

const QString kPage = QStringLiteral(VELMORA_SAMPLES "/TIFF/sample.tif");

// The layout around the field sections: the page, a vague area and one
// guideline, as the editor writes them.
const QString kHead = QStringLiteral(
    "[config]\r\n画像名=TIFF\\page.tif\r\nカラーモード=0\r\nズーム=100\r\n表示X=0\r\n表示Y=0\r\n画質モード=0\r\n"
    "ステータスバー=1\r\nルーラー=0\r\nサムネイル=0\r\n"
    "[vaguearea]\r\n位置X=120\r\n位置Y=200\r\n幅=60\r\n高さ=40\r\n"
    "[guideline]\r\nガイドライン0=0,30\r\n");
const QString kTail = QStringLiteral(
    "[Print]\r\nPrintCompType=0\r\nPrintAddPageType=0\r\nPrintAddPageFilePath=\r\nPrintAddNotFileType=0\r\n"
    "PrintAddPageOrder=1\r\nPrintVaguePutField=0\r\nPrintPercent=100\r\nPrintPercentPosi=2\r\n");

// A 5 x 5 mm rectangle, the k-th of rows of 30 over the page.
QString Rectangle(int k) {
    return QStringLiteral("属性=四角\r\n位置X=%1\r\n位置Y=%2\r\n幅=5\r\n高さ=5\r\nグループ=0\r\n吸着状態=0\r\n"
                          "水平ガイドライン=-1\r\n垂直ガイドライン=-1\r\n合成パターン=1\r\n線幅=1\r\n線色=128,128,128\r\n")
        .arg(10 + (k % 30) * 6)
        .arg(20 + (k / 30) * 8);
}

// A string field at (20, 30) mm, sized by its text when `sizedByText`.
QString StringField(const QString& text, int fontSize = 32, bool sizedByText = true, int width = 50,
                    int height = 15) {
    return QStringLiteral("属性=文字\r\n位置X=20\r\n位置Y=30\r\n幅=%1\r\n高さ=%2\r\nグループ=0\r\n吸着状態=0\r\n"
                          "水平ガイドライン=-1\r\n垂直ガイドライン=-1\r\n合成パターン=1\r\nフォント種類=ＭＳ ゴシック\r\n"
                          "フォント太さ=400\r\nフォント斜体=0\r\nフォントサイズ=%3\r\n背景スタイル=1\r\n"
                          "文字配置=0\r\n優先サイズ=%4\r\n文字列=%5\r\n枠=0\r\nフィールド名=項目\r\n回転角度=0\r\n")
        .arg(width)
        .arg(height)
        .arg(fontSize)
        .arg(sizedByText ? 2 : 0)
        .arg(text);
}

// A text longer than the text measurer can measure: its extent comes back
// wrapped below zero, so a field sized by it cannot be laid out.
const QString kHugeText = QString(1 << 20, u'a');

QString ImageField(const QString& picture) {
    return QStringLiteral("属性=画像\r\n位置X=120\r\n位置Y=40\r\n幅=30\r\n高さ=20\r\nグループ=0\r\n吸着状態=0\r\n"
                          "水平ガイドライン=-1\r\n垂直ガイドライン=-1\r\n合成パターン=1\r\n変倍=1\r\n表示画像=%1\r\n"
                          "フィールド名=画像項目\r\n回転角度=0\r\n")
        .arg(picture);
}

// A layout file of these field sections, numbered from 0.
QString LayoutText(const QStringList& fields) {
    QString text = kHead;
    for (qsizetype n = 0; n < fields.size(); ++n) text += QStringLiteral("[%1]\r\n").arg(n) + fields[n];
    return text + kTail;
}

QStringList Rectangles(int count) {
    QStringList fields;
    for (int k = 0; k < count; ++k) fields << Rectangle(k);
    return fields;
}

// The field sections of a layout file: number, then the section's lines.
QMap<int, QString> FieldSections(const QByteArray& bytes) {
    QMap<int, QString> sections;
    const QString text = CodePage::FromSystem(bytes);
    qsizetype at = 0;
    while ((at = text.indexOf(u'[', at)) >= 0) {
        const qsizetype close = text.indexOf(u']', at);
        const QString name = text.mid(at + 1, close - at - 1);
        qsizetype next = text.indexOf(QStringLiteral("\r\n["), close);
        next = next < 0 ? text.size() : next + 2;
        bool number = false;
        const int n = name.toInt(&number);
        if (number) sections.insert(n, text.mid(close + 3, next - close - 3));
        at = next;
    }
    return sections;
}

const QString kRestartWarning = QStringLiteral("アプリケーションが正常に動作しない可能性があります。\r\n"
                                            "アプリケーションを起動し直して下さい。");

// What the open box says of field sections past the 300 the editor holds.
QString PastTheLimitText(const QString& file, int inFile) {
    return QStringLiteral("レイアウト「%1」には %2 個のフィールドがありますが、読み込めるのは 300 個までです。\n"
                          "番号の小さいものから 300 個だけを読み込みました。")
        .arg(file)
        .arg(inFile);
}

QString TooManyText(const QString& file, int inFile) {
    return PastTheLimitText(file, inFile) +
           QStringLiteral("\n元のファイルから残りのフィールドが失われないよう、上書き保存でも保存先を尋ねます。");
}

// What the open box says of sections the readers do not reach, and of
// guidelines past the limit of 10; then, after the last of them, that Save
// asks for a file.
QString UnreadText(const QString& file, int count, const QString& names) {
    return QStringLiteral("レイアウト「%1」の次の %2 個のセクションは読み込めませんでした。"
                          "フィールドのセクションは番号だけの名前のもの、同じ名前のセクションは最初のものだけを読み込みます。\n"
                          "セクション名: %3")
        .arg(file)
        .arg(count)
        .arg(names);
}

QString GuidelinesText(const QString& file, int count) {
    return QStringLiteral("レイアウト「%1」のガイドラインのうち %2 本は読み込めませんでした。"
                          "読み込めるのは「ガイドライン0」から「ガイドライン9」までです。")
        .arg(file)
        .arg(count);
}

const QString kSaveAsksForAFile = QStringLiteral("\n元のファイルからこれらが失われないよう、上書き保存でも保存先を尋ねます。");

// The lines of `count` guidelines numbered from 0, across and down in turn.
QString GuidelineLines(int count) {
    QString lines;
    for (int n = 0; n < count; ++n) lines += QStringLiteral("ガイドライン%1=%2,%3\r\n").arg(n).arg(n % 2).arg(20 + 5 * n);
    return lines;
}

// A layout file of rectangles in sections named `names` (the k-th rectangle
// in the k-th), `guidelines` as the lines of its section "guideline", and
// `more` at its end.
QString NamedLayoutText(const QStringList& names, const QString& guidelines, const QString& more = QString()) {
    QString text = kHead;
    text.replace(QStringLiteral("ガイドライン0=0,30\r\n"), guidelines);
    for (qsizetype k = 0; k < names.size(); ++k) text += u'[' + names[k] + QStringLiteral("]\r\n") + Rectangle(int(k));
    return text + kTail + more;
}

// The section names "from" to "from + count - 1".
QStringList Numbers(int from, int count) {
    QStringList names;
    for (int n = from; n < from + count; ++n) names << QString::number(n);
    return names;
}

QString NotShownText(const QString& file, const QString& sections) {
    return QStringLiteral("レイアウト「%1」の次のフィールドは表示できないため削除しました。\n"
                          "セクション番号: %2\n"
                          "保存先のファイルには、これらのフィールドは残りません。")
        .arg(file, sections);
}

enum class OpenWay { FileOpen, CommandLine };

const auto kOpenWays = ::testing::Values(OpenWay::FileOpen, OpenWay::CommandLine);

// The test name of a case of a table opened one way.
template <class Case>
std::string CaseOpenedName(const std::tuple<Case, OpenWay>& param) {
    return std::string(std::get<0>(param).name) +
           (std::get<1>(param) == OpenWay::FileOpen ? "_FileOpen" : "_CommandLine");
}

// The editor as the program starts it, with its main window, on a work
// folder with the sample page as "TIFF/page.tif"; texts measured by the
// real measurer.
class LeftOut : public ::testing::Test {
protected:
    LeftOut() {
        t.ctx.frmMain.ledWorkArea.SetCodec(&codec);
        t.ctx.services.textMeasurer = std::make_unique<QtTextMeasurer>();
        for (const char* folder : {"TEMP", "LAY", "TIFF"}) QDir(t.dir.path()).mkpath(folder);
        EXPECT_TRUE(QFile::copy(kPage, t.Path("TIFF/page.tif")));
        t.WriteBytes("IMAGE/broken.bmp", "no picture");
        window = std::make_unique<FrmMain>(t.ctx);
    }

    QString Write(const QString& name, const QStringList& fields) {
        return t.WriteBytes("LAY/" + name, CodePage::ToSystem(LayoutText(fields)));
    }

    // Opens the layout the way given, the window up afterwards; the
    // messages and boxes of the start are forgotten.
    void Open(OpenWay way, const QString& file) {
        if (way == OpenWay::CommandLine) t.ctx.editor.CommandArguments = {"/l", file};
        ASSERT_EQ(FormLoad(t.ctx), LoadOutcome::Loaded);
        if (way == OpenWay::FileOpen) {
            t.fileDialog->Choose(file);
            Toolbar().UserClick(ToolId::Open);
        }
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    ToolbarModel& Toolbar() { return t.ctx.frmMain.SSActiveToolBars1; }

    // The topmost field selected and moved one step right with the arrow
    // key: the layout is changed, and Save and Save As are enabled.
    void Nudge() {
        std::vector<std::int16_t> fields;
        std::int16_t count = 0;
        ASSERT_TRUE(GetTrgField(t.ctx, false, fields, count, true));
        ASSERT_GT(count, 0);
        ASSERT_TRUE(ChangeSelectMode(t.ctx, fields.back(), true));
        ledWorkArea_KeyDown(t.ctx, ArrowKey::Right, 0);
        ASSERT_TRUE(t.ctx.editor.LayoutModified);
    }

    // Ctrl+S on the work area, as the user presses it.
    void CtrlS() {
        auto* area = window->findChild<ImagingControlWidget*>();
        ASSERT_NE(area, nullptr);
        area->viewport()->setFocus();
        QTest::keyClick(area->viewport(), Qt::Key_S, Qt::ControlModifier);
    }

    // The item captioned `caption` of the File menu, chosen.
    void FromFileMenu(const QString& caption) {
        QMenu* file = nullptr;
        for (QAction* menu : window->menuBar()->actions()) {
            if (menu->text() == QStringLiteral("ﾌｧｲﾙ(&F)")) file = menu->menu();
        }
        ASSERT_NE(file, nullptr);
        for (QAction* item : file->actions()) {
            if (item->text() != caption) continue;
            item->trigger();
            return;
        }
        FAIL() << "no item " << caption.toStdString() << " in the File menu";
    }

    // The button captioned `caption` of the standard bar, clicked.
    void ClickStandardTool(const QString& caption) {
        auto* bar = window->findChild<QToolBar*>(ToolBarName::Standard);
        ASSERT_NE(bar, nullptr);
        for (QAction* action : bar->actions()) {
            if (action->text() != caption) continue;
            auto* button = qobject_cast<QAbstractButton*>(bar->widgetForAction(action));
            ASSERT_NE(button, nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
        FAIL() << "no tool " << caption.toStdString() << " on the standard bar";
    }

    bool RestartWarned() const {
        for (const BoxCall& box : t.boxes->calls) {
            if (box.text == kRestartWarning) return true;
        }
        return false;
    }

    // The one box of the open: the program's title, over the main window.
    void ExpectOneNotice(const QString& text) {
        ASSERT_EQ(t.boxes->calls.size(), 1u) << (t.boxes->calls.empty() ? "" : t.boxes->calls[0].text.toStdString());
        EXPECT_EQ(t.boxes->calls[0], (BoxCall{kProgramTitle, text, false, t.ctx.frmMain.window.hWnd}));
    }

    std::int16_t Guidelines() const {
        std::int16_t used = 0;
        for (const GuidelineInfo& g : t.ctx.overlays.GuidelineTable) used += g.Used() ? 1 : 0;
        return used;
    }

    TestContext t;
    QtImageCodec codec;
    std::unique_ptr<FrmMain> window;
};

// ------------------------------------------------ more fields than it holds

struct TooManyCase {
    const char* name;
    int sections;        // rectangles in the file
    bool firstNotShown;  // section 0 is a string field that cannot be shown
    int loaded;          // fields in the editor afterwards
    int leftOut;         // of them not loaded
};

const TooManyCase kTooMany[] = {
    {"Fields305", 305, false, 300, 5},
    {"Fields300", 300, false, 300, 0},
    {"Fields305OneNotShown", 305, true, 299, 5},
};

class TooManyFields
    : public LeftOut,
      public ::testing::WithParamInterface<std::tuple<TooManyCase, OpenWay>> {};

// The layout opens with the 300 smallest section numbers, and one box says
// how many the file holds and that only 300 were loaded (and names a field
// it could not show besides); no numbered message, no restart warning.
TEST_P(TooManyFields, OneBoxSaysWhatWasLeftOut) {
    const auto [c, way] = GetParam();
    QStringList fields = Rectangles(c.sections);
    if (c.firstNotShown) fields[0] = StringField(kHugeText);
    const QString file = Write(QStringLiteral("big.lay"), fields);
    ASSERT_NO_FATAL_FAILURE(Open(way, file));

    EXPECT_TRUE(t.messages->calls.empty()) << t.messages->Numbers().front();
    EXPECT_FALSE(RestartWarned());
    if (c.firstNotShown) {
        ExpectOneNotice(PastTheLimitText(QStringLiteral("big.lay"), c.sections) + "\n\n" +
                        NotShownText(QStringLiteral("big.lay"), QStringLiteral("0")) + kSaveAsksForAFile);
    } else if (c.leftOut > 0) {
        ExpectOneNotice(TooManyText(QStringLiteral("big.lay"), c.sections));
    } else {
        EXPECT_TRUE(t.boxes->calls.empty()) << t.boxes->calls[0].text.toStdString();
    }
    EXPECT_EQ(t.ctx.fields.FieldCount, c.loaded);
    EXPECT_EQ(t.ctx.layoutFile.NotLoaded.FieldsPastLimit, c.leftOut);
    EXPECT_EQ(t.ctx.layoutFile.CurrentLayoutPath, file);
    // File > Open names the file in the caption; the command line does not.
    EXPECT_EQ(t.ctx.frmMain.window.Caption(),
              way == OpenWay::FileOpen ? QStringLiteral("big.lay - Pelma Velmora") : kProgramTitle);
    EXPECT_TRUE(t.ctx.overlays.VagueAreaTable[0].Used());
    EXPECT_EQ(Guidelines(), 1);
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
}

INSTANTIATE_TEST_SUITE_P(Layouts, TooManyFields,
                         ::testing::Combine(::testing::ValuesIn(kTooMany), kOpenWays),
                         [](const auto& info) { return CaseOpenedName(info.param); });

// ------------------------------------------------ every way into a save

enum class SaveWay { CtrlS, FileMenuSave, SaveTool, PromptBeforeOpen, PromptBeforeNew, PromptAtClose, SaveAs };

struct SaveWayCase {
    const char* name;
    SaveWay way;
    bool prompts;        // comes through the save prompt (message 1101, answered Yes)
    bool wholeInPlace;   // a layout loaded whole is saved into its file without a dialog
};

const SaveWayCase kSaveWays[] = {
    {"CtrlS", SaveWay::CtrlS, false, true},
    {"FileMenuSave", SaveWay::FileMenuSave, false, true},
    {"SaveTool", SaveWay::SaveTool, false, true},
    // The prompt and Save As always ask for the file.
    {"PromptBeforeOpen", SaveWay::PromptBeforeOpen, true, false},
    {"PromptBeforeNew", SaveWay::PromptBeforeNew, true, false},
    {"PromptAtClose", SaveWay::PromptAtClose, true, false},
    {"SaveAs", SaveWay::SaveAs, false, false},
};

// How the layout of a save was loaded: whole, or short of its file in one
// of the ways a file can hold more than the editor reads.
struct LoadedCase {
    const char* name;
    QString text;  // the layout file
    int fields;    // fields the editor holds
};

const LoadedCase kLoaded[] = {
    {"Whole", NamedLayoutText(Numbers(0, 3), GuidelineLines(1)), 3},
    {"FieldsPastTheLimit", NamedLayoutText(Numbers(0, 305), GuidelineLines(1)), 300},
    {"ASectionNamedOtherwise", NamedLayoutText(QStringList{"0", "1", "2", "07"}, GuidelineLines(1)), 3},
    {"ASectionTwice", NamedLayoutText(QStringList{"0", "1", "2", "2"}, GuidelineLines(1)), 3},
    {"GuidelinesPastTheLimit", NamedLayoutText(Numbers(0, 3), GuidelineLines(15)), 3},
    {"ASectionWithoutAName", NamedLayoutText(QStringList{"0", "1", "2", ""}, GuidelineLines(1)), 3},
    {"ASectionNamedWithANul", NamedLayoutText(QStringList{"0", "1", "2", QString("7") + QChar(0) + "8"}, GuidelineLines(1)),
     3},
    {"AFieldNotShown", LayoutText({Rectangle(0), StringField(kHugeText), Rectangle(2)}), 2},
};

class SaveWays : public LeftOut, public ::testing::WithParamInterface<std::tuple<SaveWayCase, LoadedCase>> {
protected:
    void Save(SaveWay way) {
        switch (way) {
            case SaveWay::CtrlS: CtrlS(); break;
            case SaveWay::FileMenuSave: FromFileMenu(QStringLiteral("上書き保存(&S)")); break;
            case SaveWay::SaveTool: ClickStandardTool(QStringLiteral("上書き保存(&S)")); break;
            case SaveWay::PromptBeforeOpen: Toolbar().UserClick(ToolId::Open); break;
            case SaveWay::PromptBeforeNew: Toolbar().UserClick(ToolId::New); break;
            case SaveWay::PromptAtClose: window->close(); break;
            case SaveWay::SaveAs: Toolbar().UserClick(ToolId::SaveAs); break;
        }
    }
};

// A layout loaded short of its file goes to the Save As dialog whichever
// way it is saved, and its file keeps every byte when the dialog is
// cancelled; a layout loaded whole is saved into its file by Save.
TEST_P(SaveWays, AShortenedLayoutAlwaysAsksForTheFile) {
    const auto [c, loaded] = GetParam();
    const bool shortened = std::string(loaded.name) != "Whole";
    const QString file = t.WriteBytes(QStringLiteral("LAY/form.lay"), CodePage::ToSystem(loaded.text));
    const QByteArray before = t.ReadBytes(QStringLiteral("LAY/form.lay"));
    ASSERT_NO_FATAL_FAILURE(Open(OpenWay::FileOpen, file));
    ASSERT_EQ(t.boxes->calls.size(), shortened ? 1u : 0u);
    t.boxes->calls.clear();
    ASSERT_NO_FATAL_FAILURE(Nudge());
    if (c.prompts) t.messages->answers = {std::optional<std::int32_t>(MsgButton::Yes)};
    t.fileDialog->Cancel();

    ASSERT_NO_FATAL_FAILURE(Save(c.way));

    EXPECT_EQ(t.messages->Numbers(), c.prompts ? std::vector<std::int32_t>{1101} : std::vector<std::int32_t>{});
    EXPECT_TRUE(t.boxes->calls.empty()) << t.boxes->calls[0].text.toStdString();
    const bool inPlace = !shortened && c.wholeInPlace;
    if (inPlace) {
        EXPECT_TRUE(t.fileDialog->saveRequests.empty());
        ASSERT_EQ(t.thumbnails->calls.size(), 1u);
        EXPECT_EQ(t.thumbnails->calls[0].bitmap, t.Path("LAY/form.bmp"));
        EXPECT_FALSE(t.ctx.editor.LayoutModified);
    } else {
        ASSERT_EQ(t.fileDialog->saveRequests.size(), 1u);
        EXPECT_EQ(t.fileDialog->saveRequests[0].FileName, QStringLiteral("form.lay"));
        EXPECT_EQ(t.fileDialog->saveRequests[0].Title, QStringLiteral("レイアウトファイルの保存"));
        EXPECT_TRUE(t.thumbnails->calls.empty());
        EXPECT_EQ(t.ReadBytes(QStringLiteral("LAY/form.lay")), before);
        // Nothing went on: the layout is still open, unsaved.
        EXPECT_TRUE(t.ctx.editor.LayoutModified);
        EXPECT_EQ(t.ctx.layoutFile.CurrentLayoutPath, file);
        EXPECT_EQ(t.ctx.fields.FieldCount, loaded.fields);
        EXPECT_TRUE(window->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, SaveWays,
                         ::testing::Combine(::testing::ValuesIn(kSaveWays), ::testing::ValuesIn(kLoaded)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// Once saved to a file, a shortened layout is that file's layout: the file
// holds exactly the fields the editor holds, and the next Ctrl+S writes into
// it without a dialog. Whether the file is a new one or the user picked the
// layout's own file in the dialog (after its replace confirmation).
class SavedShortened : public LeftOut, public ::testing::WithParamInterface<bool> {};

TEST_P(SavedShortened, IsSavedInPlaceAfterwards) {
    const bool ownFile = GetParam();
    const QString file = Write(QStringLiteral("form.lay"), Rectangles(305));
    const QByteArray before = t.ReadBytes(QStringLiteral("LAY/form.lay"));
    const QMap<int, QString> original = FieldSections(before);
    ASSERT_NO_FATAL_FAILURE(Open(OpenWay::FileOpen, file));
    ASSERT_NO_FATAL_FAILURE(Nudge());
    const QString target = ownFile ? file : t.Path(QStringLiteral("LAY/copy.lay"));
    t.fileDialog->Choose(target);
    ASSERT_NO_FATAL_FAILURE(CtrlS());
    ASSERT_EQ(t.fileDialog->saveRequests.size(), 1u);

    const QMap<int, QString> saved = FieldSections(t.ReadBytes(ownFile ? QStringLiteral("LAY/form.lay")
                                                                       : QStringLiteral("LAY/copy.lay")));
    EXPECT_EQ(saved.keys(), original.keys().mid(0, 300));
    // The nudged field, the topmost one loaded, has moved; the others are
    // as they were.
    for (const int n : saved.keys()) {
        if (n == 299) {
            EXPECT_NE(saved[n].toStdString(), original[n].toStdString());
        } else {
            EXPECT_EQ(saved[n].toStdString(), original[n].toStdString()) << "section " << n;
        }
    }
    if (!ownFile) {
        EXPECT_EQ(t.ReadBytes(QStringLiteral("LAY/form.lay")), before) << "the layout's own file changed";
    }
    EXPECT_EQ(t.ctx.layoutFile.CurrentLayoutPath, target);
    EXPECT_EQ(t.ctx.layoutFile.NotLoaded.FieldsPastLimit, 0);

    ASSERT_NO_FATAL_FAILURE(Nudge());
    ASSERT_NO_FATAL_FAILURE(CtrlS());
    EXPECT_EQ(t.fileDialog->saveRequests.size(), 1u) << "the second save asked for a file again";
    EXPECT_EQ(t.thumbnails->calls.size(), 2u);
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
    EXPECT_TRUE(t.messages->calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Targets, SavedShortened, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "ItsOwnFile" : "ANewFile"); });

// A new layout, or another layout opened, is not held to the shortened
// layout's rule: the count of fields left out belongs to one file.
TEST_F(LeftOut, TheNextLayoutSavesInPlaceAgain) {
    const QString big = Write(QStringLiteral("big.lay"), Rectangles(305));
    const QString small = Write(QStringLiteral("small.lay"), Rectangles(2));
    ASSERT_NO_FATAL_FAILURE(Open(OpenWay::FileOpen, big));
    ASSERT_EQ(t.ctx.layoutFile.NotLoaded.FieldsPastLimit, 5);
    t.fileDialog->Choose(small);
    Toolbar().UserClick(ToolId::Open);
    ASSERT_EQ(t.ctx.layoutFile.CurrentLayoutPath, small);
    EXPECT_EQ(t.ctx.layoutFile.NotLoaded.FieldsPastLimit, 0);
    ASSERT_NO_FATAL_FAILURE(Nudge());
    ASSERT_NO_FATAL_FAILURE(CtrlS());
    EXPECT_TRUE(t.fileDialog->saveRequests.empty());
    EXPECT_EQ(t.thumbnails->calls.size(), 1u);
}

// A layout opened again after another program changed its file is told
// what the file holds now: a section named twice and then once, or once
// and then twice. The file read first leaves nothing behind.
TEST_F(LeftOut, ALayoutOpenedAgainAfterItsFileChangedIsToldWhatItHoldsNow) {
    const QString twice = NamedLayoutText(QStringList{"0", "1", "1"}, GuidelineLines(1));
    const QString once = NamedLayoutText(QStringList{"0", "1", "2", "3"}, GuidelineLines(1));
    const struct {
        const char* name;
        QString first, then;
    } cases[] = {{"the repeat removed", twice, once}, {"a repeat added", once, twice}};
    bool started = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = t.WriteBytes(QStringLiteral("LAY/form.lay"), CodePage::ToSystem(c.first));
        if (!started) {
            ASSERT_NO_FATAL_FAILURE(Open(OpenWay::FileOpen, file));
            started = true;
        } else {
            t.fileDialog->Choose(file);
            Toolbar().UserClick(ToolId::Open);
        }
        ASSERT_EQ(t.boxes->calls.size(), c.first == twice ? 1u : 0u);
        t.boxes->calls.clear();
        t.WriteBytes(QStringLiteral("LAY/form.lay"), CodePage::ToSystem(c.then));
        t.fileDialog->Choose(file);
        Toolbar().UserClick(ToolId::Open);
        if (c.then == twice) {
            ExpectOneNotice(UnreadText(QStringLiteral("form.lay"), 1, QStringLiteral("1")) + kSaveAsksForAFile);
        } else {
            EXPECT_TRUE(t.boxes->calls.empty()) << t.boxes->calls[0].text.toStdString();
        }
        EXPECT_EQ(t.ctx.layoutFile.NotLoaded.Any(), c.then == twice);
        t.boxes->calls.clear();
    }
}

// ------------------------------------------------ sections and guidelines the readers do not reach

// A file the readers do not read whole, each way it can be: field sections
// named otherwise than their number, two sections of one name, guidelines
// past the limit or under another key, and these together with more fields
// than the editor holds. The readers keep their rules (which section of a
// number is read stays as it is); what they leave is told.
struct UnreadCase {
    const char* name;
    QStringList sections;  // the field sections' names, each a rectangle
    QString guidelines;    // the lines of the section "guideline"
    QString more;          // text at the end of the file
    int fields;            // fields loaded
    int guidelinesLoaded;
    QString told;          // the open box; empty: none, and Ctrl+S saves in place
};

const QString kForm = QStringLiteral("form.lay");

const UnreadCase kUnread[] = {
    {"LeadingZero", {"0", "1", "07"}, GuidelineLines(1), {}, 2, 1, UnreadText(kForm, 1, "07") + kSaveAsksForAFile},
    {"PlusSign", {"0", "1", "+7"}, GuidelineLines(1), {}, 2, 1, UnreadText(kForm, 1, "+7") + kSaveAsksForAFile},
    {"HexNumber", {"0", "1", "&H7"}, GuidelineLines(1), {}, 2, 1, UnreadText(kForm, 1, "&H7") + kSaveAsksForAFile},
    // "7" is read, "07" of the same number is not.
    {"TwoNamesOfOneNumber", {"7", "07"}, GuidelineLines(1), {}, 1, 1, UnreadText(kForm, 1, "07") + kSaveAsksForAFile},
    {"OneNameTwice", {"7", "7"}, GuidelineLines(1), {}, 1, 1, UnreadText(kForm, 1, "7") + kSaveAsksForAFile},
    // "7.6" is number 8, whose section "8" is read.
    {"AFractionOfTheNextNumber", {"7.6", "8"}, GuidelineLines(1), {}, 1, 1,
     UnreadText(kForm, 1, "7.6") + kSaveAsksForAFile},
    {"Fields300AndALeadingZero", Numbers(0, 300) << "07", GuidelineLines(1), {}, 300, 1,
     UnreadText(kForm, 1, "07") + kSaveAsksForAFile},
    {"Guidelines15", {"0", "1"}, GuidelineLines(15), {}, 2, 10, GuidelinesText(kForm, 5) + kSaveAsksForAFile},
    {"AGuidelineUnderAnotherKey", {"0", "1"}, GuidelineLines(1) + QStringLiteral("ガイドライン07=1,50\r\n"), {}, 2,
     1, GuidelinesText(kForm, 1) + kSaveAsksForAFile},
    {"TheGuidelineSectionTwice", {"0", "1"}, GuidelineLines(1), QStringLiteral("[guideline]\r\nガイドライン1=1,40\r\n"),
     2, 1, UnreadText(kForm, 1, "guideline") + kSaveAsksForAFile},
    // Names no reader asks for: empty, blank, holding a NUL (not the
    // sections "7" and "8"); told as they can be shown.
    {"NoName", {"0", "1", ""}, GuidelineLines(1), {}, 2, 1,
     UnreadText(kForm, 1, QStringLiteral("（名前なし）")) + kSaveAsksForAFile},
    {"ABlankName", {"0", " ", "1"}, GuidelineLines(1), {}, 2, 1,
     UnreadText(kForm, 1, QStringLiteral("（名前なし）")) + kSaveAsksForAFile},
    {"ANulInAName", {"0", QString("7") + QChar(0) + "8", "1"}, GuidelineLines(1), {}, 2, 1,
     UnreadText(kForm, 1, QStringLiteral("7\uFFFD8")) + kSaveAsksForAFile},
    {"NoNameTwice", {"0", "", "1", ""}, GuidelineLines(1), {}, 2, 1,
     UnreadText(kForm, 2, QStringLiteral("（名前なし）, （名前なし）")) + kSaveAsksForAFile},
    // A name of a megabyte is shown cut; number 7 has no section "7".
    {"AMegabyteName", {"0", QString(1 << 20, u'0') + u'7'}, GuidelineLines(1), {}, 1, 1,
     UnreadText(kForm, 1, QString(30, u'0') + u'…' + QStringLiteral("000000007")) + kSaveAsksForAFile},
    {"AllAtOnce", Numbers(0, 301) << "+7", GuidelineLines(12), QStringLiteral("[CONFIG]\r\nズーム=50\r\n"), 300, 10,
     PastTheLimitText(kForm, 301) + "\n\n" + UnreadText(kForm, 2, "+7, CONFIG") + "\n\n" + GuidelinesText(kForm, 2) +
         kSaveAsksForAFile},
    // Loaded whole: numbers as the writer writes them, ten guidelines, an
    // empty key past the limit.
    {"Whole", {"0", "7", "12"}, GuidelineLines(10) + QStringLiteral("ガイドライン12=\r\n"), {}, 3, 10, {}},
};

class Unread : public LeftOut, public ::testing::WithParamInterface<std::tuple<UnreadCase, OpenWay>> {};

// One box at open says what was not loaded; then Ctrl+S asks for a file
// and, cancelled, leaves the file's bytes as they were; saved under a new
// name, the layout is that file's, and the next Ctrl+S goes into it.
TEST_P(Unread, IsToldOnceAndSaveAsksForAFile) {
    const auto [c, way] = GetParam();
    const QString file =
        t.WriteBytes("LAY/" + kForm, CodePage::ToSystem(NamedLayoutText(c.sections, c.guidelines, c.more)));
    const QByteArray before = t.ReadBytes("LAY/" + kForm);
    ASSERT_NO_FATAL_FAILURE(Open(way, file));

    EXPECT_TRUE(t.messages->calls.empty()) << t.messages->Numbers().front();
    EXPECT_FALSE(RestartWarned());
    if (c.told.isEmpty()) {
        EXPECT_TRUE(t.boxes->calls.empty()) << t.boxes->calls[0].text.toStdString();
    } else {
        ExpectOneNotice(c.told);
    }
    EXPECT_EQ(t.ctx.fields.FieldCount, c.fields);
    EXPECT_EQ(Guidelines(), c.guidelinesLoaded);
    EXPECT_EQ(t.ctx.layoutFile.CurrentLayoutPath, file);
    EXPECT_FALSE(t.ctx.editor.LayoutModified);

    t.boxes->calls.clear();
    ASSERT_NO_FATAL_FAILURE(Nudge());
    t.fileDialog->Cancel();
    ASSERT_NO_FATAL_FAILURE(CtrlS());
    EXPECT_TRUE(t.messages->calls.empty()) << t.messages->Numbers().front();
    EXPECT_TRUE(t.boxes->calls.empty()) << t.boxes->calls[0].text.toStdString();
    if (c.told.isEmpty()) {
        EXPECT_TRUE(t.fileDialog->saveRequests.empty());
        EXPECT_NE(t.ReadBytes("LAY/" + kForm), before) << "not saved in place";
        EXPECT_EQ(FieldSections(t.ReadBytes("LAY/" + kForm)).size(), c.fields);
        EXPECT_FALSE(t.ctx.editor.LayoutModified);
        return;
    }
    ASSERT_EQ(t.fileDialog->saveRequests.size(), 1u);
    EXPECT_EQ(t.fileDialog->saveRequests[0].FileName, kForm);
    EXPECT_EQ(t.ReadBytes("LAY/" + kForm), before) << "the file lost what was not loaded";
    EXPECT_TRUE(t.ctx.editor.LayoutModified);

    const QString copy = t.Path(QStringLiteral("LAY/copy.lay"));
    t.fileDialog->Choose(copy);
    ASSERT_NO_FATAL_FAILURE(CtrlS());
    ASSERT_EQ(t.fileDialog->saveRequests.size(), 2u);
    EXPECT_EQ(FieldSections(t.ReadBytes(QStringLiteral("LAY/copy.lay"))).size(), c.fields);
    EXPECT_EQ(t.ctx.layoutFile.CurrentLayoutPath, copy);
    ASSERT_NO_FATAL_FAILURE(Nudge());
    ASSERT_NO_FATAL_FAILURE(CtrlS());
    EXPECT_EQ(t.fileDialog->saveRequests.size(), 2u) << "the new file's save asked for a file again";
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
    EXPECT_EQ(t.ReadBytes("LAY/" + kForm), before);
}

INSTANTIATE_TEST_SUITE_P(Files, Unread, ::testing::Combine(::testing::ValuesIn(kUnread), kOpenWays),
                         [](const auto& info) { return CaseOpenedName(info.param); });

// ------------------------------------------------ fields that cannot be shown

struct NotShownCase {
    const char* name;
    QString field0;     // section 0
    QString field2;     // section 2
    QString named;      // the sections named in the box; empty: all shown, no box
};

const QString kPlainText = StringField(QStringLiteral("移動"), 32, false);

const NotShownCase kNotShown[] = {
    {"HugeText", StringField(kHugeText), kPlainText, QStringLiteral("0")},
    {"TwoHugeTexts", StringField(kHugeText), StringField(kHugeText), QStringLiteral("0, 2")},
    // A size beyond the page is brought inside it and shown.
    {"HugeSize", StringField(QStringLiteral("移動"), 32, false, 2000000000, 32767), kPlainText, QString()},
    // A font size beyond any page loads as it is.
    {"HugeFontSize", StringField(QStringLiteral("移動"), 32767), kPlainText, QString()},
    // An image field whose picture cannot be read shows a crossed box and
    // keeps its picture's name.
    {"UnreadableImage", ImageField(QStringLiteral("IMAGE\\broken.bmp")), kPlainText, QString()},
};

class NotShown : public LeftOut, public ::testing::WithParamInterface<std::tuple<NotShownCase, OpenWay>> {};

// A field that cannot be shown is named in one box with the layout's file
// name and says that a save leaves it out; no unexpected error, no restart
// warning. The rest of the layout is there and the editor goes on: Ctrl+S
// asks for a file, so that the layout's own file keeps the named fields,
// and saves the rest where the user says.
TEST_P(NotShown, IsNamedInOneBoxAndTheRestLoads) {
    const auto [c, way] = GetParam();
    const QString file = Write(QStringLiteral("form.lay"), {c.field0, Rectangle(1), c.field2});
    const QByteArray before = t.ReadBytes(QStringLiteral("LAY/form.lay"));
    ASSERT_NO_FATAL_FAILURE(Open(way, file));

    EXPECT_TRUE(t.messages->calls.empty()) << t.messages->Numbers().front();
    EXPECT_FALSE(RestartWarned());
    const QStringList named = c.named.isEmpty() ? QStringList() : c.named.split(QStringLiteral(", "));
    if (named.isEmpty()) {
        EXPECT_TRUE(t.boxes->calls.empty()) << t.boxes->calls[0].text.toStdString();
    } else {
        ExpectOneNotice(NotShownText(QStringLiteral("form.lay"), c.named) + kSaveAsksForAFile);
    }
    EXPECT_EQ(t.ctx.fields.FieldCount, 3 - named.size());
    EXPECT_TRUE(t.ctx.overlays.VagueAreaTable[0].Used());
    EXPECT_EQ(Guidelines(), 1);
    EXPECT_EQ(t.ctx.layoutFile.CurrentLayoutPath, file);
    EXPECT_EQ(t.ctx.frmMain.window.Caption(),
              way == OpenWay::FileOpen ? QStringLiteral("form.lay - Pelma Velmora") : kProgramTitle);
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
    EXPECT_FALSE(t.ctx.editor.reentry.IsBusy);
    EXPECT_TRUE(window->isEnabled());

    t.boxes->calls.clear();
    ASSERT_NO_FATAL_FAILURE(Nudge());
    t.fileDialog->Cancel();
    ASSERT_NO_FATAL_FAILURE(CtrlS());
    EXPECT_TRUE(t.messages->calls.empty());
    EXPECT_TRUE(t.boxes->calls.empty());
    QString savedAs = QStringLiteral("LAY/form.lay");
    if (!named.isEmpty()) {
        ASSERT_EQ(t.fileDialog->saveRequests.size(), 1u);
        EXPECT_EQ(t.ReadBytes(QStringLiteral("LAY/form.lay")), before) << "the file lost the fields not shown";
        EXPECT_TRUE(t.ctx.editor.LayoutModified);
        savedAs = QStringLiteral("LAY/copy.lay");
        t.fileDialog->Choose(t.Path(savedAs));
        ASSERT_NO_FATAL_FAILURE(CtrlS());
        EXPECT_EQ(t.fileDialog->saveRequests.size(), 2u);
        EXPECT_EQ(t.ReadBytes(QStringLiteral("LAY/form.lay")), before);
    } else {
        EXPECT_TRUE(t.fileDialog->saveRequests.empty());
    }
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
    const QMap<int, QString> saved = FieldSections(t.ReadBytes(savedAs));
    EXPECT_EQ(saved.size(), 3 - named.size());
    if (QString(c.name) == QStringLiteral("UnreadableImage")) {
        EXPECT_TRUE(saved.value(0).contains(QStringLiteral("表示画像=IMAGE\\broken.bmp"))) << saved.value(0).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, NotShown,
                         ::testing::Combine(::testing::ValuesIn(kNotShown), kOpenWays),
                         [](const auto& info) { return CaseOpenedName(info.param); });

// ------------------------------------------------ a field an edit cannot show

// The ways an edit reaches a string field that cannot be shown: its huge
// text sized first (文字優先) measures beyond what the text measurer can
// tell.
enum class Reach { PriorityChosen, PriorityTyped, Paste, Undo, Create };

struct ReachCase {
    const char* name;
    Reach reach;
    QString told;       // the one box's text, or how it begins
    int fieldsAfter;    // fields in the editor afterwards
    bool hugeKept;      // the huge field is still there as it was shown
    friend void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.name; }
};

const QString kHugeLabel = QStringLiteral("「項目」(20, 30 mm)");
const QString kKeptText =
    QStringLiteral("次のフィールドは変更後の内容では表示できないため、変更前の状態に戻しました。\n") + kHugeLabel;
const QString kNotAddedText = QStringLiteral("次のフィールドは表示できないため追加しませんでした。\n");
const QString kTakenOutText = QStringLiteral("次のフィールドは表示できないため削除しました。\n") + kHugeLabel +
                              QStringLiteral("\n保存すると、これらのフィールドはファイルに残りません。");

const ReachCase kReaches[] = {
    // A property tool's change is refused: the field keeps what it showed.
    {"SizePriorityChosenFromTheList", Reach::PriorityChosen, kKeptText, 2, true},
    {"SizePriorityTypedAndLeft", Reach::PriorityTyped, kKeptText, 2, true},
    // A new field has nothing to keep: it is not added, and the layout
    // keeps what it had.
    // (A paste lands centred in the view.)
    {"Paste", Reach::Paste, kNotAddedText + QStringLiteral("「項目」("), 2, true},
    {"Create", Reach::Create, kNotAddedText + QStringLiteral("「文字列項目」("), 2, true},
    // Undo brings back a level whose field cannot be shown: the layout's
    // field is taken out, said so, and the layout counts as changed.
    {"Undo", Reach::Undo, kTakenOutText, 1, false},
};

class ReachedByAnEdit : public LeftOut, public ::testing::WithParamInterface<ReachCase> {
protected:
    // The work area has a window, as the program gives it: a paste is
    // centred in the part of it that shows the page.
    ReachedByAnEdit() { t.ctx.frmMain.ledWorkArea.hWnd = 2; }

    // Field 0 (the huge text, sized by its field) selected, and the tools
    // showing it, as a click on it leaves them.
    void SelectHuge() {
        ASSERT_TRUE(ChangeSelectMode(t.ctx, 0, true));
        ASSERT_TRUE(t.ctx.Refresh().CtlMenuBar());
        ASSERT_TRUE(t.ctx.Refresh().CtlToolBar());
    }

    // Field 0's record, sized by its huge text.
    DefProp HugeSizedByText() {
        DefProp r;
        ReadFieldRecord(t.ctx.frmMain.LayoutField[0], t.ctx.fields.FieldTable[0], r);
        r.SizePriority = 2;
        return r;
    }

    // A band dragged on the work area from one display pixel to another.
    void Drag(QPoint from, QPoint to) {
        const ImagingControlModel& area = t.ctx.frmMain.ledWorkArea;
        const auto x = [&](int px) { return static_cast<float>((px + area.ImageDisplayLeft) * kTwipsPerPixelX); };
        const auto y = [&](int px) { return static_cast<float>((px + area.ImageDisplayTop) * kTwipsPerPixelY); };
        const QPoint mid = (from + to) / 2;
        ledWorkArea_MouseMove(t.ctx, 0, 0, x(from.x()), y(from.y()));
        ledWorkArea_MouseDown(t.ctx, 1, 0, x(from.x()), y(from.y()));
        ledWorkArea_MouseMove(t.ctx, 1, 0, x(mid.x()), y(mid.y()));
        ledWorkArea_MouseMove(t.ctx, 1, 0, x(to.x()), y(to.y()));
        ledWorkArea_MouseUp(t.ctx, 1, 0, x(to.x()), y(to.y()));
    }

    void Reach(::Reach way) {
        switch (way) {
            case Reach::PriorityChosen:
                ASSERT_NO_FATAL_FAILURE(SelectHuge());
                Toolbar().UserChooseItem(ToolId::PrioritySize, 2);
                break;
            case Reach::PriorityTyped:
                ASSERT_NO_FATAL_FAILURE(SelectHuge());
                // A key typed into the box, its text, then Tab away.
                Toolbar().UserKeyDown(ToolId::PrioritySize, 'A', 0);
                Toolbar().UserEditText(ToolId::PrioritySize, QStringLiteral("文字優先"));
                Toolbar().UserLeaveTool(ToolId::PrioritySize);
                break;
            case Reach::Paste:
                // A copy the editor can no longer show.
                t.ctx.fields.CopyBuffer = {HugeSizedByText()};
                t.ctx.fields.CopyCount = 1;
                ASSERT_TRUE(t.ctx.Refresh().CtlMenuBar());
                Toolbar().UserClick(ToolId::Paste);
                break;
            case Reach::Undo: {
                ASSERT_NO_FATAL_FAILURE(Nudge());
                UndoSnapshot& level = t.ctx.fields.undo.At(t.ctx.fields.undo.UndoLevel);
                for (std::int16_t k = 0; k < level.fieldCount; ++k) {
                    DefProp& r = level.fields.at(static_cast<std::size_t>(k));
                    if (r.DispString == kHugeText) r.SizePriority = 2;
                }
                t.ctx.editor.LayoutModified = false;
                Toolbar().UserClick(ToolId::Undo);
                break;
            }
            case Reach::Create: {
                // The defaults for new string fields, as a defaults file or
                // a field's properties can leave them.
                DefProp& defaults = t.ctx.layoutFile.DefPropTable.at(FieldKindCode::String);
                defaults.DispString = kHugeText;
                defaults.SizePriority = 2;
                Toolbar().UserClick(ToolId::NewStr);
                ASSERT_EQ(t.ctx.editor.mouse.EditMode, EditMode::NewString);
                Drag({300, 500}, {500, 600});
                break;
            }
        }
    }
};

// The field that cannot be shown is named in one box, with no unexpected
// error and no restart warning; a change is refused rather than the field
// lost, and where the field must go the layout counts as changed. Ctrl+S
// then writes what the editor holds: the huge field with every byte of its
// text wherever it was kept.
TEST_P(ReachedByAnEdit, IsNamedInOneBoxAndNothingIsLostUntold) {
    const ReachCase& c = GetParam();
    const QString file = Write(QStringLiteral("form.lay"), {StringField(kHugeText, 32, false), Rectangle(1)});
    ASSERT_NO_FATAL_FAILURE(Open(OpenWay::FileOpen, file));
    ASSERT_EQ(t.ctx.fields.FieldCount, 2);
    t.boxes->calls.clear();

    ASSERT_NO_FATAL_FAILURE(Reach(c.reach));

    EXPECT_TRUE(t.messages->calls.empty()) << t.messages->Numbers().front();
    EXPECT_FALSE(RestartWarned());
    ASSERT_EQ(t.boxes->calls.size(), 1u) << ::testing::PrintToString(t.boxes->calls);
    const BoxCall& box = t.boxes->calls[0];
    EXPECT_EQ(box, (BoxCall{kProgramTitle, box.text, false, t.ctx.frmMain.window.hWnd}));
    if (c.told.endsWith(u'(')) {
        EXPECT_TRUE(box.text.startsWith(c.told) && box.text.endsWith(QStringLiteral(" mm)")))
            << ::testing::PrintToString(box.text);
    } else {
        EXPECT_EQ(box.text, c.told);
    }
    EXPECT_EQ(t.ctx.fields.FieldCount, c.fieldsAfter);
    bool hugeThere = false;
    for (std::int16_t n = 0; n < kFieldSlotCount; ++n) {
        if (!t.ctx.fields.FieldTable[n].Used()) continue;
        const LayoutFieldModel& e = t.ctx.frmMain.LayoutField[n];
        if (e.DispString != kHugeText) continue;
        hugeThere = true;
        EXPECT_EQ(e.SizePriority, 0) << "field " << n;
        EXPECT_TRUE(e.Visible()) << "field " << n;
    }
    EXPECT_EQ(hugeThere, c.hugeKept);
    if (!c.hugeKept) {
        EXPECT_TRUE(t.ctx.editor.LayoutModified);
    }
    // The tool shows what the field has again, not the value refused.
    if (c.reach == Reach::PriorityChosen || c.reach == Reach::PriorityTyped) {
        EXPECT_EQ(Toolbar().Tools().Item(ToolId::PrioritySize).ComboBox().Text(), QStringLiteral("なし"));
    }
    EXPECT_FALSE(t.ctx.editor.reentry.IsBusy);

    t.boxes->calls.clear();
    ASSERT_NO_FATAL_FAILURE(Nudge());
    ASSERT_NO_FATAL_FAILURE(CtrlS());
    EXPECT_TRUE(t.messages->calls.empty());
    EXPECT_TRUE(t.boxes->calls.empty()) << t.boxes->calls[0].text.toStdString();
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
    const QMap<int, QString> saved = FieldSections(t.ReadBytes(QStringLiteral("LAY/form.lay")));
    EXPECT_EQ(saved.size(), c.fieldsAfter);
    bool hugeSaved = false;
    for (const QString& section : saved) {
        if (!section.contains(QStringLiteral("文字列=") + kHugeText + QStringLiteral("\r\n"))) continue;
        hugeSaved = true;
        EXPECT_TRUE(section.contains(QStringLiteral("優先サイズ=0\r\n")));
    }
    EXPECT_EQ(hugeSaved, c.hugeKept);
}

INSTANTIATE_TEST_SUITE_P(Paths, ReachedByAnEdit, ::testing::ValuesIn(kReaches),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------ a stored zoom the editor refuses

// A zoom out of the tool's range in the file is refused as the tool refuses
// a typed one (message 1203); the layout still opens whole, at the zoom of
// a layout that stores none, instead of losing every field and the vague
// area to a view at no zoom.
struct StoredZoomCase {
    const char* name;
    const char* stored;  // the value of the zoom key
    int shownAt;         // the zoom the layout is shown at
    bool refused;        // message 1203 says why the stored zoom was not taken
};

const StoredZoomCase kStoredZooms[] = {
    {"InRange", "50", 50, false},   {"Zero", "0", 100, true},       {"Negative", "-5", 100, true},
    {"AboveTheLimit", "101", 100, true}, {"Smallest", "1", 1, false},
};

class StoredZoom : public LeftOut, public ::testing::WithParamInterface<std::tuple<StoredZoomCase, OpenWay>> {};

TEST_P(StoredZoom, EveryFieldLoads) {
    const auto [c, way] = GetParam();
    QString text = LayoutText(Rectangles(3) << StringField(QStringLiteral("移動"), 32, false));
    text.replace(QStringLiteral("ズーム=100"), QStringLiteral("ズーム=") + QString::fromLatin1(c.stored));
    const QString file = t.WriteBytes(QStringLiteral("LAY/zoom.lay"), CodePage::ToSystem(text));
    ASSERT_NO_FATAL_FAILURE(Open(way, file));

    EXPECT_EQ(t.messages->Numbers(), c.refused ? std::vector<std::int32_t>{1203} : std::vector<std::int32_t>{});
    EXPECT_TRUE(t.boxes->calls.empty()) << t.boxes->calls[0].text.toStdString();
    EXPECT_EQ(Toolbar().Tools().Item(ToolId::Zoom).ComboBox().Text(), QString::number(c.shownAt) + u'%');
    EXPECT_EQ(t.ctx.fields.FieldCount, 4);
    for (std::int16_t n = 0; n < 4; ++n) {
        EXPECT_EQ(t.ctx.frmMain.LayoutField[n].Zoom, c.shownAt) << "field " << n;
    }
    EXPECT_TRUE(t.ctx.overlays.VagueAreaTable[0].Used());
    EXPECT_EQ(Guidelines(), 1);
    EXPECT_EQ(t.ctx.layoutFile.CurrentLayoutPath, file);
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
}

INSTANTIATE_TEST_SUITE_P(Zooms, StoredZoom, ::testing::Combine(::testing::ValuesIn(kStoredZooms), kOpenWays),
                         [](const auto& info) { return CaseOpenedName(info.param); });

}  // namespace
