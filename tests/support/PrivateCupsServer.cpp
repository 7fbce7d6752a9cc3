/*
 * Runs a private CUPS scheduler in a temporary folder for tests, drives it over IPP through its
 * local socket, and reads the PDFs that come out. Start writes the configuration and the file
 * backend, forks cupsd, points this process's CUPS settings at the socket and waits for a first
 * answer; the job and queue calls need that state until Stop undoes it. A job goes from PrintFile
 * through the backend to a PDF in the output folder, which WaitForJob looks for and ReadPdf
 * examines. Restart replaces only the process and keeps the folder, so queues and configuration
 * outlive it.
 */
#include "PrivateCupsServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cups/cups.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace velmora::testsupport {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kCupsd = "/usr/sbin/cupsd";
// One word serves as the scheme of the queues' device URIs and as the backend's file name under
// bin/backend, because CUPS finds a backend by its URI scheme. The script below strips the same
// word from DEVICE_URI, so a new value must go into both.
constexpr const char* kBackendScheme = "velmorafile";

// The queue's backend: copies the job's document to <folder>/job-<id>.pdf
// (through a temporary name, so a file that exists is whole). Without
// arguments it lists itself, as CUPS asks every backend.
constexpr const char* kBackendScript = R"(#!/bin/sh
if [ $# -eq 0 ]; then
  echo 'file velmorafile "Velmora test file" "Velmora test file"'
  exit 0
fi
dir=${DEVICE_URI#velmorafile:}
part="$dir/.job-$1.part"
if [ -n "$6" ]; then
  cat -- "$6" > "$part" || exit 1
else
  cat > "$part" || exit 1
fi
chmod 644 "$part"
mv -f -- "$part" "$dir/job-$1.pdf" || exit 1
exit 0
)";

// The policy Debian's cupsd.conf ships, as real machines have it: anyone may
// create a job, but only its owner or an administrator (a member of
// SystemGroup) may act on it. The job operations ask for no authentication:
// a request that names the job's owner as its user is taken as the owner's,
// one that names another user is refused.
constexpr const char* kDefaultPolicy = R"(<Policy default>
  JobPrivateAccess default
  JobPrivateValues default
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit Create-Job Print-Job Print-URI Validate-Job>
    Order deny,allow
  </Limit>
  <Limit Send-Document Send-URI Hold-Job Release-Job Restart-Job Purge-Jobs Set-Job-Attributes Create-Job-Subscription Renew-Subscription Cancel-Subscription Get-Notifications Reprocess-Job Cancel-Current-Job Suspend-Current-Job Resume-Job Cancel-My-Jobs Close-Job CUPS-Move-Job>
    Require user @OWNER @SYSTEM
    Order deny,allow
  </Limit>
  <Limit CUPS-Get-Document>
    AuthType Default
    Require user @OWNER @SYSTEM
    Order deny,allow
  </Limit>
  <Limit CUPS-Add-Modify-Printer CUPS-Delete-Printer CUPS-Add-Modify-Class CUPS-Delete-Class CUPS-Set-Default CUPS-Get-Devices>
    AuthType Default
    Require user @SYSTEM
    Order deny,allow
  </Limit>
  <Limit Pause-Printer Resume-Printer Enable-Printer Disable-Printer Pause-Printer-After-Current-Job Hold-New-Jobs Release-Held-New-Jobs Deactivate-Printer Activate-Printer Restart-Printer Shutdown-Printer Startup-Printer Promote-Job Schedule-Job-After Cancel-Jobs CUPS-Accept-Jobs CUPS-Reject-Jobs>
    AuthType Default
    Require user @SYSTEM
    Order deny,allow
  </Limit>
  <Limit Cancel-Job CUPS-Authenticate-Job>
    Require user @OWNER @SYSTEM
    Order deny,allow
  </Limit>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
)";

// The administrators of the scheduler: the group of the test's user, who
// adds and stops its queues (root's group when the test runs as root).
QByteArray AdministratorGroup() {
    // The primary group of the process decides, not its supplementary ones. A group number without
    // an entry in the group database gives null, and the name falls back to root.
    const group* g = getgrgid(getgid());
    return g != nullptr ? QByteArray(g->gr_name) : QByteArray("root");
}

// Replaces the whole file. The permissions are set after the close, so a mode without write access
// could still be asked for; a short write or a failed change of mode gives false.
bool WriteText(const QString& path, const QByteArray& text, QFile::Permissions perms) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    if (f.write(text) != text.size()) return false;
    f.close();
    return f.setPermissions(perms);
}

// One connection to the private scheduler's socket.
struct Connection {
    explicit Connection(const QString& socket) {
        // A host that begins with a slash is taken by the library as the path of a local socket,
        // so the port 631 plays no part in reaching it. The connect gives up after 5000 ms and
        // leaves `http` null, which every user of this type tests before sending.
        http = httpConnect2(socket.toLocal8Bit().constData(), 631, nullptr, AF_UNSPEC,
                            HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
    }
    ~Connection() {
        if (http) httpClose(http);
    }
    http_t* http = nullptr;
};

// The URI of a destination, its name escaped as the scheduler reads it
// (it finds no name written raw with "%" or letters outside ASCII).
QString DestinationUri(const char* kind, const QString& name) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/%s/%s", kind,
                     name.toUtf8().constData());
    return QString::fromUtf8(uri);
}

