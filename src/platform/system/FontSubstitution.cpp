#include "platform/system/FontSubstitution.h"

#include "platform/system/FontconfigFontSource.h"

#include <array>

namespace {

const QString kSans = QStringLiteral("Noto Sans CJK JP");
const QString kSansMono = QStringLiteral("Noto Sans Mono CJK JP");
const QString kSerif = QStringLiteral("Noto Serif CJK JP");

struct Substitute {
    const char16_t* face;  // in its compatibility (half-width) form
    const QString* family;
};

// Faces known by name; the fixed-pitch Gothic faces keep a fixed pitch.
const std::array<Substitute, 14> kKnownFaces{{
    {u"MS ゴシック", &kSansMono},
    {u"MS Gothic", &kSansMono},
    {u"MS Pゴシック", &kSans},
    {u"MS PGothic", &kSans},
    {u"MS UI Gothic", &kSans},
    {u"メイリオ", &kSans},
    {u"Meiryo", &kSans},
    {u"Meiryo UI", &kSans},
    {u"MS 明朝", &kSerif},
    {u"MS Mincho", &kSerif},
    {u"MS P明朝", &kSerif},
    {u"MS PMincho", &kSerif},
    {u"游ゴシック", &kSans},
    {u"游明朝", &kSerif},
}};

}  // namespace

QString SubstituteFontFamily(const QString& faceName) {
    // An installed face is drawn as itself, whatever its name says: a Latin
    // face called "... Gothic" is no Japanese Gothic.
    if (FontconfigHasFamily(faceName)) return faceName;
    // Full-width letters and blanks ("ＭＳ　Ｐゴシック") fold to their
    // half-width forms; the katakana stay as they are.
    const QString folded = faceName.normalized(QString::NormalizationForm_KC).trimmed();
    for (const Substitute& s : kKnownFaces) {
        if (folded.compare(QString::fromUtf16(s.face), Qt::CaseInsensitive) == 0) return *s.family;
    }
    // Other Japanese faces by their style word.
    if (folded.contains(QStringLiteral("ゴシック")) || folded.contains(QStringLiteral("Gothic"), Qt::CaseInsensitive)) {
        return kSans;
    }
    if (folded.contains(QStringLiteral("明朝")) || folded.contains(QStringLiteral("Mincho"), Qt::CaseInsensitive)) {
        return kSerif;
    }
    return faceName;
}
