#include "platform/forms/image.h"

#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "platform/forms/application.h"
#include "platform/forms/backend.h"
#include "platform/forms/form.h"
#include "platform/image/jpeg.h"

namespace platform {

TImage::TImage(TForm& parent, const ImageDescription& d)
    : TControl(parent, {d.Left, d.Top, d.Width, d.Height}, std::nullopt, d.Align),
      pictureName_(d.Picture),
      peer_(backend::CreateImagePeer(*this, parent.Peer())) {
    if (!d.Picture.empty()) {
        decoding_ = std::make_unique<JpegDecoding>(backend::LoadResource(d.Picture));
        // What a step throws here fails the form's creation, and with it the start-up.
        if (!peer_->DecodesLater()) {
            while (!Step()) {
            }
        }
    }
    InitPeer();
}

TImage::~TImage() = default;

bool TImage::Step() {
    if (decoding_ == nullptr) return true;
    if (!decoding_->Step()) return false;
    Bitmap32 picture = decoding_->TakePicture();
    decoding_.reset();
    pictureWidth_ = picture.Width;
    pictureHeight_ = picture.Height;
    peer_->SetPicture(std::move(picture));
    return true;
}

bool TImage::DecodeStep() {
    try {
        return Step();
    } catch (...) {
        decoding_.reset();
        Application->StartupFailed(std::current_exception());
        return true;
    }
}

backend::ControlPeer& TImage::Peer() const { return *peer_; }

}  // namespace platform
