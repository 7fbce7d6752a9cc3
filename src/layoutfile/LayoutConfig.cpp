#include "layoutfile/LayoutConfig.h"

#include "common/ErrorConvention.h"
#include "common/Messages.h"
#include "common/TextHelpers.h"
#include "common/VbNumeric.h"
#include "context/EditorContext.h"
#include "context/ToolValues.h"
#include "layoutfile/LayoutFormat.h"
#include "layoutfile/LayoutItemCheck.h"
#include "layoutfile/LayoutValueIo.h"
#include "properties/PropToolCache.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

const QString kNoConfigSection = QStringLiteral("Configセクションがありません。");

// Whether the section named `name` holds no field: compared exactly as the
// reader lists sections, or as the file's names are compared.
bool IsNamedSection(const QString& name, Qt::CaseSensitivity cs = Qt::CaseSensitive) {
    for (const QString& named : {LayoutSection::Guideline, LayoutSection::Config, LayoutSection::Print,
                                 LayoutSection::VagueArea}) {
        if (name.compare(named, cs) == 0) return true;
    }
    return false;
}

// A "config" value after the layout item check; nothing when it is missing
// or empty.
std::optional<QString> ConfigValue(EditorContext& ctx, const QString& file, ConfigKey key) {
    QString raw;
    Require(ReadLayoutValue(ctx, file, LayoutSection::Config, KeyName(key), raw));
    bool ok = false;
    QString checked;
    Require(CheckLayoutItem(ctx, raw, LytCheckFlag::Required, ok, checked));
    if (!ok) return std::nullopt;
    return checked;
}

// A switch of the record: an Integer, then held to a byte.
std::uint8_t Switch(const std::optional<QString>& value, std::uint8_t fallback) {
    if (!value) return fallback;
    return Vb::ToByte(static_cast<double>(Vb::TextToInt16(*value)));
}

bool Refuse(EditorContext& ctx, std::int32_t message, const QString& text) {
    return ShowMessage(ctx, message, ctx.common.MsgResult, kProgramTitle, text,
                       MainWindowHandle(ctx));
}

// Whether no reader reaches the section named `name` by it: the readers
// ask for names that are neither empty nor hold a NUL.
bool Unreachable(const QString& name) {
    return name.isEmpty() || name.contains(QChar(0));
}

// The field sections among the section names `names`, by number, ascending:
// two names of one number ("7" and "07") give one field, and at most the
// kMaxFieldSections smallest are kept. A name that is no number throws as
// the conversion does.
//
// What the readers will not reach goes to `notLoaded`: the sections of the
// numbers not kept, those named otherwise than their kept number in
// decimal (the reader reads the section of that name, if the file has one),
// those no reader can name (empty, or holding a NUL), and the sections
// `repeated` (each named as an earlier one).
std::vector<std::int16_t> FieldSectionNumbers(const QStringList& names, const QStringList& repeated,
                                              LayoutNotLoaded& notLoaded) {
    std::vector<std::int16_t> numbers;
    // The names in file order, each with its number (none: unreachable).
    std::vector<std::pair<QString, std::optional<std::int16_t>>> fieldNames;
    for (const QString& name : names) {
        if (IsNamedSection(name)) continue;
        if (Unreachable(name)) {
            fieldNames.emplace_back(name, std::nullopt);
            continue;
        }
        const std::int16_t number = Vb::TextToInt16(name);
        numbers.push_back(number);
        fieldNames.emplace_back(name, number);
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    if (numbers.size() > static_cast<size_t>(kMaxFieldSections)) {
        numbers.resize(static_cast<size_t>(kMaxFieldSections));
    }
    notLoaded.FieldsPastLimit = 0;
    notLoaded.UnreadFieldSections.clear();
    notLoaded.UnreadOtherSections.clear();
    for (const auto& [name, number] : fieldNames) {
        if (!number) {
            notLoaded.UnreadFieldSections << name;
        } else if (!std::binary_search(numbers.begin(), numbers.end(), *number)) {
            ++notLoaded.FieldsPastLimit;
        } else if (name != LayoutSection::Field(*number)) {
            notLoaded.UnreadFieldSections << name;
        }
    }
    // A repeat may differ from the section read in the case of its letters.
    for (const QString& name : repeated) {
        (IsNamedSection(name, Qt::CaseInsensitive) ? notLoaded.UnreadOtherSections : notLoaded.UnreadFieldSections)
            << name;
    }
    return numbers;
}

// The names of the sections of the layout file `layoutPath`, in file order,
// each whole (a name may hold a NUL, which the INI primitive's list of
// names, separated by NULs, would split into names the file does not have);
// false when the file has no section "config": when that list would not
// hold the text "config", which holds no NUL and so stands in one name.
bool SectionNamesOf(EditorContext& ctx, const QString& layoutPath, QStringList& names) {
    names = ctx.services.ini.SectionNames(layoutPath);
    for (const QString& name : names) {
        bool hasConfig = false;
        QString checked;
        Require(CheckLayoutItem(ctx, name, LytCheckFlag::HasConfig, hasConfig, checked));
        if (hasConfig) return true;
    }
    return false;
}

}  // namespace

