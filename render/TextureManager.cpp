/*
 * Decodes picture files with DevIL, makes OpenGL textures of them and binds those to texture units
 * or framebuffer objects. Images, settings and textures sit in three maps under the same names:
 * loadImages fills the first, uploadTextures joins the first two into the third, and reloadImage
 * renews one picture afterwards. Binding by name and binding by handle meet in bindResolved and
 * bindFBOResolved, which do the checks and the OpenGL calls. A counter, generation_, goes up when
 * a pointer handed out earlier may no longer hold, and TextureHandle compares it before using its
 * own. startUp must come before any FBO binding, and loadImages before uploadTextures.
 */
#include "render/TextureManager.h"

#include "render/LoadingBar.h"
#include "base/Logger.h"
#include "base/NameLookups.h"
#include "platform/Files.h"
#include "platform/Window.h"
#include "render/FBOManager.h"
#include "render/ImageProblem.h"
#include "render/RenderStatistics.h"
#include "render/TextureHandle.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <IL/il.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

TextureManager& TextureManager::instance() {
    // The object is made on the first call and only the pointer is static, so code that runs while
    // the program exits can still reach the manager.
    static TextureManager* manager = new TextureManager(); // never destroyed
    return *manager;
}

std::unique_ptr<Image> TextureManager::createBlankImage(int width, int height) {
    return Image::blank(width, height);
}

Image* TextureManager::getImage(const std::string& name) {
    base::countNameLookup();
    // A find and not operator[], which would insert a null image that uploadTextures would then
    // dereference.
    auto it = images_.find(name);
    return it == images_.end() ? nullptr : it->second.get();
}

void TextureManager::addImage(const std::string& name, std::unique_ptr<Image> image) {
    // Replacing an entry destroys the old Image, so a plain pointer from getImage dangles
    // afterwards. Handles notice through the counter and look the name up again.
    images_[name] = std::move(image);
    ++generation_;
}

void TextureManager::setTextureSettings(const std::string& name, const TextureSettings& settings) {
    settings_[name] = settings;
    // A replaced entry keeps its address in the map, but a handle that found no settings before
    // holds nullptr and has to look again.
    ++generation_;
}

const TextureSettings* TextureManager::getTextureSettings(const std::string& name) const {
    base::countNameLookup();
    auto it = settings_.find(name);
    return it == settings_.end() ? nullptr : &it->second;
}

// --- OpenGL side ------------------------------------------------------------

