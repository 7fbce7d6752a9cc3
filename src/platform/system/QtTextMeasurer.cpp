#include "platform/system/QtTextMeasurer.h"

#include "common/Errors.h"
#include "platform/system/CodePage.h"
#include "platform/system/FontSubstitution.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>

namespace {

// A surface of 96 pixels per inch, whatever the screen.
const QImage& MeasuringSurface() {
    static const QImage surface = [] {
        QImage image(1, 1, QImage::Format_Mono);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return surface;
}

}  // namespace

TextExtent QtTextMeasurer::Measure(const MeasuringFont& font, const QByteArray& systemText) {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        Raise(VbError::CannotCreateObject);
    }
    if (!(font.Size > 0.0f)) return {};
    QFont qfont(SubstituteFontFamily(font.Name));
    qfont.setPointSizeF(font.Size);
    qfont.setBold(font.Bold);
    qfont.setItalic(font.Italic);
    const QFontMetrics metrics(qfont, &MeasuringSurface());
    // The text as it is drawn: its code page form, read back.
    const QString text = CodePage::FromSystem(systemText);
    return TextExtent{metrics.horizontalAdvance(text), metrics.height()};
}
