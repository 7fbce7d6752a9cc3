#include "layoutfile/LayoutConfig.h"

#include "common/ErrorConvention.h"
#include "common/IniHelpers.h"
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

namespace {

const QString kNoConfigSection = QStringLiteral("Configセクションがありません。");

// The sections that hold no field; compared exactly.
bool IsNamedSection(const QString& name) {
    return name == LayoutSection::Guideline || name == LayoutSection::Config ||
           name == LayoutSection::Print || name == LayoutSection::VagueArea;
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

// The field sections among the section names `names`, by number, ascending:
// two names of one number ("7" and "07") give one field, and at most the
// kMaxFieldSections smallest are kept; `leftOut` tells how many numbers
// were not. A name that is no number throws as the conversion does.
std::vector<std::int16_t> FieldSectionNumbers(const QStringList& names, std::int32_t& leftOut) {
    std::vector<std::int16_t> numbers;
    for (const QString& name : names) {
        if (IsNamedSection(name)) continue;
        numbers.push_back(Vb::TextToInt16(name));
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    leftOut = 0;
    if (numbers.size() > static_cast<size_t>(kMaxFieldSections)) {
        leftOut = static_cast<std::int32_t>(numbers.size()) - kMaxFieldSections;
        numbers.resize(static_cast<size_t>(kMaxFieldSections));
    }
    return numbers;
}

}  // namespace

bool LoadConfig(EditorContext& ctx, const QString& layoutPath, const QString& imageOverride,
                std::vector<std::int16_t>& sectionNos, std::int16_t& sectionCount, bool& ok) {
    ok = false;
    return Guarded(ctx, "LoadConfig", [&] {
        // One check of the file for changes for all its keys.
        IniStore::Batch batch(ctx.services.ini);
        // The section names, NUL-separated as the INI primitive lists them.
        QString list;
        Require(GetLytWholeString(ctx, std::nullopt, std::nullopt, layoutPath, list));
        bool listOk = false;
        QString checkedList;
        Require(CheckLayoutItem(ctx, list, LytCheckFlag::HasConfig, listOk, checkedList));
        if (!listOk) {
            Require(Refuse(ctx, 1202, kNoConfigSection));
            return;
        }
        QStringList names = checkedList.split(QChar(0));
        names.removeAll(QString());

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

        sectionNos = FieldSectionNumbers(names, ctx.layoutFile.FieldSectionsNotLoaded);
        sectionCount = static_cast<std::int16_t>(sectionNos.size());
        ok = true;
    });
}

bool ListFieldSections(EditorContext& ctx, const QString& layoutPath, std::vector<std::int16_t>& sectionNos) {
    return Guarded(ctx, "ListFieldSections", [&] {
        QString list;
        Require(GetLytWholeString(ctx, std::nullopt, std::nullopt, layoutPath, list));
        bool listOk = false;
        QString checkedList;
        Require(CheckLayoutItem(ctx, list, LytCheckFlag::HasConfig, listOk, checkedList));
        if (!listOk) throw AlreadyReported{};
        QStringList names = checkedList.split(QChar(0));
        names.removeAll(QString());
        std::int32_t leftOut = 0;
        sectionNos = FieldSectionNumbers(names, leftOut);
    });
}
