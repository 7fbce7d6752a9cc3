#include "platform/system/IniStore.h"

#include "common/TextHelpers.h"
#include "platform/system/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The store: a copy of each file kept while the file is unchanged, read
// whole, written through one temporary file (AtomicFile) at the end of a
// batch.

namespace {

bool HasLineBreak(QStringView text) {
    // Without a branch per unit, so that the compiler looks at many at once.
    const char16_t* units = text.utf16();
    bool found = false;
    for (qsizetype i = 0; i < text.size(); ++i) found |= (units[i] == u'\r') | (units[i] == u'\n');
    return found;
}

enum class ReadOutcome { Read, Missing, Unreadable };

// Reads the whole file through one descriptor and gives the stamp of what
// was read. O_NONBLOCK keeps a FIFO put in the file's place from blocking.
ReadOutcome ReadWholeFile(const QString& file, QByteArray& bytes, struct stat& st) {
    const QByteArray name = QFile::encodeName(file);
    int fd = -1;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return errno == ENOENT || errno == ENOTDIR ? ReadOutcome::Missing
                                                   : ReadOutcome::Unreadable;
    }
    const auto outcome = [&] {
        if (::fstat(fd, &st) != 0) return ReadOutcome::Unreadable;
        if (!S_ISREG(st.st_mode)) return ReadOutcome::Missing;
        if (st.st_size > IniStore::kMaxFileBytes) return ReadOutcome::Unreadable;
        // Room for one byte more than the size, so that the end of the file
        // is seen without growing the buffer; a file that grew is read on.
        bytes.resize(static_cast<qsizetype>(st.st_size) + 1);
        qsizetype have = 0;
        for (;;) {
            if (have == bytes.size()) {
                if (bytes.size() >= IniStore::kMaxFileBytes) return ReadOutcome::Unreadable;
                bytes.resize(std::min<qsizetype>(IniStore::kMaxFileBytes, bytes.size() + 4096));
            }
            const ssize_t n =
                ::read(fd, bytes.data() + have, static_cast<size_t>(bytes.size() - have));
            if (n < 0) {
                if (errno == EINTR) continue;
                return ReadOutcome::Unreadable;
            }
            if (n == 0) break;
            have += n;
        }
        bytes.truncate(have);
        return ReadOutcome::Read;
    }();
    ::close(fd);
    return outcome;
}

}  // namespace

IniStore::~IniStore() {
    FlushAll();
}

IniStore::Cached& IniStore::CachedFor(const QString& file) {
    // Readers and writers ask for one file many times in a row.
    if (lastCached_ && ((file.constData() == lastFile_.constData() && file.size() == lastFile_.size()) ||
                        file == lastFile_)) {
        return *lastCached_;
    }
    Cached& cached = files_[QDir::cleanPath(file)];
    lastFile_ = file;
    lastCached_ = &cached;
    return cached;
}

IniStore::Cached& IniStore::Load(const QString& file) {
    Cached& cached = CachedFor(file);
    if (cached.dirty) return cached;  // our own unwritten changes are the truth
    if (cached.loaded && batchDepth_ > 0 && cached.checkedInBatch == batchNumber_) return cached;
    cached.checkedInBatch = batchNumber_;
    const FileStamp stamp = StampOfFile(file);
    if (cached.loaded && stamp == cached.stamp) return cached;
    cached.loaded = true;
    cached.unreadable = false;
    cached.stamp = stamp;
    cached.doc.Reload(QByteArray());
    cached.onDisk.clear();
    if (!stamp.exists) return cached;
    QByteArray bytes;
    struct stat st {};
    switch (ReadWholeFile(file, bytes, st)) {
        case ReadOutcome::Read:
            cached.stamp = StampOfStat(st);
            cached.onDisk = bytes;  // shared, not copied
            cached.doc.Reload(std::move(bytes));
            break;
        case ReadOutcome::Missing:
            cached.stamp = FileStamp{};
            break;
        case ReadOutcome::Unreadable:
            // Read as empty; writing it would lose what it holds.
            cached.unreadable = true;
            break;
    }
    return cached;
}

bool IniStore::Read(const QString& file, const QString& section, const QString& key,
                    QString& value) {
    if (onRead) onRead(file, section, key);
    if (Load(file).doc.ValueInto(section, key, value)) return true;
    value = QString();
    return false;
}

QStringList IniStore::SectionNames(const QString& file) {
    return Load(file).doc.SectionNames();
}

QStringList IniStore::KeyNames(const QString& file, const QString& section) {
    return Load(file).doc.KeyNames(section);
}

QStringList IniStore::RepeatedSectionNames(const QString& file) {
    return Load(file).doc.RepeatedSectionNames();
}

bool IniStore::Write(const QString& file, const QString& section, const QString& key,
                     const QString& value) {
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
    if (TrimBlanks(section).isEmpty() || TrimBlanks(key).isEmpty()) return false;
    if (refuseWrite && refuseWrite(file, section, key)) return false;
    Cached& cached = Load(file);
    if (cached.unreadable) return false;
    // A file with unwritten changes passed these checks at its first write
    // of the batch.
    if (!cached.dirty && !Writable(file)) return false;
    cached.doc.Set(section, key, value);
    cached.dirty = true;
    if (batchDepth_ > 0) return true;
    return WriteOut(file, cached);
}

bool IniStore::Writable(const QString& file) {
    const QFileInfo info(file);
    if (info.isDir() || !info.absoluteDir().exists()) return false;
    // The owner's write bit stands for the read-only attribute; it is tested
    // explicitly so that a privileged user cannot overwrite a read-only file.
    return !info.exists() || (info.permissions() & QFileDevice::WriteOwner);
}

bool IniStore::WriteOut(const QString& file, Cached& cached) {
    QByteArray bytes = cached.doc.Serialize();
    cached.dirty = false;
    // Values written back as they stood leave the file as it is: nothing is
    // replaced (start-up writes its settings back every time).
    if (cached.stamp.exists && bytes == cached.onDisk && StampOfFile(file) == cached.stamp) return true;
    const auto working = workingFiles_.find(QDir::cleanPath(file));
    const bool replaced = working == workingFiles_.end()
                              ? ReplaceFileContents(file, bytes)
                              : ReplaceFileContents(file, bytes, working->second, Durability::Working);
    if (!replaced) {
        // The file on disk is unchanged; drop the copy so the next read sees it.
        cached = Cached{};
        return false;
    }
    cached.onDisk = std::move(bytes);
    cached.stamp = StampOfFile(file);
    return true;
}

void IniStore::SetWorkingFile(const QString& file, const QString& modeOf) {
    workingFiles_[QDir::cleanPath(file)] = modeOf;
}

void IniStore::BeginBatch() {
    if (batchDepth_++ == 0) ++batchNumber_;
}

bool IniStore::EndBatch() {
    if (batchDepth_ > 0) --batchDepth_;
    if (batchDepth_ > 0) return true;
    return FlushAll();
}

bool IniStore::FlushAll() {
    bool ok = true;
    for (auto& [file, cached] : files_) {
        if (cached.dirty && !WriteOut(file, cached)) ok = false;
    }
    return ok;
}

void IniStore::Invalidate() {
    FlushAll();
    files_.clear();
    lastCached_ = nullptr;
    lastFile_.clear();
}
