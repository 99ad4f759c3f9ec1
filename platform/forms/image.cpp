#include "platform/forms/image.h"

#include <memory>
#include <optional>
#include <utility>

#include "platform/forms/backend.h"
#include "platform/forms/form.h"
#include "platform/image/jpeg.h"

namespace platform {

TImage::TImage(TForm& parent, const ImageDescription& d)
    : TControl(parent, {d.Left, d.Top, d.Width, d.Height}, std::nullopt, d.Align),
      peer_(backend::CreateImagePeer(*this, parent.Peer())) {
    if (!d.Picture.empty()) {
        // The peer owns the decoder and calls it only while this control lives. Shared: a std::function
        // must be copyable.
        peer_->DecodePicture([this, decoding = std::make_shared<JpegDecoding>(backend::LoadResource(d.Picture))]()
                                 -> std::optional<Bitmap32> {
            if (!decoding->Step()) {
                return std::nullopt;
            }
            Bitmap32 picture = decoding->TakePicture();
            pictureWidth_ = picture.Width;
            pictureHeight_ = picture.Height;
            return picture;
        });
    }
    InitPeer();
}

TImage::~TImage() = default;

backend::ControlPeer& TImage::Peer() const { return *peer_; }

}  // namespace platform
