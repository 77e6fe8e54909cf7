/*
 * Makes pictures either with a zeroed pixel array or, through blank, with a size alone, whose
 * pixels() is null from the start.
 */
#include "render/Image.h"

Image::Image(int width, int height) : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0) {
    if (width_ > 0 && height_ > 0) pixels_.reset(static_cast<unsigned char*>(std::calloc(byteCount(), 1)));
}

std::unique_ptr<Image> Image::blank(int width, int height) {
    auto image = std::make_unique<Image>();
    image->width_ = width > 0 ? width : 0;
    image->height_ = height > 0 ? height : 0;
    image->blank_ = true;
    return image;
}
