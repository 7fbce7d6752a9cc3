#include "common/FileOpenDialog.h"
#include "fakes/ImageFileBytes.h"
#include "fakes/TestContext.h"
#include "support/BenchmarkLayout.h"
#include "fields/TextMeasure.h"
#include "platform/system/CodePage.h"
#include "platform/system/FontSubstitution.h"
#include "platform/controls/widgets/QtImageCodec.h"
#include "platform/system/QtFileDialog.h"
#include "platform/system/QtKeyboardHook.h"
#include "platform/system/QtMessageBoxes.h"
#include "platform/system/LinuxUserNameSource.h"
#include "platform/system/QtTextMeasurer.h"
#include "platform/system/SystemClock.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QWindow>
#include <QMainWindow>
#include <QTimer>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace {

// ---- The date and the user's name of the placeholder fields ----

TEST(SystemServices, TheClockTellsTheLocalTimeAndTheUserNameTheLoginName) {
    SystemClock clock;
    EXPECT_LE(std::abs(clock.Now().secsTo(QDateTime::currentDateTime())), 2);
    EXPECT_EQ(clock.Now().timeSpec(), Qt::LocalTime);

    LinuxUserNameSource source;
    const std::optional<QString> name = source.UserName();
    const passwd* entry = getpwuid(geteuid());
    if (entry != nullptr) {
        ASSERT_TRUE(name.has_value());
        EXPECT_EQ(*name, QString::fromLocal8Bit(entry->pw_name));
    } else if (qEnvironmentVariableIsSet("LOGNAME") || qEnvironmentVariableIsSet("USER")) {
        EXPECT_TRUE(name.has_value());
    }
}

// ---- Text measurement on the installed Japanese font ----

TEST(QtTextMeasurer, MeasuresTheCodePageFormInTheSubstitutedJapaneseFont) {
    EXPECT_EQ(QFontInfo(QFont(SubstituteFontFamily("ＭＳ Ｐゴシック"))).family(), "Noto Sans CJK JP");
    QtTextMeasurer measurer;
    const MeasuringFont font{"ＭＳ Ｐゴシック", 10.5f, false, false};  // 14 pixels
    const TextExtent one = measurer.Measure(font, CodePage::ToSystem("あ"));
    const TextExtent three = measurer.Measure(font, CodePage::ToSystem("あいう"));
    EXPECT_NEAR(one.cx, 14, 1);  // a full-width character is one em wide
    EXPECT_EQ(three.cx, 3 * one.cx);
    EXPECT_GE(one.cy, 14);
    // A character the code page cannot hold is measured as the "?" it becomes.
    EXPECT_EQ(measurer.Measure(font, CodePage::ToSystem("€")).cx,
              measurer.Measure(font, QByteArray("?")).cx);
    // Twice the size, twice the width.
    const TextExtent twice = measurer.Measure({"ＭＳ Ｐゴシック", 21.0f, false, false},
                                              CodePage::ToSystem("あいう"));
    EXPECT_NEAR(twice.cx, 2 * three.cx, 2);
}

// The measurements are kept by font: what is kept for one font is never
// handed out for another, be it only a little larger or bolder.
TEST(QtTextMeasurer, AKeptMeasurementIsThatOfItsOwnFont) {
    const MeasuringFont fonts[] = {
        {"ＭＳ 明朝", 10.5f, false, false}, {"ＭＳ 明朝", 10.0f, false, false}, {"ＭＳ 明朝", 10.25f, false, false},
        {"ＭＳ 明朝", 105.0f, false, false}, {"ＭＳ 明朝", 1.05f, false, false}, {"ＭＳ 明朝", 10.5f, true, false},
        {"ＭＳ 明朝", 10.5f, false, true},  {"ＭＳ 明朝", 10.5f, true, true},   {"ＭＳ 明朝", 10.5f, false, false},
    };
    const QByteArray text = CodePage::ToSystem("Velmora あいうえお 1234567890");
    QtTextMeasurer kept;
    for (const MeasuringFont& font : fonts) {
        const TextExtent measured = kept.Measure(font, text);
        const TextExtent fresh = QtTextMeasurer().Measure(font, text);
        EXPECT_EQ(measured.cx, fresh.cx) << font.Size << font.Bold << font.Italic;
        EXPECT_EQ(measured.cy, fresh.cy) << font.Size << font.Bold << font.Italic;
    }
    EXPECT_LT(kept.Measure(fonts[1], text).cx, kept.Measure(fonts[3], text).cx);
}

