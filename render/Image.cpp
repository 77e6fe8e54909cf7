#include "render/Image.h"

Image::Image(int width, int height) : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0) {
    if (width_ > 0 && height_ > 0) pixels_.reset(static_cast<unsigned char*>(std::calloc(byteCount(), 1)));
}
