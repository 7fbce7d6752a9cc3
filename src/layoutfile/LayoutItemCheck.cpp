/*
 * Cleans a layout value and judges it by flag bits. Both checks run the text through Clean and
 * then Refused, so the flags apply to the cleaned text. CheckLayoutItem stops there and ignores
 * the ImageFile bit; CheckLayoutItem2 goes on to the file's existence and then to the image
 * itself.
 */
#include "layoutfile/LayoutItemCheck.h"

#include "common/ErrorConvention.h"
#include "common/FileOpenDialog.h"
#include "common/IniHelpers.h"
#include "common/TextHelpers.h"

namespace {

const QString kConfigWord = QStringLiteral("config");

// Spaces off both ends, then the NULs and blanks at the end.
QString Clean(EditorContext& ctx, const QString& value) {
    QString cleaned;
    Require(DeleteLastNULL(ctx, TrimSpaces(value).toString(), cleaned));
    return cleaned;
}

bool Refused(const QString& cleaned, std::int16_t flags) {
    if ((flags & LytCheckFlag::Required) && cleaned.isEmpty()) return true;
    // An empty value fails here even without Required: flags 0x200 with "" is refused, since ""
    // does not contain the word.
    if ((flags & LytCheckFlag::HasConfig) && !cleaned.contains(kConfigWord, Qt::CaseSensitive)) {
        return true;
    }
    return false;
}

}  // namespace

bool ClrLytCheckStruct(EditorContext& ctx, LytCheckStruct& request) {
    return Guarded(ctx, "ClrLytCheckStruct", [&] { request = LytCheckStruct{}; });
}

bool CheckLayoutItem(EditorContext& ctx, const QString& value, std::int16_t flags, bool& ok,
                     QString& result) {
    return Guarded(ctx, "CheckLayoutItem", [&] {
        ok = true;
        const QString cleaned = Clean(ctx, value);
        if (Refused(cleaned, flags)) {
            ok = false;
            result.clear();
            return;
        }
        result = cleaned;
    });
}

bool CheckLayoutItem2(EditorContext& ctx, const QString& value, const LytCheckStruct& request,
                      bool& ok, QString& result, QString& reason) {
    return Guarded(ctx, "CheckLayoutItem2", [&] {
        // Starts as refused, so the early returns below only clear the result; ok turns true at
        // the last step.
        ok = false;
        const QString cleaned = Clean(ctx, value);
        if (Refused(cleaned, request.Flags)) {
            result.clear();
            return;
        }
        if (request.Flags & LytCheckFlag::ImageFile) {
            bool exists = false;
            Require(CheckFileExist(ctx, cleaned, exists));
            // A missing file is refused before the image check runs, so reason keeps whatever the
            // caller had in it.
            if (!exists) {
                result.clear();
                return;
            }
            bool imageOk = false;
            QString imageReason;
            Require(CheckImageFile(ctx, cleaned, request.ResolutionCheck, imageOk, imageReason));
            if (!imageOk) {
                result.clear();
                reason = imageReason;
                return;
            }
        }
        result = cleaned;
        ok = true;
    });
}