QString PrinterUri(const QString& queue) { return DestinationUri("printers", queue); }

// Sends one IPP request about a printer; true when the scheduler accepted it.
bool PrinterRequest(const QString& socket, ipp_t* request, QString& error) {
    // Takes ownership of `request` whatever happens. cupsDoRequest frees the request it sends, so
    // only the path that never gets that far deletes it here; a second delete after sending would
    // free it twice.
    Connection c(socket);
    if (!c.http) {
        ippDelete(request);
        error = QStringLiteral("cannot connect to the private scheduler at ") + socket;
        return false;
    }
    ipp_t* response = cupsDoRequest(c.http, request, "/admin/");
    const ipp_status_t status = cupsLastError();
    ippDelete(response);
    // The statuses 0 to 2 count as accepted, which includes answers where the scheduler ignored or
    // replaced an attribute. Anything above is a refusal or a failed exchange, and the library's
    // last error text explains it.
    if (status > IPP_STATUS_OK_CONFLICTING) {
        error = QString::fromUtf8(cupsLastErrorString());
        return false;
    }
    return true;
}

// A port of the loopback address that nothing listens on now; 0 when none
// can be had.
int FreeLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    // The address is bound with port 0, so the kernel picks an unused port, and getsockname reads
    // back which one. The socket is closed before returning because the scheduler has to bind that
    // port itself.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}

// The id and state of each job of a Get-Jobs answer.
QList<std::pair<int, int>> ListedJobs(ipp_t* response) {
    // Walks the flat attribute list, in which a nameless attribute separates two groups. For an
    // operation group, then job 7 in state 9, then job 8 in state 5, the first separator finds no
    // job id and adds nothing, the second adds (7, 9), and the call after the loop adds (8, 5).
    QList<std::pair<int, int>> jobs;
    std::pair<int, int> job{0, 0};
    const auto take = [&] {
        if (job.first > 0) jobs.append(job);
        job = {0, 0};
    };
    for (ipp_attribute_t* a = ippFirstAttribute(response); a != nullptr; a = ippNextAttribute(response)) {
        if (ippGetName(a) == nullptr) {
            take();
        } else if (strcmp(ippGetName(a), "job-id") == 0) {
            job.first = ippGetInteger(a, 0);
        } else if (strcmp(ippGetName(a), "job-state") == 0) {
            job.second = ippGetInteger(a, 0);
        }
    }
    // The last group has no separator after it, so without this call the last job would be lost.
    take();
    return jobs;
}

// Every job of the scheduler (of `queue` when given) with its state, asking
// for its id and state alone: the scheduler answers such a request from
// memory, whatever the number of jobs it keeps, where a request for more of
// each job gets its oldest 500 only.
std::optional<QList<std::pair<int, int>>> JobsAndStates(const QString& socket, const QString& queue,
                                                        QString& error) {
    Connection c(socket);
    if (!c.http) {
        error = QStringLiteral("cannot connect to the private scheduler at ") + socket;
        return std::nullopt;
    }
    static const char* const kWanted[] = {"job-id", "job-state"};
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    // The bare scheduler URI asks about the jobs of every queue, a printer URI about those of one.
    // Either way "all" is needed to get the ended jobs as well, since Get-Jobs lists only
    // unfinished ones by default.
    const QByteArray uri = queue.isEmpty() ? QByteArray("ipp://localhost/") : PrinterUri(queue).toUtf8();
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, kWanted);
    ipp_t* response = cupsDoRequest(c.http, request, "/");
    if (response == nullptr || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
        error = QString::fromUtf8(cupsLastErrorString());
        ippDelete(response);
        // An empty optional means that the question failed and `error` is set; a scheduler without
        // jobs gives a list that is present and empty. Callers depend on the difference.
        return std::nullopt;
    }
    auto jobs = ListedJobs(response);
    ippDelete(response);
    return jobs;
}

// Runs a program to its end and returns what it printed on both channels, so after a failure the
// text holds the program's own message. `ok` needs a start within 10 s, an end within 30 s and
// exit code 0.
QString RunTool(const QString& program, const QStringList& args, bool& ok) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    ok = p.waitForStarted(10000) && p.waitForFinished(30000) &&
         p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    // A program that overran its time is still running here; it is killed and waited for, so no
    // child process outlives the call.
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
    }
    return QString::fromLocal8Bit(p.readAll());
}

}  // namespace

PrivateCupsServer::PrivateCupsServer() = default;

PrivateCupsServer::~PrivateCupsServer() { Stop(); }

// Empty before Start and after Stop. The paths derived from it then begin at the root of the file
// system, so they mean something only while the folder exists.
QString PrivateCupsServer::RootDir() const { return root_ ? root_->path() : QString(); }
QString PrivateCupsServer::SocketPath() const { return RootDir() + QStringLiteral("/sock"); }
QString PrivateCupsServer::OutputDir() const { return RootDir() + QStringLiteral("/out"); }
QString PrivateCupsServer::OutputPathOf(int jobId) const {
    // The name has to match the one the backend script gives its finished file, job-<id>.pdf.
    return OutputDir() + QStringLiteral("/job-%1.pdf").arg(jobId);
}

