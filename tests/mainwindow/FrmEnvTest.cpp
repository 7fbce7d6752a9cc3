#include "mainwindow/EnvCommand.h"
#include "mainwindow/FrmEnv.h"

#include "common/Errors.h"
#include "fakes/TestContext.h"
#include "platform/system/CodePage.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The eight keys as a file holds them, in their order.
QString PrintSection(const QStringList& values) {
    static const char* const keys[] = {"PrintCompType",     "PrintAddPageType",   "PrintAddPageFilePath",
                                       "PrintAddNotFileType", "PrintAddPageOrder", "PrintVaguePutField",
                                       "PrintPercent",      "PrintPercentPosi"};
    QString text = QStringLiteral("[Print]\r\n");
    for (int i = 0; i < 8; ++i) text += QString::fromLatin1(keys[i]) + u'=' + values.value(i) + QStringLiteral("\r\n");
    return text;
}

class FrmEnvTest : public ::testing::Test {
protected:
    FrmEnvTest() {
        ctx.frmMain.window.hWnd = 1;
        tif = t.WriteBytes(QStringLiteral("TIFF/added.tif"), "II*\0");
    }

    // The dialog loaded and shown, as the menu command shows it, with the
    // window active so that focus changes reach its controls.
    FrmEnv& Open() {
        dialog = std::make_unique<FrmEnv>(ctx);
        dialog->FormLoad();
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return *dialog;
    }

    void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Types `text` into the percent box after giving it the focus by Tab
    // order, then moves the focus on with Tab.
    void TypePercent(const QString& text) {
        FrmEnv& d = *dialog;
        d.cmbPercent->setFocus(Qt::TabFocusReason);
        d.cmbPercent->lineEdit()->selectAll();
        QTest::keyClick(d.cmbPercent, Qt::Key_Backspace);
        // Keys for what a keyboard types; an input method's text as a whole.
        bool ascii = true;
        for (QChar c : text) ascii = ascii && c.unicode() < 0x80;
        if (ascii) {
            QTest::keyClicks(d.cmbPercent, text);
        } else {
            d.cmbPercent->lineEdit()->insert(text);
        }
    }
    void LeavePercent() { dialog->cmbCompPosi->setFocus(Qt::TabFocusReason); }

    bool StillOpen() const { return dialog->isVisible() && dialog->result() != QDialog::Accepted; }

    QString ReadText(const QString& name) const { return CodePage::FromSystem(t.ReadBytes(name)); }

    // The settings in "PrintInfo.ini" of the work folder.
    void WritePrintInfo(const QStringList& values) {
        t.WriteFile(QStringLiteral("PrintInfo.ini"), QStringLiteral("[PDF]\r\nPdfMode=1\r\n") + PrintSection(values));
    }

    // A saved layout; `print` is its section "Print" (none when empty).
    QString SaveLayout(const QString& print) {
        const QString path = t.WriteFile(QStringLiteral("LAY/form.lay"),
                                         QStringLiteral("[config]\r\nベース画像=TIFF\\base.tif\r\n\r\n") + print);
        ctx.layoutFile.CurrentLayoutPath = path;
        return path;
    }

    // The one message shown, owned by the dialog with the program title and
    // no text.
    void ExpectOnlyMessage(std::int32_t number) {
        ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{number});
        const MessageCall& call = t.messages->calls[0];
        EXPECT_EQ(call.owner, FrmEnv::kHandle);
        EXPECT_EQ(call.title, std::optional<QByteArray>("Pelma Velmora"));
        EXPECT_FALSE(call.text.has_value());
        EXPECT_TRUE(t.boxes->calls.empty());
    }

    TestContext t;
    EditorContext& ctx = t.ctx;
    QString tif;
    std::unique_ptr<FrmEnv> dialog;
};

// ------------------------------------------------------------- reading