TEST(QtTextMeasurer, TheFitSearchAgreesWithTheMeasurement) {
    TestContext t;
    t.ctx.services.textMeasurer = std::make_unique<QtTextMeasurer>();
    t.ctx.editor.baseImage.BaseImageDpi = 400;
    t.ctx.editor.baseImage.DotsPerMm = 400 * 0.03937007874015748;
    const FitTextInfo info{"ＭＳ 明朝", false, false, "請求書"};
    double size = 0;
    ASSERT_TRUE(GetFitFontSize(t.ctx, 40, 30, info, size));
    EXPECT_GT(size, 0);
    EXPECT_EQ(t.ctx.frmMain.Font, (MeasuringFont{"ＭＳ Ｐゴシック", 9.0f, false, false}));

    // At the size found (in base-image pixels) the text stays inside 40 mm.
    t.ctx.frmMain.Font = MeasuringFont{"ＭＳ 明朝", static_cast<float>(size * 400 / 96 * 0.75), false, false};
    std::int32_t w = 0;
    std::int32_t h = 0;
    ASSERT_TRUE(GetStringFieldSize(t.ctx, info.Text, w, h, 0));
    EXPECT_LE(w, 40);
    EXPECT_LE(h, 30);
    EXPECT_TRUE(t.messages->calls.empty());
}

// The program's measurer lets the fit search bracket the size; over every
// string field of the benchmarks' layouts in both families (their texts,
// faces, boldness and slant, in the fields' box and in boxes far smaller and
// larger, on the layouts' 400-dpi page and on a 200-dpi one) the bracketed
// search finds the very size of the two passes.
TEST(QtTextMeasurer, TheBracketedFitFindsTheSizeOfTheTwoPassesForEveryFieldOfTheBenchmarkLayouts) {
    // The program's measurer, made to promise nothing: the two passes.
    class Stepwise final : public TextMeasurer {
    public:
        TextExtent Measure(const MeasuringFont& font, const QByteArray& text) override {
            return inner.Measure(font, text);
        }
        QtTextMeasurer inner;
    };
    ASSERT_TRUE(QtTextMeasurer().ExtentGrowsWithSize());
    TestContext bracketed, stepwise;
    bracketed.ctx.services.textMeasurer = std::make_unique<QtTextMeasurer>();
    stepwise.ctx.services.textMeasurer = std::make_unique<Stepwise>();
    const std::pair<std::int32_t, std::int32_t> boxes[] = {
        {benchlayout::kSideMm, benchlayout::kSideMm}, {2, 1}, {30, 8}, {597, 104}};
    int compared = 0;
    for (const std::int16_t dpi : {400, 200}) {
        for (TestContext* t : {&bracketed, &stepwise}) {
            t->ctx.editor.baseImage.BaseImageDpi = dpi;
            t->ctx.editor.baseImage.DotsPerMm = dpi * 0.03937007874015748;
        }
        // The layouts the benchmarks write: the plain family's of every kind
        // and of string fields only, the varied family's of every kind.
        const std::pair<benchlayout::Family, bool> layouts[] = {
            {benchlayout::Family::Plain, false}, {benchlayout::Family::Plain, true}, {benchlayout::Family::Varied, false}};
        for (const auto& [family, stringsOnly] : layouts) {
            for (int i = 0; i < benchlayout::kFieldCount; ++i) {
                const std::int32_t kind = benchlayout::KindOf(i, stringsOnly);
                if (kind != FieldKindCode::String) continue;
                LayoutFieldModel e(1, FieldControlType::LayoutField);
                benchlayout::Describe(e, i, kind, QString(), family);
                const FitTextInfo info{e.FontName, e.FontBold, e.FontItalic, e.DispString};
                for (const auto& [w, h] : boxes) {
                    double fast = -1, passes = -2;
                    ASSERT_TRUE(GetFitFontSize(bracketed.ctx, w, h, info, fast));
                    ASSERT_TRUE(GetFitFontSize(stepwise.ctx, w, h, info, passes));
                    ASSERT_EQ(fast, passes) << "field " << i << " of family " << static_cast<int>(family) << " "
                                            << w << "x" << h << " at " << dpi;
                    ++compared;
                }
            }
        }
    }
    EXPECT_EQ(compared, 2 * (50 + 300 + 50) * 4);
    EXPECT_TRUE(bracketed.messages->calls.empty());
}

