#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

struct EditorContext;
struct LayoutNotLoaded;

// The field sections a layout may hold.
inline constexpr std::int16_t kMaxFieldSections = 300;
// The zoom of a layout whose file stores none.
inline constexpr std::int16_t kUnstoredZoomPercent = 100;

// What of the layout file named `fileName` was not loaded, in words for the
// user, a paragraph for each reason; `loaded` field sections were read, and
// guidelines are read up to `guidelineLimit`. Section names are shown as
// NoticeName shows them, at most kNoticeNamesListed of them. Empty when
// nothing was left out.
QStringList NotLoadedParagraphs(const QString& fileName, std::int32_t loaded, const LayoutNotLoaded& notLoaded,
                                std::int32_t guidelineLimit);

// Reads the section "config" of the layout file `layoutPath` into
// LayoutFileState::LayoutConfig and the base image's path, and lists the
// file's field sections by number, ascending, each number once, at most the
// kMaxFieldSections smallest. What of the file's sections the readers will
// not reach goes to LayoutFileState::NotLoaded: the count of the sections of
// the numbers past those (FieldsPastLimit); the field sections named
// otherwise than their number in decimal, the sections no reader can name
// (an empty name, or one holding a NUL) and the field sections named as an
// earlier one (UnreadFieldSections); the other sections named as an earlier
// one (UnreadOtherSections). A non-empty `imageOverride` stands for the
// file's base image name.
//
// `ok` is false when the layout must not be loaded; the reason has been shown
// then: message 1202 when the file has no section "config", message 1206
// when the base image is missing, unreadable or of a resolution outside 100
// to 600 dpi (a PDF is not tested here). A value that does not convert to
// its type fails with message 301 (" LoadConfig"); a base image name that the
// path library refuses fails without a message.
bool LoadConfig(EditorContext& ctx, const QString& layoutPath, const QString& imageOverride,
                std::vector<std::int16_t>& sectionNos, std::int16_t& sectionCount, bool& ok);

// Lists the field sections of the layout file `layoutPath` as LoadConfig
// does, without reading its section "config" or its base image: for a
// reader of the fields of a layout known to be whole (one just written).
// Fails silently when the file has no section "config", and as LoadConfig
// does on a value it cannot read.
bool ListFieldSections(EditorContext& ctx, const QString& layoutPath, std::vector<std::int16_t>& sectionNos);
