/*
 * Builds the XML job text for one drawing, and answers questions about the installation from the
 * registry and the list of printers. The registry queries share one buffered read that yields
 * nothing for a missing or oversized value: the version and build queries turn that into "", the
 * PDF component test into false. Each query hands its answer back by reference, apart from the
 * returned bool.
 */
#include "common/PrintJob.h"

#include "common/ErrorConvention.h"
#include "common/IniHelpers.h"
#include "context/EditorContext.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/CodePage.h"
#include "platform/system/CupsClientRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kVelmoraVersionKey = QStringLiteral("SOFTWARE\\\\Orvik\\PelmaSolution\\Velmora");
const QString kQuorrinKey = QStringLiteral("SOFTWARE\\ORVIK\\PelmaSolution\\Quorrin");

// Registry value buffers hold 128 bytes, terminating NUL included.
constexpr qsizetype kValueBuffer = 128;

// Names go into element text and an attribute-like quoted text: escape the
// characters that would end either.
QString EscapeXml(const QString& text) {
    // One pass over the source, so the "&" of an inserted entity is not escaped again: A&B<1
    // becomes A&amp;B&lt;1.
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
            case u'&': out += QStringLiteral("&amp;"); break;
            case u'<': out += QStringLiteral("&lt;"); break;
            case u'>': out += QStringLiteral("&gt;"); break;
            case u'"': out += QStringLiteral("&quot;"); break;
            default: out += c;
        }
    }
    return out;
}

// A registry value read into a 128-byte buffer: the text before its first
// NUL, or nothing when the value is missing or does not fit.
std::optional<QString> ReadBufferedValue(EditorContext& ctx, const QString& key,
                                         const QString& name) {
    if (!ctx.services.registry) return std::nullopt;
    const auto data = ctx.services.registry->QueryValue(HKEY_LOCAL_MACHINE, key, name);
    // The size is tested before the cut at the NUL: 127 bytes pass, 128 are refused even when a
    // NUL comes early.
    if (!data || data->size() + 1 > kValueBuffer) return std::nullopt;
    const qsizetype nul = data->indexOf('\0');
    return CodePage::FromSystem(nul < 0 ? *data : data->left(nul));
}

}  // namespace

bool WriteTempXMLFile(EditorContext& ctx, const QString& path, const QString& layoutName,
                      const QString& fileName, const QString& modeOf) {
    return Guarded(ctx, "WriteTempXMLFile", [&] {
        bool exists = false;
        Require(CheckFileExist(ctx, path, exists));
        // On Unix-like systems deletion depends on the folder's permissions, not the file's, so
        // the owner's write bit is tested explicitly. The old job goes before the new one is
        // written: after a later failure no earlier job is left at the path.
        if (exists) {
            // A read-only job file cannot be deleted.
            if (!(QFileInfo(path).permissions() & QFileDevice::WriteOwner)) {
                Raise(VbError::PermissionDenied);
            }
            if (!QFile::remove(path)) Raise(VbError::PermissionDenied);
        }
        // The declared encoding must agree with the CodePage::ToSystem conversion of the text
        // below. The quotes around the file name are part of the element's text, so a quote inside
        // the name is escaped too.
        const QString lines[] = {
            QStringLiteral("<?xml version=\"1.0\" encoding=\"shift-jis\"?>"),
            QStringLiteral("<Plot>"),
            QStringLiteral("<DrawingList>"),
            QStringLiteral("<Drawing>"),
            QStringLiteral("<SerialNo>1</SerialNo>"),
            QStringLiteral("<FileName Type=\"0\">\"") + EscapeXml(fileName) +
                QStringLiteral("\"</FileName>"),
            QStringLiteral("<Copies>1</Copies>"),
            QStringLiteral("<Layout>") + EscapeXml(layoutName) + QStringLiteral("</Layout>"),
            QStringLiteral("</Drawing>"),
            QStringLiteral("</DrawingList>"),
            QStringLiteral("<PrintJobList Mode=\"1\" />"),
            QStringLiteral("</Plot>"),
        };
        QString text;
        for (const QString& line : lines) text += line + QStringLiteral("\r\n");

        // Tested apart from the write, so that a missing folder raises PathNotFound and not the
        // general PathFileAccess.
        if (!QFileInfo(path).absoluteDir().exists()) Raise(VbError::PathNotFound);
        // Written anew before each use: not flushed to disk.
        if (!ReplaceFileContents(path, CodePage::ToSystem(text), modeOf, Durability::Working)) {
            Raise(VbError::PathFileAccess);
        }
    });
}

bool GetVersion(EditorContext& ctx, QString& version) {
    return Guarded(ctx, "GetVersion", [&] {
        version = ReadBufferedValue(ctx, kVelmoraVersionKey, QStringLiteral("Version")).value_or(QString());
    });
}

bool GetBuild(EditorContext& ctx, QString& build) {
    return Guarded(ctx, "GetBuild", [&] {
        build = ReadBufferedValue(ctx, kVelmoraVersionKey, QStringLiteral("Build_Number")).value_or(QString());
    });
}

bool CheckPDFOption(EditorContext& ctx, bool& installed) {
    return Guarded(ctx, "CheckPDFOption", [&] {
        // Only the value's presence counts, not its text: an empty version still means installed.
        installed = ReadBufferedValue(ctx, kQuorrinKey, QStringLiteral("Version")).has_value();
    });
}

bool CheckTSL(EditorContext& ctx, bool& installed) {
    return Guarded(ctx, "CheckTSL", [&] {
        // Set first, so that an absent printer service or a list without a match answers false.
        installed = false;
        if (!ctx.services.printers) return;
        const QByteArray driverPrinter = ctx.editor.DriverPrinterName.toUtf8();
        for (const QString& name : ctx.services.printers->InstalledPrinters()) {
            if (SameCupsName(name.toUtf8(), driverPrinter)) {
                installed = true;
                return;
            }
        }
    });
}