// The measurer keeps its fonts resolved across measurers and fields; what it
// measures is still what a font made afresh for the one measurement gives.
// Over the 300 places of the varied family as string fields (four faces,
// bold and italic, texts of every length), at the sizes a fit search and a
// field at several zooms ask for, measured in turn by one measurer, so that
// each measurement comes after many in other fonts.
TEST(QtTextMeasurer, KeptFontsMeasureTheVariedLayoutAsFreshFontsDo) {
    // A surface of 96 pixels per inch, as the measurer's.
    QImage surface(1, 1, QImage::Format_Mono);
    surface.setDotsPerMeterX(3780);
    surface.setDotsPerMeterY(3780);
    QtTextMeasurer kept;
    int compared = 0;
    for (const float points : {7.5f, 9.0f, 10.5f, 13.5f, 36.0f, 144.75f, 1.05f, 10.5f}) {
        for (int i = 0; i < benchlayout::kFieldCount; ++i) {
            LayoutFieldModel e(1, FieldControlType::LayoutField);
            benchlayout::Describe(e, i, FieldKindCode::String, QString(), benchlayout::Family::Varied);
            const MeasuringFont font{e.FontName, points, e.FontBold, e.FontItalic};
            const QByteArray text = CodePage::ToSystem(e.DispString);
            QFont fresh(SubstituteFontFamily(font.Name));
            fresh.setPointSizeF(font.Size);
            fresh.setBold(font.Bold);
            fresh.setItalic(font.Italic);
            const QFontMetrics freshMetrics(fresh, &surface);
            const TextExtent measured = kept.Measure(font, text);
            ASSERT_EQ(measured.cx, freshMetrics.horizontalAdvance(CodePage::FromSystem(text)))
                << e.DispString.toStdString() << " in " << font.Name.toStdString() << " " << points;
            ASSERT_EQ(measured.cy, freshMetrics.height()) << font.Name.toStdString() << " " << points;
            ++compared;
        }
    }
    EXPECT_EQ(compared, 8 * 300);
}

// A fit the measurer keeps answers its own question only: another face,
// weight, slant, text or limit is searched anew; and the fit found again at
// a later zoom is the one found first.
TEST(QtTextMeasurer, AKeptFitAnswersOnlyItsOwnQuestion) {
    QtTextMeasurer measurer;
    const QString mincho = QStringLiteral("ＭＳ 明朝"), gothic = QStringLiteral("ＭＳ Ｐゴシック");
    const QString text = QStringLiteral("御請求金額"), other = QStringLiteral("御請求金額 1円");
    const TextMeasurer::FitQuestion kept{mincho, false, false, text, 200, 80};
    EXPECT_FALSE(measurer.KnownFit(kept));
    measurer.KeepFit(kept, 57);
    EXPECT_EQ(measurer.KnownFit(kept), 57);
    const TextMeasurer::FitQuestion others[] = {
        {gothic, false, false, text, 200, 80}, {mincho, true, false, text, 200, 80},
        {mincho, false, true, text, 200, 80},  {mincho, false, false, other, 200, 80},
        {mincho, false, false, text, 201, 80}, {mincho, false, false, text, 200, 79},
    };
    for (const TextMeasurer::FitQuestion& q : others) {
        EXPECT_FALSE(measurer.KnownFit(q)) << q.fontName.toStdString() << " " << q.bold << q.italic << " "
                                           << q.text.toStdString() << " " << q.limitW << "x" << q.limitH;
    }

    TestContext t;
    t.ctx.services.textMeasurer = std::make_unique<QtTextMeasurer>();
    t.ctx.editor.baseImage.BaseImageDpi = 400;
    t.ctx.editor.baseImage.DotsPerMm = 400 * 0.03937007874015748;
    const FitTextInfo info{gothic, true, false, other};
    for (const auto& [w, h] : {std::pair{40, 30}, std::pair{12, 12}, std::pair{40, 30}}) {
        double first = -1, again = -2, fresh = -3;
        ASSERT_TRUE(GetFitFontSize(t.ctx, w, h, info, first));
        ASSERT_TRUE(GetFitFontSize(t.ctx, w, h, info, again));
        TestContext f;
        f.ctx.services.textMeasurer = std::make_unique<QtTextMeasurer>();
        f.ctx.editor.baseImage = t.ctx.editor.baseImage;
        ASSERT_TRUE(GetFitFontSize(f.ctx, w, h, info, fresh));
        EXPECT_EQ(first, fresh) << w << "x" << h;
        EXPECT_EQ(again, fresh) << w << "x" << h;
    }
    EXPECT_TRUE(t.messages->calls.empty());
}

// ---- Image files ----

QString SaveImage(const TestContext& t, const QString& name, const char* format, int dpi) {
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    const QString path = t.Path(name);
    EXPECT_TRUE(image.save(path, format));
    return path;
}

