/*
 * Runs an Xvfb server for tests, reads its screen from the frame buffer file and acts on its
 * windows, keys and pointer. Start must succeed first: it sets display_, which the tools, the Xlib
 * helpers and the started programs use to reach the server. Xvfb writes its screen into folder_,
 * where Read finds it and Frame turns the raw bytes into pixels that can be searched and compared.
 * Failures mostly come back as a false or empty result with the reason in why.
 */
#include "VirtualScreen.h"

#include "KeyBindings.h"
#include "PointerGrabProbe.h"
#include "WindowClose.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <vector>

#include <sys/prctl.h>
#include <unistd.h>

namespace {

// Bounds each wait of Run separately: once for the tool's start and again for its end.
constexpr int kToolMs = 10000;
// How long Xvfb may take to end once asked to.
constexpr int kEndMs = 5000;
// The pause between the two frames that Settled compares.
constexpr int kSettleStepMs = 100;

// The index counts 32-bit words, not bytes: index 11 reads bytes 44 to 47. A word beyond the end
// gives 0, so a file cut off in its header shows 0 bits per pixel and Frame::Read turns it down.
quint32 BigEndian(const QByteArray& bytes, int index) {
    const int at = index * 4;
    if (bytes.size() < at + 4) return 0;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + at);
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

}  // namespace

// ---- Frame ----

std::optional<Frame> Frame::Read(const QString& file, QString& why) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("cannot read the frame buffer ") + file;
        return std::nullopt;
    }
    Frame frame;
    frame.bytes_ = f.readAll();
    const quint32 headerSize = BigEndian(frame.bytes_, 0);
    frame.width_ = static_cast<int>(BigEndian(frame.bytes_, 4));
    frame.height_ = static_cast<int>(BigEndian(frame.bytes_, 5));
    const quint32 byteOrder = BigEndian(frame.bytes_, 7);
    const quint32 bitsPerPixel = BigEndian(frame.bytes_, 11);
    frame.bytesPerLine_ = static_cast<int>(BigEndian(frame.bytes_, 12));
    const quint32 colours = BigEndian(frame.bytes_, 19);
    // The pixels follow the header and the colour table, whose entries take 12 bytes each: a
    // header of 160 bytes and 256 colours put the first pixel at 3232.
    frame.offset_ = static_cast<qsizetype>(headerSize) + static_cast<qsizetype>(colours) * 12;
    // Pixel relies on this form: four bytes a pixel, lowest byte first. The size test also catches
    // a file whose rows are not all there; 480 rows of 2560 bytes need 1228800 bytes after the
    // offset.
    if (bitsPerPixel != 32 || byteOrder != 0 ||
        frame.bytes_.size() < frame.offset_ + qsizetype(frame.bytesPerLine_) * frame.height_) {
        why = QStringLiteral("the frame buffer is not 32-bit pixels in the expected form");
        return std::nullopt;
    }
    return frame;
}

quint32 Frame::Pixel(int x, int y) const {
    // Outside the frame the answer is 0, the same as for a black pixel.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const auto* p = reinterpret_cast<const uchar*>(bytes_.constData() + offset_ + qsizetype(y) * bytesPerLine_ + x * 4);
    // The bytes 10 20 30 00 (hex) give 0x302010; the fourth byte is dropped, so it never affects a
    // comparison.
    return (quint32(p[2]) << 16) | (quint32(p[1]) << 8) | quint32(p[0]);  // blue, green, red, unused
}

qsizetype Frame::Lit() const {
    qsizetype lit = 0;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) lit += Pixel(x, y) != 0 ? 1 : 0;
    }
    return lit;
}

std::optional<QRect> Frame::Around(quint32 rgb, int top) const {
    QRect found;
    // Grows one rectangle over all matches from row top downwards: matches at (3, 5) and (7, 6)
    // give x 3, y 5, width 5, height 2. Pixels of other colours inside it do not matter.
    for (int y = std::max(top, 0); y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (Pixel(x, y) == rgb) found = found.united(QRect(x, y, 1, 1));
        }
    }
    if (found.isNull()) return std::nullopt;
    return found;
}

std::optional<QRect> Frame::ChangedFrom(const Frame& other, const QRect& area) const {
    QRect found;
    // The area is cut to this frame. Where the other frame is smaller, its missing pixels count as
    // black. An area wholly outside leaves nothing to compare and gives no rectangle.
    const QRect inside = area.intersected(QRect(0, 0, width_, height_));
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (Pixel(x, y) != other.Pixel(x, y)) found = found.united(QRect(x, y, 1, 1));
        }
    }
    if (found.isNull()) return std::nullopt;
    return found;
}

