#include "printhelper/TarnelBackends.h"

#include "TsComMem.h"
#include "platform/system/CupsConnection.h"
#include "printhelper/OfficeFormat.h"
#include "printhelper/Tarnel.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <poppler/qt6/poppler-qt6.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <thread>

#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarnel {
namespace {

using Clock = std::chrono::steady_clock;

// How often a run that is waited for looks at the stop request.
constexpr std::chrono::milliseconds kStopCheck{50};
// How long the processes of a killed run may take to end.
constexpr std::chrono::milliseconds kGroupEnd{5000};

// What LibreOffice says when the document does not load with its filter.
constexpr char kNotLoaded[] = "source file could not be loaded";

bool Readable(int fd) {
    if (fd < 0) return false;
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP)) != 0;
}

// Kills every process of the run's group and waits (bounded) until each has
// ended: the leader through `p`, the others by reaping them, since they come
// to this process (a subreaper) as their parents end. Only then may the
// files they were writing be removed.
void EndGroup(QProcess& p, pid_t group) {
    ::kill(-group, SIGKILL);
    // The leader is reaped by `p`: the others may be reaped only after it.
    if (p.state() != QProcess::NotRunning &&
        !p.waitForFinished(static_cast<int>(kGroupEnd.count()))) {
        return;
    }
    const auto deadline = Clock::now() + kGroupEnd;
    while (true) {
        int status = 0;
        const pid_t reaped = ::waitpid(-group, &status, WNOHANG);
        if (reaped > 0 || (reaped < 0 && errno == EINTR)) continue;
        if (reaped < 0 || Clock::now() >= deadline) return;  // ECHILD: none left
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Removes the socket that a LibreOffice run of the user installation
// `userInstallationUrl` leaves in /tmp (or /var/tmp) when it is killed: its
// name is the run's alone, since the installation is the run's own.
void RemoveLibreOfficePipe(const QString& userInstallationUrl) {
    const QByteArray name = QFile::encodeName(LibreOfficePipeName(userInstallationUrl));
    for (const char* folder : {"/tmp/", "/var/tmp/"}) {
        const QByteArray path = QByteArray(folder) + name;
        struct stat st {};
        if (::lstat(path.constData(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == geteuid()) {
            ::unlink(path.constData());
        }
    }
}

QString FindProgram(const QString& name, const QString& fallback) {
    const QString found = QStandardPaths::findExecutable(name);
    if (!found.isEmpty()) return found;
    return QFileInfo(fallback).isExecutable() ? fallback : QString();
}

const char* PdfFilter(OfficeKind kind) {
    switch (kind) {
        case OfficeKind::WordProcessor: return "pdf:writer_pdf_Export";
        case OfficeKind::Spreadsheet: return "pdf:calc_pdf_Export";
        case OfficeKind::Presentation: return "pdf:impress_pdf_Export";
    }
    return "pdf";
}

// Copies the regular files and folders of `from` into `to` (made as
// needed); false when anything could not be copied.
bool CopyTree(const QString& from, const QString& to) {
    if (!QDir().mkpath(to)) return false;
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    const QDir base(from);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString target = to + QLatin1Char('/') + base.relativeFilePath(path);
        if (info.isDir()) {
            if (!QDir().mkpath(target)) return false;
        } else if (info.isFile()) {
            if (!QFile::copy(path, target)) return false;
        }
    }
    return true;
}

// A LibreOffice profile made by an earlier run of this user, copied into
// each run's own profile folder: a new profile costs LibreOffice a second
// start. It holds no document names, and a run that fails on a copy of it
// runs again on a new profile and drops it.
class ProfileTemplate {
public:
    ProfileTemplate() {
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        if (!cache.isEmpty()) folder_ = cache + QStringLiteral("/velmora/tarnel-office-profile");
    }
    // Fills `profile` from the template; false when there is none.
    bool CopyTo(const QString& profile) const {
        if (folder_.isEmpty() || !QFileInfo(folder_ + QStringLiteral("/user")).isDir()) return false;
        if (CopyTree(folder_, profile)) return true;
        QDir(profile).removeRecursively();
        return false;
    }
    // Keeps `profile` as the template unless another run kept one first.
    void Keep(const QString& profile) const {
        if (folder_.isEmpty() || QFileInfo::exists(folder_)) return;
        const QString parent = QFileInfo(folder_).absolutePath();
        if (!QDir().mkpath(parent)) return;
        QFile::setPermissions(parent, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QTemporaryDir staging(parent + QStringLiteral("/.tarnel-office-profile-XXXXXX"));
        if (!staging.isValid() || !CopyTree(profile, staging.path())) return;
        QFile::remove(staging.path() + QStringLiteral("/user/.lock"));
        if (QDir().rename(staging.path(), folder_)) staging.setAutoRemove(false);
    }
    void Drop() const {
        if (folder_.isEmpty()) return;
        const QString away = folder_ + QStringLiteral(".dropped-%1").arg(QCoreApplication::applicationPid());
        if (QDir().rename(folder_, away)) QDir(away).removeRecursively();
    }

private:
    QString folder_;
};

}  // namespace

ProgramRun RunProgram(const QString& program, const QStringList& args,
                      std::chrono::milliseconds limit, int stopFd,
                      const QProcessEnvironment& environment) {
    ProgramRun run;
    if (Readable(stopFd)) {
        run.stopped = true;
        return run;
    }
    // What the run leaves behind when a parent of it ends comes to this
    // process, so that EndGroup can tell when all of it has ended.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.setProcessEnvironment(environment);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    // Its own process group, so that everything it started can be ended.
    p.setChildProcessModifier([] { setpgid(0, 0); });
    p.start();
    if (!p.waitForStarted(10000)) {
        run.output = p.errorString();
        return run;
    }
    run.started = true;
    const auto group = static_cast<pid_t>(p.processId());
    const auto deadline = Clock::now() + limit;
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        const auto slice = std::clamp(left, std::chrono::milliseconds(0), kStopCheck);
        if (p.waitForFinished(static_cast<int>(slice.count())) ||
            p.state() == QProcess::NotRunning) {
            run.finished = true;
            break;
        }
        if (Readable(stopFd)) {
            run.stopped = true;
            break;
        }
        if (Clock::now() >= deadline) break;
    }
    if (run.finished) run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // Whatever it left running in its group ends with it.
    EndGroup(p, group);
    run.output = QString::fromLocal8Bit(p.readAll()).trimmed();
    return run;
}

QString LibreOfficePipeName(const QString& userInstallationUrl) {
    // The MD5 digest of the URL's UTF-16 code units (low byte first), each
    // byte of it in hexadecimal without a leading zero, after the user id.
    QByteArray units;
    units.reserve(userInstallationUrl.size() * 2);
    for (const QChar c : userInstallationUrl) {
        units.append(static_cast<char>(c.unicode() & 0xFF));
        units.append(static_cast<char>(c.unicode() >> 8));
    }
    QString digest;
    for (const char byte : QCryptographicHash::hash(units, QCryptographicHash::Md5)) {
        digest += QString::number(static_cast<unsigned char>(byte), 16);
    }
    return QStringLiteral("OSL_PIPE_%1_SingleOfficeIPC_%2").arg(getuid()).arg(digest);
}

OfficeConversion LibreOfficeConverter::ConvertToPdf(OfficeKind kind, const QString& document,
                                                    const QString& outputFolder,
                                                    std::chrono::milliseconds limit) {
    OfficeConversion result;
    // Read with the filter its content names within its family, never as
    // plain text.
    const OfficeFilterChoice filter = ImportFilterForFile(kind, document);
    if (filter.filter.isEmpty()) {
        result.detail = QStringLiteral("LibreOffice cannot print it: ") + filter.why;
        return result;
    }
    const QString soffice =
        FindProgram(QStringLiteral("soffice"), QStringLiteral("/usr/lib/libreoffice/program/soffice"));
    if (soffice.isEmpty()) {
        result.detail = QStringLiteral(
            "LibreOffice is not installed (packages libreoffice-writer-nogui, "
            "libreoffice-calc-nogui, libreoffice-impress-nogui)");
        return result;
    }
    const QString profile = outputFolder + QStringLiteral("/profile");
    const QString pdfFolder = outputFolder + QStringLiteral("/pdf");
    const QString tempFolder = outputFolder + QStringLiteral("/tmp");
    for (const QString& folder : {pdfFolder, tempFolder}) {
        if (!QDir().mkpath(folder)) {
            result.detail = QStringLiteral("cannot make ") + folder;
            return result;
        }
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), tempFolder);
    const QString userInstallation = QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded);
    QStringList args{
        QStringLiteral("-env:UserInstallation=") + userInstallation,
        QStringLiteral("--headless"),
        QStringLiteral("--invisible"),
        QStringLiteral("--nologo"),
        QStringLiteral("--norestore"),
        QStringLiteral("--nodefault"),
        QStringLiteral("--nolockcheck"),
    };
    const QString type = DocumentType(document);
    args << QStringLiteral("--infilter=") + filter.filter;
    args << QStringLiteral("--convert-to") << QString::fromLatin1(PdfFilter(kind))
         << QStringLiteral("--outdir") << pdfFolder
         // Absolute, so that no document name is taken for an option.
         << QFileInfo(document).absoluteFilePath();
    const ProfileTemplate profileTemplate;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool fromTemplate = profileTemplate.CopyTo(profile);
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        const ProgramRun run = RunProgram(soffice, args, std::max(left, std::chrono::milliseconds(1)),
                                          stopFd_, environment);
        // Everything of the run goes with its folder, its socket included.
        RemoveLibreOfficePipe(userInstallation);
        if (run.stopped) {
            result.outcome = OfficeConversion::Outcome::Stopped;
            result.detail = QStringLiteral("LibreOffice was ended: tarnel was asked to stop");
            return result;
        }
        if (!run.started) {
            result.detail = QStringLiteral("LibreOffice did not start: ") + run.output;
            return result;
        }
        if (!run.finished) {
            result.outcome = OfficeConversion::Outcome::TimedOut;
            result.detail = QStringLiteral("LibreOffice did not finish within %1 s and was ended")
                                .arg(limit.count() / 1000.0);
            return result;
        }
        const QStringList pdfs = QDir(pdfFolder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        if (run.exitCode == 0 && pdfs.size() == 1 &&
            QFileInfo(pdfFolder + QLatin1Char('/') + pdfs.first()).size() > 0) {
            if (!fromTemplate) profileTemplate.Keep(profile);
            result.outcome = OfficeConversion::Outcome::Converted;
            result.pdfPath = pdfFolder + QLatin1Char('/') + pdfs.first();
            return result;
        }
        // A document that does not load with its type's filter is at fault
        // itself, not the profile.
        if (run.output.contains(QLatin1String(kNotLoaded))) {
            result.detail = QStringLiteral("LibreOffice cannot load it as a %1 document (%2)").arg(type, filter.filter);
            return result;
        }
        if (fromTemplate) {
            // Perhaps the kept profile is at fault: once more on a new one.
            profileTemplate.Drop();
            QDir(profile).removeRecursively();
            fromTemplate = false;
            continue;
        }
        result.detail = QStringLiteral("LibreOffice wrote no PDF (exit code %1): %2")
                            .arg(run.exitCode)
                            .arg(run.output);
        return result;
    }
}