TEST(CheckImageFileOnRealFiles, ReadsFormatAndResolutionThroughTheWorkArea) {
    TestContext t;
    QtImageCodec codec;
    t.ctx.frmMain.ledWorkArea.SetCodec(&codec);
    struct Case {
        QString path;
        bool checkResolution;
        QString reason;  // "" when accepted
    };
    const QString outOfRange = "解像度が範囲外です。";
    const QString badFormat = "ファイルフォーマットが不正です。";
    const QString good = SaveImage(t, "400.tif", "TIFF", 400);
    QFile::copy(good, t.Path("renamed.jpg"));
    const QByteArray bytes = t.ReadBytes("400.tif");
    const Case cases[] = {
        {good, true, ""},
        {SaveImage(t, "100.tif", "TIFF", 100), true, ""},
        {SaveImage(t, "600.tif", "TIFF", 600), true, ""},
        {SaveImage(t, "99.tif", "TIFF", 99), true, outOfRange},
        {SaveImage(t, "601.tif", "TIFF", 601), true, outOfRange},
        {SaveImage(t, "601b.tif", "TIFF", 601), false, ""},
        {t.Path("renamed.jpg"), true, ""},  // the content decides, not the name
        {SaveImage(t, "a.jpg", "JPG", 300), true, ""},
        {SaveImage(t, "a.bmp", "BMP", 72), true, outOfRange},
        {SaveImage(t, "b.bmp", "BMP", 72), false, ""},
        // A file that states no resolution is no base image; a picture may
        // still be one.
        {t.WriteBytes("nores.tif", ImageFileBytes::Tiff(8, 4, 1, 1, std::nullopt)), true, outOfRange},
        {t.WriteBytes("nores2.tif", ImageFileBytes::Tiff(8, 4, 1, 1, std::nullopt)), false, ""},
        {t.WriteFile("text.tif", "not an image"), false, badFormat},
        {t.WriteBytes("cut.tif", bytes.left(8)), false, badFormat},
        {t.Path("missing.tif"), false, "ファイルが見つかりません。"},
    };
    for (const Case& c : cases) {
        bool ok = c.reason.isEmpty();
        QString reason;
        ASSERT_TRUE(CheckImageFile(t.ctx, c.path, c.checkResolution, ok, reason)) << qPrintable(c.path);
        EXPECT_EQ(ok, c.reason.isEmpty()) << qPrintable(c.path);
        EXPECT_EQ(reason, c.reason) << qPrintable(c.path);
    }
    EXPECT_TRUE(t.messages->calls.empty());
}

// ---- The file-open dialog ----

TEST(QtFileDialog, OpensWithTheRequestAndReportsTheChoice) {
    TestContext t;
    QMainWindow owner;
    owner.setProperty("lxWindowHandle", 1);
    owner.show();
    const QString folder = t.Path("LAY");
    QDir().mkpath(folder);
    const QString file = t.WriteFile("LAY/form.lay", "x");

    QtFileDialog dialog;
    OpenFileRequest request{"レイアウトファイルを開く", "レイアウトファイル(*.lay)|*.lay", 256, folder, false, 1};
    QStringList seen;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* fd = qobject_cast<QFileDialog*>(w);
            if (fd == nullptr || !fd->isVisible()) continue;
            seen << fd->windowTitle() << QDir(fd->directory()).canonicalPath() << fd->nameFilters()
                 << (fd->testOption(QFileDialog::HideNameFilterDetails) ? "details hidden" : "details shown")
                 << (fd->parentWidget() == &owner ? "owned" : "not owned");
            fd->selectFile(file);
            QMetaObject::invokeMethod(fd, "accept");
        }
    });
    QString chosen;
    EXPECT_EQ(dialog.ShowOpen(request, chosen), OpenFileOutcome::Chosen);
    EXPECT_EQ(chosen, file);
    EXPECT_EQ(seen, QStringList({"レイアウトファイルを開く", QDir(folder).canonicalPath(),
                                 "レイアウトファイル(*.lay) (*.[lL][aA][yY])", "details hidden",
                                 "owned"}));

    // A dialog window left open is found by its caption and closed: a cancel.
    std::vector<WindowHandle> windows;
    QString caption;
    QTimer::singleShot(0, [&] {
        windows = dialog.DialogWindows();
        if (windows.size() == 1) {
            caption = dialog.WindowCaption(windows[0]);
            dialog.CloseWindow(windows[0]);
        }
    });
    EXPECT_EQ(dialog.ShowOpen(request, chosen), OpenFileOutcome::Cancelled);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(caption, "レイアウトファイルを開く");
}

// ---- The fixed message boxes ----

