#pragma once

// The names of the files a piece of work makes in a folder, as the kernel
// reports them (inotify): every file created there, temporary ones
// included, and every file renamed into it.

#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <sys/inotify.h>
#include <unistd.h>

// The paths of the files made in any of `folders` while `work` ran (each
// folder as given, "/" and the name), in order; nothing when a folder
// cannot be watched.
inline std::optional<QStringList> FilesMadeDuring(const QStringList& folders, const std::function<void()>& work) {
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0) return std::nullopt;
    QHash<int, QString> watched;
    for (const QString& folder : folders) {
        const int w = inotify_add_watch(watch, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO);
        if (w < 0) {
            close(watch);
            return std::nullopt;
        }
        watched.insert(w, folder);
    }
    work();
    QStringList made;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = read(watch, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0) made << watched.value(event->wd) + u'/' + QFile::decodeName(event->name);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    close(watch);
    return made;
}

// The names made in `folder` while `work` ran, in order; nothing when the
// folder cannot be watched.
inline std::optional<QStringList> FilesMadeDuring(const QString& folder, const std::function<void()>& work) {
    std::optional<QStringList> made = FilesMadeDuring(QStringList{folder}, work);
    if (made) {
        for (QString& name : *made) name = name.mid(folder.size() + 1);
    }
    return made;
}
