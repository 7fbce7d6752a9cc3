#pragma once

#include <QDate>
#include <QString>

#include <cstdint>

// `date` in the form of a stamp date type:
//   0 "yyyy/mm/dd"   2025/07/04
//   1 "yy/mm/dd"     25/07/04
//   2 "yyyy年m月d日" 2025年7月4日
//   3 "ggge年m月d日" 令和7年7月4日 (the Japanese era and its year)
//   4 "e年m月d日"    7年7月4日
// "" for any other type. A date before the first era keeps the Western year
// and has no era name.
QString FormatStampDate(const QDate& date, std::int32_t dateType);
