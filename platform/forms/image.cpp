#include "platform/forms/image.h"

#include <utility>

#include "platform/forms/backend.h"
#include "platform/forms/form.h"
#include "platform/image/jpeg.h"

namespace platform {

TImage::TImage(TForm& parent, const ImageDescription& d)
    : TControl(parent, {d.Left, d.Top, d.Width, d.Height}, std::nullopt, d.Align),
      peer_(backend::CreateImagePeer(*this, parent.Peer())) {
    if (!d.Picture.empty()) {
        Bitmap32 picture = DecodeJpeg(backend::LoadResource(d.Picture));
        pictureWidth_ = picture.Width;
        pictureHeight_ = picture.Height;
        peer_->SetPicture(std::move(picture));
    }
    InitPeer();
}

TImage::~TImage() = default;

backend::ControlPeer& TImage::Peer() const { return *peer_; }

}  // namespace platform
