// quessa: hands a print-job file and a folder to the preview engine, which
// shows the job's page, and ends with 0 whatever the engine answers.

#include "launchers/LauncherCommandLine.h"
#include "launchers/LauncherEngines.h"
#include "launchers/LauncherRun.h"

int main(int argc, char** argv) {
    // No Qt application here: the engine makes the one its window needs.
    const launchers::LauncherRequest request = launchers::ParseLauncherCommandLine(
        launchers::LauncherKind::Quessa, launchers::LauncherArguments(argc, argv));
    LxPreviewImage(request.jobFile.constData(), request.folder.constData(), 0, request.flags);
    return 0;
}
