/*
 * Holds the imaging control's current picture and keeps the size, depth and resolution members in
 * step with it. Loading, pasting, copying from another control and releasing all end in Take,
 * which replaces the picture and tells the view through a hook. File and clipboard access goes
 * through the codec, which has to be set first. A missing or unreadable file raises an error,
 * while other refusals come back as a result code.
 */
#include "platform/controls/ImagingControlModel.h"

#include "common/Errors.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Results of the control's methods.
constexpr std::int16_t kSuccess = 0;
constexpr std::int16_t kFailure = 1;

// The file format code of TIFF in Save.
constexpr std::int32_t kFormatTiff = 87;

// Each picture gets its own handle, so that a handle names one picture.
std::int32_t NextHandle() {
    // One counter serves all controls, so two controls do not share a handle even when they show
    // the same pixels. The first handle is 1, since 0 means no picture.
    static std::int32_t next = 0;
    if (++next <= 0) next = 1;
    return next;
}

// A resolution as the 16-bit member holds it: beyond its range it stays at
// the largest value instead of wrapping to an unrelated one.
std::int16_t ResolutionMember(std::int32_t dpi) {
    // For example 40000 becomes 32767 and a negative value becomes 0, which stands for an unknown
    // resolution.
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(dpi, 0, std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

ImageCodec& ImagingControlModel::Codec() const {
    if (!codec_) Raise(VbError::ObjectRequired);
    return *codec_;
}

// The members are all set before viewChanged runs, so the view never sees a new picture with the
// old size. An empty image gives handle 0 and zero in every member.
void ImagingControlModel::Take(LoadedImage image) {
    image_ = std::move(image);
    handle_ = image_.pixels ? NextHandle() : 0;
    BitmapWidth = static_cast<float>(image_.info.Width);
    BitmapHeight = static_cast<float>(image_.info.Height);
    BitmapBits = image_.info.Bits;
    BitmapXRes = ResolutionMember(image_.info.XRes);
    BitmapYRes = ResolutionMember(image_.info.YRes);
    if (viewChanged) viewChanged();
}

void ImagingControlModel::SetBitmap(std::int32_t handle) {
    if (handle == 0) {
        Take(LoadedImage{});
        return;
    }
    // A handle cannot bring in another picture: the control's own current handle is accepted and
    // changes nothing, any other raises. TakeBitmap is the way to copy between controls.
    if (handle != Bitmap()) Raise(VbError::InvalidCall);
}

void ImagingControlModel::TakeBitmap(const ImagingControlModel& other) {
    // Passing by value copies the image first, so the other control keeps its picture. The pixels
    // are shared, not duplicated, but this control gets a handle of its own.
    Take(other.image_);
}

bool ImagingControlModel::GetScrollBarInfo(bool horizontal, bool& shown) const {
    // Without a window `shown` keeps the caller's value.
    if (hWnd == 0) return false;
    shown = horizontal ? HScrollShown : VScrollShown;
    return true;
}

void ImagingControlModel::ShowPanWin(bool show) {
    panWinShown_ = show;
    if (panWinChanged) panWinChanged();
}

std::int16_t ImagingControlModel::StartMagnifier(float width, float height, std::int16_t zoom,
                                                 std::int32_t borderColor, std::int32_t crosshairColor,
                                                 bool border, float borderSize, bool ellipse,
                                                 std::int16_t crosshair, bool stretch, bool updateOnMove) {
    // Refused before anything is stored, so a magnifier already running goes on with its old
    // settings.
    if (width <= 0 || height <= 0 || zoom <= 0) return kFailure;
    magnifier_ = MagnifierSettings{width,    height,     zoom,    borderColor, crosshairColor, border,
                                   borderSize, ellipse, crosshair, stretch,     updateOnMove};
    magnifierActive_ = true;
    if (magnifierChanged) magnifierChanged();
    return kSuccess;
}

std::int16_t ImagingControlModel::StopMagnifier() {
    // The settings stay readable through Magnifier() after the stop.
    magnifierActive_ = false;
    if (magnifierChanged) magnifierChanged();
    return kSuccess;
}

namespace {

void RequireExistingFile(const QString& path) {
    // A directory counts as missing too, since isFile is false for it.
    if (path.isEmpty() || !QFileInfo(path).isFile()) Raise(VbError::FileNotFound);
}

[[noreturn]] void RaiseInvalidFormat() {
    throw RuntimeError{kImagingInvalidFormat, QStringLiteral("ファイル形式が不正です。")};
}

}  // namespace

std::int16_t ImagingControlModel::Load(const QString& path, std::int32_t, std::int32_t, std::int32_t) {
    RequireExistingFile(path);
    std::optional<LoadedImage> image = Codec().Load(path);
    // Both checks precede Take, so a file that cannot be read leaves the current picture in place.
    if (!image || !image->pixels) RaiseInvalidFormat();
    Take(std::move(*image));
    return kSuccess;
}

std::int16_t ImagingControlModel::GetFileInfo(const QString& path, std::int32_t, std::int32_t) {
    RequireExistingFile(path);
    const std::optional<ImageFileInfo> info = Codec().ReadInfo(path);
    if (!info) RaiseInvalidFormat();
    // Only the Info members change, and only once the header was read; the picture and its Bitmap
    // members are untouched.
    InfoWidth = info->Width;
    InfoHeight = info->Height;
    InfoXRes = info->XRes;
    return kSuccess;
}

std::int16_t ImagingControlModel::Paste(std::int32_t) {
    std::optional<LoadedImage> image = Codec().FromClipboard();
    // An empty clipboard is an ordinary result here, not a raised error.
    if (!image || !image->pixels) return kFailure;
    Take(std::move(*image));
    return kSuccess;
}

std::int16_t ImagingControlModel::PastePicture(LoadedImage picture) {
    if (!picture.pixels) return kFailure;
    Take(std::move(picture));
    return kSuccess;
}

std::int16_t ImagingControlModel::Save(const QString& path, std::int32_t format, std::int32_t bits,
                                       std::int32_t, std::int32_t) {
    // The resolution written is that of the members, not of the image's own info, so a picture
    // without a known resolution can be saved only after both members are set above 0.
    if (format != kFormatTiff || !image_.pixels || BitmapXRes <= 0 || BitmapYRes <= 0) return kFailure;
    return Codec().SaveTiff(image_, path, bits, BitmapXRes, BitmapYRes) ? kSuccess : kFailure;
}

double ImagingControlModel::Displayed(float pixels) const {
    // 1654 pixels at 50 percent give 827. An infinite, NaN or negative result becomes 0, so
    // callers need not test the zoom themselves.
    const double size = pixels * PaintZoom / 100.0;
    return std::isfinite(size) && size > 0 ? size : 0.0;
}

void ImagingControlModel::ForceRepaint() {
    // PaintZoom and the other display members are plain fields that notify nobody when written, so
    // the view learns of a change through this call.
    if (viewChanged) viewChanged();
}
