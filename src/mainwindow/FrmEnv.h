#pragma once

#include "platform/controls/WindowModel.h"

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
struct EditorContext;
struct PdfFacts;

// The print composition settings dialog ("環境設定"): the eight settings of
// section "Print" that go to the print engine with each layout. It reads
// them from the open layout's file when that file holds its own, else from
// "PrintInfo.ini" of the work folder, and OK writes them back: into the
// layout's file whenever the layout has one, else into "PrintInfo.ini". The
// layout in memory is not touched.
//
// The controls keep the names of the window's design; option arrays are
// arrays of radio buttons indexed like the stored values.
class FrmEnv : public QDialog {
    Q_OBJECT
public:
    // The handle by which the dialog owns its messages and its file dialog.
    static constexpr WindowHandle kHandle = 4;

    explicit FrmEnv(EditorContext& ctx, QWidget* parent = nullptr);
    ~FrmEnv() override;

    QTabWidget* SSTab1 = nullptr;
    QWidget* frmEnvComp = nullptr;    // the first tab's page
    QWidget* frmVaguePosi = nullptr;  // the second tab's page
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    QGroupBox* frmCompType = nullptr;
    std::array<QRadioButton*, 3> optCompType{};
    QGroupBox* frmBlankPage = nullptr;
    QGroupBox* frmPrintPage = nullptr;
    std::array<QRadioButton*, 2> optPageNum{};
    QGroupBox* frmAddPage = nullptr;
    std::array<QRadioButton*, 2> optAddPageType{};
    QLabel* lblComment = nullptr;
    QLineEdit* txtFilePath = nullptr;
    QPushButton* cmdRef = nullptr;
    QLabel* lblFileNotExist = nullptr;
    QWidget* frmNotFileType = nullptr;
    std::array<QRadioButton*, 2> optFileNotExistType{};
    QGroupBox* frmPercentComp = nullptr;
    QLabel* lblPercent = nullptr;
    QComboBox* cmbPercent = nullptr;
    QLabel* lblPercent2 = nullptr;
    QLabel* lblCompPosi = nullptr;
    QComboBox* cmbCompPosi = nullptr;

    QGroupBox* frmVagueComp = nullptr;
    QLabel* lblVagueComp = nullptr;
    std::array<QRadioButton*, 2> optVagueComp{};

    // The text of the percent box when it received the focus.
    QString PercentBeforeEdit;

    // The load handler: the path box loses its context menu, the settings
    // are read into the controls, the frames of the chosen composition type
    // are shown and the second tab's frame is disabled. Reports its own
    // failures; the dialog opens all the same.
    void FormLoad();

    // A percent text is valid when it is 1 to 3 characters of a number
    // whose nearest whole number (a half to the even one) lies from 1 to
    // 100; it is then replaced by that number in decimal. Any other text,
    // a huge number included, is invalid and stays as it is.
    static void CheckPercentText(QString& text, bool& invalid);

    // The message that an added page's file earns by its extension: 1213
    // for an extension that is not allowed, 5011 for a PDF while the PDF
    // component is missing, 0 when the file is accepted.
    static std::int32_t ExtensionMessage(const PdfFacts& pdf, const QString& path);

    // The handlers, as the window's events call them.
    void optCompType_Click(int index);
    void optAddPageType_Click(int index);
    void SSTab1_Click(int previousTab);
    void cmbPercent_GotFocus();
    void cmbPercent_LostFocus();
    void cmdRef_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    // Closing by any way (OK, Cancel, the close box, Esc) passes here.
    void done(int result) override;

private:
    // The procedures of the window; each reports its own failures and
    // returns false after one.
    bool GetIniFileInfo();
    // `written` is false when the file refused the settings (message 1205
    // shown, the dialog stays open).
    bool WriteIniFileInfo(bool& written);
    bool WriteEnvInfo(const QString& file, bool& written);
    bool CheckAddFile(std::int32_t& result);
    bool SetCompScreen();
    bool SetFrame();
    bool SetCompAddPageScreen();
    void FormQueryUnload();

    // Shows numbered message `number` owned by this window.
    void ShowOwnMessage(std::int32_t number);
    bool UsesPdfFilter() const;
    void BuildControls();

    EditorContext& ctx_;
    QButtonGroup* compTypeGroup_ = nullptr;
    QButtonGroup* addPageTypeGroup_ = nullptr;
    // The path box's right button is swallowed while this is installed.
    QObject* pathBoxFilter_ = nullptr;
    int shownTab_ = 0;
};
