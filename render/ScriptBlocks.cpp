// The script's resource blocks: texture settings and render targets
// (TextureManager), mesh settings and materials (MeshManager).
#include "render/ScriptBlocks.h"

#include "render/FBOManager.h"
#include "render/MeshManager.h"
#include "render/TextureManager.h"
#include "script/ScriptKeywords.h"
#include "script/ScriptLoader.h"

#include <algorithm>
#include <memory>

namespace render {

namespace {

// A render target is drawn into through the framebuffer pool, which holds
// square framebuffers of fixed sizes: a target of another size can never be
// drawn into. Both are reported when the script is read, once, instead of a
// failed bind in every frame.
bool isPoolSize(int width, int height) {
    // Equality is tested first, so looking up the width alone settles both sides: 640 x 480 fails
    // before the search, and a square size passes only if it is listed in kSizes.
    return width == height &&
           std::find(FBOManager::kSizes.begin(), FBOManager::kSizes.end(), width) != FBOManager::kSizes.end();
}

// Fills a local TextureSettings from the block, starting at its defaults, and hands it to the
// texture manager at the end. A key the script leaves out therefore goes back to its default on a
// reload instead of keeping the value of an earlier read.
void readTexture(ScriptLoader& reader, const std::string& name) {
    TextureSettings settings;
    if (reader.openBlock("config must start with {")) {
        reader.readEntries([&](const ScriptLoader::Tokens& t) {
            const std::string& key = t[0];
            // False tells readEntries that the key does not belong to this block. True means the
            // line has been dealt with, also when its value was rejected.
            if (!scriptkeys::contains(scriptkeys::kTextureKeys, key)) return false;
            if (!reader.hasValues(t, 2, 1)) return true;
            const std::string& value = t[2];
            if (key == "upload") {
                if (!reader.parseBool(value, settings.upload)) reader.reportParseError("cannot parse texture upload");
            } else if (key == "retain") {
                if (!reader.parseBool(value, settings.retain)) reader.reportParseError("cannot parse texture retain");
            } else if (key == "filter") {
                // The field is written only for one of the two known words, so a misspelt value
                // keeps what was there before. "nearest" passes the test and makes linear false.
                if (value == "linear" || value == "nearest") settings.linear = value == "linear";
                else reader.reportParseError("cannot parse texture filter");
            } else if (key == "wrap") {
                if (value == "repeat" || value == "clamp") settings.repeat = value == "repeat";
                else reader.reportParseError("cannot parse texture wrap mode");
            } else { // mipmap
                // Reached by elimination: a key added to kTextureKeys needs its own branch above,
                // or its value would be parsed as mipmap.
                if (!reader.parseBool(value, settings.mipmap)) reader.reportParseError("cannot parse texture mipmap ");
            }
            return true;
        });
    }
    // Runs even when the block did not open, in which case the name gets plain defaults.
    TextureManager::instance().setTextureSettings(name, settings);
}

// Reads the lines in its own loop, because the image depends on whether the closing brace was
// reached. Size problems are sorted out after the loop, and only then is the texture manager given
// an image.
void readRenderTarget(ScriptLoader& reader, const std::string& name) {
    TextureManager& textures = TextureManager::instance();
    // Null when the name has no image yet; this decides at the end between keeping or replacing an
    // image and registering a first one.
    Image* existing = textures.getImage(name);
    int width = 0, height = 0;
    bool complete = false; // the "}" line was reached
    if (reader.openBlock("Rendertarget must start with {")) {
        ScriptLoader::Tokens t;
        while (reader.nextLine(t, true)) {
            if (t[0] == "}") {
                complete = true;
                break;
            }
            // The size test has to come first, as t[1] does not exist on a one-word line. A line
            // of the wrong form ends the block with complete still false, so no image is made from
            // it.
            if (t.size() < 2 || t[1] != "=") {
                reader.reportParseError("syntax error");
                break;
            }
            // Unlike a syntax error, an unknown key is only reported: reading goes on and the
            // target can still be made.
            if (!scriptkeys::contains(scriptkeys::kRenderTargetKeys, t[0])) {
                reader.reportParseError("unknown symbol \"" + t[0] + "\"");
            } else if (t[0] == "width") {
                // In "width = 256" the tokens are the key, the equals sign and the value, so the
                // value is t[2]. hasValues runs before t[2] is touched.
                if (reader.hasValues(t, 2, 1) && !reader.parseInt(t[2], width)) reader.reportParseError("cannot parse rendertarget width!");
            } else { // height
                if (reader.hasValues(t, 2, 1) && !reader.parseInt(t[2], height)) reader.reportParseError("cannot parse rendertarget height!");
            }
        }
    }
    bool makeImage = complete;
    // Both sides start at 0, so a block that gives only a width ends up here with height 0, as
    // does one with a negative size.
    if (complete && (width < 1 || height < 1)) {
        reader.reportParseError("rendertarget definition incomplete!");
        makeImage = false;
    } else if (complete) {
        // front() is taken as the largest size and back() as the smallest, so kSizes has to stay
        // sorted in descending order.
        const int largest = FBOManager::kSizes.front();
        // Built before the capping below, so that the message can quote the size the script asked
        // for next to the one made.
        const std::string size = std::to_string(width) + " x " + std::to_string(height);
        // Each side is capped on its own, which can change the shape: if the largest size were
        // 1024, 4096 x 512 would become 1024 x 512.
        if (width > largest || height > largest) {
            // Capped, so that no gigabyte blank image is made and a square
            // target still works at the largest size.
            width = std::min(width, largest);
            height = std::min(height, largest);
            reader.reportParseError("rendertarget " + name + " is " + size + ", larger than the largest framebuffer (" +
                                    std::to_string(largest) + " x " + std::to_string(largest) + "); made " +
                                    std::to_string(width) + " x " + std::to_string(height));
        } else if (!isPoolSize(width, height)) {
            // A report only: makeImage stays true and the image is made in the size the script
            // gave.
            reader.reportParseError("rendertarget " + name + " is " + size + ": no framebuffer has that size (square, " +
                                    std::to_string(FBOManager::kSizes.back()) + " to " + std::to_string(largest) +
                                    " in powers of two), it cannot be drawn into");
        }
    }
    // When the block was broken or incomplete, an image that already exists is left as it is.
    if (existing) {
        // A reload keeps the image when its size is unchanged.
        if (makeImage && (existing->width() != width || existing->height() != height))
            textures.addImage(name, TextureManager::createBlankImage(width, height));
    } else {
        // A new record is registered even when it stays empty (0 x 0, no pixels).
        textures.addImage(name, makeImage ? TextureManager::createBlankImage(width, height) : std::make_unique<Image>());
    }
}

// Works like readTexture: a local MeshSettings starts at the defaults, takes the values of the
// block and is stored under the name in any case.
void readMesh(ScriptLoader& reader, const std::string& name) {
    MeshSettings settings;
    if (reader.openBlock("mesh must start with {")) {
        reader.readEntries([&](const ScriptLoader::Tokens& t) {
            const std::string& key = t[0];
            if (!scriptkeys::contains(scriptkeys::kMeshKeys, key)) return false;
            // The chain below only picks the target field and its message, so that checking and
            // parsing are written once for all the switches.
            bool* flag = nullptr;
            const char* message = nullptr;
            // The comma joins both assignments into one statement, which lets the else chain go on
            // without braces.
            if (key == "usevbo") flag = &settings.usevbo, message = "cannot parse mesh vbo";
            else if (key == "retain") flag = &settings.retain, message = "cannot parse mesh vbo";
            else if (key == "usefacenormals") flag = &settings.usefacenormals, message = "cannot parse mesh facenormals";
            else if (key == "calculatenormals") flag = &settings.calculatenormals, message = "cannot parse mesh facenormals";
            else if (key == "autotexture") flag = &settings.autotexture, message = "cannot parse mesh autotexture";
            if (!reader.hasValues(t, 2, 1)) return true;
            // A null flag stands for the texture key. A new switch in kMeshKeys also needs a line
            // in the chain above, or its value would be stored as the texture name.
            if (flag) {
                if (!reader.parseBool(t[2], *flag)) reader.reportParseError(message);
            } else { // texture
                settings.texture = t[2];
            }
            return true;
        });
    }
    MeshManager::instance().setMeshSettings(name, settings);
}

// The three colours share one path through a pointer to the chosen field; shininess is what
// remains when no colour matched.
void readMaterial(ScriptLoader& reader, const std::string& name) {
    Material material;
    if (reader.openBlock("material must start with {")) {
        material = Material{}; // the defaults again once the "{" line is accepted
        reader.readEntries([&](const ScriptLoader::Tokens& t) {
            const std::string& key = t[0];
            if (!scriptkeys::contains(scriptkeys::kMaterialKeys, key)) return false;
            Material::Rgba* colour = nullptr;
            const char* message = nullptr;
            if (key == "diffuse") colour = &material.diffuse, message = "cannot parse material diffuse";
            else if (key == "ambient") colour = &material.ambient, message = "cannot parse material ambient";
            else if (key == "specular") colour = &material.specular, message = "cannot parse material specular";
            if (colour) {
                // A colour takes three values, t[2] to t[4]; hasValues confirms them before they
                // are indexed.
                if (!reader.hasValues(t, 2, 3)) return true;
                // Parsed into a local array first, so a bad third component cannot leave a
                // half-changed colour. The values 1, 0.5 and 0 become {1, 0.5, 0, 1}, since alpha
                // is not read from the script.
                float rgb[3];
                // A colour is set only when all three components parse.
                if (reader.parseFloat(t[2], rgb[0]) && reader.parseFloat(t[3], rgb[1]) && reader.parseFloat(t[4], rgb[2]))
                    *colour = {rgb[0], rgb[1], rgb[2], 1.0f};
                else
                    reader.reportParseError(message);
            } else if (reader.hasValues(t, 2, 1)) {
                reader.parseFloat(t[2], material.shininess); // a bad value is ignored without a message
            }
            return true;
        });
    }
    MeshManager::instance().addMaterial(name, material);
}

} // namespace

// Ties each keyword to its reader. The lambdas drop the ScriptTarget because the results go into
// the texture and mesh managers, not into the object being loaded.
void addResourceBlockReaders(ScriptLoader& loader) {
    // Named blocks, read by every production type.
    const auto named = [](const char* keyword) { return ScriptLoader::BlockKeyword{keyword, true, std::nullopt, ""}; };
    loader.addBlockReader(named("texture"),
                          [](ScriptLoader& r, const std::string& name, ScriptTarget&) { readTexture(r, name); });
    loader.addBlockReader(named("rendertarget"),
                          [](ScriptLoader& r, const std::string& name, ScriptTarget&) { readRenderTarget(r, name); });
    loader.addBlockReader(named("mesh"),
                          [](ScriptLoader& r, const std::string& name, ScriptTarget&) { readMesh(r, name); });
    loader.addBlockReader(named("material"),
                          [](ScriptLoader& r, const std::string& name, ScriptTarget&) { readMaterial(r, name); });
}

} // namespace render
