#pragma once

#include "platform/controls/ImageCodec.h"

#include <QMap>

#include <vector>

// An image codec whose files are described in advance: a path it knows
// reads as that picture, any other path as an unreadable file.
class FakeImageCodec final : public ImageCodec {
public:
    std::optional<ImageFileInfo> ReadInfo(const QString& path) override {
        if (!files.contains(path)) return std::nullopt;
        return files.value(path);
    }
    std::optional<LoadedImage> Load(const QString& path) override {
        if (!files.contains(path)) return std::nullopt;
        return LoadedImage{files.value(path), std::make_shared<DecodedImage>()};
    }
    std::optional<LoadedImage> FromClipboard() override {
        if (!clipboard) return std::nullopt;
        return LoadedImage{*clipboard, std::make_shared<DecodedImage>()};
    }
    bool SaveTiff(const LoadedImage& image, const QString& path, int bits, double xRes,
                  double yRes) override {
        saves.push_back(Save{path, image.info, bits, xRes, yRes});
        return saveSucceeds;
    }

    struct Save {
        QString path;
        ImageFileInfo image;
        int bits;
        double xRes, yRes;
    };
    QMap<QString, ImageFileInfo> files;
    std::optional<ImageFileInfo> clipboard;
    std::vector<Save> saves;
    bool saveSucceeds = true;
};