bool CupsPrintSubmission::Print(const QString& printer, const QString& pdf, const QString& title,
                                const DriverJob* driver, std::int32_t& jobId, QString& error) {
    QList<std::pair<QByteArray, QByteArray>> options;
    BeforeJobDocument bind;
    if (driver != nullptr) {
        options.append({QByteArray(TSL_TICKET_OPTION), driver->ticket});
        bind = [driver](const CreatedJob& job, QString& why) {
            const std::int32_t rc = driver->bindJob(job);
            if (rc != 0) why = QStringLiteral("the shared block cannot be bound to job %1 (%2)").arg(job.id).arg(rc);
            return rc == 0;
        };
    }
    CupsWaitLimit limit(answerLimit_, stop_);
    limit.Start();
    const CupsSubmission submitted = SubmitFileToCups(printer.toUtf8(), pdf, title.toUtf8(), options, bind, limit);
    jobId = submitted.jobId;
    unfinished_ = submitted.unfinished;
    if (!submitted.submitted) error = submitted.error;
    return submitted.submitted;
}

PopplerPdfReader::PopplerPdfReader() {
    // A file that is no PDF is a result, not a message on the terminal.
    Poppler::setDebugErrorFunction([](const QString&, const QVariant&) {}, QVariant());
}

std::optional<int> PopplerPdfReader::PageCount(const QString& path) {
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked()) return std::nullopt;
    const int pages = document->numPages();
    for (int i = 0; i < pages; ++i) {
        if (!document->page(i)) return std::nullopt;
    }
    return pages;
}