namespace {
// A 2048 square is not in this list, so createTexture sends it through GLU even when its settings
// ask for no mipmaps.
constexpr int kPlainSizes[] = {32, 64, 128, 256, 512, 1024};

bool isPlainSize(int side) {
    for (int s : kPlainSizes)
        if (s == side) return true;
    return false;
}

// DevIL's reason for the last failure, in words.
std::string devilError() {
    // ilGetError takes the error off DevIL's stack, so a second call for the same failure would
    // give another answer. Call this once per failure.
    switch (const ILenum code = ilGetError()) {
    case IL_NO_ERROR: return "the decoder gave no reason";
    case IL_COULD_NOT_OPEN_FILE: return "the file cannot be opened";
    case IL_INVALID_EXTENSION: return "the decoder does not know the file's extension";
    case IL_INVALID_FILE_HEADER: return "invalid file header";
    case IL_ILLEGAL_FILE_VALUE: return "illegal value in the file";
    case IL_FILE_READ_ERROR: return "read error (the file may be truncated)";
    case IL_OUT_OF_MEMORY: return "out of memory";
    case IL_FORMAT_NOT_SUPPORTED: return "format not supported";
    case IL_LIB_PNG_ERROR: return "the PNG decoder failed (damaged data)";
    case IL_LIB_JPEG_ERROR: return "the JPEG decoder failed (damaged data)";
    case IL_INVALID_CONVERSION: return "the pixels cannot be converted to RGBA";
    // Four digits at least, padded with zeros: a code of hex 5ff reads "DevIL error 0x05ff". The
    // buffer has room for the eight digits of a 32-bit code and the final zero.
    default: return "DevIL error 0x" + [code] {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%04x", static_cast<unsigned>(code));
            return std::string(hex);
        }();
    }
}

// Why path did not decode: what its bytes show (empty, another format, cut
// short), else the decoder's own reason.
std::string decodeFailure(const std::string& path) {
    // Fetched first, since the code is gone from DevIL once read, and used only when neither
    // reading the file nor its bytes explain the failure.
    const std::string devil = devilError();
    std::string bytes, error;
    if (!platform::readFile(path, bytes, error)) return error;
    const std::string problem = render::imageFileProblem(path, bytes);
    return problem.empty() ? devil : problem;
}

// Decodes path with DevIL into RGBA; format is IL_RGB or IL_RGBA.
std::unique_ptr<Image> loadWithDevIL(const std::string& path, ILenum format) {
    // The loaders are static and may be called without startUp, so DevIL is initialised on each
    // call.
    ilInit();
    ILuint id = 0;
    ilGenImages(1, &id);
    ilBindImage(id);
    // DevIL works on the image bound last, so the load, the size queries, the conversion and
    // ilGetData below all refer to id. Each way out has to delete it.
    if (!ilLoadImage(path.c_str())) {
        logLine() << "loading image " << path << " failed! " << decodeFailure(path) << std::endl;
        ilDeleteImages(1, &id);
        return nullptr;
    }
    const int width = ilGetInteger(IL_IMAGE_WIDTH);
    const int height = ilGetInteger(IL_IMAGE_HEIGHT);
    // The size is tested first, so an empty image is never converted. The reason is worked out
    // before ilDeleteImages, while DevIL's error still belongs to this picture.
    if (width < 1 || height < 1 || !ilConvertImage(format, IL_UNSIGNED_BYTE)) {
        logLine() << "loading image " << path << " failed! " << decodeFailure(path) << std::endl;
        ilDeleteImages(1, &id);
        return nullptr;
    }
    auto image = std::make_unique<Image>(width, height);
    const unsigned char* src = ilGetData();
    unsigned char* dst = image->pixels();
    // Both sides are widened before the product, which could overflow an int for a very large
    // picture.
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (format == IL_RGBA) {
        std::memcpy(dst, src, count * 4);
    } else {
        // Image holds four bytes per pixel, so RGB data is spread out and made opaque. Pixel 2
        // reads source bytes 6 to 8, writes them to bytes 8 to 10 and puts 255 in byte 11.
        for (std::size_t i = 0; i < count; ++i) {
            dst[i * 4 + 0] = src[i * 3 + 0];
            dst[i * 4 + 1] = src[i * 3 + 1];
            dst[i * 4 + 2] = src[i * 3 + 2];
            dst[i * 4 + 3] = 255;
        }
    }
    // src points into DevIL's own memory, so the image may be deleted only after the copy.
    ilDeleteImages(1, &id);
    return image;
}

// Gives the texture object bound on the active unit the filter and wrap of
// settings, setting only what differs from what the object has. A mipmap
// chain is sampled through its levels when filtered linearly.
void applySampling(Texture& texture, const TextureSettings& settings) {
    const GLint mag = settings.linear ? GL_LINEAR : GL_NEAREST;
    // The mipmap filters are chosen only for a texture that has a chain: with level 0 alone OpenGL
    // treats such a texture as incomplete and does not sample it. Magnification has no mipmap
    // filters, so mag needs no such choice.
    const GLint min = !texture.mipmapped ? mag : settings.linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
    const GLint wrap = settings.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    // The assignment inside the call records the value as it is sent. The fields of a new Texture
    // are 0, which equals none of these constants, so its first call sets all of them.
    if (texture.minFilter != min) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, texture.minFilter = min);
    if (texture.magFilter != mag) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, texture.magFilter = mag);
    if (texture.wrap != wrap) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        texture.wrap = wrap;
    }
}

