#include "platform/system/IniStore.h"

#include "platform/system/CodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

namespace {

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

QString TrimBlanks(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.mid(begin, end - begin).toString();
}

bool HasLineBreak(const QString& text) {
    return text.contains(u'\r') || text.contains(u'\n');
}

}  // namespace

// ---------------------------------------------------------------- IniDocument

IniDocument IniDocument::Parse(const QString& text) {
    IniDocument doc;
    const QStringList lines = text.split(u'\n');
    const qsizetype count =
        (!lines.isEmpty() && lines.back().isEmpty()) ? lines.size() - 1 : lines.size();
    for (qsizetype i = 0; i < count; ++i) {
        QString raw = lines[i];
        if (raw.endsWith(u'\r')) raw.chop(1);
        const QString trimmed = TrimBlanks(raw);
        if (trimmed.startsWith(u'[')) {
            Section section;
            const qsizetype close = trimmed.indexOf(u']');
            section.name = TrimBlanks(QStringView(trimmed).mid(1, close < 0 ? -1 : close - 1));
            section.header = raw;
            doc.sections_.push_back(std::move(section));
            const QString folded = Fold(doc.sections_.back().name);
            if (!doc.sectionIndex_.contains(folded)) {
                doc.sectionIndex_.insert(folded, static_cast<int>(doc.sections_.size() - 1));
            }
            continue;
        }
        Line line;
        line.raw = raw;
        const qsizetype eq = raw.indexOf(u'=');
        if (eq >= 0) {
            line.entry = true;
            line.key = TrimBlanks(QStringView(raw).left(eq));
            line.value = TrimBlanks(QStringView(raw).mid(eq + 1));
        }
        if (doc.sections_.empty()) {
            doc.preamble_.push_back(std::move(line));
        } else {
            doc.sections_.back().lines.push_back(std::move(line));
        }
    }
    for (int s = 0; s < static_cast<int>(doc.sections_.size()); ++s) doc.IndexSection(s);
    return doc;
}

void IniDocument::IndexSection(int index) {
    Section& section = sections_[static_cast<size_t>(index)];
    section.keyIndex.clear();
    for (int i = 0; i < static_cast<int>(section.lines.size()); ++i) {
        const Line& line = section.lines[static_cast<size_t>(i)];
        if (!line.entry) continue;
        const QString folded = Fold(line.key);
        if (!section.keyIndex.contains(folded)) section.keyIndex.insert(folded, i);
    }
}

QString IniDocument::Serialize() const {
    QString out;
    const auto put = [&out](const QString& line) {
        out += line;
        out += QStringLiteral("\r\n");
    };
    for (const Line& line : preamble_) put(line.raw);
    for (const Section& section : sections_) {
        put(section.header);
        for (const Line& line : section.lines) put(line.raw);
    }
    return out;
}

const QString* IniDocument::Value(const QString& section, const QString& key) const {
    const auto s = sectionIndex_.constFind(Fold(section));
    if (s == sectionIndex_.constEnd()) return nullptr;
    const Section& sec = sections_[static_cast<size_t>(*s)];
    const auto k = sec.keyIndex.constFind(Fold(key));
    if (k == sec.keyIndex.constEnd()) return nullptr;
    return &sec.lines[static_cast<size_t>(*k)].value;
}

bool IniDocument::HasSection(const QString& section) const {
    return sectionIndex_.contains(Fold(section));
}

QStringList IniDocument::SectionNames() const {
    QStringList names;
    for (int i = 0; i < static_cast<int>(sections_.size()); ++i) {
        const QString& name = sections_[static_cast<size_t>(i)].name;
        if (sectionIndex_.value(Fold(name)) == i) names << name;
    }
    return names;
}

QStringList IniDocument::KeyNames(const QString& section) const {
    QStringList names;
    const auto s = sectionIndex_.constFind(Fold(section));
    if (s == sectionIndex_.constEnd()) return names;
    const Section& sec = sections_[static_cast<size_t>(*s)];
    for (int i = 0; i < static_cast<int>(sec.lines.size()); ++i) {
        const Line& line = sec.lines[static_cast<size_t>(i)];
        if (line.entry && sec.keyIndex.value(Fold(line.key)) == i) names << line.key;
    }
    return names;
}

QStringList IniDocument::AllSectionNames() const {
    QStringList names;
    for (const Section& section : sections_) names << section.name;
    return names;
}

