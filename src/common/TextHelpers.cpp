/*
 * Trims and measures text and joins or splits paths. The functions that take an EditorContext run
 * their body inside Guarded and deliver through a reference; the others return their result
 * directly. The two Trim functions return views into the caller's text, which must outlive them.
 */
#include "common/TextHelpers.h"

#include "common/ErrorConvention.h"
#include "common/VbNumeric.h"
#include "platform/system/CodePage.h"

#include <algorithm>

bool DeleteLastNULL(EditorContext& ctx, const QString& text, QString& result) {
    return Guarded(ctx, "DeleteLastNULL", [&] {
        // NULs and spaces may be mixed at the end: "AB", space, NUL, space gives "AB".
        qsizetype end = text.size();
        while (end > 0 && (text[end - 1] == QChar(0) || text[end - 1] == u' ')) --end;
        result = text.left(end);
    });
}

bool GetStringSize(EditorContext& ctx, const QString& text, std::int32_t& length, bool byteMode) {
    return Guarded(ctx, "GetStringSize", [&] {
        const qsizetype n = byteMode ? CodePage::ByteLength(text) : text.size();
        length = Vb::ToInt32(static_cast<std::int64_t>(n));
    });
}

QString JoinPath(const QString& folder, const QString& name) {
    if (folder.endsWith(u'/')) return folder + name;
    return folder + u'/' + name;
}

QStringView TrimSpaces(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ') ++begin;
    while (end > begin && text[end - 1] == u' ') --end;
    return text.mid(begin, end - begin);
}

QStringView TrimBlanks(QStringView text) {
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    return text.mid(begin, end - begin);
}

QString FileNameOf(const QString& path) {
    // A missing separator gives -1, so without one cut + 1 is 0 and the whole path comes back.
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return path.mid(cut + 1);
}
