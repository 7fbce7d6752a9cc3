#pragma once

#include "platform/system/FileStamp.h"
#include "platform/system/IniDocument.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>

// The private-profile store: INI files in code page 932 with CR LF lines.
//
// A parsed copy of each file is kept and checked against the file's size,
// times and inode before it is used, so the reads of an unchanged file cost
// one stat each, and none inside a batch (below). A write replaces the whole
// file through a temporary file, flushed to disk, and a rename, so a reader
// never sees half a file and a crash leaves the old file or the new one. A
// rewritten file keeps its owner and permission bits where the process may
// set them. A file that exists but cannot be read (or is larger than
// kMaxFileBytes) reads as empty and refuses every write, so nothing in it
// is lost.
//
// Batches: a task that reads or writes many keys (reading or writing a
// layout, the default-properties file, a settings file) runs as one batch:
//
//     IniStore::Batch batch(store);
//     store.Read(...); store.KeyNames(...); store.Write(...); ...
//     const bool written = batch.End();  // false: a changed file could not be written
//
// Inside a batch each file is checked for changes once, at its first use in
// the batch; a change another program makes to it during the batch is seen
// by the next batch (or the next read outside one). Writes stay in memory,
// where the batch's reads see them, until the outermost batch ends, so
// writing a layout of thousands of keys writes the file once. Batches nest;
// the destructor ends a batch that End did not.
class IniStore {
public:
    static constexpr std::int64_t kMaxFileBytes = 256 * 1024 * 1024;

    IniStore() = default;
    IniStore(const IniStore&) = delete;
    IniStore& operator=(const IniStore&) = delete;
    ~IniStore();

    // Reads. A missing file, section or key reads as not found / empty.
    bool Read(const QString& file, const QString& section, const QString& key, QString& value);
    QStringList SectionNames(const QString& file);
    QStringList KeyNames(const QString& file, const QString& section);
    // The sections no read reaches: each a repeat of an earlier section's
    // name (IniDocument::RepeatedSectionNames).
    QStringList RepeatedSectionNames(const QString& file);

    // Writes one value. False when the file cannot be written: the file is
    // read-only, unreadable or a folder, its folder is missing, or a name or
    // value holds a line break (which would corrupt the file).
    bool Write(const QString& file, const QString& section, const QString& key,
               const QString& value);

    // The file `file` is a working file the program makes anew before each
    // use, from the file `modeOf` (a layout's copy, say): whenever it is
    // written it takes that file's mode (ReplaceFileContents' `modeOf`; an
    // empty one: a new file's or its own) and is not flushed to disk
    // (Durability::Working).
    void SetWorkingFile(const QString& file, const QString& modeOf);

    void BeginBatch();
    bool EndBatch();  // false when a changed file could not be written

    // Writes out every changed file now.
    bool FlushAll();

    // Forgets every cached copy (after the program changed files otherwise).
    void Invalidate();

    // For tests, a system that refuses some writes (a full disk, a lost
    // folder): a Write for which this returns true is refused.
    std::function<bool(const QString& file, const QString& section, const QString& key)>
        refuseWrite;
    // For tests, a system whose reads fail (an I/O error): every Read calls
    // this first, and what it throws ends the Read.
    std::function<void(const QString& file, const QString& section, const QString& key)> onRead;

    class Batch {
    public:
        explicit Batch(IniStore& store) : store_(store) { store_.BeginBatch(); }
        ~Batch() {
            if (!ended_) store_.EndBatch();
        }
        bool End() {
            ended_ = true;
            return store_.EndBatch();
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        IniStore& store_;
        bool ended_ = false;
    };

private:
    struct Cached {
        IniDocument doc;
        FileStamp stamp;
        QByteArray onDisk;  // the bytes the file held when read or last written
        bool loaded = false;
        bool dirty = false;
        bool unreadable = false;
        std::uint64_t checkedInBatch = 0;
    };
    Cached& Load(const QString& file);
    Cached& CachedFor(const QString& file);
    bool WriteOut(const QString& file, Cached& cached);
    static bool Writable(const QString& file);

    std::map<QString, Cached> files_;
    // The working files, with the file whose mode each takes.
    std::map<QString, QString> workingFiles_;
    int batchDepth_ = 0;
    std::uint64_t batchNumber_ = 0;
    QString lastFile_;
    Cached* lastCached_ = nullptr;
};