QStringList NotLoadedParagraphs(const QString& name, std::int32_t loaded, const LayoutNotLoaded& notLoaded,
                                std::int32_t guidelineLimit) {
    QStringList parts;
    if (notLoaded.FieldsPastLimit > 0) {
        parts << QStringLiteral("レイアウト「%1」には %2 個のフィールドがありますが、読み込めるのは %3 個までです。\n"
                                "番号の小さいものから %3 個だけを読み込みました。")
                     .arg(name, QString::number(loaded + notLoaded.FieldsPastLimit),
                          QString::number(kMaxFieldSections));
    }
    const QStringList unread = notLoaded.UnreadFieldSections + notLoaded.UnreadOtherSections;
    if (!unread.isEmpty()) {
        const qsizetype count = unread.size();
        const QString names = NoticeNameList(unread, u", ");
        parts << QStringLiteral("レイアウト「%1」の次の %2 個のセクションは読み込めませんでした。"
                                "フィールドのセクションは番号だけの名前のもの、同じ名前のセクションは最初のものだけを読み込みます。\n"
                                "セクション名: %3")
                     .arg(name, QString::number(count), names);
    }
    if (notLoaded.GuidelinesNotRead > 0) {
        parts << QStringLiteral("レイアウト「%1」のガイドラインのうち %2 本は読み込めませんでした。"
                                "読み込めるのは「ガイドライン0」から「ガイドライン%3」までです。")
                     .arg(name, QString::number(notLoaded.GuidelinesNotRead),
                          QString::number(guidelineLimit - 1));
    }
    return parts;
}

bool LoadConfig(EditorContext& ctx, const QString& layoutPath, const QString& imageOverride,
                std::vector<std::int16_t>& sectionNos, std::int16_t& sectionCount, bool& ok) {
    ok = false;
    return Guarded(ctx, "LoadConfig", [&] {
        // One check of the file for changes for all its keys.
        IniStore::Batch batch(ctx.services.ini);
        QStringList names;
        if (!SectionNamesOf(ctx, layoutPath, names)) {
            Require(Refuse(ctx, 1202, kNoConfigSection));
            return;
        }

        QString imageName = imageOverride;
        if (imageName.isEmpty()) {
            Require(ReadLayoutValue(ctx, layoutPath, LayoutSection::Config,
                                    KeyName(ConfigKey::ImageName), imageName));
        }
        const std::optional<QString> resolved =
            CompImage::AbsPath(ctx.services.compImage.get(), imageName);
        if (!resolved) throw AlreadyReported{};
        QString imagePath;
        Require(DeleteLastNULL(ctx, *resolved, imagePath));
        if (GetFileExt(imagePath) != u"pdf") {
            LytCheckStruct request;
            Require(ClrLytCheckStruct(ctx, request));
            request.Flags = LytCheckFlag::Required | LytCheckFlag::ImageFile;
            request.ResolutionCheck = true;
            bool imageOk = false;
            QString checked;
            QString reason;
            Require(CheckLayoutItem2(ctx, imagePath, request, imageOk, checked, reason));
            if (!imageOk) {
                Require(Refuse(ctx, 1206, reason));
                return;
            }
        }
        ctx.editor.baseImage.BaseImagePath = imagePath;

        LayoutConfigRecord& config = ctx.layoutFile.LayoutConfig;
        const std::optional<QString> colorMode = ConfigValue(ctx, layoutPath, ConfigKey::ColorMode);
        const std::uint8_t colorValue = colorMode ? Vb::ToByte(Vb::TextToDouble(*colorMode)) : 0;
        config.ColorMode = colorValue;
        PropToolCacheAt(ctx, PropCacheEntry::ColorMode) = PropToolValue{static_cast<double>(colorValue)};
        const auto zoom = ConfigValue(ctx, layoutPath, ConfigKey::Zoom);
        config.ZoomPercent = zoom ? Vb::TextToInt16(*zoom) : kUnstoredZoomPercent;
        const auto displayX = ConfigValue(ctx, layoutPath, ConfigKey::DisplayX);
        config.DisplayX = displayX ? Vb::TextToInt32(*displayX) : 0;
        const auto displayY = ConfigValue(ctx, layoutPath, ConfigKey::DisplayY);
        config.DisplayY = displayY ? Vb::TextToInt32(*displayY) : 0;
        config.ImageQuality = Switch(ConfigValue(ctx, layoutPath, ConfigKey::ImageQuality), 0);
        config.Ruler = Switch(ConfigValue(ctx, layoutPath, ConfigKey::Ruler), 0);
        config.StatusBar = Switch(ConfigValue(ctx, layoutPath, ConfigKey::StatusBar), 1);
        config.Thumbnail = Switch(ConfigValue(ctx, layoutPath, ConfigKey::Thumbnail), 0);

        sectionNos = FieldSectionNumbers(names, ctx.services.ini.RepeatedSectionNames(layoutPath),
                                         ctx.layoutFile.NotLoaded);
        sectionCount = static_cast<std::int16_t>(sectionNos.size());
        ok = true;
    });
}

bool ListFieldSections(EditorContext& ctx, const QString& layoutPath, std::vector<std::int16_t>& sectionNos) {
    return Guarded(ctx, "ListFieldSections", [&] {
        QStringList names;
        if (!SectionNamesOf(ctx, layoutPath, names)) throw AlreadyReported{};
        LayoutNotLoaded notLoaded;
        sectionNos = FieldSectionNumbers(names, QStringList(), notLoaded);
    });
}
