/*
 * Shows an embedded JPEG by loading its bytes at construction and handing the peer a function that
 * decodes them and records the picture's size.
 */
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
        // The peer owns the decoder and calls it only while this control lives.
        peer_->DecodePicture([this, jpeg = backend::LoadResource(d.Picture)] {
            // Throws on bad or cut-short data, in which case both picture sizes keep their old
            // values.
            Bitmap32 picture = DecodeJpeg(jpeg);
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
