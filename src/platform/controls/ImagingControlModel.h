#pragma once

#include "platform/controls/ImageCodec.h"

#include <QString>

#include <cstdint>
#include <functional>

// The events of the imaging control. Mouse positions are twips from the
// client's top-left corner.
struct ImagingControlEvents {
    std::function<void(std::int16_t button, std::int16_t shift, float x, float y)> MouseDown;
    std::function<void(std::int16_t button, std::int16_t shift, float x, float y)> MouseMove;
    std::function<void(std::int16_t button, std::int16_t shift, float x, float y)> MouseUp;
    std::function<void(std::int16_t& keyCode, std::int16_t shift)> KeyDown;
    std::function<void(std::int16_t& keyCode, std::int16_t shift)> KeyUp;
    std::function<void()> GotFocus;
    std::function<void(std::int32_t, std::int32_t)> PaintNotification;
    // The pan window's handle and a flag: 2 when it has been closed.
    std::function<void(std::int32_t panWindow, std::int32_t flag)> PanWin;
    std::function<void()> BeginScroll;
    std::function<void()> Scroll;
    std::function<void()> EndScroll;
};

// The arguments of StartMagnifier.
struct MagnifierSettings {
    float width = 0, height = 0;      // lens size in pixels
    std::int16_t zoom = 0;            // percent
    std::int32_t borderColor = 0;     // 0xBBGGRR
    std::int32_t crosshairColor = 0;
    bool border = false;
    float borderSize = 0;
    bool ellipse = false;
    std::int16_t crosshair = 0;
    bool stretch = false;
    bool updateOnMove = false;
};

// The PanWin flag for a closed pan window.
inline constexpr std::int32_t kPanWinClosed = 2;

// The error the control raises for a file it cannot read as an image.
inline constexpr std::int32_t kImagingInvalidFormat = 20008;

// The imaging control: holds one picture, shows it at PaintZoom, scrolled so
// that its top-left corner lies at ImageDisplayLeft/ImageDisplayTop in the
// client, with a magnifier and a pan window. Plain data; the widget draws it,
// follows the user's scrolling and raises the events.
class ImagingControlModel {
public:
    void SetCodec(ImageCodec* codec) { codec_ = codec; }
    ImageCodec* CurrentCodec() const { return codec_; }

    // The picture: 0 while there is none. SetBitmap(0) releases it.
    std::int32_t Bitmap() const { return image_.pixels ? handle_ : 0; }
    void SetBitmap(std::int32_t handle);
    // Takes over the picture of another control (put Bitmap = other.Bitmap).
    void TakeBitmap(const ImagingControlModel& other);
    const LoadedImage& Image() const { return image_; }

    float BitmapWidth = 0, BitmapHeight = 0;
    std::int16_t BitmapBits = 0;
    std::int16_t BitmapXRes = 0, BitmapYRes = 0;     // dots per inch; 0 when the file gives none

    // Of the file last given to GetFileInfo.
    std::int32_t InfoWidth = 0, InfoHeight = 0, InfoXRes = 0;  // InfoXRes 0: the file gives none

    // Display.
    float ImageDisplayLeft = 0, ImageDisplayTop = 0;  // client pixels, 0 or less
    double PaintZoom = 100;                           // percent
    std::int32_t PaintQuality = 0;                    // 0 normal, 2 smoothed
    bool AutoRepaint = true;
    bool AutoScroll = true;
    float ClientWidth = 0, ClientHeight = 0;          // client, scroll bars included
    std::int32_t hWnd = 0;
    std::int16_t MousePointer = 0;

    // Scroll bars, kept by the widget: which are shown and their thickness.
    bool HScrollShown = false, VScrollShown = false;
    std::int32_t ScrollBarExtent = 17;
    // Whether a scroll bar is shown; false when the control has no window.
    bool GetScrollBarInfo(bool horizontal, bool& shown) const;
    // The client without the scroll bars shown.
    float ViewWidth() const { return ClientWidth - (VScrollShown ? static_cast<float>(ScrollBarExtent) : 0.0f); }
    float ViewHeight() const { return ClientHeight - (HScrollShown ? static_cast<float>(ScrollBarExtent) : 0.0f); }
    // Scrolls as the user would (the pan window): the view moves the
    // picture's top-left corner to (left, top) in client pixels and raises
    // the scroll events.
    void UserScrollTo(float left, float top) {
        if (scrollRequested) scrollRequested(left, top);
    }