// ---- VirtualScreen ----

VirtualScreen::VirtualScreen(QString folder) : folder_(std::move(folder)) {}

VirtualScreen::~VirtualScreen() {
    if (xvfb_.state() == QProcess::NotRunning) return;
    // Asked to end (SIGTERM), Xvfb removes its socket from /tmp/.X11-unix
    // and its lock file /tmp/.X<n>-lock; killed, it leaves both behind.
    xvfb_.terminate();
    if (xvfb_.waitForFinished(kEndMs)) return;
    xvfb_.kill();
    xvfb_.waitForFinished(kEndMs);
}

bool VirtualScreen::Start(QString& why, int waitMs) {
    xvfb_.setProgram(QStringLiteral("Xvfb"));
    // With -displayfd 1 Xvfb picks a free display number and writes it to its standard output,
    // which is read below. -fbdir puts the frame buffer file where Read looks for it. -noreset
    // keeps the server from resetting when its last client leaves, as the tools and helpers stay
    // connected only briefly.
    xvfb_.setArguments({"-displayfd", "1", "-screen", "0", QStringLiteral("%1x%2x24").arg(kWidth).arg(kHeight),
                        "-fbdir", folder_, "-nolisten", "tcp", "-noreset"});
    // Standard output must carry the display number alone; the error output is kept apart for the
    // reason given on failure.
    xvfb_.setProcessChannelMode(QProcess::SeparateChannels);
    // Xvfb also ends, cleaning up as on SIGTERM, when the program that
    // started it ends in any other way (a crash, or ctest's kill at its time
    // limit). The signal follows the thread that starts Xvfb: a screen is
    // started on a thread that outlives it.
    const pid_t starter = ::getpid();
    xvfb_.setChildProcessModifier([starter] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Covers a parent that ended before prctl took effect: no signal would come any more, but
        // the child already has another parent, so it ends itself.
        if (::getppid() != starter) ::raise(SIGTERM);
    });
    // One bound for the start and the display's name together.
    QElapsedTimer waited;
    waited.start();
    xvfb_.start();
    if (!xvfb_.waitForStarted(waitMs)) {
        why = QStringLiteral("Xvfb cannot start (install the package xvfb): ") + xvfb_.errorString();
        return false;
    }
    // Waits for a whole line, since the first digit of "12" alone would name another display. The
    // short steps let the loop notice the deadline, or that Xvfb has ended.
    while (!xvfb_.canReadLine() && waited.elapsed() < waitMs) {
        if (!xvfb_.waitForReadyRead(200) && xvfb_.state() == QProcess::NotRunning) break;
    }
    const QByteArray number = xvfb_.readLine().trimmed();
    if (number.isEmpty()) {
        why = xvfb_.state() == QProcess::NotRunning
                  ? QStringLiteral("Xvfb ended without naming a display: ")
                  : QStringLiteral("Xvfb did not name its display within %1 ms: ").arg(waitMs);
        why += QString::fromLocal8Bit(xvfb_.readAllStandardError());
        return false;
    }
    display_ = ":" + QString::fromLatin1(number);
    return true;
}

QProcessEnvironment VirtualScreen::Environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display_);
    // Without a Wayland display and with the xcb platform set, a Qt program opens on this screen
    // even when the tests run in a Wayland session.
    environment.remove("WAYLAND_DISPLAY");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    return environment;
}

std::optional<Frame> VirtualScreen::Read(QString& why) const {
    return Frame::Read(folder_ + QStringLiteral("/Xvfb_screen0"), why);
}

std::optional<Frame> VirtualScreen::Settled(int ms, QString& why) const {
    QElapsedTimer waited;
    waited.start();
    std::optional<Frame> last = Read(why);
    // The screen counts as settled when two reads in a row are equal: frames A, B, B return the
    // second B after about 200 ms. At least one comparison is needed, so an ms of 0 fails even on
    // a still screen.
    while (last && waited.elapsed() < ms) {
        QThread::msleep(kSettleStepMs);
        std::optional<Frame> now = Read(why);
        if (!now) return std::nullopt;
        if (*now == *last) return now;
        last = std::move(now);
    }
    // When last is empty, the first Read failed and has already set the reason.
    if (last) why = QStringLiteral("the screen kept changing for %1 ms").arg(ms);
    return std::nullopt;
}

