/*
 * Turns a ToolbarLayout into a JSON document and back. Writing goes through ToolToJson and
 * BarToJson; reading parses the text, checks format and version, then rebuilds the tools and bars
 * with typed readers that throw the same error 321 at the first member they refuse. Missing
 * members mostly take defaults, so a shorter document can still load. Only single values are
 * checked here: whether IDs are unique and entries name existing tools is left to
 * ToolbarModel::SetLayout. File access failures raise their own errors, distinct from 321.
 */
#include "platform/controls/ToolbarLayoutFile.h"

#include "common/Errors.h"
#include "platform/system/AtomicFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <limits>
#include <utility>

namespace {

const QString kFormat = QStringLiteral("velmora-toolbar-layout");
// The reader accepts this number only and has no conversion step, so raising it makes files saved
// with the previous number fail to load.
constexpr int kVersion = 1;

// Both directions search this one table, so a new kind needs only a row here to be saved and
// loaded. The strings are stored in files: renaming one makes existing files that use it
// unreadable.
constexpr std::array<std::pair<ToolKind, const char*>, 6> kKindNames{{
    {ToolKind::Button, "button"},
    {ToolKind::StateButton, "stateButton"},
    {ToolKind::DropDown, "dropDown"},
    {ToolKind::ComboBox, "comboBox"},
    {ToolKind::Edit, "edit"},
    {ToolKind::Menu, "menu"},
}};

QString KindName(ToolKind kind) {
    for (const auto& [k, name] : kKindNames) {
        if (k == kind) return QString::fromLatin1(name);
    }
    // A kind without a row is written as an empty string, which KindFromName then refuses on load.
    return {};
}

// The match is exact, including letter case. A tool without a "kind" member arrives here as an
// empty string and is refused too, so the kind has no default.
ToolKind KindFromName(const QString& text) {
    for (const auto& [k, name] : kKindNames) {
        if (text == QLatin1String(name)) return k;
    }
    ThrowBadToolbarLayoutFile();
}

QJsonArray ToArray(const QStringList& list) { return QJsonArray::fromStringList(list); }

// Readers of one member; a member of the wrong type makes the file bad, a
// missing one takes the default.
QString Text(const QJsonObject& o, const char* key, const QString& fallback = {}) {
    const QJsonValue v = o.value(QLatin1String(key));
    // Undefined means that the key is absent. An explicit JSON null is a different value and falls
    // through to the type check, which refuses it.
    if (v.isUndefined()) return fallback;
    if (!v.isString()) ThrowBadToolbarLayoutFile();
    return v.toString();
}

bool Flag(const QJsonObject& o, const char* key, bool fallback) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return fallback;
    if (!v.isBool()) ThrowBadToolbarLayoutFile();
    return v.toBool();
}

// JSON numbers arrive as doubles, so a whole value has to be proved before it is narrowed. For a
// 16-bit member, 2.5 is refused because its truncation 2 differs from it, and 40000 because it
// exceeds 32767, instead of being cut down to some other number.
template <class Int>
Int Whole(const QJsonObject& o, const char* key, Int fallback) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return fallback;
    if (!v.isDouble()) ThrowBadToolbarLayoutFile();
    const double d = v.toDouble();
    if (d != static_cast<double>(static_cast<long long>(d)) ||
        d < static_cast<double>(std::numeric_limits<Int>::min()) ||
        d > static_cast<double>(std::numeric_limits<Int>::max())) {
        ThrowBadToolbarLayoutFile();
    }
    return static_cast<Int>(d);
}

QStringList List(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined()) return {};
    if (!v.isArray()) ThrowBadToolbarLayoutFile();
    QStringList list;
    for (const QJsonValue& item : v.toArray()) {
        // One item that is not a string refuses the whole file; skipping it would shift the later
        // items and make a stored list index point at the wrong one.
        if (!item.isString()) ThrowBadToolbarLayoutFile();
        list << item.toString();
    }
    return list;
}

QJsonObject ToolToJson(const ToolDefinition& t) {
    QJsonObject o;
    o.insert("id", t.ID);
    o.insert("kind", KindName(t.Kind));
    o.insert("caption", t.Caption);
    o.insert("tip", t.Tip);
    o.insert("category", t.Category);
    o.insert("group", t.Group);
    o.insert("allowAllUp", t.AllowAllUp);
    o.insert("state", t.State);
    o.insert("enabled", t.Enabled);
    o.insert("picture", t.Picture);
    o.insert("width", t.Width);
    // Members that only some kinds use are written for those kinds alone. ToolFromJson reads them
    // for every kind and relies on the defaults (empty text, empty lists, index -1) where they are
    // absent.
    if (t.Kind == ToolKind::ComboBox || t.Kind == ToolKind::Edit) o.insert("text", t.Text);
    if (t.Kind == ToolKind::ComboBox) {
        o.insert("items", ToArray(t.Items));
        o.insert("listIndex", t.ListIndex);
    }
    if (t.Kind == ToolKind::Menu) o.insert("entries", ToArray(t.Entries));
    return o;
}

