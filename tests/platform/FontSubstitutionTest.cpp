#include "platform/system/FontSubstitution.h"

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

}  // namespace
