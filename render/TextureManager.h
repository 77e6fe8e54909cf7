#pragma once
// Every picture the production uses, by exact (case-sensitive) name: the
// CPU-side images, the per-texture settings from the script's texture blocks
// and the OpenGL textures made from them. Owned by the production's
// RenderContext (render/RenderContext.h). Users that draw every frame keep a
// render::TextureHandle resolved at their initialisation; the calls by name
// below are for start-up, tools and tests.
//
// This file holds the registration side (filled by the script reader before
// any OpenGL exists). The OpenGL side (start-up with the FBO manager, image
// loading, upload, binding, FBO binding, unused-texture dump) is added to this
// same class at the marked places.
#include "render/Image.h"

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>

class FBOManager;
namespace render {
class TextureHandle;
}

// Five flags per texture name. A script texture block starts from these
// defaults and sets the fields it names.
struct TextureSettings {
    bool upload = true;  // make an OpenGL texture of the image
    bool retain = false; // keep the pixels after the upload
    bool linear = true;  // filter: linear (true) or nearest (false)
    bool repeat = true;  // wrap: repeat (true) or clamp to edge (false)
    bool mipmap = false; // build a mipmap chain at upload

    bool operator==(const TextureSettings&) const = default;
};

// One uploaded image: the settings as they were at upload, the OpenGL texture
// object and whether it was ever bound.
struct Texture {
    TextureSettings settings;
    unsigned int glName = ~0u; // all bits set until created
    bool used = false;         // set by bindTexture
    // Filter and wrap are state of the texture object, not of the unit it is
    // bound to: the values last given to this object (0 = not yet set), so
    // that a bind sets them only when its settings ask for others.
    int minFilter = 0, magFilter = 0, wrap = 0;
    bool mipmapped = false; // a mipmap chain was built at upload
    // Only textures that were uploaded and bound count as used.
    bool countsAsUsed() const { return used && settings.upload; }
};

class TextureManager {
public:
    static TextureManager& instance();
    TextureManager();
    ~TextureManager();
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

    static constexpr int kTextureUnits = 8;

    // A blank image of that size: every byte counts as 0, no array is held
    // until the upload (render targets).
    static std::unique_ptr<Image> createBlankImage(int width, int height);

    // The image registered under name, or nullptr; registers nothing.
    Image* getImage(const std::string& name);
    // Registers or replaces the image under name; the manager owns it from now on.
    void addImage(const std::string& name, std::unique_ptr<Image> image);
    // Registers or replaces the settings for name.
    void setTextureSettings(const std::string& name, const TextureSettings& settings);
    // The settings registered under name, or nullptr.
    const TextureSettings* getTextureSettings(const std::string& name) const;

    // Maps in byte order of the names (the dump and the checker walk them).
    const std::map<std::string, std::unique_ptr<Image>>& images() const { return images_; }
    const std::map<std::string, TextureSettings>& textureSettings() const { return settings_; }
    const std::map<std::string, std::unique_ptr<Texture>>& textures() const { return textures_; }

    // --- OpenGL side -------------------------------------------------------
    static constexpr const char* kGraphicsFolder = "data/graphics/";
    static constexpr const char* kNoTexture = "no texture";

    // Starts the FBO manager and marks every unit "no texture". False when
    // framebuffer objects cannot be used: start-up cannot go on.
    bool startUp();
    // Decodes every .jpg and .png of the folder, registered under the
    // lower-cased names of the listing, advancing the loading bar.
    void loadImages() { loadImages(kGraphicsFolder); }
    void loadImages(const std::string& folder);
    // Makes an OpenGL texture of every image whose settings ask for one.
    void uploadTextures();
    // Decodes the picture registered as name again from folder (an author
    // saved it) and, when it has a texture, uploads it again under the same
    // name and texture record. Returns the error ("" on success); a picture
    // that does not decode leaves the old one in place.
    std::string reloadImage(const std::string& name) { return reloadImage(name, kGraphicsFolder); }
    std::string reloadImage(const std::string& name, const std::string& folder);
    // unit is GL_TEXTURE0 ... GL_TEXTURE7. The texture samples with the filter
    // and wrap of its current settings, whatever was bound before it (they
    // are set on the texture object when they differ from what it has).
    void bindTexture(const std::string& name, unsigned int unit);
    // Gives the render target name a new blank picture of width x height
    // (its texture keeps its name and settings). False, nothing changed, when
    // no uploaded texture is registered under name.
    bool resizeRenderTarget(const std::string& name, int width, int height);
    void bindTexture(render::TextureHandle& texture, unsigned int unit);
    // The named texture becomes the colour target of the FBO of its size.
    void bindTextureFBO(const std::string& name);
    void bindTextureFBO(render::TextureHandle& texture);
    void bindDepthTextureFBO();
    // Window framebuffer and window viewport again.
    void unbindFBO();
    // Names bound with bindTexture that had no texture (a picture that is
    // missing or failed to decode): the production draws without them.
    const std::set<std::string>& missingBound() const { return missingBound_; }
    void dumpUnusedImages();
    // Every unit from 7 down to 0: texturing off. Touches no manager state
    // and no texture object (a texture samples with its own settings
    // whatever was bound before it); unit 0 is active afterwards.
    static void resetTextureUnits();

    // The texture under name, or nullptr; nothing is logged.
    Texture* getTexture(const std::string& name);
    // Changes whenever an image, texture record or settings entry is added or
    // replaced (a script read, an upload, a picture reloaded or added):
    // pointers taken before may be stale and names must be resolved again
    // (render::TextureHandle does it).
    unsigned generation() const { return generation_; }
    bool hasTexture(const std::string& name) const { return textures_.count(name) != 0; }
    const std::string& boundName(int unitIndex) const { return boundName_.at(static_cast<std::size_t>(unitIndex)); }
    FBOManager* fboManager() { return fbo_.get(); }

    // DevIL loaders (full path): null, logged, when decoding fails.
    static std::unique_ptr<Image> loadImageRGB(const std::string& path);
    static std::unique_ptr<Image> loadImageRGBA(const std::string& path);

private:
    std::set<std::string> missingBound_;
    std::set<std::string> noFboReported_; // targets whose failed bind was logged

    std::map<std::string, std::unique_ptr<Image>> images_;
    // Uploads the loading bar was told of by loadImages, not yet made.
    int uploadsCounted_ = 0;
    std::map<std::string, std::unique_ptr<Texture>> textures_;
    std::map<std::string, TextureSettings> settings_;
    // Name of the texture last bound to each unit GL_TEXTURE0 ... GL_TEXTURE7;
    // "no texture" after startUp.
    std::array<std::string, kTextureUnits> boundName_;
    unsigned generation_ = 1;

    void bindResolved(const std::string& name, Texture* texture, const TextureSettings* settings, unsigned int unit);
    void bindFBOResolved(const std::string& name, const Image* image, const Texture* texture);

    std::unique_ptr<FBOManager> fbo_; // created by startUp
};