std::int32_t TsComMemLibrary::Create(std::int32_t& handle) { return TSLCreateCommonMemory(&handle); }

std::int32_t TsComMemLibrary::Set(std::int32_t windowHandle, std::int32_t messageNumber,
                                  const QByteArray& folder, const QByteArray& baseName) {
    return TSLSetCommonMemory(windowHandle, messageNumber, folder.constData(), baseName.constData());
}

std::int32_t TsComMemLibrary::Free(std::int32_t handle) { return TSLFreeCommonMemory(handle); }

std::int32_t TsComMemLibrary::BindJob(const CreatedJob& job) {
    if (job.documentDigest.size() != TSL_DIGEST_BYTES) return TSL_E_ARGUMENT;
    return TSLSetCommonMemoryJob(job.id, job.scheduler.constData(),
                                 reinterpret_cast<const unsigned char*>(job.documentDigest.constData()));
}

std::int32_t TsComMemLibrary::Ticket(QByteArray& ticket) {
    QByteArray buffer(TSL_TICKET_BYTES, '\0');
    const std::int32_t rc = TSLGetCommonMemoryTicket(buffer.data(), TSL_TICKET_BYTES);
    ticket = rc == 0 ? QByteArray(buffer.constData()) : QByteArray();
    return rc;
}

}  // namespace tarnel
