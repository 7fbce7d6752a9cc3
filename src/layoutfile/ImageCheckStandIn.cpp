/*
 * Judges a picture by its existence alone: the verdict goes out through `ok` and `reason`, while a
 * false return means the lookup itself failed.
 */
#include "layoutfile/ImageCheckStandIn.h"

#include "common/ErrorConvention.h"
#include "common/IniHelpers.h"

bool StandInCheckImageFile(EditorContext& ctx, const QString& path, bool /*checkResolution*/,
                           bool& ok, QString& reason) {
    return Guarded(ctx, "CheckImageFile", [&] {
        ok = true;
        bool exists = false;
        Require(CheckFileExist(ctx, path, exists));
        if (!exists) {
            reason = QStringLiteral("ファイルが見つかりません。");
            ok = false;
        }
    });
}
