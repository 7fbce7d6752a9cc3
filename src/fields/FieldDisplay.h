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
// A field that cannot be shown as it stands is never an unexpected error.
// A field shown before (re-shown without isNew) is put back as it was last
// shown: the change is refused and the field keeps what it showed. A field
// that cannot be shown even so, or one with isNew, is removed the way
// DeleteField removes it and taken out of `pos`; when it had been shown
// before, the layout counts as changed. One box of the program names every
// such field and says what became of it; the other fields are shown, and
// the call goes on as a success.
bool ShowField(EditorContext& ctx, std::vector<FieldShowPos>& pos, bool isNew, bool select);

// The same for a caller that tells the user itself which fields could not
// be shown: each such field is removed (none is put back) and taken out of
// `pos`, and its number comes back in `refused` (in list order), without a
// message; the result is false only after another failure.
bool ShowField(EditorContext& ctx, std::vector<FieldShowPos>& pos, bool isNew, bool select,
               std::vector<std::int16_t>& refused);
