#pragma once

// A virtual X screen of our own (Xvfb) on which a program runs as a user
// runs it, and what a test does on it: input synthesized with xdotool, the
// screen's pixels read from the frame buffer Xvfb keeps in a file, and the
// question whether another client could take the pointer now.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

// One picture of the screen, as Xvfb keeps it (an X window dump: a
// big-endian header, a colour map, then 32-bit pixels).
class Frame {
public:
    static std::optional<Frame> Read(const QString& file, QString& why);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The pixel as 0xRRGGBB; 0 outside the screen.
    quint32 Pixel(int x, int y) const;
    // How many pixels are not black (the empty screen is black).
    qsizetype Lit() const;
    // The smallest rectangle around every pixel of the colour at or below
    // row `top`, if any.
    std::optional<QRect> Around(quint32 rgb, int top = 0) const;
    // The smallest rectangle around every pixel of `area` that differs from
    // the same pixel of `other`, if any.
    std::optional<QRect> ChangedFrom(const Frame& other, const QRect& area) const;
    bool operator==(const Frame& other) const { return bytes_ == other.bytes_; }

private:
    QByteArray bytes_;
    int width_ = 0, height_ = 0, bytesPerLine_ = 0;
    qsizetype offset_ = 0;
};

// An X window of the screen: its id and its place.
struct ScreenWindow {
    QString id;
    QRect place;
};

class VirtualScreen {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 1024;

    // The frame buffer is kept in `folder`.
    explicit VirtualScreen(QString folder);
    ~VirtualScreen();
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    // Starts Xvfb on the first free display number, waiting up to `waitMs`
    // for it to name its display (a slow start under load is no fault of the
    // program under test: the caller gives what its own time limit allows);
    // false with the reason.
    bool Start(QString& why, int waitMs);
    const QString& Display() const { return display_; }
    // The environment of a program on this screen: DISPLAY set, no Wayland
    // display, and Qt's X11 platform chosen.
    QProcessEnvironment Environment() const;

    std::optional<Frame> Read(QString& why) const;
    // A picture the screen keeps for a while (two reads alike), so that no
    // paint is caught half done; nothing after `ms`.
    std::optional<Frame> Settled(int ms, QString& why) const;

    // Runs the X client `program` (of the Debian package `package`) on the
    // screen; its output in `out`. False with the reason when it cannot run,
    // fails or does not end in time.
    bool Run(const QString& program, const QString& package, const QStringList& arguments, QString& why,
             QByteArray* out = nullptr) const;
    bool Xdotool(const QStringList& arguments, QString& why, QByteArray* out = nullptr) const {
        return Run(QStringLiteral("xdotool"), QStringLiteral("xdotool"), arguments, why, out);
    }
    // The visible windows of a process, with their places.
    std::vector<ScreenWindow> WindowsOf(qint64 pid, QString& why) const;

    // Gives every character of `text` a key of its own on the screen's
    // keyboard before it is typed: xdotool types a character that no key
    // gives by binding a key to it just for that key press, which a program
    // busy enough may read before it has learnt of the binding (and drop or
    // misread the character). False with the reason.
    bool BindKeysFor(const QString& text, QString& why) const;

    // Asks the window (an id as xdotool gives it) to close, as a window
    // manager's close box does. False with the reason.
    bool AskToClose(const QString& windowId, QString& why) const;

    // Whether another client can grab the pointer now (XGrabPointer gives
    // GrabSuccess; the grab is let go at once). False with the reason.
    bool PointerGrabbable(QString& why) const;

private:
    QString folder_;
    QString display_;
    QProcess xvfb_;
};
