#include "platform/system/FontSubstitution.h"
#include "platform/system/FontconfigFontSource.h"
#include "support/TestFonts.h"

#include <fontconfig/fontconfig.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(FontSubstitution, JapaneseWindowsFacesMapToInstalledFamilies) {
    const std::pair<const char*, const char*> cases[] = {
        {"ＭＳ Ｐゴシック", "Noto Sans CJK JP"},
        {"ＭＳ ゴシック", "Noto Sans Mono CJK JP"},
        {"MS Gothic", "Noto Sans Mono CJK JP"},
        {"ＭＳ　Ｐゴシック", "Noto Sans CJK JP"},  // an ideographic blank
        {"ＭＳ 明朝", "Noto Serif CJK JP"},
        {"ＭＳ Ｐ明朝", "Noto Serif CJK JP"},
        {"ms pmincho", "Noto Serif CJK JP"},
        {"メイリオ", "Noto Sans CJK JP"},
        {"ＨＧ丸ｺﾞｼｯｸM-PRO", "Noto Sans CJK JP"},
        {"HG正楷書体-PRO", "HG正楷書体-PRO"},
        {"DejaVu Sans", "DejaVu Sans"},
        {"", ""},
    };
    for (const auto& [face, family] : cases) {
        EXPECT_EQ(SubstituteFontFamily(face), QString(family)) << face;
    }
}

// Faces of the test's own, added to fontconfig while the test runs: one
// whose name holds a style word, and one named as a known Japanese face.
// A name an installed face has is its own family (case aside, blanks not);
// the known names and the style words stand for a Japanese family only
// while no installed face has the name, and again once the faces are gone.
TEST(FontSubstitution, AFaceIsSubstitutedOnlyWhenNoInstalledFaceHasItsName) {
    const QString own = QStringLiteral("Velmora Probe Gothic");
    const QString known = QStringLiteral("MS Mincho");
    ASSERT_FALSE(FontconfigHasFamily(own));
    ASSERT_FALSE(FontconfigHasFamily(known)) << "the machine has MS Mincho: the test needs it missing";
    struct Case {
        const char* face;
        const char* missing;    // while the test's faces are not there
        const char* installed;  // while they are
    };
    const Case cases[] = {
        {"Velmora Probe Gothic", "Noto Sans CJK JP", "Velmora Probe Gothic"},
        {"VELMORA probe gothic", "Noto Sans CJK JP", "VELMORA probe gothic"},
        {"VelmoraProbeGothic", "Noto Sans CJK JP", "Noto Sans CJK JP"},
        {"Velmora Probe Gothic ", "Noto Sans CJK JP", "Noto Sans CJK JP"},
        {"MS Mincho", "Noto Serif CJK JP", "MS Mincho"},
        {"ms mincho", "Noto Serif CJK JP", "ms mincho"},
        {"ＭＳ 明朝", "Noto Serif CJK JP", "Noto Serif CJK JP"},
        {"ＭＳ ゴシック", "Noto Sans Mono CJK JP", "Noto Sans Mono CJK JP"},
        {"MS Gothic", "Noto Sans Mono CJK JP", "Noto Sans Mono CJK JP"},
        {"Noto Sans CJK JP", "Noto Sans CJK JP", "Noto Sans CJK JP"},
    };
    const auto check = [&](bool installed) {
        for (const Case& c : cases) {
            EXPECT_EQ(SubstituteFontFamily(QString::fromUtf8(c.face)).toStdString(),
                      installed ? c.installed : c.missing)
                << c.face << (installed ? " (installed)" : " (missing)");
        }
    };
    check(false);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const QString& family : {own, known}) {
        QString why;
        const QString file = velmora::testsupport::DejaVuSansCalled(family, folder.path(), why);
        ASSERT_FALSE(file.isEmpty()) << why.toStdString();
        ASSERT_TRUE(FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file.toUtf8().constData())));
    }
    ASSERT_TRUE(FontconfigHasFamily(own));
    check(true);

    FcConfigAppFontClear(nullptr);
    ASSERT_FALSE(FontconfigHasFamily(own));
    check(false);
}

}  // namespace
