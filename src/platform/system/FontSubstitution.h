#pragma once

#include <QString>

// The installed font family that draws and measures a face name as stored
// in layouts and settings. Windows Japanese faces such as "ＭＳ Ｐゴシック"
// or "ＭＳ 明朝" map to an installed Japanese family of the same style;
// any other name is returned as it is. The stored name is never changed.
QString SubstituteFontFamily(const QString& faceName);
