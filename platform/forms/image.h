#pragma once

#include <memory>
#include <span>
#include <string>

#include "platform/forms/control.h"

namespace platform {

namespace backend {
class ImagePeer;
}

enum class TAlign : std::uint8_t { alNone, alClient };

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

    TAlign Align() const { return align_; }
    std::int32_t PictureWidth() const { return pictureWidth_; }
    std::int32_t PictureHeight() const { return pictureHeight_; }

    // Called by the form when its client area changes size.
    void ParentResized(std::int32_t clientWidth, std::int32_t clientHeight);

    backend::ControlPeer& Peer() const override;

private:
    TAlign align_;
    std::int32_t pictureWidth_ = 0;
    std::int32_t pictureHeight_ = 0;
    std::unique_ptr<backend::ImagePeer> peer_;
};

}  // namespace platform