const QString* IniDocument::ValueAt(qsizetype position, const QString& key) const {
    if (position < 0 || position >= static_cast<qsizetype>(sections_.size())) return nullptr;
    const Section& sec = sections_[static_cast<size_t>(position)];
    const auto k = sec.keyIndex.constFind(Fold(key));
    if (k == sec.keyIndex.constEnd()) return nullptr;
    return &sec.lines[static_cast<size_t>(*k)].value;
}

void IniDocument::Set(const QString& section, const QString& key, const QString& value) {
    Line line;
    line.entry = true;
    line.key = TrimBlanks(key);
    line.value = TrimBlanks(value);
    line.raw = key + u'=' + value;

    const QString foldedSection = Fold(TrimBlanks(section));
    auto s = sectionIndex_.constFind(foldedSection);
    if (s == sectionIndex_.constEnd()) {
        Section sec;
        sec.name = TrimBlanks(section);
        sec.header = u'[' + section + u']';
        sec.lines.push_back(std::move(line));
        sections_.push_back(std::move(sec));
        const int index = static_cast<int>(sections_.size() - 1);
        sectionIndex_.insert(foldedSection, index);
        IndexSection(index);
        return;
    }
    Section& sec = sections_[static_cast<size_t>(*s)];
    const QString foldedKey = Fold(line.key);
    if (auto k = sec.keyIndex.constFind(foldedKey); k != sec.keyIndex.constEnd()) {
        sec.lines[static_cast<size_t>(*k)] = std::move(line);
        return;
    }
    // After the last non-blank line, so blank lines between sections stay.
    size_t at = sec.lines.size();
    while (at > 0 && TrimBlanks(sec.lines[at - 1].raw).isEmpty()) --at;
    const bool atEnd = at == sec.lines.size();
    sec.lines.insert(sec.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    if (atEnd) {
        sec.keyIndex.insert(foldedKey, static_cast<int>(at));
    } else {
        IndexSection(static_cast<int>(*s));
    }
}

// ------------------------------------------------------------------- IniStore

IniStore::~IniStore() {
    FlushAll();
}

const QString& IniStore::Key(const QString& file) {
    // Readers and writers ask for one file many times in a row.
    if (file != lastFile_) {
        lastFile_ = file;
        lastKey_ = QDir::cleanPath(file);
    }
    return lastKey_;
}

IniStore::Stamp IniStore::StatFile(const QString& file) {
    struct stat st {};
    Stamp stamp;
    if (::stat(QFile::encodeName(file).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return stamp;
    }
    stamp.exists = true;
    stamp.size = st.st_size;
    stamp.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.inode = st.st_ino;
    return stamp;
}

IniStore::Cached& IniStore::Load(const QString& file) {
    Cached& cached = files_[Key(file)];
    if (cached.dirty) return cached;  // our own unwritten changes are the truth
    const Stamp stamp = StatFile(file);
    if (cached.loaded && stamp == cached.stamp) return cached;
    cached.loaded = true;
    cached.stamp = stamp;
    cached.doc = IniDocument();
    if (stamp.exists) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly)) {
            cached.doc = IniDocument::Parse(CodePage::FromSystem(f.readAll()));
        } else {
            cached.stamp = Stamp{};
        }
    }
    return cached;
}

bool IniStore::Read(const QString& file, const QString& section, const QString& key,
                    QString& value) {
    const QString* found = Load(file).doc.Value(section, key);
    value = found ? *found : QString();
    return found != nullptr;
}

QStringList IniStore::SectionNames(const QString& file) {
    return Load(file).doc.SectionNames();
}

QStringList IniStore::KeyNames(const QString& file, const QString& section) {
    return Load(file).doc.KeyNames(section);
}

bool IniStore::Write(const QString& file, const QString& section, const QString& key,
                     const QString& value) {
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
    if (TrimBlanks(section).isEmpty() || TrimBlanks(key).isEmpty()) return false;
    Cached& cached = Load(file);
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
    QSaveFile out(file);
    bool ok = out.open(QIODevice::WriteOnly);
    if (ok) {
        const QByteArray bytes = CodePage::ToSystem(cached.doc.Serialize());
        ok = out.write(bytes) == bytes.size() && out.commit();
    }
    cached.dirty = false;
    if (!ok) {
        // The file on disk is unchanged; drop the copy so the next read sees it.
        cached = Cached{};
        return false;
    }
    cached.stamp = StatFile(file);
    return true;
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
}