// Creates the OpenGL texture of an image: a plain upload for square power-of-two
// sizes from 32 to 1024 without mipmaps, else a GLU mipmap chain (which also
// rescales other sizes).
std::unique_ptr<Texture> createTexture(const Image& image, const TextureSettings& settings) {
    auto texture = std::make_unique<Texture>();
    glGenTextures(1, &texture->glName);
    // The sampling parameters and the upload below act on whatever is bound to the active unit, so
    // the bind comes first. The texture is still bound there on return.
    glBindTexture(GL_TEXTURE_2D, texture->glName);
    const int w = image.width();
    const int h = image.height();
    // A blank image uploads zeros made for the moment; an empty render target
    // (no size, no pixels) gets a texture without contents.
    std::vector<unsigned char> zeros;
    const unsigned char* pixels = image.pixels();
    // A blank image holds no array, but its texture needs defined contents. The zeros live until
    // the function returns, and OpenGL has copied them by then.
    if (!pixels && image.isBlank() && w > 0 && h > 0) {
        zeros.assign(image.byteCount(), 0);
        pixels = zeros.data();
    }
    const bool hasData = w > 0 && h > 0 && pixels != nullptr;
    // For example 512 x 512 without mipmaps is plain, while 512 x 256, 640 x 480 or 512 x 512 with
    // mipmaps goes to GLU.
    const bool plain = isPlainSize(w) && h == w && !settings.mipmap;
    // Must be set before applySampling, which picks the minifying filter by it.
    texture->mipmapped = !plain;
    applySampling(*texture, settings);
    if (plain) {
        // The 4 is the old way to name the internal format by its number of components, here RGBA.
        if (hasData) glTexImage2D(GL_TEXTURE_2D, 0, 4, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    } else {
        if (hasData) gluBuild2DMipmaps(GL_TEXTURE_2D, 4, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
    texture->settings = settings;
    texture->used = false;
    return texture;
}
} // namespace

std::unique_ptr<Image> TextureManager::loadImageRGB(const std::string& path) { return loadWithDevIL(path, IL_RGB); }
std::unique_ptr<Image> TextureManager::loadImageRGBA(const std::string& path) { return loadWithDevIL(path, IL_RGBA); }

bool TextureManager::startUp() {
    logLine() << "starting up FBO manager" << std::endl;
    fbo_ = std::make_unique<FBOManager>();
    const bool ok = fbo_->initialize();
    // resizeRenderTarget looks these names up to restore unit 0. This one finds no texture as long
    // as no image is registered under it, and the unit is then left unbound.
    boundName_.fill(kNoTexture);
    // Start-up cannot go on: say so where the user looks, not only in the log.
    if (!ok) platform::messageBox("Error", "Framebuffer objects are not usable on this system (see log.txt).");
    return ok;
}

void TextureManager::loadImages(const std::string& folder) {
    const auto files = platform::listDirectory(folder);
    const auto isPicture = [](const std::string& name) {
        // The length is tested first: for a name of two characters size() - 3 would wrap round and
        // substr would throw. Only the last three characters count, so "photo.jpeg" gives "peg"
        // and is logged as a non-image file.
        const std::string ending = name.size() >= 3 ? name.substr(name.size() - 3) : std::string();
        return ending == "jpg" || ending == "png";
    };
    const int pictures =
        static_cast<int>(std::count_if(files.begin(), files.end(), [&](const auto& f) { return isPicture(f.name); }));
    // Work counted for the loading bar: each picture is decoded, then every
    // image is uploaded, those of the render targets too (the upload corrects
    // the count for pictures that failed to decode).
    uploadsCounted_ = static_cast<int>(images_.size()) + pictures;
    render::LoadingBar::instance().addTotal(pictures + uploadsCounted_);
    for (const auto& file : files) {
        const std::string& name = file.name;
        const std::string ending = name.size() >= 3 ? name.substr(name.size() - 3) : std::string();
        if (isPicture(name)) {
            // Registered under the lower-cased name, opened by the real one.
            auto image = ending == "jpg" ? loadImageRGB(file.path) : loadImageRGBA(file.path);
            // A picture that fails to decode is not registered, so it gets no texture and a later
            // bind reports its name through missingBound. The bar advances either way, as the
            // attempt was counted.
            if (image) addImage(name, std::move(image));
            render::LoadingBar::instance().addDone(1);
        } else {
            logLine() << "non-image file " << name << " found in graphics directory!" << std::endl;
        }
        render::LoadingBar::instance().draw();
    }
}

void TextureManager::uploadTextures() {
    logLine() << "uploading textures to OpenGL" << std::endl;
    settings_[kNoTexture] = TextureSettings();
    glEnable(GL_TEXTURE_2D);
    int count = 0;
    long long total = 0;
    // Corrects the estimate made by loadImages. With 3 images registered before and 10 new
    // pictures it counted 13 uploads; if 2 pictures failed, images_ holds 11 and the total changes
    // by -2. Without loadImages the estimate is 0 and all images are added.
    render::LoadingBar::instance().addTotal(static_cast<int>(images_.size()) - uploadsCounted_);
    uploadsCounted_ = 0;
    for (auto& [name, image] : images_) {
        auto it = settings_.find(name);
        // Gives images without a texture block the default settings, so that later binds find an
        // entry. Inserting is allowed here because the loop walks images_, not settings_.
        if (it == settings_.end()) it = settings_.emplace(name, TextureSettings()).first;
        const TextureSettings settings = it->second;
        if (settings.upload) {
            textures_[name] = createTexture(*image, settings);
            ++count;
            // Counts the image's own size at four bytes per pixel, without mipmap levels or
            // rescaling: 1024 x 1024 adds 4194304 bytes, logged as 4194k. The cast comes first so
            // that the product is not an int.
            total += static_cast<long long>(image->width()) * image->height() * 4;
        }
        // Applies to images without a texture as well. The Image itself stays registered, since
        // bindFBOResolved still asks it for its size.
        if (!settings.retain) image->releasePixels();
        render::LoadingBar::instance().addDone(1);
        render::LoadingBar::instance().draw();
    }
    // Raised once after the loop, as each new record has replaced the one a handle may point to.
    ++generation_;
    logLine() << "uploaded " << count << " textures, total video memory usage: " << total / 1000 << "k" << std::endl;
}

// Decodes first and changes the maps only after that has worked. A known picture is renewed inside
// its existing records, so pointers stay valid and the counter can stay as it is; a new texture or
// image raises it.
std::string TextureManager::reloadImage(const std::string& name, const std::string& folder) {
    std::string path;
    // The listing pairs the registered name with the real path, which may differ in case. A name
    // that is not listed leaves path empty.
    for (const auto& entry : platform::listDirectory(folder))
        if (entry.name == name) path = entry.path;
    const std::string ending = name.size() >= 3 ? name.substr(name.size() - 3) : std::string();
    if (path.empty() || (ending != "jpg" && ending != "png")) return "no picture " + name;
    auto image = ending == "jpg" ? loadImageRGB(path) : loadImageRGBA(path);
    if (!image) return "cannot decode " + name;
    auto it = settings_.find(name);
    const TextureSettings settings = it == settings_.end() ? TextureSettings() : it->second;
    const auto texture = textures_.find(name);
    if (texture != textures_.end()) {
        // The record stays (callers may hold it); its GL object is made anew.
        const bool used = texture->second->used;
        // Deleted before the record is overwritten, since its glName is the only one kept here.
        // Units of the current context that had the object bound fall back to texture 0.
        glDeleteTextures(1, &texture->second->glName);
        *texture->second = std::move(*createTexture(*image, settings));
        // createTexture returns a record marked unused, which would make dumpUnusedImages list a
        // picture that has been drawn.
        texture->second->used = used;
        if (!settings.retain) image->releasePixels();
    } else if (settings.upload) {
        // A picture added while the production runs.
        textures_[name] = createTexture(*image, settings);
        // Handles that looked for this name earlier hold nullptr and would not find the new
        // texture without this.
        ++generation_;
        if (!settings.retain) image->releasePixels();
    }
    // In place as well: callers may hold the image (for its aspect).
    if (Image* old = getImage(name)) *old = std::move(*image);
    else addImage(name, std::move(image));
    logLine() << "reloaded picture " << name << std::endl;
    return {};
}

Texture* TextureManager::getTexture(const std::string& name) {
    base::countNameLookup();
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureManager::bindTexture(const std::string& name, unsigned int unit) {
    // Checked before the two look-ups, which a bad unit would waste. bindResolved tests the unit
    // before the texture, so the nullptr passed here is not taken for a missing picture.
    if (unit < GL_TEXTURE0 || unit >= GL_TEXTURE0 + kTextureUnits) {
        bindResolved(name, nullptr, nullptr, unit); // logs the unit
        return;
    }
    bindResolved(name, getTexture(name), getTextureSettings(name), unit);
}

void TextureManager::bindTexture(render::TextureHandle& texture, unsigned int unit) {
    // The arguments may be evaluated in any order: whichever accessor runs first refreshes all the
    // handle's pointers together.
    bindResolved(texture.name(), texture.texture(), texture.settings(), unit);
}

void TextureManager::bindResolved(const std::string& name, Texture* texture, const TextureSettings* nextPtr,
                                  unsigned int unit) {
    // Valid units are GL_TEXTURE0 to GL_TEXTURE0 + 7. The cast in the message makes a unit one
    // below the range read as -1 and not as a huge number.
    if (unit < GL_TEXTURE0 || unit >= GL_TEXTURE0 + kTextureUnits) {
        logLine() << "trying to bind texture " << name << " to an invalid texture unit << "
                  << static_cast<int>(unit - GL_TEXTURE0) << "!" << std::endl;
        return;
    }
    // The unit keeps the texture it had, and boundName_ still names that one. The line is logged
    // at every attempt, while the set holds each name once.
    if (!texture) {
        logLine() << "trying to bind texture " << name << " that does not exist!" << std::endl;
        missingBound_.insert(name);
        return;
    }
    const std::size_t index = unit - GL_TEXTURE0;
    glActiveTexture(unit);
    glEnable(GL_TEXTURE_2D);
    // Must come before applySampling, which sets its parameters on the bound object.
    glBindTexture(GL_TEXTURE_2D, texture->glName);
    texture->used = true;
    // Settings missing from the map (possible only before uploadTextures ran)
    // count as the defaults.
    applySampling(*texture, nextPtr ? *nextPtr : TextureSettings());
    boundName_[index] = name;
    ++RenderStatistics::instance().texturesBound;
}

void TextureManager::resetTextureUnits() {
    // Counts down so that unit 0 is selected last. Counting up would leave unit 7 active, and
    // later OpenGL calls that name no unit would go there.
    for (int i = kTextureUnits - 1; i >= 0; --i) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
        glDisable(GL_TEXTURE_2D);
    }
}

void TextureManager::bindTextureFBO(const std::string& name) { bindFBOResolved(name, getImage(name), getTexture(name)); }

void TextureManager::bindTextureFBO(render::TextureHandle& texture) {
    bindFBOResolved(texture.name(), texture.image(), texture.texture());
}

// Needs both records: the image gives the size that picks the FBO, the texture gives the object to
// attach. A 512 x 256 target fails the square test before the pool is asked. insert reports true
// only for a new name, which limits the message to one per target.
void TextureManager::bindFBOResolved(const std::string& name, const Image* image, const Texture* texture) {
    if (!image) {
        logLine() << "TextureManager::bindTextureFBO - can't find image " << name << std::endl;
        return;
    }
    if (!texture) {
        logLine() << "TextureManager::bindTextureFBO - can't find texture " << name << std::endl;
        return;
    }
    // The image's own size decides; the pool covers the square sizes 32 ... 2048.
    // Told once per target: the script check already named it, and a line in
    // every frame would bury everything else in the log.
    if ((!fbo_ || image->width() != image->height() || !fbo_->bindTextureFBO(image->width(), texture->glName)) &&
        noFboReported_.insert(name).second)
        logLine() << "Trying to bind texture " << name << " to a FBO but there is no suitable FBO available!"
                  << std::endl;
}

bool TextureManager::resizeRenderTarget(const std::string& name, int width, int height) {
    Texture* texture = getTexture(name);
    // All checks come before the first change, so a false return leaves the target as it was.
    if (!texture || !getImage(name) || width < 1 || height < 1) return false;
    // Frees the old image and raises the counter. Later FBO binds go by the new size, while the
    // Texture record and its OpenGL name stay the same.
    addImage(name, createBlankImage(width, height));
    // The cast on width makes the whole product a size_t, so it is not computed as an int.
    const std::vector<unsigned char> zeros(static_cast<std::size_t>(width) * height * 4, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture->glName);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, zeros.data());
    // Unit 0 holds what the bookkeeping says it holds again.
    const Texture* bound = getTexture(boundName_[0]);
    // Unit 0 also remains the active unit. A name without a texture, such as the one set by
    // startUp, leaves nothing bound.
    glBindTexture(GL_TEXTURE_2D, bound ? bound->glName : 0);
    return true;
}

void TextureManager::bindDepthTextureFBO() {
    // fbo_ is null until startUp has run; this call and unbindFBO then do nothing.
    if (fbo_) fbo_->bindDepthTextureFBO1024();
}

void TextureManager::unbindFBO() {
    if (fbo_) fbo_->unbindFBO();
}

// Useful only after the drawing is done, since bindResolved sets the used flag. A texture that was
// only a render target and never bound to a unit is listed too.
void TextureManager::dumpUnusedImages() {
    logLine() << std::endl;
    logLine() << "TextureManager::dumpUnusedImages()" << std::endl;
    logLine() << "-------------------" << std::endl;
    for (const auto& [name, texture] : textures_)
        if (!texture->countsAsUsed()) logLine() << "  unused texture: " << name << std::endl;
    logLine() << std::endl;
}