    // Pan window.
    float PanWinLeft = 0, PanWinTop = 0, PanWinWidth = 0, PanWinHeight = 0;
    QString PanWinTitle;
    bool PanWinSysMenu = false;
    bool PanWinIcon = false;
    bool PanWinShown() const { return panWinShown_; }
    void ShowPanWin(bool show);

    // Magnifier.
    std::int16_t StartMagnifier(float width, float height, std::int16_t zoom, std::int32_t borderColor,
                                std::int32_t crosshairColor, bool border, float borderSize, bool ellipse,
                                std::int16_t crosshair, bool stretch, bool updateOnMove);
    std::int16_t StopMagnifier();
    bool MagnifierActive() const { return magnifierActive_; }
    const MagnifierSettings& Magnifier() const { return magnifier_; }

    // Container: the control's place in the main window's client, in pixels.
    float Left = 0, Top = 0, Width = 0, Height = 0;
    void Move(float left, float top, float width, float height) {
        Left = left;
        Top = top;
        Width = width;
        Height = height;
        if (placementChanged) placementChanged();
    }
    bool Visible = true;
    bool Enabled = true;

    // Loads an image file as the control's picture. Raises FileNotFound for
    // a missing file and kImagingInvalidFormat for one it cannot read.
    std::int16_t Load(const QString& path, std::int32_t bits, std::int32_t page, std::int32_t pages);
    // Reads the size and resolution of an image file into InfoWidth,
    // InfoHeight and InfoXRes; 0 on success. Raises like Load.
    std::int16_t GetFileInfo(const QString& path, std::int32_t page, std::int32_t flags);
    // Takes the clipboard's picture; 0 on success.
    std::int16_t Paste(std::int32_t flags);
    // Takes a picture made outside the control (a rendered PDF page) as
    // its picture, with the size, depth and resolution it states; 0 on
    // success, 1 (the picture unchanged) when there is none.
    std::int16_t PastePicture(LoadedImage picture);
    // Writes the picture as a TIFF file (format 87) with `bits` bits per
    // pixel at BitmapXRes x BitmapYRes; 0 on success.
    std::int16_t Save(const QString& path, std::int32_t format, std::int32_t bits, std::int32_t quality,
                      std::int32_t flags);
    // Repaints with the current display members.
    void ForceRepaint();

    // The picture's size on the display at PaintZoom; 0 while PaintZoom is
    // no positive number (a zoom worked out from a missing resolution).
    double DisplayedWidth() const { return Displayed(BitmapWidth); }
    double DisplayedHeight() const { return Displayed(BitmapHeight); }

    // Mouse capture: while it is set the control is told of the mouse move
    // that takes the pointer off it, wherever the pointer goes.
    bool MouseCaptured() const { return captured_; }
    void SetCapture() { captured_ = true; }
    void ReleaseCapture() { captured_ = false; }
    // Where the client's top-left corner lies on the screen, in pixels; kept
    // by the view.
    std::int32_t ClientScreenLeft = 0, ClientScreenTop = 0;

    // Gives the control the keyboard focus.
    void SetFocus() {
        ++focusRequests;
        if (focusRequested) focusRequested();
    }

    ImagingControlEvents events;
    // For the view: the picture or the display members must be shown anew.
    std::function<void()> viewChanged;
    std::function<void()> panWinChanged;
    std::function<void(float left, float top)> scrollRequested;
    std::function<void()> magnifierChanged;
    std::function<void()> placementChanged;
    int focusRequests = 0;
    std::function<void()> focusRequested;

private:
    double Displayed(float pixels) const;
    ImageCodec& Codec() const;
    void Take(LoadedImage image);

    ImageCodec* codec_ = nullptr;
    LoadedImage image_;
    std::int32_t handle_ = 0;
    bool captured_ = false;
    bool panWinShown_ = false;
    bool magnifierActive_ = false;
    MagnifierSettings magnifier_;
};