// Joins the scheduler's error log and the output it wrote before or beside that log, then keeps
// the last `lines` of the two together. With 100 log lines, 3 output lines and a limit of 40, the
// result is the last 37 log lines followed by the 3. A file that cannot be opened adds nothing.
QString PrivateCupsServer::LogTail(int lines) const {
    QFile f(RootDir() + QStringLiteral("/log/error_log"));
    QStringList all;
    if (f.open(QIODevice::ReadOnly)) {
        all = QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QFile out(RootDir() + QStringLiteral("/log/cupsd.out"));
    if (out.open(QIODevice::ReadOnly)) {
        all += QString::fromLocal8Bit(out.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    if (all.size() > lines) all = all.mid(all.size() - lines);
    return all.join(QLatin1Char('\n'));
}

// Builds the folder, writes the configuration, launches the scheduler and returns once it answers.
// A failure after the folder is made ends in Stop, here or inside Launch and WaitUntilAnswering,
// so no half-started server remains.
bool PrivateCupsServer::Start(QString& error, const QString& queue) {
    using namespace std::chrono_literals;
    // A second Start first ends the earlier scheduler and puts the environment back. Without that
    // the values saved below would be this class's own, and the original ones would be lost.
    Stop();
    queue_ = queue;
    if (!QFileInfo(QString::fromLatin1(kCupsd)).isExecutable()) {
        error = QStringLiteral("the CUPS scheduler %1 is not installed (package cups-daemon)")
                    .arg(QString::fromLatin1(kCupsd));
        return false;
    }
    // A short folder: a local socket's path holds at most 107 bytes.
    QString base = QDir::tempPath();
    // The rest of the socket's path, "/vcups-XXXXXX" and "/sock", takes 18 characters. A base of
    // 60 ASCII characters therefore gives 78, well under the limit, while a longer one is replaced
    // by /tmp.
    if (base.size() > 60) base = QStringLiteral("/tmp");
    root_ = std::make_unique<QTemporaryDir>(base + QStringLiteral("/vcups-XXXXXX"));
    if (!root_->isValid()) {
        error = QStringLiteral("cannot make the scheduler's folder: ") + root_->errorString();
        root_.reset();
        return false;
    }
    const QString r = root_->path();
    // The server binaries are CUPS's own, except the backend folder, which
    // holds only our file backend.
    for (const char* sub : {"conf", "bin", "bin/backend", "spool", "spool/tmp", "cache", "state",
                            "log", "out"}) {
        if (!QDir().mkpath(r + QLatin1Char('/') + QLatin1String(sub))) {
            error = QStringLiteral("cannot make %1 in the scheduler's folder").arg(QLatin1String(sub));
            Stop();
            return false;
        }
    }
    for (const char* sub : {"filter", "cgi-bin", "daemon", "notifier", "monitor", "driver"}) {
        const QString target = QStringLiteral("/usr/lib/cups/") + QLatin1String(sub);
        // A folder that the installed CUPS does not have is passed over instead of leaving a
        // dangling link in bin.
        if (QFileInfo::exists(target)) {
            QFile::link(target, r + QStringLiteral("/bin/") + QLatin1String(sub));
        }
    }
    // The backend runs as the scheduler's user when only that user may run it.
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const auto readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    // Other users reach the socket, as they reach a real scheduler's, but
    // cannot list the folder.
    QFile::setPermissions(r, ownerOnly | QFile::ExeGroup | QFile::ExeOther);
    QFile::setPermissions(r + QStringLiteral("/out"), ownerOnly | QFile::ReadGroup |
                                                          QFile::ExeGroup | QFile::ReadOther |
                                                          QFile::ExeOther);
    const QByteArray rb = r.toLocal8Bit();
    // Every path the scheduler writes to lies in the temporary folder; only the data files are
    // shared with the installed CUPS. SystemGroup makes the test's group the @SYSTEM of the policy
    // above, without which AddQueue and the other administrative requests would be refused.
    const QByteArray files =
        "ServerRoot " + rb + "/conf\n"
        "ServerBin " + rb + "/bin\n"
        "DataDir /usr/share/cups\n"
        "RequestRoot " + rb + "/spool\n"
        "TempDir " + rb + "/spool/tmp\n"
        "CacheDir " + rb + "/cache\n"
        "StateDir " + rb + "/state\n"
        "AccessLog " + rb + "/log/access_log\n"
        "ErrorLog " + rb + "/log/error_log\n"
        "PageLog " + rb + "/log/page_log\n"
        "Printcap " + rb + "/printcap\n"
        "FileDevice No\n"
        "Sandboxing relaxed\n"
        "SystemGroup " + AdministratorGroup() + "\n"
        "PeerCred on\n";
    // 0 means that the scheduler listens on its local socket alone. The port is chosen once per
    // Start and written into cupsd.conf, so a Restart comes back on the same one.
    hostPort_ = listenByHostName_ ? FreeLoopbackPort() : 0;
    if (listenByHostName_ && hostPort_ == 0) {
        error = QStringLiteral("no port of the loopback address is free for the scheduler");
        Stop();
        return false;
    }
    const QByteArray hostListen =
        hostPort_ > 0 ? "Listen 127.0.0.1:" + QByteArray::number(hostPort_) + "\n" : QByteArray();
    // Ended jobs have to stay in the scheduler's memory, because WaitForJobEnd and AllJobIds ask
    // about them afterwards; hence the kept history and MaxJobs 0, which sets no limit on their
    // number. With abort-job a failing backend ends its job, where other policies would retry it
    // or stop the queue and leave a waiting test to run into its limit.
    const QByteArray daemon =
        "Listen " + rb + "/sock\n" + hostListen +
        "LogLevel info\n"
        "AccessLogLevel all\n"
        "Browsing No\n"
        "WebInterface No\n"
        "DefaultShared No\n"
        "PreserveJobHistory Yes\n"
        "PreserveJobFiles No\n"
        "MaxJobs 0\n"
        "JobKillDelay 1\n"
        "ErrorPolicy abort-job\n"
        "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n" +
        QByteArray(kDefaultPolicy);
    const QByteArray q = queue.toLocal8Bit();
    // The first queue is written straight into printers.conf, so it exists as the default before
    // the scheduler takes any request. Its device URI carries the output folder, which the backend
    // script reads back from DEVICE_URI.
    const QByteArray printers =
        "<DefaultPrinter " + q + ">\n"
        "Info Velmora test PDF queue\n"
        "DeviceURI " + QByteArray(kBackendScheme) + ":" + rb + "/out\n"
        "State Idle\n"
        "Accepting Yes\n"
        "Shared No\n"
        "</DefaultPrinter>\n";
    if (!WriteText(r + QStringLiteral("/conf/cups-files.conf"), files, readable) ||
        !WriteText(r + QStringLiteral("/conf/cupsd.conf"), daemon, readable) ||
        !WriteText(r + QStringLiteral("/conf/printers.conf"), printers,
                   QFile::ReadOwner | QFile::WriteOwner) ||
        !WriteText(r + QStringLiteral("/bin/backend/") + QLatin1String(kBackendScheme),
                   kBackendScript, ownerOnly)) {
        error = QStringLiteral("cannot write the scheduler's configuration in ") + r;
        Stop();
        return false;
    }

    // Launch has already called Stop when it fails, and no environment variable has been changed
    // yet.
    if (!Launch(error)) return false;

    // Point every CUPS client of this process and its children at it: the
    // server, a client configuration folder of its own (no lpoptions file, so
    // no user default names another queue) and the default destination.
    saved_.clear();
    // Keeps the old value, or the fact that there was none, so that RestoreEnvironment can tell an
    // empty variable from an unset one. The value is copied before setenv, which may invalidate
    // the pointer getenv returned.
    const auto setVar = [this](const char* name, const QByteArray& value) {
        const char* old = std::getenv(name);
        saved_.append({name, old ? std::optional<QByteArray>(old) : std::nullopt});
        setenv(name, value.constData(), 1);
    };
    setVar("CUPS_SERVER", rb + "/sock");
    setVar("CUPS_SERVERROOT", rb + "/conf");
    setVar("LPDEST", q);
    setVar("PRINTER", q);
    // The library may already hold a server name from an earlier call and would then not read the
    // variable again, so it is told directly. The variables are what child processes see.
    cupsSetServer((rb + "/sock").constData());

    // The environment is changed before this wait on purpose: if the scheduler never answers, Stop
    // finds the saved values and restores them.
    return WaitUntilAnswering(error);
}

// Forks and executes cupsd on the configuration already in the folder, and records its process
// number. True says only that the fork worked; a failed exec shows up in WaitUntilAnswering, which
// therefore has to follow.
bool PrivateCupsServer::Launch(QString& error) {
    const QString r = root_->path();
    const QByteArray rb = r.toLocal8Bit();
    // Everything the child needs is prepared before fork: after it only
    // async-signal-safe calls run.
    const QByteArray confArg = rb + "/conf/cupsd.conf";
    const QByteArray filesArg = rb + "/conf/cups-files.conf";
    const QByteArray outPath = rb + "/log/cupsd.out";
    // With -f the scheduler stays in the foreground. Otherwise it would fork itself away, and
    // `pid_` would name a process that has ended instead of the one to signal and wait for.
    const char* argv[] = {kCupsd, "-f", "-c", confArg.constData(), "-s", filesArg.constData(),
                          nullptr};
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        error = QStringLiteral("cannot start the scheduler: ") + QString::fromLocal8Bit(strerror(errno));
        Stop();
        return false;
    }
    if (pid == 0) {
        // The scheduler ends with the test, however the test ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The test may have died between fork and prctl, in which case the death signal would
        // never come. The child then has another parent than the one noted before the fork, and it
        // ends at once.
        if (getppid() != parent) _exit(127);
        // The output file is emptied at each launch, so after a Restart LogTail shows only the new
        // process's output next to the error log.
        const int fd = open(outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        const int nul = open("/dev/null", O_RDONLY);
        if (nul >= 0) {
            dup2(nul, 0);
            close(nul);
        }
        execv(kCupsd, const_cast<char* const*>(argv));
        // Reached only when execv failed. _exit skips the exit handlers and the buffered output
        // copied from the test, which exit would run and flush a second time.
        _exit(127);
    }
    pid_ = pid;
    return true;
}

// Polls about every 20 ms until the scheduler answers a request, ends, or 15 s have passed. Both
// failures call Stop.
bool PrivateCupsServer::WaitUntilAnswering(QString& error) {
    using namespace std::chrono_literals;
    const auto deadline = Clock::now() + 15s;
    while (true) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // waitpid has just reaped the process, so its number may be given to another one.
            // Clearing it keeps the Stop below from signalling a stranger. `status` is the raw
            // wait status: a child that left with 127 is reported as 32512.
            pid_ = -1;
            // The log has to be read into the message before Stop, which removes the folder it
            // lies in.
            error = QStringLiteral("the CUPS scheduler ended at start (status %1):\n%2")
                        .arg(status)
                        .arg(LogTail());
            Stop();
            return false;
        }
        if (QFileInfo::exists(SocketPath())) {
            Connection c(SocketPath());
            if (c.http) {
                // A socket file proves little: it appears before the scheduler serves requests and
                // may be left from an earlier process. Only an accepted answer counts, and asking
                // for the default printer succeeds because printers.conf defines one.
                ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
                ipp_t* response = cupsDoRequest(c.http, request, "/");
                const bool answered = response != nullptr && cupsLastError() <= IPP_STATUS_OK_CONFLICTING;
                ippDelete(response);
                if (answered) return true;
            }
        }
        if (Clock::now() > deadline) {
            error = QStringLiteral("the CUPS scheduler did not answer within 15 s:\n") + LogTail();
            Stop();
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
}

// Ends the process, stays away for the given time and launches it again on the same folder, so
// clients see an outage and not a new server. If the new process fails to come up, Stop discards
// the folder too, and only Start can begin again.
bool PrivateCupsServer::Restart(QString& error, std::chrono::milliseconds away) {
    if (!root_) {
        error = QStringLiteral("the private scheduler was never started");
        return false;
    }
    Halt();
    std::this_thread::sleep_for(away);
    return Launch(error) && WaitUntilAnswering(error);
}

void PrivateCupsServer::Stop() {
    // The process goes first, since it still writes into the folder that the last step deletes.
    // Each step does nothing when its work is already done, so Stop may be called repeatedly and
    // from the destructor.
    Halt();
    RestoreEnvironment();
    root_.reset();
}

void PrivateCupsServer::Halt() {
    using namespace std::chrono_literals;
    // The guard matters beyond saving work: kill with 0 or -1 would reach the test's process group
    // or every process it may signal.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        const auto deadline = Clock::now() + 5s;
        int status = 0;
        bool ended = false;
        while (Clock::now() < deadline) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                ended = true;
                break;
            }
            std::this_thread::sleep_for(10ms);
        }
        // After 5 s of grace the process is killed. The blocking waitpid then returns soon, and it
        // is needed to collect the process and leave no zombie.
        if (!ended) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }
}

