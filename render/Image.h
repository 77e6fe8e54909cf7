#pragma once
// A CPU-side picture: width x height pixels of RGBA bytes, rows in the order
// the decoder delivers them. The pixel array may be released after upload;
// width and height stay so that callers can still ask for the aspect.
#include <cstddef>
#include <cstdlib>
#include <memory>

class Image {
public:
    Image() = default;
    // An image of the given size with every byte 0 (negative sizes count as 0).
    // When the pixels cannot be allocated the image has none.
    Image(int width, int height);
    // An image of the given size whose bytes all count as 0 but that holds no
    // array: render targets are never read on the CPU, so their zeros are
    // made only for the moment of the upload, and reading a script that names
    // many large targets costs no memory.
    static std::unique_ptr<Image> blank(int width, int height);
    bool isBlank() const { return blank_; }

    int width() const { return width_; }
    int height() const { return height_; }
    // RGBA bytes, width * height * 4 of them, or nullptr once released (and
    // for a blank image).
    unsigned char* pixels() { return pixels_.get(); }
    const unsigned char* pixels() const { return pixels_.get(); }
    std::size_t byteCount() const { return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4; }

    // Frees the pixel array; width and height stay.
    void releasePixels() { pixels_.reset(); }

private:
    int width_ = 0;
    int height_ = 0;
    bool blank_ = false;
    // Zeroed by calloc: a blank render target costs no memory until written.
    struct Free {
        void operator()(unsigned char* p) const { std::free(p); }
    };
    std::unique_ptr<unsigned char[], Free> pixels_;
};