// A box over a window the program names is that window's, even while
// another window is active; it shows its title, text, icon and OK alone.
TEST(QtMessageBoxes, ABoxIsOwnedByTheWindowItNames) {
    QMainWindow named;
    named.setProperty("lxWindowHandle", 7);
    named.show();
    QMainWindow other;
    other.show();
    QApplication::setActiveWindow(&other);
    QStringList seen;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box == nullptr || !box->isVisible()) continue;
            seen << box->windowTitle() << box->text()
                 << (box->icon() == QMessageBox::Warning ? "warning" : "other icon")
                 << (box->standardButtons() == QMessageBox::Ok ? "OK" : "other buttons")
                 << (box->parentWidget() == &named ? "owned" : "not owned");
            box->accept();
        }
    });
    QtMessageBoxes().ShowExclamationOver(7, QStringLiteral("Pelma Velmora"), QStringLiteral("お知らせ"));
    EXPECT_EQ(seen.join(u'|').toStdString(), "Pelma Velmora|お知らせ|warning|OK|owned");
}

}  // namespace

namespace {

// ---- The keyboard hook as the application's event filter ----

struct HookCall {
    std::int32_t code, virtualKey, flags;
    bool operator==(const HookCall&) const = default;
};

// A window with a focused text box; a key goes to the window first, as the
// platform delivers it, and on to the focused box.
class QtKeyboardHookTest : public ::testing::Test {
protected:
    QtKeyboardHookTest() {
        window.resize(200, 80);
        box = new QLineEdit(&window);
        window.show();
        box->setFocus();
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
    }
    void Key(QEvent::Type type, Qt::Key key, const QString& text = QString(), bool autoRepeat = false) {
        QKeyEvent event(type, key, Qt::NoModifier, text, autoRepeat);
        QCoreApplication::sendEvent(window.windowHandle(), &event);
    }
    void Click(Qt::Key key, const QString& text = QString()) {
        Key(QEvent::KeyPress, key, text);
        Key(QEvent::KeyRelease, key, text);
    }
    KeyboardHook::Procedure Recorder() {
        return [this](std::int32_t code, std::int32_t vk, std::int32_t flags) {
            calls.push_back({code, vk, flags});
            return 0;
        };
    }

    QWidget window;
    QLineEdit* box = nullptr;
    std::vector<HookCall> calls;
};

TEST_F(QtKeyboardHookTest, SeesEachKeyOnceAtItsWindowAndLetsItGoOn) {
    QtKeyboardHook hook;
    const std::int32_t handle = hook.Install(1, Recorder());
    ASSERT_NE(handle, 0);
    EXPECT_EQ(hook.Install(1, Recorder()), 0) << "a second hook while one is in";
    Click(Qt::Key_A, QStringLiteral("a"));
    Click(Qt::Key_Escape);
    Key(QEvent::KeyPress, Qt::Key_F1, QString(), true);
    const auto released = static_cast<std::int32_t>(KeyFlag::Released);
    const std::vector<HookCall> expected = {
        {0, 65, 1}, {0, 65, 1 | released}, {0, 27, 1}, {0, 27, 1 | released}, {0, 112, 1},
    };
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(box->text(), QStringLiteral("a")) << "the key reached its widget";

    EXPECT_FALSE(hook.Remove(handle + 1));
    EXPECT_TRUE(hook.Remove(handle));
    EXPECT_FALSE(hook.Remove(handle));
    calls.clear();
    Click(Qt::Key_B, QStringLiteral("b"));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(box->text(), QStringLiteral("ab"));
    // Installed again after its removal.
    EXPECT_NE(hook.Install(1, Recorder()), 0);
    Click(Qt::Key_C, QStringLiteral("c"));
    EXPECT_EQ(calls.size(), 2u);
}

// The procedure may remove its own hook while it runs (the hook of the
// editor does so on some keys): the key still reaches its widget, and the
// hook sees nothing after.
TEST_F(QtKeyboardHookTest, RemovedFromInsideItsProcedure) {
    QtKeyboardHook hook;
    std::int32_t handle = 0;
    bool removed = false;
    handle = hook.Install(1, [&](std::int32_t, std::int32_t vk, std::int32_t) {
        calls.push_back({0, vk, 0});
        removed = hook.Remove(handle);
        return 0;
    });
    ASSERT_NE(handle, 0);
    Click(Qt::Key_A, QStringLiteral("a"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(removed);
    EXPECT_EQ(calls.size(), 1u) << "the release came after the removal";
    EXPECT_EQ(box->text(), QStringLiteral("a"));
    Click(Qt::Key_B, QStringLiteral("b"));
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(box->text(), QStringLiteral("ab"));
}

}  // namespace
