#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>

#include <cstdint>

// What tells a file apart from its earlier self without reading it: a file
// rewritten in place changes its size or modification time, a change of its
// permissions its status-change time, and one replaced through a rename its
// inode (or device). A cache of a parsed file keeps the stamp it read and
// reads again when the stamp differs.
struct FileStamp {
    bool exists = false;  // a regular file
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0;
    std::int64_t ctimeNs = 0;
    std::uint64_t inode = 0;
    std::uint64_t device = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of what `st` describes.
inline FileStamp StampOfStat(const struct stat& st) {
    FileStamp stamp;
    stamp.exists = true;
    stamp.size = st.st_size;
    stamp.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.ctimeNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    stamp.inode = st.st_ino;
    stamp.device = st.st_dev;
    return stamp;
}

// The stamp of `path` now; a missing path or one that is no regular file
// gives the empty stamp.
inline FileStamp StampOfFile(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return StampOfStat(st);
}
