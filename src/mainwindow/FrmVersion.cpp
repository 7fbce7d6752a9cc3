/*
 * Builds a small fixed-size dialog in code and fills its version, build and notice labels in a
 * separate load step, which must run before they show anything. When armed, the first paint starts
 * the timer, whose timeout is only passed on as a signal: ending the splash is left to whoever
 * listens, while the OK button accepts the dialog.
 */
#include "mainwindow/FrmVersion.h"

#include "common/ErrorConvention.h"
#include "common/PrintJob.h"
#include "context/EditorContext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// The extern declaration in the header gives this const external linkage; without it the name
// would be local to this source.
const char* const kLegalNotice = "Copyright (C) Velmora developers";

namespace {

// The text up to its first NUL.
QString UpToNul(const QString& text) {
    // A QString can hold NULs, so "1.2" followed by NUL padding is cut to "1.2"; text without one
    // passes whole.
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

// The product picture: a page with a field frame on it.
QPixmap ProductPicture() {
    QPixmap picture(64, 64);
    // A new pixmap starts with undefined contents, so it is cleared before drawing.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(Qt::white);
    p.drawRect(12, 4, 40, 56);
    p.setPen(QPen(QColor(0, 90, 200), 2));
    // The translucent brush stays set for the ellipse below, where only the pen changes.
    p.setBrush(QColor(0, 90, 200, 40));
    p.drawRect(18, 14, 28, 10);
    p.setPen(QPen(QColor(200, 40, 40), 2));
    p.drawEllipse(QPoint(32, 42), 9, 9);
    return picture;
}

}  // namespace

FrmVersion::FrmVersion(EditorContext& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx) {
    setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    setObjectName(QStringLiteral("frmVersion"));
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture2"));
    picture->setPixmap(ProductPicture());
    lblSystem = new QLabel(QStringLiteral("Pelma Velmora"), this);
    QFont big = lblSystem->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    lblSystem->setFont(big);
    lblVersion = new QLabel(this);
    lblBuild = new QLabel(this);
    lblNotice = new QLabel(this);
    auto* label1 = new QLabel(QStringLiteral("This program is protected by copyright law."), this);
    auto* label2 = new QLabel(QStringLiteral("Copying or distributing it, in whole or in part,"), this);
    auto* label3 = new QLabel(QStringLiteral("without permission is prohibited."), this);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(false);
    // The splash stays its whole time: a coarse timer may fire a twentieth
    // early.
    Timer1->setTimerType(Qt::PreciseTimer);
    // The timer repeats, so the signal comes again at each interval until the timer is stopped.
    connect(Timer1, &QTimer::timeout, this, &FrmVersion::splashTimeUp);

    auto* texts = new QVBoxLayout;
    for (QLabel* label : {lblSystem, lblVersion, lblBuild, lblNotice}) texts->addWidget(label);
    texts->addSpacing(12);
    for (QLabel* label : {label1, label2, label3}) texts->addWidget(label);
    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(texts);
    auto* whole = new QVBoxLayout(this);
    whole->addLayout(top);
    whole->addWidget(cmdOK, 0, Qt::AlignRight);
    // The dialog follows its size hint, so it grows with texts set later and the user cannot
    // resize it.
    whole->setSizeConstraint(QLayout::SetFixedSize);
}

void FrmVersion::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    if (!timer1AtFirstPaint_) return;
    // Cleared before the start, so that later paints do not restart the countdown.
    timer1AtFirstPaint_ = false;
    Timer1->start();
}

bool FrmVersion::FormLoad() {
    // Both strings are fetched before any label changes. On failure the comma expression shows the
    // warning and yields false; on success the || skips it.
    return GuardedIn(ctx_, 0, "Form_Load_frmVersion", [&] {
        QString version;
        QString build;
        Require(GetVersion(ctx_, version));
        Require(GetBuild(ctx_, build));
        lblVersion->setText(QStringLiteral("Version ") + UpToNul(version));
        const QString buildText = UpToNul(build);
        lblBuild->setText(QStringLiteral("(Build ") + buildText + u')');
        lblNotice->setText(QString::fromLatin1(kLegalNotice));
    }) || (ShowRestartWarning(ctx_, kProgramTitle), false);
}
