#include "platform/forms/image.h"

#include <utility>

#include "platform/forms/backend.h"
#include "platform/forms/form.h"
#include "platform/image/jpeg.h"

namespace platform {

TImage::TImage(TForm& parent, const ImageDescription& d)
    : TControl(parent,
               d.Align == TAlign::alClient ? TRect{0, 0, parent.ClientWidth(), parent.ClientHeight()}
                                           : TRect{d.Left, d.Top, d.Width, d.Height},
               std::nullopt),
      align_(d.Align),
      peer_(backend::CreateImagePeer(*this, parent.Peer())) {
    if (!d.Picture.empty()) {
        Bitmap32 picture = DecodeJpeg(backend::LoadResource(d.Picture));
        pictureWidth_ = picture.Width;
        pictureHeight_ = picture.Height;
        peer_->TakePicture(std::move(picture));
    }
    InitPeer();
    if (align_ == TAlign::alClient) parent.alignedImages_.push_back(this);
}

TImage::~TImage() { std::erase(Parent().alignedImages_, this); }

backend::ControlPeer& TImage::Peer() const { return *peer_; }

void TImage::ParentResized(std::int32_t clientWidth, std::int32_t clientHeight) {
    if (align_ == TAlign::alClient) SetBounds(0, 0, clientWidth, clientHeight);
}

}  // namespace platform