bool VirtualScreen::Run(const QString& program, const QString& package, const QStringList& arguments, QString& why,
                        QByteArray* out) const {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display_);
    tool.setProcessEnvironment(environment);
    tool.start(program, arguments);
    const QString call = program + u' ' + arguments.join(u' ');
    if (!tool.waitForStarted(kToolMs)) {
        why = program + QStringLiteral(" cannot start (install the package ") + package + QStringLiteral("): ") +
              tool.errorString();
        return false;
    }
    if (!tool.waitForFinished(kToolMs)) {
        tool.kill();
        // Lets the killed process be collected before tool is destroyed.
        tool.waitForFinished(1000);
        why = call + QStringLiteral(" did not end within %1 ms").arg(kToolMs);
        return false;
    }
    // Filled before the exit code is looked at, so the caller also gets the output of a tool that
    // failed.
    if (out != nullptr) *out = tool.readAllStandardOutput();
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        why = call + QStringLiteral(" failed: ") + QString::fromLocal8Bit(tool.readAllStandardError());
        return false;
    }
    return true;
}

std::vector<ScreenWindow> VirtualScreen::WindowsOf(qint64 pid, QString& why) const {
    std::vector<ScreenWindow> windows;
    QByteArray ids;
    // xdotool ends with 1 when it finds no window: no window, no failure.
    QString none;
    // The search's reason goes into none, so an empty list leaves why as it was.
    if (!Xdotool({"search", "--onlyvisible", "--pid", QString::number(pid)}, none, &ids)) return windows;
    for (const QByteArray& id : ids.split('\n')) {
        if (id.trimmed().isEmpty()) continue;
        QByteArray shell;
        // A window can vanish between the search and this call; it is left out and the others are
        // still listed, though why then holds a reason.
        if (!Xdotool({"getwindowgeometry", "--shell", QString::fromLatin1(id.trimmed())}, why, &shell)) continue;
        int x = 0, y = 0, w = 0, h = 0;
        for (const QByteArray& line : shell.split('\n')) {
            // The lines have the form WIDTH=300; other names and lines without a single equals
            // sign are passed over.
            const QList<QByteArray> pair = line.trimmed().split('=');
            if (pair.size() != 2) continue;
            const int value = pair[1].toInt();
            if (pair[0] == "X") x = value;
            if (pair[0] == "Y") y = value;
            if (pair[0] == "WIDTH") w = value;
            if (pair[0] == "HEIGHT") h = value;
        }
        windows.push_back({QString::fromLatin1(id.trimmed()), QRect(x, y, w, h)});
    }
    return windows;
}

bool VirtualScreen::BindKeysFor(const QString& text, QString& why) const {
    // X's keysyms: Latin-1 as it is, every other character as its code
    // point with 0x1000000 added.
    constexpr std::uint32_t kUnicodeKeysym = 0x1000000;
    std::vector<std::uint32_t> keysyms;
    for (const char32_t c : text.toUcs4()) {
        // For example, U+00E9 stays 0xE9, while U+20AC becomes 0x10020AC. toUcs4 has already
        // joined surrogate pairs into one code point.
        const std::uint32_t keysym = c < 0x100 ? c : kUnicodeKeysym + c;
        // Each character is asked for once, so "aab" needs two keysyms at most two free keys.
        if (std::find(keysyms.begin(), keysyms.end(), keysym) == keysyms.end()) keysyms.push_back(keysym);
    }
    const int unbound = BindFreeKeys(display_.toLocal8Bit().constData(), keysyms);
    if (unbound == 0) return true;
    why = unbound == -1 ? QStringLiteral("cannot open the display ") + display_
                        : QStringLiteral("%1 characters of \"%2\" found no free key").arg(unbound).arg(text);
    return false;
}

bool VirtualScreen::PointerGrabbable(QString& why) const {
    const int result = ProbePointerGrab(display_.toLocal8Bit().constData());
    if (result == 0) return true;
    why = result == -1 ? QStringLiteral("cannot open the display ") + display_
                       : QStringLiteral("another client cannot grab the pointer (XGrabPointer gave %1%2)")
                             .arg(result)
                             .arg(result == 1 ? QStringLiteral(", AlreadyGrabbed") : QString());
    return false;
}

bool VirtualScreen::AskToClose(const QString& windowId, QString& why) const {
    bool numeric = false;
    // Read as decimal, the form in which WindowsOf and ForeignWindow::Id give their ids; an id
    // written with 0x is turned down.
    const unsigned long window = windowId.toULong(&numeric);
    if (!numeric) {
        why = QStringLiteral("\"%1\" is no window id").arg(windowId);
        return false;
    }
    const int result = AskWindowToClose(display_.toLocal8Bit().constData(), window);
    if (result == 0) return true;
    why = result == -1 ? QStringLiteral("cannot open the display ") + display_
                       : QStringLiteral("the X server refused the close message for window %1 (is it gone?)").arg(windowId);
    return false;
}
