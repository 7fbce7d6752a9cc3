/*
 * Builds the modal print composition settings dialog, fills it from an ini-style file and writes
 * it back on OK. The constructor only creates and connects the controls; FormLoad has to run
 * before the dialog is executed, because it reads the settings and sets the controls from them.
 * Option and tab changes then show, hide or enable the parts that belong to the choice. OK checks
 * the added-page file and the percent text, copies the controls into the context's print settings,
 * and closes the dialog only once the file has been written. Those settings in
 * ctx_.layoutFile.Print are shared with the rest of the editor.
 */
#include "mainwindow/FrmEnv.h"

#include "common/ErrorConvention.h"
#include "common/FileOpenDialog.h"
#include "common/IniHelpers.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "layoutfile/LayoutFormat.h"
#include "layoutfile/LayoutValueIo.h"
#include "layoutfile/PrintSettings.h"
#include "platform/controls/widgets/TypedComboBox.h"
#include "platform/system/NamedWindows.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {


// The lists of the two combo boxes, in the order of their stored values.
const char16_t* const kPercentList[] = {u"100", u"75", u"50", u"25", u"10", u"5"};
const char16_t* const kCompPosiList[] = {u"右上",       u"右下",       u"左上",      u"左下",
                                         u"中央（上）", u"中央（中）", u"中央（下）"};

const QString kImageFilter = QStringLiteral("画像ファイル(*.tif;*.tiff)|*.tif;*.tiff");
// Begins with the separator because it is appended to kImageFilter, which gives one filter string
// of two caption and pattern pairs.
const QString kPdfFilter = QStringLiteral("|Acrobat PDFファイル(*.pdf)|*.pdf");
constexpr std::int16_t kRefDialogFlags = 256;

// Swallows the right mouse button in the path box, so that a right click
// neither moves the caret nor opens the box's menu.
class RightButtonSwallower final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
                if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) return true;
                break;
            case QEvent::ContextMenu:
                // A context menu asked for from the keyboard has another reason and still opens.
                if (static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Mouse) {
                    return true;
                }
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }
};

// The index of the checked button of an option array; `fallback` when none is.
template <size_t N>
int CheckedIndex(const std::array<QRadioButton*, N>& options, int fallback) {
    for (size_t i = 0; i < N; ++i) {
        if (options[i]->isChecked()) return static_cast<int>(i);
    }
    // Reached when no button is checked, as in an array that has not been loaded yet.
    return fallback;
}

// Checks option `index` of an array (a value the reading rules keep in range).
template <size_t N>
void CheckOption(const std::array<QRadioButton*, N>& options, std::int32_t index) {
    // The array's own length is the limit: a stored 2 is good for the three composition types but
    // raises for a pair of options. The raise ends the load in GetIniFileInfo instead of indexing
    // past the array.
    if (index < 0 || static_cast<size_t>(index) >= N) Raise(VbError::SubscriptOutOfRange);
    options[static_cast<size_t>(index)]->setChecked(true);
}

// A group box with the given object name and caption.
QGroupBox* Frame(QWidget* parent, const char* name, const QString& caption) {
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QLabel* Label(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// An option array: one radio button per caption, named "<name>(<index>)",
// in a button group whose ids are the indices.
template <size_t N>
QButtonGroup* Options(QWidget* parent, const char* name, std::array<QRadioButton*, N>& options,
                      const std::array<const char16_t*, N>& captions) {
    // The parent owns the group, so a caller may drop the returned pointer and the buttons still
    // exclude one another. A caller keeps it only to listen for changes.
    auto* group = new QButtonGroup(parent);
    for (size_t i = 0; i < N; ++i) {
        options[i] = new QRadioButton(QString::fromUtf16(captions[i]), parent);
        options[i]->setObjectName(QStringLiteral("%1(%2)").arg(QString::fromLatin1(name)).arg(i));
        group->addButton(options[i], static_cast<int>(i));
    }
    return group;
}

// Lays the buttons out from left to right. The array must already have been filled by Options, and
// the returned layout has no owner until the caller passes it to setLayout or addLayout.
template <size_t N>
QHBoxLayout* Row(const std::array<QRadioButton*, N>& options) {
    auto* row = new QHBoxLayout;
    for (QRadioButton* option : options) row->addWidget(option);
    row->addStretch(1);
    return row;
}

}  // namespace

FrmEnv::FrmEnv(EditorContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("frmEnv"));
    setWindowTitle(QStringLiteral("環境設定"));
    // The same handle is passed on by the guards, the messages and the file dialog of this window,
    // so it is set before any control exists that could start one of them.
    setProperty(kWindowHandleProperty, kHandle);
    BuildControls();
}

