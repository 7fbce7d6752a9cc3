#include "editor/PrintHandOff.h"

#include "common/ErrorConvention.h"
#include "common/Messages.h"
#include "context/EditorContext.h"

namespace {

constexpr std::int32_t kSaveChanges = 1101;

}  // namespace

// Least version: message 1101 is asked, and only No lets the caller go on.
// Still missing: Yes saving through the Save As dialog (and then going on);
// until the save flow exists Yes keeps the layout open like Cancel, so that
// nothing unsaved is lost.
bool CheckUpdate(EditorContext& ctx, bool& proceed) {
    return Guarded(ctx, "CheckUpdate", [&] {
        if (!ctx.editor.LayoutModified) {
            proceed = true;
            return;
        }
        std::int32_t& answer = ctx.common.MsgResult;
        Require(ShowMessage(ctx, kSaveChanges, answer, kProgramTitle, QString(), MainWindowHandle(ctx)));
        if (answer == MsgButton::No) proceed = true;
        if (answer == MsgButton::Cancel || answer == MsgButton::Yes) proceed = false;
    });
}
