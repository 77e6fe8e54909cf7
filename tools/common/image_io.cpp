/*
 * Moves pictures between memory and image files: PNG is written through libpng, while JPEG writing
 * and all reading go through the stb libraries. Failures reach the caller as std::runtime_error,
 * whichever library reported them. The PNG path takes the most care, since libpng reports errors
 * by jumping: writePng prepares everything with a destructor first, then writePngRows makes the
 * calls that may jump and turns a jump into a plain false.
 */
#include "image_io.hpp"

#include <png.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace content {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { if (f) std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Other channel counts throw while the header arguments are being built, before any image data is
// written.
int pngColorType(int channels) {
    switch (channels) {
    case 1: return PNG_COLOR_TYPE_GRAY;
    case 2: return PNG_COLOR_TYPE_GRAY_ALPHA;
    case 3: return PNG_COLOR_TYPE_RGB;
    case 4: return PNG_COLOR_TYPE_RGBA;
    default: throw std::runtime_error("unsupported channel count");
    }
}

// Owns the libpng write structures for the length of one write.
class PngWriter {
public:
    PngWriter() {
        png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (!png_) throw std::runtime_error("png_create_write_struct failed");
        info_ = png_create_info_struct(png_);
        if (!info_) {
            // A destructor does not run for an object whose constructor throws, so the first
            // structure has to be released by hand here.
            png_destroy_write_struct(&png_, nullptr);
            throw std::runtime_error("png_create_info_struct failed");
        }
    }
    ~PngWriter() { png_destroy_write_struct(&png_, &info_); }
    // A copy would hold the same pointers and destroy them a second time.
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

// libpng reports errors with longjmp; keep the jump in a function that owns no
// C++ objects with destructors beyond what was made before setjmp.
bool writePngRows(PngWriter& writer, std::FILE* file, const Picture& picture,
                  png_bytepp rows) {
    // Returns 0 when first called and nonzero when libpng jumps back after an error. It must
    // precede the libpng calls below, which need a valid place to jump to.
    if (setjmp(png_jmpbuf(writer.png_))) return false;
    png_init_io(writer.png_, file);
    // The highest zlib level costs time but not quality, since PNG is lossless.
    png_set_compression_level(writer.png_, 9);
    png_set_IHDR(writer.png_, writer.info_, picture.width, picture.height, 8,
                 pngColorType(picture.channels), PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(writer.png_, writer.info_);
    png_write_image(writer.png_, rows);
    png_write_end(writer.png_, nullptr);
    return true;
}

} // namespace

void writePng(const std::string& path, const Picture& picture) {
    // The row pointers below rely on this size: a 4 by 2 RGB picture must hold exactly 24 values.
    // The cast makes the multiplication run in size_t, not int.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) *
                                     picture.height * picture.channels)
        throw std::runtime_error("writePng: inconsistent picture for " + path);
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) throw std::runtime_error("cannot open " + path + " for writing");
    // Holds one pointer per row into the picture's own pixels, so nothing is copied. libpng's row
    // type is not const, which is why the const_cast is needed.
    std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y)
        rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(picture.at(0, y));
    // Declared after the file, so it is destroyed before the file is closed.
    PngWriter writer;
    if (!writePngRows(writer, file.get(), picture, rows.data()))
        throw std::runtime_error("libpng failed writing " + path);
}

void writeJpeg(const std::string& path, const Picture& picture, int quality) {
    if (picture.channels != 3) throw std::runtime_error("writeJpeg: RGB pictures only");
    // stb returns 0 on failure, which becomes an exception.
    if (!stbi_write_jpg(path.c_str(), picture.width, picture.height, 3,
                        picture.pixels.data(), quality))
        throw std::runtime_error("cannot write " + path);
}

Picture readPicture(const std::string& path) {
    int w = 0, h = 0, c = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> data(
        stbi_load(path.c_str(), &w, &h, &c, 0), stbi_image_free);
    if (!data) throw std::runtime_error("cannot decode " + path);
    Picture picture(w, h, c);
    // The count comes from the new picture, so its constructor has to size pixels to w * h * c.
    // The stb buffer is freed on return.
    std::copy(data.get(), data.get() + picture.pixels.size(), picture.pixels.begin());
    return picture;
}

} // namespace content