// A new layout shows "PrintInfo.ini"; out-of-range and missing values read
// by their rules (150 as 100, 9 as the top left, no order as "after").
TEST_F(FrmEnvTest, ANewLayoutShowsPrintInfoWithTheReadingRules) {
    t.WriteFile(QStringLiteral("PrintInfo.ini"),
                QStringLiteral("[Print]\r\nPrintCompType=1\r\nPrintAddPageType=1\r\n"
                               "PrintAddPageFilePath=C:\\頁\\added.tif\r\nPrintAddNotFileType=1\r\n"
                               "PrintVaguePutField=1\r\nPrintPercent=150\r\nPrintPercentPosi=9\r\n"));
    FrmEnv& d = Open();
    EXPECT_TRUE(d.optCompType[1]->isChecked());
    EXPECT_TRUE(d.optAddPageType[1]->isChecked());
    EXPECT_EQ(d.txtFilePath->text(), QStringLiteral("C:\\頁\\added.tif"));
    EXPECT_TRUE(d.optFileNotExistType[1]->isChecked());
    EXPECT_TRUE(d.optPageNum[1]->isChecked());
    EXPECT_TRUE(d.optVagueComp[1]->isChecked());
    EXPECT_EQ(d.cmbPercent->currentText(), QStringLiteral("100"));
    EXPECT_EQ(d.cmbCompPosi->currentText(), QStringLiteral("左上"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("環境設定"));
    EXPECT_TRUE(t.messages->calls.empty());
}

// Where the settings come from and where OK puts them: a layout with a
// "Print" of its own is read and written; a saved layout without one shows
// "PrintInfo.ini" and receives the values, "PrintInfo.ini" untouched.
TEST_F(FrmEnvTest, ASavedLayoutIsReadWhenItHoldsSettingsAndIsAlwaysTheTarget) {
    WritePrintInfo({"2", "0", "", "0", "1", "0", "75", "4"});
    const QByteArray printInfo = t.ReadBytes(QStringLiteral("PrintInfo.ini"));

    SaveLayout(QString());
    {
        FrmEnv& d = Open();
        EXPECT_TRUE(d.optCompType[2]->isChecked());
        EXPECT_EQ(d.cmbPercent->currentText(), QStringLiteral("75"));
        EXPECT_EQ(d.cmbCompPosi->currentIndex(), 4);
        Click(d.cmdOK);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    // Added after the layout's own sections, which stay as they were.
    EXPECT_EQ(ReadText(QStringLiteral("LAY/form.lay")),
              QStringLiteral("[config]\r\nベース画像=TIFF\\base.tif\r\n\r\n") +
                  PrintSection({"2", "0", "", "0", "1", "0", "75", "4"}));
    EXPECT_EQ(t.ReadBytes(QStringLiteral("PrintInfo.ini")), printInfo);

    SaveLayout(PrintSection({"0", "0", "", "0", "0", "0", "50", "6"}));
    FrmEnv& d = Open();
    EXPECT_TRUE(d.optCompType[0]->isChecked());
    EXPECT_TRUE(d.optPageNum[0]->isChecked());
    EXPECT_EQ(d.cmbPercent->currentText(), QStringLiteral("50"));
    EXPECT_EQ(d.cmbCompPosi->currentIndex(), 6);
}

// ------------------------------------------------------------- round trip

struct RoundTripCase {
    const char* name;
    bool savedLayout;
};

class FrmEnvRoundTrip : public FrmEnvTest, public ::testing::WithParamInterface<RoundTripCase> {};

// Every control set by the user reaches its key, in order, and the next
// opening shows it again; the layout in memory stays as it was.
TEST_P(FrmEnvRoundTrip, EveryFieldIsWrittenAndReadBack) {
    const QString file = GetParam().savedLayout ? QStringLiteral("LAY/form.lay") : QStringLiteral("PrintInfo.ini");
    if (GetParam().savedLayout) SaveLayout(QString());
    ctx.editor.pdf.PdfMode = 1;
    ctx.editor.pdf.PdfOptionInstalled = true;
    const QString pdf = t.WriteBytes(QStringLiteral("TIFF/頁.PDF"), "%PDF-1.4");

    {
        FrmEnv& d = Open();
        Click(d.optCompType[1]);
        Click(d.optPageNum[0]);
        Click(d.optAddPageType[1]);
        d.txtFilePath->setFocus();
        d.txtFilePath->insert(pdf);
        Click(d.optFileNotExistType[1]);
        Click(d.optCompType[2]);
        TypePercent(QStringLiteral("33"));
        d.cmbCompPosi->setCurrentIndex(5);
        d.SSTab1->setCurrentIndex(1);
        Click(d.optVagueComp[1]);
        Click(d.cmdOK);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    const QStringList values = {"2", "1", pdf, "1", "0", "1", "33", "5"};
    EXPECT_TRUE(ReadText(file).endsWith(PrintSection(values))) << ReadText(file).toStdString();
    EXPECT_TRUE(t.messages->calls.empty());
    EXPECT_FALSE(ctx.editor.LayoutModified);

    FrmEnv& d = Open();
    EXPECT_TRUE(d.optCompType[2]->isChecked());
    EXPECT_TRUE(d.optAddPageType[1]->isChecked());
    EXPECT_EQ(d.txtFilePath->text(), pdf);
    EXPECT_TRUE(d.optFileNotExistType[1]->isChecked());
    EXPECT_TRUE(d.optPageNum[0]->isChecked());
    EXPECT_TRUE(d.optVagueComp[1]->isChecked());
    EXPECT_EQ(d.cmbPercent->currentText(), QStringLiteral("33"));
    EXPECT_EQ(d.cmbCompPosi->currentIndex(), 5);
}

INSTANTIATE_TEST_SUITE_P(Targets, FrmEnvRoundTrip,
                         ::testing::Values(RoundTripCase{"PrintInfo", false}, RoundTripCase{"SavedLayout", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Cancel, the close box and Esc write nothing, also after changes.
TEST_F(FrmEnvTest, CancelCloseBoxAndEscWriteNothing) {
    WritePrintInfo({"0", "0", "", "0", "1", "0", "100", "2"});
    const QByteArray before = t.ReadBytes(QStringLiteral("PrintInfo.ini"));
    const std::function<void(FrmEnv&)> closers[] = {
        [this](FrmEnv& d) { Click(d.cmdCancel); },
        [](FrmEnv& d) { d.close(); },
        [](FrmEnv& d) { QTest::keyClick(&d, Qt::Key_Escape); },
    };
    for (const auto& close : closers) {
        FrmEnv& d = Open();
        Click(d.optCompType[2]);
        TypePercent(QStringLiteral("10"));
        LeavePercent();
        close(d);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(t.ReadBytes(QStringLiteral("PrintInfo.ini")), before);
    }
    EXPECT_TRUE(t.messages->calls.empty());
}

// ------------------------------------------------------------- the frames

// The frame of the chosen type alone is shown; the path controls follow
// "ファイル"; only the shown tab's frame takes input.
TEST_F(FrmEnvTest, TheFramesFollowTheChosenTypeAndTab) {
    FrmEnv& d = Open();
    EXPECT_FALSE(d.frmBlankPage->isVisible());
    EXPECT_FALSE(d.frmPercentComp->isVisible());
    EXPECT_FALSE(d.frmVaguePosi->isEnabled());

    Click(d.optCompType[1]);
    EXPECT_TRUE(d.frmBlankPage->isVisible());
    EXPECT_FALSE(d.frmPercentComp->isVisible());
    // "空白" is chosen: nothing of the file can be used.
    for (QWidget* w : {static_cast<QWidget*>(d.txtFilePath), static_cast<QWidget*>(d.cmdRef),
                       static_cast<QWidget*>(d.optFileNotExistType[0]), static_cast<QWidget*>(d.optFileNotExistType[1])}) {
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    }
    Click(d.optAddPageType[1]);
    EXPECT_TRUE(d.txtFilePath->isEnabled());
    EXPECT_TRUE(d.cmdRef->isEnabled());
    EXPECT_TRUE(d.optFileNotExistType[1]->isEnabled());

    Click(d.optCompType[2]);
    EXPECT_FALSE(d.frmBlankPage->isVisible());
    EXPECT_TRUE(d.frmPercentComp->isVisible());
    Click(d.optCompType[0]);
    EXPECT_FALSE(d.frmBlankPage->isVisible());
    EXPECT_FALSE(d.frmPercentComp->isVisible());

    d.SSTab1->setCurrentIndex(1);
    EXPECT_TRUE(d.frmVaguePosi->isEnabled());
    EXPECT_FALSE(d.frmEnvComp->isEnabled());
    d.SSTab1->setCurrentIndex(0);
    EXPECT_TRUE(d.frmEnvComp->isEnabled());
    EXPECT_FALSE(d.frmVaguePosi->isEnabled());
}

// ------------------------------------------------------------- the percent box

struct PercentCase {
    const char* typed;
    const char* shown;  // after leaving the box, which had "75" on entry
};

class FrmEnvPercent : public FrmEnvTest, public ::testing::WithParamInterface<PercentCase> {};

// Leaving the box keeps a valid text in its normal form and puts the text it
// had on entry back for any other, a number too large for any whole type
// included, without a message.
TEST_P(FrmEnvPercent, LeavingTheBoxNormalisesOrRestores) {
    WritePrintInfo({"2", "0", "", "0", "1", "0", "75", "2"});
    FrmEnv& d = Open();
    TypePercent(QString::fromUtf8(GetParam().typed));
    LeavePercent();
    EXPECT_EQ(d.cmbPercent->currentText(), QString::fromUtf8(GetParam().shown));
    EXPECT_TRUE(t.messages->calls.empty());
    Click(d.cmdOK);
    EXPECT_TRUE(ReadText(QStringLiteral("PrintInfo.ini")).contains(QStringLiteral("PrintPercent=") + QString::fromUtf8(GetParam().shown) + QStringLiteral("\r\n")));
    EXPECT_TRUE(t.messages->calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Texts, FrmEnvPercent,
                         ::testing::Values(PercentCase{"0", "75"}, PercentCase{"101", "75"}, PercentCase{"1000", "75"},
                                           PercentCase{"abc", "75"}, PercentCase{"", "75"}, PercentCase{"9e9", "75"},
                                           PercentCase{"-5", "75"}, PercentCase{"2.5", "2"}, PercentCase{"3.5", "4"},
                                           PercentCase{"1", "1"}, PercentCase{"100", "100"}, PercentCase{"1e2", "100"},
                                           PercentCase{"１０", "10"}));

// OK without leaving the box (Enter): an invalid text is replaced by the one
// the box had on entry; with no text remembered, by 100.
TEST_F(FrmEnvTest, OkRestoresAnInvalidPercentBeforeWriting) {
    WritePrintInfo({"2", "0", "", "0", "1", "0", "25", "2"});
    {
        FrmEnv& d = Open();
        TypePercent(QStringLiteral("9e9"));
        QTest::keyClick(d.cmbPercent, Qt::Key_Return);
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(ReadText(QStringLiteral("PrintInfo.ini")).contains(QStringLiteral("PrintPercent=25\r\n")));

    FrmEnv& d = Open();
    d.cmbPercent->setEditText(QStringLiteral("abc"));  // never had the focus
    Click(d.cmdOK);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(ReadText(QStringLiteral("PrintInfo.ini")).contains(QStringLiteral("PrintPercent=100\r\n")));
    EXPECT_TRUE(t.messages->calls.empty());
}

// ------------------------------------------------------------- the added page's file

struct AddFileCase {
    const char* name;
    const char* file;  // in the work folder; "" for an empty box
    bool create;
    std::int32_t pdfMode;
    bool pdfOption;
    std::int32_t message;  // 0: accepted and written
};

class FrmEnvAddFile : public FrmEnvTest, public ::testing::WithParamInterface<AddFileCase> {};

// With "空白頁自動追加" and "ファイル", OK tests the file: the refusal's
// message is owned by the dialog, which stays open with nothing written.
TEST_P(FrmEnvAddFile, OkTestsTheFileOfTheAddedPage) {
    const AddFileCase& c = GetParam();
    ctx.editor.pdf.PdfMode = c.pdfMode;
    ctx.editor.pdf.PdfOptionInstalled = c.pdfOption;
    QString path;
    if (*c.file) path = c.create ? t.WriteBytes(QString::fromUtf8(c.file), "data") : t.Path(QString::fromUtf8(c.file));
    FrmEnv& d = Open();
    Click(d.optCompType[1]);
    Click(d.optAddPageType[1]);
    d.txtFilePath->setText(path);
    Click(d.cmdOK);
    if (c.message == 0) {
        EXPECT_TRUE(t.messages->calls.empty());
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_TRUE(ReadText(QStringLiteral("PrintInfo.ini")).contains(QStringLiteral("PrintAddPageFilePath=") + path + "\r\n"));
    } else {
        ExpectOnlyMessage(c.message);
        EXPECT_TRUE(StillOpen());
        EXPECT_FALSE(QFileInfo::exists(t.Path(QStringLiteral("PrintInfo.ini"))));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, FrmEnvAddFile,
    ::testing::Values(AddFileCase{"Empty", "", false, 0, false, 1211},
                      AddFileCase{"Missing", "TIFF/gone.tif", false, 0, false, 1212},
                      AddFileCase{"Bitmap", "TIFF/page.bmp", true, 0, false, 1213},
                      AddFileCase{"NoExtension", "TIFF/page", true, 0, false, 1213},
                      AddFileCase{"PdfWithoutPdfMode", "TIFF/page.pdf", true, 0, true, 1213},
                      AddFileCase{"PdfWithoutTheComponent", "TIFF/page.pdf", true, 1, false, 5011},
                      AddFileCase{"PdfWithTheComponent", "TIFF/page.pdf", true, 1, true, 0},
                      AddFileCase{"Tiff", "TIFF/page.TIFF", true, 0, false, 0},
                      AddFileCase{"Tif", "TIFF/page.tif", true, 0, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The other types write a wrong or empty path untested.
TEST_F(FrmEnvTest, OtherTypesWriteThePathUntested) {
    for (int type : {0, 2}) {
        for (const QString& path : {QString(), t.Path(QStringLiteral("gone.bmp"))}) {
            FrmEnv& d = Open();
            Click(d.optCompType[1]);
            Click(d.optAddPageType[1]);
            d.txtFilePath->setText(path);
            Click(d.optCompType[type]);
            Click(d.cmdOK);
            EXPECT_EQ(d.result(), QDialog::Accepted);
            EXPECT_TRUE(ReadText(QStringLiteral("PrintInfo.ini")).contains(QStringLiteral("PrintAddPageFilePath=") + path + "\r\n"));
        }
    }
    EXPECT_TRUE(t.messages->calls.empty());
}

// "参照" offers TIFF files, and PDF files when the chosen route can convert
// them; a file of a refused kind is reported and the dialog opens again; a
// cancel keeps the box's text.
TEST_F(FrmEnvTest, TheFileButtonAsksAgainUntilAnAcceptedFileOrCancel) {
    ctx.editor.pdf.PdfMode = 1;
    ctx.editor.pdf.PdfOptionInstalled = false;
    t.fileDialog->Choose(t.Path(QStringLiteral("a.bmp")));
    t.fileDialog->Choose(t.Path(QStringLiteral("b.pdf")));
    t.fileDialog->Choose(tif);
    t.fileDialog->Cancel();
    FrmEnv& d = Open();
    Click(d.optCompType[1]);
    Click(d.optAddPageType[1]);
    Click(d.cmdRef);
    EXPECT_EQ(t.messages->Numbers(), (std::vector<std::int32_t>{1213, 5011}));
    EXPECT_EQ(d.txtFilePath->text(), tif);
    ASSERT_EQ(t.fileDialog->requests.size(), 3u);
    const OpenFileRequest& request = t.fileDialog->requests[0];
    EXPECT_EQ(request.Title, QStringLiteral("画像読込み"));
    EXPECT_EQ(request.Filter, QStringLiteral("画像ファイル(*.tif;*.tiff)|*.tif;*.tiff"));
    EXPECT_EQ(request.Flags, 256);
    EXPECT_EQ(request.Owner, FrmEnv::kHandle);
    for (const MessageCall& call : t.messages->calls) EXPECT_EQ(call.owner, FrmEnv::kHandle);

    Click(d.cmdRef);  // cancelled
    EXPECT_EQ(d.txtFilePath->text(), tif);
}

struct FilterCase {
    std::int32_t pdfMode;
    bool option;
    std::int32_t route;  // PdfToTiffConvert
    bool driver;
    bool acrobat;
    bool offersPdf;
};

class FrmEnvFilter : public FrmEnvTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FrmEnvFilter, PdfFilesAreOfferedWhenTheChosenRouteIsReady) {
    const FilterCase& c = GetParam();
    PdfFacts& pdf = ctx.editor.pdf;
    pdf.PdfMode = c.pdfMode;
    pdf.PdfOptionInstalled = c.option;
    pdf.PdfToTiffConvert = c.route;
    pdf.PdfDriverPresent = c.driver;
    pdf.AcrobatReady = c.acrobat;
    FrmEnv& d = Open();
    Click(d.optCompType[1]);
    Click(d.optAddPageType[1]);
    Click(d.cmdRef);
    ASSERT_EQ(t.fileDialog->requests.size(), 1u);
    EXPECT_EQ(t.fileDialog->requests[0].Filter.contains(QStringLiteral("|Acrobat PDFファイル(*.pdf)|*.pdf")), c.offersPdf);
}

INSTANTIATE_TEST_SUITE_P(Routes, FrmEnvFilter,
                         ::testing::Values(FilterCase{1, true, 0, false, true, true}, FilterCase{1, true, 0, true, false, false},
                                           FilterCase{1, true, 1, true, false, true}, FilterCase{1, true, 1, false, true, false},
                                           FilterCase{0, true, 0, true, true, false}, FilterCase{1, false, 0, true, true, false}));

// ------------------------------------------------------------- failed writes

// A layout file that has gone is not made anew: message 1205, nothing
// written anywhere, the dialog open; Cancel then closes it.
TEST_F(FrmEnvTest, AGoneLayoutFileIsNotCreated) {
    const QString layout = SaveLayout(PrintSection({"2", "0", "", "0", "1", "0", "50", "2"}));
    FrmEnv& d = Open();
    QFile::remove(layout);
    Click(d.cmdOK);
    ExpectOnlyMessage(1205);
    EXPECT_TRUE(StillOpen());
    EXPECT_FALSE(QFileInfo::exists(layout));
    EXPECT_FALSE(QFileInfo::exists(t.Path(QStringLiteral("PrintInfo.ini"))));
    Click(d.cmdCancel);
    EXPECT_FALSE(d.isVisible());
}

// A file that refuses the write, or a path it could not give back whole,
// is message 1205 with the dialog still open, and the file keeps its
// settings.
TEST_F(FrmEnvTest, ARefusedWriteIsReportedAndTheDialogStaysOpen) {
    WritePrintInfo({"0", "0", "", "0", "1", "0", "100", "2"});
    const QByteArray before = t.ReadBytes(QStringLiteral("PrintInfo.ini"));
    const std::function<void(FrmEnv&)> faults[] = {
        [this](FrmEnv&) {
            // A file that takes no write (read-only, its folder gone).
            ctx.services.ini.refuseWrite = [](const QString&, const QString&, const QString&) { return true; };
        },
        [](FrmEnv& d) { d.txtFilePath->setText(QStringLiteral("/tmp/\U0001F600.tif")); },
    };
    for (const auto& fault : faults) {
        t.messages->calls.clear();
        ctx.services.ini.refuseWrite = nullptr;
        FrmEnv& d = Open();
        Click(d.optCompType[2]);
        fault(d);
        Click(d.cmdOK);
        ExpectOnlyMessage(1205);
        EXPECT_TRUE(StillOpen());
        ctx.services.ini.refuseWrite = nullptr;
        ctx.services.ini.Invalidate();
        EXPECT_EQ(t.ReadBytes(QStringLiteral("PrintInfo.ini")), before);
    }
}

// A failed read is reported once, as the failing step names it; the dialog
// opens with what it has and shows no restart warning.
TEST_F(FrmEnvTest, AFailedReadIsReportedWithoutRestartWarning) {
    WritePrintInfo({"1", "0", "", "0", "1", "0", "100", "2"});
    ctx.services.ini.onRead = [](const QString&, const QString&, const QString&) {
        throw RuntimeError{57, QStringLiteral("デバイス I/O エラーです。")};
    };
    FrmEnv& d = Open();
    ASSERT_EQ(t.messages->Numbers(), std::vector<std::int32_t>{301});
    EXPECT_TRUE(t.messages->Texts()[0].startsWith(QStringLiteral("デバイス I/O エラーです。 ")));
    EXPECT_TRUE(t.boxes->calls.empty());
    EXPECT_TRUE(d.isVisible());
}

// ------------------------------------------------------------- the path box

// A right click in the path box neither opens a menu nor moves the caret.
TEST_F(FrmEnvTest, ARightClickInThePathBoxDoesNothing) {
    FrmEnv& d = Open();
    Click(d.optCompType[1]);
    Click(d.optAddPageType[1]);
    d.txtFilePath->setText(QStringLiteral("/a/long/path/of/the/added/page.tif"));
    d.txtFilePath->setCursorPosition(0);
    QWidget* popup = nullptr;
    // Should a menu open, it is closed again so that the test goes on.
    QTimer closer;
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        popup = QApplication::activePopupWidget();
        if (popup) popup->close();
    });
    closer.start(300);
    // Through the window, as the system delivers a click, which is what
    // raises the box's menu request.
    const QPoint at = d.txtFilePath->mapTo(&d, QPoint(d.txtFilePath->width() - 5, 5));
    QTest::mouseClick(d.windowHandle(), Qt::RightButton, {}, at);
    QTest::qWait(400);
    EXPECT_EQ(popup, nullptr);
    EXPECT_EQ(d.txtFilePath->cursorPosition(), 0);
}

// ------------------------------------------------------------- the command

// "ID_Env" opens the dialog modally over the main window and returns when
// it has closed; OK writes the settings.
TEST_F(FrmEnvTest, TheCommandShowsTheDialogModallyOverTheMainWindow) {
    QWidget mainWindow;
    mainWindow.setProperty("lxWindowHandle", 1);
    mainWindow.show();
    WritePrintInfo({"0", "0", "", "0", "1", "0", "100", "2"});
    QWidget* shown = nullptr;
    bool modal = false;
    // The user, once the dialog is up: "％指定合成", then OK.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* d = qobject_cast<FrmEnv*>(QApplication::activeModalWidget());
        if (!d) return;
        user.stop();
        shown = d;
        modal = d->isModal() && d->parentWidget() == &mainWindow;
        d->optCompType[2]->click();
        d->cmdOK->click();
    });
    user.start(10);
    // Should the dialog not be found, it is closed later, so that the test
    // fails instead of waiting.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<FrmEnv*>(w)) w->close();
        }
    });
    guard.start(5000);
    mnuEnv_Click(ctx);
    EXPECT_NE(shown, nullptr);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(ReadText(QStringLiteral("PrintInfo.ini")).contains(QStringLiteral("PrintCompType=2\r\n")));
    EXPECT_TRUE(t.messages->calls.empty());
    EXPECT_TRUE(t.boxes->calls.empty());
}

}  // namespace