void PrivateCupsServer::RestoreEnvironment() {
    if (saved_.isEmpty()) return;
    // Undoes the changes last first, so that if a name were ever saved twice, its oldest value
    // would be the one left standing.
    for (auto it = saved_.crbegin(); it != saved_.crend(); ++it) {
        if (it->value) {
            setenv(it->name.constData(), it->value->constData(), 1);
        } else {
            unsetenv(it->name.constData());
        }
    }
    saved_.clear();
    // Drops the name set in Start; the library falls back on the environment, which is why this
    // comes after the variables are restored.
    cupsSetServer(nullptr);
}

// Adds a queue on the same file backend, or changes the one that already has this name. Jobs of a
// queue with its own `folder` land there, where OutputPathOf and WaitForJob do not look;
// WaitForJobEnd suits such a queue.
bool PrivateCupsServer::AddQueue(const QString& name, QString& error, const QString& folder) {
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 PrinterUri(name).toUtf8().constData());
    ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr,
                 (QByteArray(kBackendScheme) + ":" +
                  (folder.isEmpty() ? OutputDir() : folder).toLocal8Bit())
                     .constData());
    ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-info", nullptr,
                 "Velmora test PDF queue");
    ippAddBoolean(request, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
    ippAddInteger(request, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
    return PrinterRequest(SocketPath(), request, error);
}

bool PrivateCupsServer::AddBackendQueue(const QString& name, const QString& program,
                                        const QString& scheme, QString& error) {
    // Without a running server RootDir is empty, and the program would be copied to a path under
    // the system's own /bin.
    if (!Running()) {
        error = QStringLiteral("the private scheduler is not running");
        return false;
    }
    if (!QFileInfo(program).isExecutable()) {
        error = QStringLiteral("the backend program %1 is not there (is it built?)").arg(program);
        return false;
    }
    const QString installed = RootDir() + QStringLiteral("/bin/backend/") + scheme;
    // QFile::copy does not overwrite, so an earlier backend of the same scheme has to go first.
    QFile::remove(installed);
    if (!QFile::copy(program, installed) ||
        !QFile::setPermissions(installed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        error = QStringLiteral("cannot install %1 as the backend %2").arg(program, installed);
        return false;
    }
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 PrinterUri(name).toUtf8().constData());
    ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr,
                 (scheme + QStringLiteral(":/")).toUtf8().constData());
    ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-info", nullptr,
                 "Velmora test backend queue");
    // A failing program then ends its job and leaves the queue working for the next one.
    ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-error-policy", nullptr, "abort-job");
    ippAddBoolean(request, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
    ippAddInteger(request, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
    return PrinterRequest(SocketPath(), request, error);
}

bool PrivateCupsServer::AddClass(const QString& name, const QStringList& members, QString& error) {
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_CLASS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 DestinationUri("classes", name).toUtf8().constData());
    QList<QByteArray> uris;
    for (const QString& member : members) uris << PrinterUri(member).toUtf8();
    ipp_attribute_t* memberUris =
        ippAddStrings(request, IPP_TAG_PRINTER, IPP_TAG_URI, "member-uris", static_cast<int>(uris.size()), nullptr, nullptr);
    // The attribute is first made with empty slots, one per member, and then filled one by one,
    // because the URIs are separate byte arrays and not the array of C strings that the call would
    // take. `uris` keeps their bytes alive meanwhile.
    for (int i = 0; i < uris.size(); ++i) ippSetString(request, &memberUris, i, uris[i].constData());
    ippAddBoolean(request, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
    ippAddInteger(request, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
    return PrinterRequest(SocketPath(), request, error);
}

// A paused queue still takes jobs and keeps them waiting. SetQueueAccepting is the other switch:
// it turns new jobs away but lets the queue print those it has.
bool PrivateCupsServer::SetQueueEnabled(const QString& name, bool enabled, QString& error) {
    ipp_t* request = ippNewRequest(enabled ? IPP_OP_RESUME_PRINTER : IPP_OP_PAUSE_PRINTER);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 PrinterUri(name).toUtf8().constData());
    return PrinterRequest(SocketPath(), request, error);
}

bool PrivateCupsServer::SetQueueAccepting(const QString& name, bool accepting, QString& error) {
    ipp_t* request = ippNewRequest(accepting ? IPP_OP_CUPS_ACCEPT_JOBS : IPP_OP_CUPS_REJECT_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 PrinterUri(name).toUtf8().constData());
    return PrinterRequest(SocketPath(), request, error);
}

// Submits a file and returns the job's id. With `beforeDocument` the job is created first, the
// callback gets its id while the scheduler still has no data, and the document follows only if it
// returns true. This lets a caller tie something to the id before the backend can run.
std::optional<int> PrivateCupsServer::PrintFile(const QString& path, QString& error,
                                                const QString& queue, const QString& title,
                                                const QString& user,
                                                const QMap<QByteArray, QByteArray>& options,
                                                const std::function<bool(int, QString&)>& beforeDocument) {
    Connection c(SocketPath());
    if (!c.http) {
        error = QStringLiteral("cannot connect to the private scheduler at ") + SocketPath();
        return std::nullopt;
    }
    const QByteArray q = (queue.isEmpty() ? queue_ : queue).toUtf8();
    // A copy, because cupsUser returns the library's own storage, which cupsSetUser overwrites.
    // The name set here goes with the cancel request too, and the policy accepts that only from
    // the job's owner.
    const QByteArray previousUser = cupsUser();
    if (!user.isEmpty()) cupsSetUser(user.toUtf8().constData());
    cups_option_t* list = nullptr;
    int count = 0;
    for (auto it = options.cbegin(); it != options.cend(); ++it) {
        count = cupsAddOption(it.key().constData(), it.value().constData(), count, &list);
    }
    const QByteArray file = path.toLocal8Bit();
    int id = 0;
    if (!beforeDocument) {
        // Creates the job and sends the file in one call, so there is no moment at which the
        // caller knows the id and the data is still to come.
        id = cupsPrintFile2(c.http, q.constData(), file.constData(), title.toUtf8().constData(), count, list);
    } else {
        id = cupsCreateJob(c.http, q.constData(), title.toUtf8().constData(), count, list);
        // `id` carries three outcomes from here on: positive is a job, 0 is a failure that the
        // library can explain, and -1 is a callback that refused and has set `error` itself. The
        // refused job is cancelled, not purged, so it stays in the history.
        if (id > 0 && !beforeDocument(id, error)) {
            cupsCancelJob2(c.http, q.constData(), id, 0);
            id = -1;
        } else if (id > 0) {
            QFile document(path);
            const QByteArray bytes = document.open(QIODevice::ReadOnly) ? document.readAll() : QByteArray();
            const bool sent =
                cupsStartDocument(c.http, q.constData(), id, file.constData(), CUPS_FORMAT_AUTO, 1) ==
                    HTTP_STATUS_CONTINUE &&
                cupsWriteRequestData(c.http, bytes.constData(), static_cast<size_t>(bytes.size())) ==
                    HTTP_STATUS_CONTINUE;
            // The finish stands first in the condition so that it runs even after a failed send;
            // it closes the open request and reads the scheduler's answer. Either failure turns
            // the id into 0.
            if (cupsFinishDocument(c.http, q.constData()) > IPP_STATUS_OK_CONFLICTING || !sent) id = 0;
        }
    }
    cupsFreeOptions(count, list);
    if (!user.isEmpty()) cupsSetUser(previousUser.constData());
    if (id < 0) return std::nullopt;  // `error` says why
    if (id == 0) {
        error = QString::fromUtf8(cupsLastErrorString());
        return std::nullopt;
    }
    return id;
}

// Reads the attributes of one job as `user` would see them in the job list. It goes through the
// list of unfinished jobs instead of asking for the job, so a job that has already ended gives an
// empty map and an error.
QMap<QByteArray, QByteArray> PrivateCupsServer::ListedJobAttributes(int jobId, const QString& user,
                                                                    QString& error) const {
    QMap<QByteArray, QByteArray> attributes;
    Connection c(SocketPath());
    if (!c.http) {
        error = QStringLiteral("cannot connect to the private scheduler at ") + SocketPath();
        return attributes;
    }
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 user.toUtf8().constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
    ipp_t* response = cupsDoRequest(c.http, request, "/");
    if (response == nullptr || cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
        error = QString::fromUtf8(cupsLastErrorString());
        ippDelete(response);
        return attributes;
    }
    // One group of job attributes per job, each starting with its own.
    QMap<QByteArray, QByteArray> job;
    const auto take = [&] {
        // Called at each separator and once after the loop, this keeps the collected group if it
        // belongs to the wanted job and empties it for the next one.
        if (job.value("job-id").toInt() == jobId) attributes = job;
        job.clear();
    };
    for (ipp_attribute_t* a = ippFirstAttribute(response); a != nullptr; a = ippNextAttribute(response)) {
        if (ippGetName(a) == nullptr) {
            take();
            continue;
        }
        // The answer opens with operation attributes such as the character set, which must not be
        // mixed into a job's own.
        if (ippGetGroupTag(a) != IPP_TAG_JOB) continue;
        // Each value is stored in its text form, cut after 2047 bytes.
        char text[2048];
        ippAttributeString(a, text, sizeof text);
        job.insert(ippGetName(a), text);
    }
    take();
    ippDelete(response);
    if (attributes.isEmpty()) error = QStringLiteral("job %1 is not in the job list").arg(jobId);
    return attributes;
}

// The ids come back in ascending order, ended jobs included. An empty list can also mean that the
// request failed, which `error` then tells.
QList<int> PrivateCupsServer::AllJobIds(QString& error) const {
    QList<int> ids;
    const auto jobs = JobsAndStates(SocketPath(), QString(), error);
    if (!jobs) return ids;
    for (const auto& job : *jobs) ids.append(job.first);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Gives the scheduler `count` cancelled jobs that never printed, all over one connection. An
// indefinite hold keeps each from starting before it is cancelled. With a count of 0 nothing is
// sent but the final check, which passes with 0 of 0.
bool PrivateCupsServer::FillJobHistory(int count, QString& error, const QString& queue) {
    Connection c(SocketPath());
    if (!c.http) {
        error = QStringLiteral("cannot connect to the private scheduler at ") + SocketPath();
        return false;
    }
    const QByteArray uri = PrinterUri(queue.isEmpty() ? queue_ : queue).toUtf8();
    // Held jobs without a document, then cancelled in batches by their ids.
    constexpr int kBatch = 500;
    QList<int> ids;
    for (int i = 0; i < count; ++i) {
        ipp_t* request = ippNewRequest(IPP_OP_CREATE_JOB);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, "history");
        ippAddString(request, IPP_TAG_JOB, IPP_TAG_KEYWORD, "job-hold-until", nullptr, "indefinite");
        ipp_t* response = cupsDoRequest(c.http, request, "/printers/");
        ipp_attribute_t* id = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER);
        if (id != nullptr) ids.append(ippGetInteger(id, 0));
        ippDelete(response);
        // The response that owns the attribute has been deleted, so `id` may only be compared with
        // null here; its number was read before.
        if (id == nullptr) {
            error = QStringLiteral("cannot create a held job: ") + QString::fromUtf8(cupsLastErrorString());
            return false;
        }
    }
    // 1200 jobs are cancelled in three requests, of 500, 500 and 200 ids.
    for (qsizetype from = 0; from < ids.size(); from += kBatch) {
        const QList<int> batch = ids.mid(from, kBatch);
        ipp_t* request = ippNewRequest(IPP_OP_CANCEL_MY_JOBS);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippAddIntegers(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-ids", static_cast<int>(batch.size()),
                       batch.constData());
        ippDelete(cupsDoRequest(c.http, request, "/jobs/"));
        if (cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
            error = QStringLiteral("cannot cancel the held jobs: ") + QString::fromUtf8(cupsLastErrorString());
            return false;
        }
    }
    // Every one of them has ended.
    const auto jobs = JobsAndStates(SocketPath(), queue.isEmpty() ? queue_ : queue, error);
    if (!jobs) return false;
    qsizetype cancelled = 0;
    for (const auto& job : *jobs) {
        // Only jobs made by this call are counted, so older jobs in the queue, cancelled or not,
        // do not disturb the comparison with ids.size().
        if (ids.contains(job.first) && job.second == IPP_JSTATE_CANCELED) ++cancelled;
    }
    if (cancelled != ids.size()) {
        error = QStringLiteral("%1 of the %2 held jobs were cancelled").arg(cancelled).arg(ids.size());
        return false;
    }
    return true;
}

