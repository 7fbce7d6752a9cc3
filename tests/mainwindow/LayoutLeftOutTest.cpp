// Layouts that do not load whole, opened with File > Open and from the
// command line: fields that cannot be shown. The user is told once, in one
// box of the program over the main window, what was left out, and nothing
// else comes up.

#include "common/Messages.h"
#include "common/ToolIds.h"
#include "fakes/TestContext.h"
#include "mainwindow/FrmMain.h"
#include "mainwindow/MainWindowStartup.h"
#include "mainwindow/WorkAreaEvents.h"
#include "fields/FieldNudge.h"
#include "fields/FieldTable.h"
#include "overlays/OverlayState.h"
#include "platform/controls/widgets/ImagingControlWidget.h"
#include "platform/controls/widgets/QtImageCodec.h"
#include "platform/system/CodePage.h"
#include "platform/system/QtTextMeasurer.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTest>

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

QString NotShownText(const QString& file, const QString& sections) {
    return QStringLiteral("レイアウト「%1」の次のフィールドは表示できないため削除しました。\n"
                          "セクション番号: %2\n"
                          "保存すると、これらのフィールドはファイルに残りません。")
        .arg(file, sections);
}

enum class OpenWay { FileOpen, CommandLine };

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
    // The font is drawn at the largest size the system draws.
    {"HugeFontSize", StringField(QStringLiteral("移動"), 32767), kPlainText, QString()},
    // An image field whose picture cannot be read shows a crossed box and
    // keeps its picture's name.
    {"UnreadableImage", ImageField(QStringLiteral("IMAGE\\broken.bmp")), kPlainText, QString()},
};

class NotShown : public LeftOut, public ::testing::WithParamInterface<std::tuple<NotShownCase, OpenWay>> {};

// A field that cannot be shown is named in one box with the layout's file
// name and says that a save leaves it out; no unexpected error, no restart
// warning. The rest of the layout is there and the editor goes on: Ctrl+S
// saves it into its file, without the named fields.
TEST_P(NotShown, IsNamedInOneBoxAndTheRestLoads) {
    const auto [c, way] = GetParam();
    const QString file = Write(QStringLiteral("form.lay"), {c.field0, Rectangle(1), c.field2});
    ASSERT_NO_FATAL_FAILURE(Open(way, file));

    EXPECT_TRUE(t.messages->calls.empty()) << t.messages->Numbers().front();
    EXPECT_FALSE(RestartWarned());
    const QStringList named = c.named.isEmpty() ? QStringList() : c.named.split(QStringLiteral(", "));
    if (named.isEmpty()) {
        EXPECT_TRUE(t.boxes->calls.empty()) << t.boxes->calls[0].text.toStdString();
    } else {
        ExpectOneNotice(NotShownText(QStringLiteral("form.lay"), c.named));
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
    ASSERT_NO_FATAL_FAILURE(CtrlS());
    EXPECT_TRUE(t.fileDialog->saveRequests.empty());
    EXPECT_TRUE(t.messages->calls.empty());
    EXPECT_TRUE(t.boxes->calls.empty());
    EXPECT_FALSE(t.ctx.editor.LayoutModified);
    const QMap<int, QString> saved = FieldSections(t.ReadBytes(QStringLiteral("LAY/form.lay")));
    EXPECT_EQ(saved.size(), 3 - named.size());
    if (QString(c.name) == QStringLiteral("UnreadableImage")) {
        EXPECT_TRUE(saved.value(0).contains(QStringLiteral("表示画像=IMAGE\\broken.bmp"))) << saved.value(0).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, NotShown,
                         ::testing::Combine(::testing::ValuesIn(kNotShown),
                                            ::testing::Values(OpenWay::FileOpen, OpenWay::CommandLine)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == OpenWay::FileOpen ? "_FileOpen" : "_CommandLine");
                         });

}  // namespace
