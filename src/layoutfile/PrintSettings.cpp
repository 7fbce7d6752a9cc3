/*
 * Turns the texts of the section "Print" into a PrintSettings record and back. Both directions
 * walk kPrintKeys, so the key order there ties each text to its field. Reading fetches all the
 * texts first and interprets them afterwards, putting a fixed value in place of a text it does not
 * recognise.
 */
#include "layoutfile/PrintSettings.h"

#include "common/ErrorConvention.h"
#include "common/VbNumeric.h"
#include "layoutfile/LayoutFormat.h"
#include "layoutfile/LayoutValueIo.h"

#include <cmath>

namespace {

// `yes` when the text is exactly `chosen`, `no` for any other text.
std::int32_t Choice(const QString& text, const char* chosen, std::int32_t yes, std::int32_t no) {
    return text == QLatin1String(chosen) ? yes : no;
}

// A numeric text to the nearest whole number (a half to the even one) when
// it lies from `low` to `high`; `fallback` otherwise, also for an empty, a
// non-numeric or a huge text.
std::int32_t NumberIn(const QString& text, std::int32_t low, std::int32_t high,
                      std::int32_t fallback) {
    const auto value = Vb::ParseNumber(text);
    if (!value) return fallback;
    const double whole = Vb::RoundHalfEven(*value);
    // The range is tested after rounding and before the cast, since casting a double that does not
    // fit is undefined. For a percentage, "100.4" rounds to 100 and is kept, while "0.5" rounds to
    // 0 and gives the fallback 100.
    if (!(whole >= low && whole <= high)) return fallback;
    return static_cast<std::int32_t>(whole);
}

}  // namespace

bool ReadPrintSettings(EditorContext& ctx, const QString& file, PrintSettings& settings) {
    return Guarded(ctx, "ReadPrintSettings", [&] {
        QString text[kPrintKeys.size()];
        for (size_t i = 0; i < kPrintKeys.size(); ++i) {
            Require(ReadLayoutValue(ctx, file, LayoutSection::Print, KeyName(kPrintKeys[i]), text[i]));
        }
        // Indexing by the enum value works only while PrintKey numbers its keys in the order of
        // kPrintKeys, which filled `text`.
        const auto at = [&](PrintKey key) -> const QString& { return text[static_cast<size_t>(key)]; };
        PrintSettings s;
        const QString& comp = at(PrintKey::CompType);
        s.PrintCompType = comp == u"1" ? 1 : comp == u"2" ? 2 : 0;
        s.PrintAddPageType = Choice(at(PrintKey::AddPageType), "1", 1, 0);
        s.PrintAddPageFilePath = at(PrintKey::AddPageFilePath);
        s.PrintAddNotFileType = Choice(at(PrintKey::AddNotFileType), "1", 1, 0);
        // The default is 1 here, so the test is for "0": an empty text gives 1.
        s.PrintAddPageOrder = Choice(at(PrintKey::AddPageOrder), "0", 0, 1);
        s.PrintVaguePutField = Choice(at(PrintKey::VaguePutField), "1", 1, 0);
        s.PrintPercent = NumberIn(at(PrintKey::Percent), 1, 100, 100);
        s.PrintPercentPosi = NumberIn(at(PrintKey::PercentPosi), 0, 6, 2);
        // Assigned last, so a failed read leaves the caller's record as it was.
        settings = s;
    });
}

bool WritePrintSettings(EditorContext& ctx, const QString& file, const PrintSettings& s, bool& ok) {
    return Guarded(ctx, "WritePrintSettings", [&] {
        ok = false;
        const QString values[] = {
            QString::number(s.PrintCompType),      QString::number(s.PrintAddPageType),
            s.PrintAddPageFilePath,                QString::number(s.PrintAddNotFileType),
            QString::number(s.PrintAddPageOrder),  QString::number(s.PrintVaguePutField),
            QString::number(s.PrintPercent),       QString::number(s.PrintPercentPosi),
        };
        // This catches a missing or extra value but not two swapped ones, which would land under
        // each other's keys.
        static_assert(sizeof values / sizeof values[0] == kPrintKeys.size());
        for (size_t i = 0; i < kPrintKeys.size(); ++i) {
            bool written = false;
            Require(WriteLayoutValue(ctx, file, LayoutSection::Print, KeyName(kPrintKeys[i]),
                                     values[i], written));
            if (!written) return;
        }
        ok = true;
    });
}