QStringList PrivateCupsServer::AnsweredRequests() const {
    // The scheduler logs a request only after it has sent the answer; once
    // it has answered another request after it (a Validate-Job, which no
    // program of ours sends), the line is there.
    {
        Connection c(SocketPath());
        if (c.http) {
            ipp_t* request = ippNewRequest(IPP_OP_VALIDATE_JOB);
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                         PrinterUri(queue_).toUtf8().constData());
            ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
            ippDelete(cupsDoRequest(c.http, request, "/"));
        }
    }
    QFile f(RootDir() + QStringLiteral("/log/access_log"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Removes the request just sent and those of earlier calls, so the helper's own traffic does
    // not appear among the lines a test examines.
    lines.removeIf([](const QString& line) { return line.contains(QLatin1String(" Validate-Job ")); });
    return lines;
}

// Adds two demands to WaitForJobEnd: the job must have ended as completed, and its PDF must be in
// the output folder. The backend renames the file into place before it exits, so a completed job's
// file is already whole.
PrivateJobResult PrivateCupsServer::WaitForJob(int jobId, std::chrono::milliseconds limit) const {
    PrivateJobResult result = WaitForJobEnd(jobId, limit);
    if (!result.error.isEmpty()) return result;
    // WaitForJobEnd has set this from the state alone; it becomes true again only once the file
    // has been found.
    result.completed = false;
    if (result.state != IPP_JSTATE_COMPLETED) {
        result.error = QStringLiteral("job %1 ended in state %2:\n%3")
                           .arg(jobId)
                           .arg(result.state)
                           .arg(LogTail());
        return result;
    }
    const QString out = OutputPathOf(jobId);
    if (!QFileInfo::exists(out)) {
        result.error = QStringLiteral("job %1 completed but wrote no %2:\n%3")
                           .arg(jobId)
                           .arg(out)
                           .arg(LogTail());
        return result;
    }
    result.completed = true;
    result.outputPath = out;
    return result;
}

// Asks for the job's state about every 20 ms until it has ended. A cancelled or aborted job is no
// error here: `completed` is false and `state` says which it was. `error` is set only when the
// time runs out.
PrivateJobResult PrivateCupsServer::WaitForJobEnd(int jobId, std::chrono::milliseconds limit) const {
    using namespace std::chrono_literals;
    PrivateJobResult result;
    const auto deadline = Clock::now() + limit;
    while (true) {
        {
            Connection c(SocketPath());
            if (c.http) {
                ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
                const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(jobId);
                ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
                ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                             "job-state");
                ipp_t* response = cupsDoRequest(c.http, request, "/");
                // When the scheduler cannot be reached or does not know the state, the last known
                // one stays and the loop goes on, so a wait can span a Restart.
                if (ipp_attribute_t* state = ippFindAttribute(response, "job-state", IPP_TAG_ENUM)) {
                    result.state = ippGetInteger(state, 0);
                }
                ippDelete(response);
            }
        }
        // The IPP states from 7 up are final: cancelled, aborted and completed. Lower ones, such
        // as held (4) or processing (5), keep the wait going, so a held job runs into the limit.
        if (result.state >= IPP_JSTATE_CANCELED) break;
        if (Clock::now() > deadline) {
            result.error = QStringLiteral("job %1 did not end within %2 ms (state %3):\n%4")
                               .arg(jobId)
                               .arg(limit.count())
                               .arg(result.state)
                               .arg(LogTail());
            return result;
        }
        std::this_thread::sleep_for(20ms);
    }
    result.completed = result.state == IPP_JSTATE_COMPLETED;
    return result;
}

