#pragma once

#include <memory>
#include <span>
#include <string>

#include "platform/forms/control.h"

namespace platform {

namespace backend {
class ImagePeer;
}
class JpegDecoding;

struct ImageDescription {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 105;
    std::int32_t Height = 105;
    TAlign Align = TAlign::alNone;
    std::u16string Picture;  // name of an embedded JPEG resource
};

// A picture drawn at its natural size from the control's top-left corner, neither stretched nor centred.
// Aligned to the client area, the control fills it and follows its size.
class TImage : public TControl {
public:
    TImage(TForm& parent, const ImageDescription& description);
    ~TImage() override;

    // 0 until the picture has been decoded, which a backend may do once the window is on screen.
    std::int32_t PictureWidth() const { return pictureWidth_; }
    std::int32_t PictureHeight() const { return pictureHeight_; }
    // The resource the picture comes from; empty for none.
    const std::u16string& PictureName() const { return pictureName_; }

    // Called by a backend that decodes the picture later (ImagePeer::DecodesLater): one step of the work,
    // true once the picture is drawn and nothing is left to do. A picture that cannot be decoded fails the
    // start-up (TApplication::StartupFailed), as it does when decoded at once, and leaves nothing to do.
    bool DecodeStep();

    backend::ControlPeer& Peer() const override;

private:
    bool Step();

    std::u16string pictureName_;
    std::unique_ptr<JpegDecoding> decoding_;
    std::int32_t pictureWidth_ = 0;
    std::int32_t pictureHeight_ = 0;
    std::unique_ptr<backend::ImagePeer> peer_;
};

}  // namespace platform