// The child controls are deleted later, by the QWidget destructor, so cmbPercent is still valid
// here.
FrmEnv::~FrmEnv() {
    // The percent box may lose the focus while the window is taken down.
    cmbPercent->removeEventFilter(this);
}

// Creates the controls from the inside of each frame outwards and connects the signals last, so
// that building the dialog calls no handler. No settings are read here; until FormLoad has run, no
// option is checked.
void FrmEnv::BuildControls() {
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    // The two pages are made without a parent; addTab takes them over, and the tab widget deletes
    // them.
    frmEnvComp = new QWidget;
    frmEnvComp->setObjectName(QStringLiteral("frmEnvComp"));
    frmVaguePosi = new QWidget;
    frmVaguePosi->setObjectName(QStringLiteral("frmVaguePosi"));
    SSTab1->addTab(frmEnvComp, QStringLiteral("合成処理指示"));
    SSTab1->addTab(frmVaguePosi, QStringLiteral("曖昧位置"));

    // The first tab: the composition type, and below it the frame of the
    // chosen type.
    frmCompType = Frame(frmEnvComp, "frmCompType", QStringLiteral("合成処理タイプ"));
    compTypeGroup_ = Options<3>(frmCompType, "optCompType", optCompType,
                                {u"通常合成", u"空白頁自動追加", u"％指定合成"});
    frmCompType->setLayout(Row(optCompType));

    frmBlankPage = Frame(frmEnvComp, "frmBlankPage", QStringLiteral("空白頁自動追加"));
    frmPrintPage = Frame(frmBlankPage, "frmPrintPage", QStringLiteral("追加頁印刷"));
    // The group is not kept: nothing on the screen depends on this choice, which is read only when
    // the settings are written.
    Options<2>(frmPrintPage, "optPageNum", optPageNum, {u"前ページ", u"後ページ"});
    frmPrintPage->setLayout(Row(optPageNum));
    frmAddPage = Frame(frmBlankPage, "frmAddPage", QStringLiteral("追加頁指定"));
    addPageTypeGroup_ = Options<2>(frmAddPage, "optAddPageType", optAddPageType, {u"空白", u"ファイル"});
    lblComment = Label(frmAddPage, "lblComment", QStringLiteral("ファイルパス："));
    txtFilePath = new QLineEdit(frmAddPage);
    txtFilePath->setObjectName(QStringLiteral("txtFilePath"));
    txtFilePath->setMinimumWidth(300);
    cmdRef = new QPushButton(QStringLiteral("参照"), frmAddPage);
    cmdRef->setObjectName(QStringLiteral("cmdRef"));
    // In a QDialog a push button with autoDefault takes over the Enter key while it has the focus.
    // Switching it off here and on cmdCancel leaves cmdOK as the default button.
    cmdRef->setAutoDefault(false);
    lblFileNotExist = Label(frmAddPage, "lblFileNotExist", QStringLiteral("ファイルが存在しない場合、空白頁を"));
    frmNotFileType = new QWidget(frmAddPage);
    frmNotFileType->setObjectName(QStringLiteral("frmNotFileType"));
    Options<2>(frmNotFileType, "optFileNotExistType", optFileNotExistType, {u"追加する", u"追加しない"});
    auto* notFileRow = Row(optFileNotExistType);
    notFileRow->setContentsMargins(0, 0, 0, 0);
    frmNotFileType->setLayout(notFileRow);
    auto* addPage = new QGridLayout(frmAddPage);
    addPage->addLayout(Row(optAddPageType), 0, 0, 1, 3);
    addPage->addWidget(lblComment, 1, 0);
    addPage->addWidget(txtFilePath, 1, 1);
    addPage->addWidget(cmdRef, 1, 2);
    addPage->addWidget(lblFileNotExist, 2, 0, 1, 2);
    addPage->addWidget(frmNotFileType, 3, 0, 1, 3);
    addPage->setColumnStretch(1, 1);
    auto* blankPage = new QVBoxLayout(frmBlankPage);
    blankPage->addWidget(frmPrintPage);
    blankPage->addWidget(frmAddPage);

    frmPercentComp = Frame(frmEnvComp, "frmPercentComp", QStringLiteral("％指定合成"));
    lblPercent = Label(frmPercentComp, "lblPercent", QStringLiteral("縮小（水平／垂直方向）"));
    cmbPercent = new QComboBox(frmPercentComp);
    cmbPercent->setObjectName(QStringLiteral("cmbPercent"));
    // What is typed stays as typed: "1" is not completed to "100", and it
    // never joins the list.
    MakeTypedComboBox(*cmbPercent);
    for (const char16_t* item : kPercentList) cmbPercent->addItem(QString::fromUtf16(item));
    lblPercent2 = Label(frmPercentComp, "lblPercent2", QStringLiteral("％"));
    lblCompPosi = Label(frmPercentComp, "lblCompPosi", QStringLiteral("合成配置位置"));
    cmbCompPosi = new QComboBox(frmPercentComp);
    cmbCompPosi->setObjectName(QStringLiteral("cmbCompPosi"));
    for (const char16_t* item : kCompPosiList) cmbCompPosi->addItem(QString::fromUtf16(item));
    auto* percent = new QGridLayout(frmPercentComp);
    percent->addWidget(lblPercent, 0, 0);
    percent->addWidget(cmbPercent, 0, 1);
    percent->addWidget(lblPercent2, 0, 2);
    percent->addWidget(lblCompPosi, 1, 0);
    percent->addWidget(cmbCompPosi, 1, 1, 1, 2);
    percent->setColumnStretch(3, 1);
    percent->setRowStretch(2, 1);

    // The two frames take turns in one place, which keeps the size of the
    // larger, so that the dialog does not change its size with the type.
    auto* typeArea = new QWidget(frmEnvComp);
    auto* typeLayout = new QVBoxLayout(typeArea);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    typeLayout->addWidget(frmBlankPage);
    typeLayout->addWidget(frmPercentComp);
    typeLayout->addStretch(1);
    // Has to come after both frames have their contents, since the size hints are taken once,
    // here. expandedTo takes the larger value in each direction: hints of 400 x 220 and 300 x 240
    // would give 400 x 240.
    typeArea->setMinimumSize(frmBlankPage->sizeHint().expandedTo(frmPercentComp->sizeHint()));
    auto* comp = new QVBoxLayout(frmEnvComp);
    comp->addWidget(frmCompType);
    comp->addWidget(typeArea, 1);

    // The second tab.
    frmVagueComp = Frame(frmVaguePosi, "frmVagueComp", QStringLiteral("合成指定"));
    lblVagueComp = Label(frmVagueComp, "lblVagueComp", QStringLiteral("余白が無かった場合、曖昧位置エリアの左上に"));
    Options<2>(frmVagueComp, "optVagueComp", optVagueComp, {u"合成する", u"合成しない"});
    auto* vague = new QVBoxLayout(frmVagueComp);
    vague->addWidget(lblVagueComp);
    vague->addLayout(Row(optVagueComp));
    auto* vaguePage = new QVBoxLayout(frmVaguePosi);
    vaguePage->addWidget(frmVagueComp);
    vaguePage->addStretch(1);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* whole = new QVBoxLayout(this);
    whole->addWidget(SSTab1);
    whole->addLayout(buttons);
    // The window always has exactly the size its layout asks for, so the user cannot resize it,
    // and a page that asked for another size would resize the whole dialog.
    whole->setSizeConstraint(QLayout::SetFixedSize);

    // Listens to the toggle and not to the click, so that options set by CheckOption during
    // loading run the handler as well. A change of choice toggles two buttons, the old one off and
    // the new one on; testing `checked` makes that one call.
    connect(compTypeGroup_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) optCompType_Click(id);
    });
    connect(addPageTypeGroup_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) optAddPageType_Click(id);
    });
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int index) {
        // The signal carries only the new index, while SSTab1_Click wants the tab that was left,
        // so the old index is taken before it is overwritten. The first addTab also emits this
        // signal, but that happened before this connection was made.
        const int previous = shownTab_;
        shownTab_ = index;
        SSTab1_Click(previous);
    });
    connect(cmdRef, &QPushButton::clicked, this, [this] { cmdRef_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    cmbPercent->installEventFilter(this);
}

// Only watches the percent box: the event goes on to the base class in each case, so the box still
// handles its own focus. Without the test of the reason, opening the list would check half-typed
// text, and coming back from it would replace the remembered text in PercentBeforeEdit.
bool FrmEnv::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cmbPercent && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // The box's own list opening, and another window taking the
        // activation, are no change of focus within the dialog.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            if (event->type() == QEvent::FocusIn) {
                cmbPercent_GotFocus();
            } else {
                cmbPercent_LostFocus();
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmEnv::ShowOwnMessage(std::int32_t number) {
    Require(ShowMessage(ctx_, number, ctx_.common.MsgResult, kProgramTitle, QString(), kHandle));
}

// ---------------------------------------------------------------- loading

void FrmEnv::FormLoad() {
    // The order matters: the options must be set from the file before SetCompScreen derives from
    // them what is visible and enabled. The second page starts disabled because the first tab is
    // the one on show; SSTab1_Click swaps the two from then on.
    GuardedIn(ctx_, kHandle, "Form_Load", [&] {
        // A second load without a close in between keeps the filter it has. FormQueryUnload sets
        // the pointer back to null, so a later load installs a new one.
        if (pathBoxFilter_ == nullptr) {
            pathBoxFilter_ = new RightButtonSwallower(this);
            txtFilePath->installEventFilter(pathBoxFilter_);
        }
        Require(GetIniFileInfo());
        Require(SetCompScreen());
        frmVaguePosi->setEnabled(false);
    });
}

bool FrmEnv::GetIniFileInfo() {
    return GuardedIn(ctx_, kHandle, "GetIniFileInfo", [&] {
        // The layout's own file when it holds settings of its own.
        QString file = WorkFolderPath(ctx_, kPrintInfoFile);
        const QString& layout = ctx_.layoutFile.CurrentLayoutPath;
        if (!layout.isEmpty()) {
            std::int32_t unused = 0;
            QString compType;
            Require(GetIniValue(ctx_, layout, LayoutSection::Print, KeyName(PrintKey::CompType),
                                IniKind::Text, unused, compType));
            // A layout without a composition type of its own starts from the shared file in the
            // work folder. WriteIniFileInfo nevertheless writes to the layout file whenever a
            // layout is open, so reading and writing may use different files.
            if (!compType.isEmpty()) file = layout;
        }
        // A reference into the context, not a copy: the settings read from the file replace those
        // in memory at once, and Cancel does not bring the earlier ones back.
        PrintSettings& s = ctx_.layoutFile.Print;
        Require(ReadPrintSettings(ctx_, file, s));

        // Checking a button can run its click handler right here, at a time when the options below
        // are not yet set. The state of the screen is therefore only final after the SetCompScreen
        // call in FormLoad.
        CheckOption(optCompType, s.PrintCompType);
        CheckOption(optAddPageType, s.PrintAddPageType);
        CheckOption(optFileNotExistType, s.PrintAddNotFileType);
        CheckOption(optPageNum, s.PrintAddPageOrder);
        CheckOption(optVagueComp, s.PrintVaguePutField);
        txtFilePath->setText(s.PrintAddPageFilePath);
        cmbPercent->setEditText(QString::number(s.PrintPercent));
        // The list has seven entries, so 0 to 6 are accepted. Without this test setCurrentIndex
        // would quietly select nothing for a 7, and the next OK would store -1.
        if (s.PrintPercentPosi < 0 || s.PrintPercentPosi >= cmbCompPosi->count()) {
            Raise(VbError::SubscriptOutOfRange);
        }
        cmbCompPosi->setCurrentIndex(s.PrintPercentPosi);
    });
}

bool FrmEnv::SetCompScreen() {
    return GuardedIn(ctx_, kHandle, "SetCompScreen", [&] {
        Require(SetFrame());
        Require(SetCompAddPageScreen());
    });
}

bool FrmEnv::SetFrame() {
    return GuardedIn(ctx_, kHandle, "SetFrame", [&] {
        // Both frames are hidden before one is shown, so they never stand in the shared place
        // together. Type 0 has no frame and leaves the place empty.
        frmBlankPage->setVisible(false);
        frmPercentComp->setVisible(false);
        if (optCompType[1]->isChecked()) {
            frmBlankPage->setVisible(true);
        } else if (optCompType[2]->isChecked()) {
            frmPercentComp->setVisible(true);
        }
    });
}

bool FrmEnv::SetCompAddPageScreen() {
    return GuardedIn(ctx_, kHandle, "SetCompAddPageScreen", [&] {
        // The controls concerned lie in the frame of type 1, which is hidden for the other types.
        // Nothing is missed by returning: choosing type 1 later comes through SetCompScreen and so
        // back to this method.
        if (!optCompType[1]->isChecked()) return;
        const bool enabled = optAddPageType[1]->isChecked();
        for (QWidget* w : {static_cast<QWidget*>(lblComment), static_cast<QWidget*>(txtFilePath),
                           static_cast<QWidget*>(cmdRef), static_cast<QWidget*>(lblFileNotExist),
                           static_cast<QWidget*>(optFileNotExistType[0]),
                           static_cast<QWidget*>(optFileNotExistType[1])}) {
            w->setEnabled(enabled);
        }
    });
}

// ---------------------------------------------------------------- events

void FrmEnv::optCompType_Click(int) {
    GuardedIn(ctx_, kHandle, "optCompType_Click", [&] { Require(SetCompScreen()); });
}

void FrmEnv::optAddPageType_Click(int) {
    GuardedIn(ctx_, kHandle, "optAddPageType_Click", [&] { Require(SetCompAddPageScreen()); });
}

void FrmEnv::SSTab1_Click(int previousTab) {
    GuardedIn(ctx_, kHandle, "SSTab1_Click", [&] {
        // Only the frame of the shown tab takes input.
        const bool firstWasShown = previousTab == 0;
        // Relies on there being two tabs: leaving tab 0 means that the second is now on show, and
        // leaving tab 1 means that the first is.
        frmVaguePosi->setEnabled(firstWasShown);
        frmEnvComp->setEnabled(!firstWasShown);
    });
}

void FrmEnv::cmbPercent_GotFocus() {
    // Remembers the text to fall back on. It is not checked at this point, which is why
    // cmdOK_Click checks it again before using it.
    GuardedIn(ctx_, kHandle, "cmbPercent_GotFocus", [&] { PercentBeforeEdit = cmbPercent->currentText(); });
}

void FrmEnv::cmbPercent_LostFocus() {
    GuardedIn(ctx_, kHandle, "cmbPercent_LostFocus", [&] {
        QString text = cmbPercent->currentText();
        bool invalid = false;
        CheckPercentText(text, invalid);
        // With "75" remembered, "abc" goes back to "75", while an accepted text is replaced by its
        // whole number.
        cmbPercent->setEditText(invalid ? PercentBeforeEdit : text);
    });
}

void FrmEnv::CheckPercentText(QString& text, bool& invalid) {
    invalid = true;
    if (text.isEmpty() || text.size() > 3) return;
    // Through a double, so that a number of any size ("9e9") is refused
    // rather than overflowing.
    const std::optional<double> number = Vb::ParseNumber(text);
    if (!number) return;
    const double whole = Vb::RoundHalfEven(*number);
    // Written as a negated range so that a value that is not a number, for which each comparison
    // is false, is refused too.
    if (!(whole >= 1 && whole <= 100)) return;
    text = QString::number(static_cast<int>(whole));
    invalid = false;
}

// Returns 0 for a file that may be used, otherwise the number of the message to show. A pdf gives
// 1213 when PdfMode is 0, 5011 when PdfMode is positive but the option is not installed, and 0 in
// the remaining cases. The extension is compared exactly, in lower case.
std::int32_t FrmEnv::ExtensionMessage(const PdfFacts& pdf, const QString& path) {
    const QString ext = GetFileExt(path);
    if (ext == u"tif" || ext == u"tiff") return 0;
    if (pdf.PdfMode != 0 && ext == u"pdf") {
        return pdf.PdfMode > 0 && !pdf.PdfOptionInstalled ? 5011 : 0;
    }
    return 1213;
}

bool FrmEnv::UsesPdfFilter() const {
    const PdfFacts& pdf = ctx_.editor.pdf;
    // Each conversion route has its own requirement: a nonzero PdfToTiffConvert needs the driver,
    // zero needs Acrobat. The result only decides what the file dialog offers; whether a chosen
    // file is accepted is up to ExtensionMessage.
    const bool routeReady = pdf.PdfToTiffConvert != 0 ? pdf.PdfDriverPresent : pdf.AcrobatReady;
    return pdf.PdfOptionInstalled && pdf.PdfMode > 0 && routeReady;
}

void FrmEnv::cmdRef_Click() {
    GuardedIn(ctx_, kHandle, "cmdRef_Click", [&] {
        FileDialogInfo info;
        info.Title = QStringLiteral("画像読込み");
        info.Filter = UsesPdfFilter() ? kImageFilter + kPdfFilter : kImageFilter;
        info.Flags = kRefDialogFlags;
        info.Option = false;
        info.OwnerWnd = kHandle;
        // Until the user cancels or chooses a file of an allowed kind.
        for (;;) {
            bool cancelled = false;
            QString path;
            Require(OpenFileDialog(ctx_, info, cancelled, path));
            if (cancelled) return;
            const std::int32_t message = ExtensionMessage(ctx_.editor.pdf, path);
            if (message == 0) {
                // Only the extension has been checked so far. The box can also be edited by hand,
                // so CheckAddFile tests the path again on OK, including whether the file exists.
                txtFilePath->setText(path);
                return;
            }
            ShowOwnMessage(message);
        }
    });
}

bool FrmEnv::CheckAddFile(std::int32_t& result) {
    return GuardedIn(ctx_, kHandle, "CheckAddFile", [&] {
        // Two answers are kept apart: the return value says whether the check itself ran, `result`
        // whether the file may be used. Starting from 1 means that each early return refuses; only
        // a path that passes the three tests sets 0. At most one of their messages is shown.
        result = 1;
        const QString path = txtFilePath->text();
        if (path.isEmpty()) {
            ShowOwnMessage(1211);
            return;
        }
        bool exists = false;
        Require(CheckFileExist(ctx_, path, exists));
        if (!exists) {
            ShowOwnMessage(1212);
            return;
        }
        const std::int32_t message = ExtensionMessage(ctx_.editor.pdf, path);
        if (message != 0) {
            ShowOwnMessage(message);
            return;
        }
        result = 0;
    });
}

void FrmEnv::cmdOK_Click() {
    GuardedIn(ctx_, kHandle, "cmdOK_Click", [&] {
        // The path matters only for type 1 with a file as the added page; with another choice an
        // empty or outdated path does not keep the dialog open.
        if (optCompType[1]->isChecked() && optAddPageType[1]->isChecked()) {
            std::int32_t result = 1;
            Require(CheckAddFile(result));
            if (result != 0) return;
        }
        QString text = cmbPercent->currentText();
        bool invalid = false;
        // Pressing Enter reaches OK without the percent box losing the focus, so
        // cmbPercent_LostFocus may not have run and the check is made again here.
        CheckPercentText(text, invalid);
        if (invalid) {
            // The text the box had before this edit; 100 when there is none
            // that holds.
            text = PercentBeforeEdit;
            CheckPercentText(text, invalid);
            if (invalid) text = QStringLiteral("100");
        }
        // Must come before WriteIniFileInfo, which reads the percentage back from the box and
        // converts it without a range check of its own.
        cmbPercent->setEditText(text);
        bool written = false;
        Require(WriteIniFileInfo(written));
        // After a refused write the dialog stays open with its entries, so the user can change
        // them or cancel.
        if (written) accept();
    });
}

void FrmEnv::cmdCancel_Click() {
    GuardedIn(ctx_, kHandle, "cmdCancel_Click", [&] { reject(); });
}

// ---------------------------------------------------------------- writing

bool FrmEnv::WriteIniFileInfo(bool& written) {
    written = false;
    return GuardedIn(ctx_, kHandle, "WriteIniFileInfo", [&] {
        // The context takes over the controls' values before the file is checked, so after a
        // refused write the settings in memory are already the new ones.
        PrintSettings& s = ctx_.layoutFile.Print;
        s.PrintCompType = CheckedIndex(optCompType, 2);
        s.PrintAddPageType = optAddPageType[0]->isChecked() ? 0 : 1;
        s.PrintAddNotFileType = optFileNotExistType[0]->isChecked() ? 0 : 1;
        s.PrintAddPageOrder = optPageNum[0]->isChecked() ? 0 : 1;
        s.PrintVaguePutField = optVagueComp[0]->isChecked() ? 0 : 1;
        // Stored whatever the composition type, so the StorableValue test below applies even to a
        // path that the chosen type does not use.
        s.PrintAddPageFilePath = txtFilePath->text();
        s.PrintPercent = Vb::TextToInt32(cmbPercent->currentText());
        s.PrintPercentPosi = cmbCompPosi->currentIndex();

        // The layout's own file, when it has one; a layout file that has
        // gone is not made anew holding nothing but these settings.
        const QString& layout = ctx_.layoutFile.CurrentLayoutPath;
        QString file = WorkFolderPath(ctx_, kPrintInfoFile);
        if (!layout.isEmpty()) {
            bool exists = false;
            Require(CheckFileExist(ctx_, layout, exists));
            if (!exists) {
                ShowOwnMessage(1205);
                return;
            }
            file = layout;
        }
        // A path the file cannot give back whole is not written at all, so
        // that no half of the settings reaches the file.
        if (!StorableValue(s.PrintAddPageFilePath)) {
            ShowOwnMessage(1205);
            return;
        }
        bool ok = false;
        Require(WriteEnvInfo(file, ok));
        if (!ok) {
            ShowOwnMessage(1205);
            return;
        }
        written = true;
    });
}

bool FrmEnv::WriteEnvInfo(const QString& file, bool& written) {
    written = false;
    return GuardedIn(ctx_, kHandle, "WriteEnvInfo", [&] {
        // The eight keys reach the disk in one write of the file.
        IniStore::Batch batch(ctx_.services.ini);
        bool ok = false;
        const bool ran = WritePrintSettings(ctx_, file, ctx_.layoutFile.Print, ok);
        // The batch is ended before `ran` is tested, because a failing Require would leave before
        // this call. Success needs both results: the settings accepted by WritePrintSettings and
        // the file stored by the batch.
        const bool stored = batch.End();
        Require(ran);
        written = ok && stored;
    });
}

// ---------------------------------------------------------------- closing

void FrmEnv::FormQueryUnload() {
    GuardedIn(ctx_, kHandle, "Form_QueryUnload", [&] {
        // May be called repeatedly: after the first time the pointer is null and nothing is done.
        if (pathBoxFilter_ != nullptr) {
            txtFilePath->removeEventFilter(pathBoxFilter_);
            delete pathBoxFilter_;
            pathBoxFilter_ = nullptr;
        }
    });
}

// accept, reject, the Esc key and the close box of a QDialog all end here, so the path box's
// filter is removed whichever way the dialog closes.
void FrmEnv::done(int result) {
    FormQueryUnload();
    QDialog::done(result);
}
