/*
 * Holds two constant tables that link the toolbar's tools to the field kinds they apply to and to
 * the entries that cache their last values. The short pointer lists at the top name the tools of a
 * row; both tables borrow them as spans, so the lists must stay in static storage. Each row
 * carries its own number, and compile-time checks make that number equal the row's index. The
 * accessors hand out the tables unchanged, while BuildPropApplicable turns the slot table round
 * into one row of flags per field kind, the form PropertyState keeps.
 */
#include "properties/PropertyTables.h"

namespace {

namespace Id = ToolId;

// Tool lists of the slots and entries.
constexpr const QString* kFieldType[] = {&Id::FieldType};
// The three buttons belong to one procedure, so this one list serves both a single slot (1) and a
// single cache entry (20).
constexpr const QString* kAlign[] = {&Id::Left, &Id::Center, &Id::Right};
// Both arrows share one slot (2) but are cached apart (entries 26 and 27), hence the joint list
// here and the two single ones below.
constexpr const QString* kArrows[] = {&Id::StPosArrow, &Id::EdPosArrow};
constexpr const QString* kStArrow[] = {&Id::StPosArrow};
constexpr const QString* kEdArrow[] = {&Id::EdPosArrow};
constexpr const QString* kBackColor[] = {&Id::BackColor};
constexpr const QString* kCompPattern[] = {&Id::CompPattern};
constexpr const QString* kFieldName[] = {&Id::FieldName};
constexpr const QString* kChgMag[] = {&Id::ChgMag};
constexpr const QString* kFont[] = {&Id::Font};
// Size, bold and italic share slot 8, while the cache holds them in entries 12, 14 and 15. This
// list goes with the slot, the three single lists below with the entries.
constexpr const QString* kFontSize[] = {&Id::Size, &Id::Bold, &Id::Italic};
constexpr const QString* kSize[] = {&Id::Size};
constexpr const QString* kBoldIds[] = {&Id::Bold};
constexpr const QString* kItalicIds[] = {&Id::Italic};
constexpr const QString* kStrColor[] = {&Id::StrColor};
constexpr const QString* kFieldFrame[] = {&Id::FieldFrame};
constexpr const QString* kHeight[] = {&Id::Height};
constexpr const QString* kLineColorIds[] = {&Id::LineColor};
constexpr const QString* kLineWidth[] = {&Id::LineWidth};
constexpr const QString* kStartPoint[] = {&Id::StartPoint};
constexpr const QString* kPosX[] = {&Id::PosX};
constexpr const QString* kPosY[] = {&Id::PosY};
constexpr const QString* kPrioritySize[] = {&Id::PrioritySize};
constexpr const QString* kRotation[] = {&Id::RotationAngle};
constexpr const QString* kDispImg[] = {&Id::DispImg};
constexpr const QString* kDispString[] = {&Id::DispString};
constexpr const QString* kWidth[] = {&Id::Width};
constexpr const QString* kStampType[] = {&Id::StampType};
constexpr const QString* kStampFont[] = {&Id::StampFont};
constexpr const QString* kStampStrColor[] = {&Id::StampStrColor};
constexpr const QString* kStampTop[] = {&Id::StampTopString};
constexpr const QString* kStampCenter[] = {&Id::StampCenterString};
constexpr const QString* kStampBottom[] = {&Id::StampBottomString};
constexpr const QString* kVague[] = {&Id::Vague};
constexpr const QString* kTopName[] = {&Id::TopFieldName};
constexpr const QString* kCenterName[] = {&Id::CenterFieldName};
constexpr const QString* kBottomName[] = {&Id::BottomFieldName};
constexpr const QString* kDateType[] = {&Id::StampDateType};
constexpr const QString* kColorMode[] = {&Id::ColorMode};
constexpr const QString* kZoom[] = {&Id::Zoom};

// An empty span keeps a row in place for a number without a tool (slots 9 and 30, entries 2 and
// 13); a loop over its tools simply runs zero times.
constexpr std::span<const QString* const> NoTool() { return {}; }

// Slot, tools (procedures in the comment), kinds S I L R C St.
constexpr ApplicabilitySlot kSlots[] = {
    {PropSlot::FieldType, kFieldType, Kinds("TTTTTT")},        // CtlPicAttr
    {PropSlot::Align, kAlign, Kinds("T-----")},                 // CtlOptAlign
    {PropSlot::Arrows, kArrows, Kinds("--T---")},               // CtlOptStArrow, CtlOptEdArrow
    {PropSlot::BackColor, kBackColor, Kinds("T-----")},         // CtlCboBackColor
    {PropSlot::CompPattern, kCompPattern, Kinds("TTTTTT")},     // CtlCboCompPattern
    {PropSlot::FieldName, kFieldName, Kinds("TT---T")},         // CtlCboFieldName
    {PropSlot::FitMode, kChgMag, Kinds("-T----")},              // CtlCboFitMode
    {PropSlot::FontName, kFont, Kinds("T-----")},               // CtlCboFontName
    {PropSlot::FontSize, kFontSize, Kinds("T-----")},           // CtlCboFontSize, CtlOptFontBold, CtlOptFontItalic
    {PropSlot::StringOnly, NoTool(), Kinds("T-----")},
    {PropSlot::ForeColor, kStrColor, Kinds("T-----")},          // CtlCboForeColor
    {PropSlot::Frame, kFieldFrame, Kinds("T-----")},            // CtlCboFrame
    {PropSlot::Height, kHeight, Kinds("TTTTTT")},               // CtlTxtHeight
    {PropSlot::LineColor, kLineColorIds, Kinds("T-TTT-")},         // CtlCboLineColor
    {PropSlot::LineSize, kLineWidth, Kinds("T-TTT-")},          // CtlCboLineSize
    {PropSlot::Origin, kStartPoint, Kinds("TTTTTT")},           // CtlCboOrigin
    {PropSlot::PosX, kPosX, Kinds("TTTTTT")},                   // CtlTxtPosX
    {PropSlot::PosY, kPosY, Kinds("TTTTTT")},                   // CtlTxtPosY
    {PropSlot::SizePriority, kPrioritySize, Kinds("T-----")},   // CtlCboSizePriority
    {PropSlot::SpinAngle, kRotation, Kinds("TT---T")},          // CtlCboSpinAngle
    {PropSlot::SrcPath, kDispImg, Kinds("-T----")},             // CtlTxtSrcPath
    {PropSlot::Value, kDispString, Kinds("T-----")},            // CtlTxtValue
    {PropSlot::Width, kWidth, Kinds("TTTTTT")},                 // CtlTxtWidth
    {PropSlot::StampType, kStampType, Kinds("-----T")},         // CtlCboStampType
    {PropSlot::StampFontName, kStampFont, Kinds("-----T")},     // CtlCboStampFontName
    {PropSlot::StampForeColor, kStampStrColor, Kinds("-----T")},  // CtlCboStampForeColor
    {PropSlot::StampTopString, kStampTop, Kinds("-----T")},     // CtlStampTopString
    {PropSlot::StampCenterString, kStampCenter, Kinds("-----T")},  // CtlStampCenterString
    {PropSlot::StampBottomString, kStampBottom, Kinds("-----T")},  // CtlStampBottomString
    {PropSlot::Vague, kVague, Kinds("-----T")},                 // CtlOptVague
    {PropSlot::StampOnly, NoTool(), Kinds("-----T")},
    {PropSlot::TopFieldName, kTopName, Kinds("-----T")},        // CtlCboTopFieldName
    {PropSlot::CenterFieldName, kCenterName, Kinds("-----T")},  // CtlCboCenterFieldName
    {PropSlot::BottomFieldName, kBottomName, Kinds("-----T")},  // CtlCboBottomFieldName
    {PropSlot::StampDateType, kDateType, Kinds("-----T")},      // CtlCboStampDateType
};
// The array takes its length from the rows written, so this catches a row added or dropped without
// a matching change to the constant, which also sets the width of a PropApplicable row.
static_assert(std::size(kSlots) == kPropToolSlotCount);

// Checks that the row at index i carries slot number i. Together with the length check above, this
// means that each number from 0 to 34 occurs exactly once, so neither a gap nor a duplicate can
// pass.
constexpr bool SlotsInOrder() {
    for (std::size_t i = 0; i < std::size(kSlots); ++i) {
        // If the rows of Align (1) and Arrows (2) were swapped, the test would fail at i = 1,
        // where it finds slot 2.
        if (kSlots[i].slot != static_cast<std::int16_t>(i)) return false;
    }
    return true;
}
// BuildPropApplicable uses the slot number as an index without a bounds check and relies on this
// result.
static_assert(SlotsInOrder());

// Entry, tools of the owning procedure (in the comment).
constexpr ToolCacheEntry kEntries[] = {
    {PropCacheEntry::ColorMode, kColorMode},        // CtlCboColorMode
    {PropCacheEntry::Zoom, kZoom},                  // CtlCboZoom
    {2, NoTool()},
    {PropCacheEntry::Origin, kStartPoint},          // CtlCboOrigin
    {PropCacheEntry::PosX, kPosX},                  // CtlTxtPosX
    {PropCacheEntry::PosY, kPosY},                  // CtlTxtPosY
    {PropCacheEntry::Width, kWidth},                // CtlTxtWidth
    {PropCacheEntry::Height, kHeight},              // CtlTxtHeight
    {PropCacheEntry::CompPattern, kCompPattern},    // CtlCboCompPattern
    {PropCacheEntry::Frame, kFieldFrame},           // CtlCboFrame
    {PropCacheEntry::FieldName, kFieldName},        // CtlCboFieldName
    {PropCacheEntry::FontName, kFont},              // CtlCboFontName
    {PropCacheEntry::FontSize, kSize},              // CtlCboFontSize
    {13, NoTool()},
    {PropCacheEntry::FontBold, kBoldIds},              // CtlOptFontBold
    {PropCacheEntry::FontItalic, kItalicIds},          // CtlOptFontItalic
    {PropCacheEntry::ForeColor, kStrColor},         // CtlCboForeColor
    {PropCacheEntry::BackColor, kBackColor},        // CtlCboBackColor
    {PropCacheEntry::SizePriority, kPrioritySize},  // CtlCboSizePriority
    {PropCacheEntry::SpinAngle, kRotation},         // CtlCboSpinAngle
    {PropCacheEntry::Align, kAlign},                // CtlOptAlign
    {PropCacheEntry::Value, kDispString},           // CtlTxtValue
    {PropCacheEntry::FitMode, kChgMag},             // CtlCboFitMode
    {PropCacheEntry::SrcPath, kDispImg},            // CtlTxtSrcPath
    {PropCacheEntry::LineSize, kLineWidth},         // CtlCboLineSize
    {PropCacheEntry::LineColor, kLineColorIds},        // CtlCboLineColor
    {PropCacheEntry::StArrow, kStArrow},            // CtlOptStArrow
    {PropCacheEntry::EdArrow, kEdArrow},            // CtlOptEdArrow
    {PropCacheEntry::StampType, kStampType},        // CtlCboStampType
    {PropCacheEntry::StampFontName, kStampFont},    // CtlCboStampFontName
    {PropCacheEntry::StampForeColor, kStampStrColor},  // CtlCboStampForeColor
    {PropCacheEntry::StampTopString, kStampTop},    // CtlStampTopString
    {PropCacheEntry::StampCenterString, kStampCenter},  // CtlStampCenterString
    {PropCacheEntry::StampBottomString, kStampBottom},  // CtlStampBottomString
    {PropCacheEntry::Vague, kVague},                // CtlOptVague
    {PropCacheEntry::TopFieldName, kTopName},       // CtlCboTopFieldName
    {PropCacheEntry::CenterFieldName, kCenterName}, // CtlCboCenterFieldName
    {PropCacheEntry::BottomFieldName, kBottomName}, // CtlCboBottomFieldName
    {PropCacheEntry::StampDateType, kDateType},     // CtlCboStampDateType
};
// Entries 2 and 13 count towards the 39 although they have no PropCacheEntry name; the cache array
// itself is sized by the same constant.
static_assert(std::size(kEntries) == kPropToolCacheCount);

// The same test for the cache numbers. The rows without tools keep the later ones aligned: without
// the row for 2, Origin (3) would sit at index 2 and fail here.
constexpr bool EntriesInOrder() {
    for (std::size_t i = 0; i < std::size(kEntries); ++i) {
        if (kEntries[i].entry != static_cast<std::int16_t>(i)) return false;
    }
    return true;
}
static_assert(EntriesInOrder());

}  // namespace

// The span views constant static data, so it stays valid for the whole run. A slot number can be
// used directly as the index: element 12 is the Height row.
std::span<const ApplicabilitySlot> ApplicabilityTable() { return kSlots; }

// The index equals the entry number here, which is not the slot number: BackColor is entry 17 but
// slot 3, so an index for one table must not be used in the other.
std::span<const ToolCacheEntry> ToolCacheTable() { return kEntries; }

// Reads only the slot numbers and flags, not the tool strings behind the pointers, so the result
// does not depend on whether those strings are already constructed when PropertyState is set up at
// start-up.
PropApplicableRows BuildPropApplicable() {
    PropApplicableRows rows{};
    for (const ApplicabilitySlot& s : kSlots) {
        for (std::size_t kind = 0; kind < rows.size(); ++kind) {
            // LineColor (slot 13) is written "T-TTT-", so column 13 becomes true in rows 0, 2, 3
            // and 4 and stays false in rows 1 and 5.
            rows[kind][static_cast<std::size_t>(s.slot)] = s.kinds[kind];
        }
    }
    return rows;
}