ToolDefinition ToolFromJson(const QJsonObject& o) {
    ToolDefinition t;
    t.ID = Text(o, "id");
    t.Kind = KindFromName(Text(o, "kind"));
    t.Caption = Text(o, "caption");
    t.Tip = Text(o, "tip");
    t.Category = Text(o, "category");
    t.Group = Text(o, "group");
    t.AllowAllUp = Flag(o, "allowAllUp", false);
    t.State = Whole<std::int16_t>(o, "state", 0);
    // Whole only guarantees a 16-bit number; a state is further limited to 0 (up) and 1 (down).
    if (t.State != 0 && t.State != 1) ThrowBadToolbarLayoutFile();
    t.Enabled = Flag(o, "enabled", true);
    t.Picture = Text(o, "picture");
    t.Width = Whole<std::int32_t>(o, "width", 0);
    t.Text = Text(o, "text");
    t.Items = List(o, "items");
    t.ListIndex = Whole<std::int16_t>(o, "listIndex", -1);
    // Needs Items to be read first. With three items -1 to 2 pass and 3 is refused; with no items
    // only -1, no choice, is left.
    if (t.ListIndex < -1 || t.ListIndex >= t.Items.size()) ThrowBadToolbarLayoutFile();
    t.Entries = List(o, "entries");
    return t;
}

QJsonObject BarToJson(const ToolBarDefinition& b) {
    QJsonObject o;
    o.insert("name", b.Name);
    o.insert("menuBar", b.IsMenuBar);
    o.insert("visible", b.Visible);
    o.insert("docking", b.DockingState);
    o.insert("row", b.DockRow);
    o.insert("floatingLeft", b.FloatingLeft);
    o.insert("floatingTop", b.FloatingTop);
    o.insert("floatingWidth", b.FloatingWidth);
    o.insert("floatingHeight", b.FloatingHeight);
    o.insert("entries", ToArray(b.Entries));
    return o;
}

ToolBarDefinition BarFromJson(const QJsonObject& o) {
    ToolBarDefinition b;
    b.Name = Text(o, "name");
    b.IsMenuBar = Flag(o, "menuBar", false);
    b.Visible = Flag(o, "visible", true);
    b.DockingState = Whole<std::int32_t>(o, "docking", DockingState::Top);
    // Any 32-bit number gets past Whole, so the value is matched against the known docking states
    // before the bar is accepted.
    switch (b.DockingState) {
        case DockingState::Top:
        case DockingState::Bottom:
        case DockingState::Left:
        case DockingState::Right:
        case DockingState::Floating: break;
        default: ThrowBadToolbarLayoutFile();
    }
    b.DockRow = Whole<std::int32_t>(o, "row", 0);
    b.FloatingLeft = Whole<std::int32_t>(o, "floatingLeft", 0);
    b.FloatingTop = Whole<std::int32_t>(o, "floatingTop", 0);
    b.FloatingWidth = Whole<std::int32_t>(o, "floatingWidth", 0);
    b.FloatingHeight = Whole<std::int32_t>(o, "floatingHeight", 0);
    b.Entries = List(o, "entries");
    return b;
}

// Unlike the other readers this one has no default: a document without the array is refused, while
// an empty array is fine. The items are checked here because toObject() turns anything else into
// an empty object without complaint, which callers could not tell from a real one.
QJsonArray Objects(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isArray()) ThrowBadToolbarLayoutFile();
    for (const QJsonValue& item : v.toArray()) {
        if (!item.isObject()) ThrowBadToolbarLayoutFile();
    }
    return v.toArray();
}

}  // namespace

void ThrowBadToolbarLayoutFile() {
    throw RuntimeError{321, QStringLiteral("ファイル形式が不正です。")};
}

QByteArray ToolbarLayoutToJson(const ToolbarLayout& layout) {
    QJsonArray tools;
    for (const ToolDefinition& t : layout.Tools) tools.append(ToolToJson(t));
    QJsonArray bars;
    for (const ToolBarDefinition& b : layout.Bars) bars.append(BarToJson(b));
    QJsonObject root;
    root.insert("format", kFormat);
    root.insert("version", kVersion);
    root.insert("tools", tools);
    root.insert("bars", bars);
    // The view state is arbitrary bytes, which a JSON string cannot hold directly; Base64 makes it
    // plain ASCII.
    root.insert("viewState", QString::fromLatin1(layout.ViewState.toBase64()));
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

ToolbarLayout ToolbarLayoutFromJson(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // A well-formed document can still have an array at the top, so the root type is tested apart
    // from the parse error.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) ThrowBadToolbarLayoutFile();
    const QJsonObject root = doc.object();
    // Checked before tools and bars are touched, so another kind of JSON file is turned away at
    // once. A missing version reads as 0, which differs from 1 and is refused.
    if (Text(root, "format") != kFormat || Whole<int>(root, "version", 0) != kVersion) {
        ThrowBadToolbarLayoutFile();
    }
    ToolbarLayout layout;
    for (const QJsonValue& v : Objects(root, "tools")) layout.Tools.push_back(ToolFromJson(v.toObject()));
    for (const QJsonValue& v : Objects(root, "bars")) layout.Bars.push_back(BarFromJson(v.toObject()));
    const auto viewState = QByteArray::fromBase64Encoding(Text(root, "viewState").toLatin1());
    if (!viewState) ThrowBadToolbarLayoutFile();
    layout.ViewState = *viewState;
    return layout;
}

void WriteToolbarLayoutFile(const QString& path, const ToolbarLayout& layout) {
    // Replaced whole through the one temporary file every write of it uses:
    // a writer killed before its rename leaves that file, which the next
    // write replaces, never one of a new name.
    if (!ReplaceFileContents(path, ToolbarLayoutToJson(layout))) Raise(VbError::PathFileAccess);
}

ToolbarLayout ReadToolbarLayoutFile(const QString& path) {
    QFile file(path);
    // Tested before opening so that a missing file is reported as not found, and one that exists
    // but cannot be opened as an access error.
    if (!file.exists()) Raise(VbError::FileNotFound);
    if (!file.open(QIODevice::ReadOnly)) Raise(VbError::PathFileAccess);
    return ToolbarLayoutFromJson(file.readAll());
}