namespace {

// Sets both places a client looks: the variable for child processes and the library's own setting
// for this one.
void PointCupsClientsAt(const QByteArray& server) {
    qputenv("CUPS_SERVER", server);
    cupsSetServer(server.constData());
}

}  // namespace

// The old value is read in the initialiser list, before the body replaces it. Scopes can be
// nested, as the destructors run in the reverse order.
CupsServerScope::CupsServerScope(const QByteArray& server) : previous_(qgetenv("CUPS_SERVER")) {
    PointCupsClientsAt(server);
}

CupsServerScope::~CupsServerScope() { PointCupsClientsAt(previous_); }

// Gets the page count from pdfinfo and the text from pdftotext, both of which must be on the PATH.
// `ok` becomes true only after both succeed; otherwise `error` names the tool and holds its
// output.
PdfFacts ReadPdf(const QString& path) {
    PdfFacts facts;
    bool ok = false;
    const QString info = RunTool(QStringLiteral("pdfinfo"), {path}, ok);
    if (!ok) {
        facts.error = QStringLiteral("pdfinfo (package poppler-utils) failed on %1: %2").arg(path, info);
        return facts;
    }
    // Multiline matching lets the anchor find the line anywhere in the output: "Pages:          3"
    // gives 3.
    const QRegularExpression pagesLine(QStringLiteral("^Pages:\\s+(\\d+)"),
                                       QRegularExpression::MultilineOption);
    const auto m = pagesLine.match(info);
    if (!m.hasMatch()) {
        facts.error = QStringLiteral("pdfinfo names no page count for %1: %2").arg(path, info);
        return facts;
    }
    facts.pages = m.captured(1).toInt();
    // The final "-" sends the text to standard output, where RunTool collects it. As RunTool
    // merges the error channel into the same result, -q is needed to keep the tool's messages out
    // of the text.
    facts.text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-q"), path, QStringLiteral("-")}, ok);
    if (!ok) {
        facts.error = QStringLiteral("pdftotext failed on %1: %2").arg(path, facts.text);
        return facts;
    }
    facts.ok = true;
    return facts;
}

}  // namespace velmora::testsupport
