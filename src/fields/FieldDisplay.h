#pragma once

#include "common/CoordinateConversion.h"

#include <QDate>
#include <QString>

#include <cstdint>

#include <optional>
#include <vector>

struct EditorContext;
class LayoutFieldModel;

// The date and user name of one showing, each asked of its service at most
// once, when a field first needs it.
class PlaceholderTexts {
public:
    explicit PlaceholderTexts(EditorContext& ctx) : ctx_(ctx) {}
    // "year/month/day" of today, without leading zeros.
    const QString& Date();
    // The logged-on user's name; throws AlreadyReported when the system
    // cannot tell it.
    const QString& UserName();

private:
    EditorContext& ctx_;
    std::optional<QString> date_;
    std::optional<QString> userName_;
};

// The text a string field is measured with: the date or the user's name
// for the two placeholder names (compared exactly), else its DispString.
QString StringFieldText(const LayoutFieldModel& element, PlaceholderTexts& placeholders);

// Puts the listed fields on the work area at the current zoom: brings each
// record inside the base image (in place), sizes a string field from its
// text or its text from the field, lays the element out, places it in twips
// and records its geometry in its slot. With isNew each field gets the
// focus and the next z-order number in list order; with select the listed
// fields become the selection. The listed elements are hidden while this
// runs and shown together at the end.
//
// A field whose element refuses its geometry is removed the way DeleteField
// removes it; the other fields are still shown, and the call reports the
// removal once (message 301) and returns false.
bool ShowField(EditorContext& ctx, std::vector<FieldShowPos>& pos, bool isNew, bool select);

// The same for a caller that tells the user itself which fields could not
// be shown: each such field is removed as above and its number comes back
// in `refused` (in list order), without a message; the result is false only
// after another failure.
bool ShowField(EditorContext& ctx, std::vector<FieldShowPos>& pos, bool isNew, bool select,
               std::vector<std::int16_t>& refused);
