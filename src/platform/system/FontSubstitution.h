#pragma once

#include <QString>

// The installed font family that draws and measures a face name as stored
// in layouts and settings. A name that an installed face has (fontconfig's
// family names, compared as Windows compares face names: case aside) is
// returned as it is. Otherwise Windows Japanese faces such as "ＭＳ Ｐゴシック"
// or "ＭＳ 明朝", known by name or by their style word ("ゴシック",
// "Gothic", "明朝", "Mincho"), map to an installed Japanese family of the
// same style, and any other name is returned as it is. The stored name is
// never changed.
QString SubstituteFontFamily(const QString& faceName);
