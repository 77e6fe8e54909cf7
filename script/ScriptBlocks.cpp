// The block readers of the script besides namespaces: demo configuration,
// timeline and synchronisation, textures and render targets, meshes and
// materials. Each takes its lines from the loader's shared cursor.
#include "script/ScriptLoader.h"

#include "app/Logger.h"

#include "app/DemoSystem.h"
#include "democore/SyncManager.h"
#include "platform/Files.h"
#include "render/MeshManager.h"
#include "render/TextureManager.h"

#include <memory>

void logTimelineEntry(const std::string& scene, int start, int end) {
    logLine() << "created a timeline entry for scene \"" << scene << "\" at [" << start << "," << end << "]"
              << std::endl;
}

namespace {

bool parseBool(const std::string& token, bool& out) {
    if (token == "true") out = true;
    else if (token == "false") out = false;
    else return false;
    return true;
}

// Render targets larger than this on either side are refused: no OpenGL
// implementation this production runs on takes them, and the blank image
// would be gigabytes.
constexpr int kMaxRenderTargetSize = 8192;

} // namespace

void ScriptLoader::readEntries(const std::function<bool(const Tokens&)>& handle) {
    Tokens tokens;
    while (nextLine(tokens, true)) {
        if (tokens[0] == "}") return;
        if (tokens.size() < 2 || tokens[1] != "=") {
            // The rest of the block is read by the top level.
            reportParseError("syntax error");
            return;
        }
        if (!handle(tokens)) reportParseError("unknown symbol \"" + tokens[0] + "\"");
    }
}

// --- Demo configuration, timeline, synchronisation ---------------------------

void ScriptLoader::readDemoConfig(ScriptTarget& target) {
    if (!openBlock("config must start with {")) return;
    DemoSystem& sys = DemoSystem::instance();
    readEntries([&](const Tokens& t) {
        const std::string& key = t[0];
        if (key != "sound" && key != "developermode" && key != "song" && key != "endtime" && key != "jumptime")
            return false;
        if (!hasValues(t, 2, 1)) return true;
        const std::string& value = t[2];
        if (key == "sound") {
            bool on = false;
            if (parseBool(value, on)) sys.setSoundEnabled(on);
            else reportParseError("cannot parse sound");
        } else if (key == "developermode") {
            bool on = false;
            if (parseBool(value, on)) sys.setDeveloperMode(on);
            else reportParseError("cannot parse developermode");
        } else if (key == "song") {
            // The name is joined to the audio folder: it must stay inside it.
            if (platform::isPlainFileName(value)) sys.setSongName(value);
            else reportParseError("song must be a plain file name: " + value);
        } else if (key == "endtime") {
            int ms = 100;
            if (!parseInt(value, ms)) reportParseError("cannot parse endtime number");
            target.setEndTime(ms);
        } else { // jumptime
            int ms = 100;
            if (!parseInt(value, ms)) reportParseError("cannot parse jumptime number");
            sys.setJumpTime(ms);
        }
        return true;
    });
}

void ScriptLoader::readTimeline(ScriptTarget& target) {
    if (!openBlock("timeline must start with {")) return;
    static const char* const kFields[] = {"scene name", "start time", "end time", "priority"};
    Tokens t;
    while (nextLine(t, true)) {
        if (t[0] == "}") return;
        if (t.size() < 4) {
            std::string missing;
            for (std::size_t i = t.size(); i < 4; ++i) missing += (missing.empty() ? "" : ", ") + std::string(kFields[i]);
            reportParseError("incomplete timeline entry, missing: " + missing);
            continue;
        }
        // A number that does not parse is 0; the entry is added all the same.
        int start = 0, end = 0, priority = 0;
        if (!parseInt(t[1], start)) reportParseError("cannot parse timeline entry start time");
        if (!parseInt(t[2], end)) reportParseError("cannot parse timeline entry end time");
        if (!parseInt(t[3], priority)) reportParseError("cannot parse timeline entry priority");
        target.addTimelineEntry(t[0], start, end, priority);
    }
}

void ScriptLoader::readBpm(const std::string& name) {
    auto clock = std::make_unique<BeatClock>();
    clock->name = name;
    if (openBlock("BPM must start with {")) {
        readEntries([&](const Tokens& t) {
            if (t[0] == "bpm") {
                if (hasValues(t, 2, 1) && !parseFloat(t[2], clock->bpm)) reportParseError("cannot parse BPM value!");
            } else if (t[0] == "offset") {
                if (hasValues(t, 2, 1) && !parseInt(t[2], clock->offset)) reportParseError("cannot parse BPM offset!");
            } else {
                return false;
            }
            return true;
        });
    }
    // Registered even when the block stopped early.
    SyncManager::instance().addBeatClock(name, std::move(clock));
}

void ScriptLoader::readTrigger(const std::string& name) {
    auto list = std::make_unique<TriggerList>(name);
    if (openBlock("triggers must start with {")) {
        Tokens t;
        while (nextLine(t, true)) {
            if (t[0] == "}") break;
            if (t.size() < 2) {
                reportParseError("incomplete trigger, missing: length");
                continue;
            }
            // A number that does not parse is 0 (a zero length never pulses).
            Trigger trigger;
            if (!parseInt(t[0], trigger.time)) reportParseError("cannot parse trigger time!");
            if (!parseInt(t[1], trigger.length)) reportParseError("cannot parse trigger length!");
            // The power is read only from a line of exactly three tokens.
            if (t.size() == 3 && !parseFloat(t[2], trigger.power)) {
                reportParseError("cannot parse trigger power");
                trigger.power = 1.0f;
            }
            list->add(trigger);
        }
    }
    SyncManager::instance().addTriggerList(name, std::move(list));
}

void ScriptLoader::readEvent(const std::string& name) {
    auto event = std::make_unique<Event>();
    event->name = name;
    if (openBlock("Event must start with {")) {
        readEntries([&](const Tokens& t) {
            if (t[0] == "time") {
                if (hasValues(t, 2, 1) && !parseInt(t[2], event->time)) reportParseError("cannot parse event time!");
            } else if (t[0] == "length") {
                if (hasValues(t, 2, 1) && !parseInt(t[2], event->length)) reportParseError("cannot parse event value!");
            } else {
                return false;
            }
            return true;
        });
    }
    SyncManager::instance().addEvent(name, std::move(event));
}

// --- Textures and render targets --------------------------------------------

void ScriptLoader::readTexture(const std::string& name) {
    TextureSettings settings;
    if (openBlock("config must start with {")) {
        readEntries([&](const Tokens& t) {
            const std::string& key = t[0];
            if (key != "upload" && key != "retain" && key != "filter" && key != "wrap" && key != "mipmap") return false;
            if (!hasValues(t, 2, 1)) return true;
            const std::string& value = t[2];
            if (key == "upload") {
                if (!parseBool(value, settings.upload)) reportParseError("cannot parse texture upload");
            } else if (key == "retain") {
                if (!parseBool(value, settings.retain)) reportParseError("cannot parse texture retain");
            } else if (key == "filter") {
                if (value == "linear" || value == "nearest") settings.linear = value == "linear";
                else reportParseError("cannot parse texture filter");
            } else if (key == "wrap") {
                if (value == "repeat" || value == "clamp") settings.repeat = value == "repeat";
                else reportParseError("cannot parse texture wrap mode");
            } else { // mipmap
                if (!parseBool(value, settings.mipmap)) reportParseError("cannot parse texture mipmap ");
            }
            return true;
        });
    }
    TextureManager::instance().setTextureSettings(name, settings);
}

void ScriptLoader::readRenderTarget(const std::string& name) {
    TextureManager& textures = TextureManager::instance();
    Image* existing = textures.getImage(name);
    int width = 0, height = 0;
    bool complete = false; // the "}" line was reached
    if (openBlock("Rendertarget must start with {")) {
        Tokens t;
        while (nextLine(t, true)) {
            if (t[0] == "}") {
                complete = true;
                break;
            }
            if (t.size() < 2 || t[1] != "=") {
                reportParseError("syntax error");
                break;
            }
            if (t[0] == "width") {
                if (hasValues(t, 2, 1) && !parseInt(t[2], width)) reportParseError("cannot parse rendertarget width!");
            } else if (t[0] == "height") {
                if (hasValues(t, 2, 1) && !parseInt(t[2], height)) reportParseError("cannot parse rendertarget height!");
            } else {
                reportParseError("unknown symbol \"" + t[0] + "\"");
            }
        }
    }
    bool makeImage = complete;
    if (complete && (width < 1 || height < 1)) {
        reportParseError("rendertarget definition incomplete!");
        makeImage = false;
    } else if (complete && (width > kMaxRenderTargetSize || height > kMaxRenderTargetSize)) {
        reportParseError("rendertarget larger than " + std::to_string(kMaxRenderTargetSize) + " pixels!");
        makeImage = false;
    }
    if (existing) {
        // A reload keeps the image when its size is unchanged.
        if (makeImage && (existing->width() != width || existing->height() != height))
            textures.addImage(name, TextureManager::createBlankImage(width, height));
    } else {
        // A new record is registered even when it stays empty (0 x 0, no pixels).
        textures.addImage(name, makeImage ? TextureManager::createBlankImage(width, height) : std::make_unique<Image>());
    }
}

// --- Meshes and materials ---------------------------------------------------

void ScriptLoader::readMesh(const std::string& name) {
    MeshSettings settings;
    if (openBlock("mesh must start with {")) {
        readEntries([&](const Tokens& t) {
            const std::string& key = t[0];
            bool* flag = nullptr;
            const char* message = nullptr;
            if (key == "usevbo") flag = &settings.usevbo, message = "cannot parse mesh vbo";
            else if (key == "retain") flag = &settings.retain, message = "cannot parse mesh vbo";
            else if (key == "usefacenormals") flag = &settings.usefacenormals, message = "cannot parse mesh facenormals";
            else if (key == "calculatenormals") flag = &settings.calculatenormals, message = "cannot parse mesh facenormals";
            else if (key == "autotexture") flag = &settings.autotexture, message = "cannot parse mesh autotexture";
            else if (key != "texture") return false;
            if (!hasValues(t, 2, 1)) return true;
            if (flag) {
                if (!parseBool(t[2], *flag)) reportParseError(message);
            } else {
                settings.texture = t[2];
            }
            return true;
        });
    }
    MeshManager::instance().setMeshSettings(name, settings);
}

void ScriptLoader::readMaterial(const std::string& name) {
    Material material;
    if (openBlock("material must start with {")) {
        material = Material{}; // the defaults again once the "{" line is accepted
        readEntries([&](const Tokens& t) {
            const std::string& key = t[0];
            Material::Rgba* colour = nullptr;
            const char* message = nullptr;
            if (key == "diffuse") colour = &material.diffuse, message = "cannot parse material diffuse";
            else if (key == "ambient") colour = &material.ambient, message = "cannot parse material ambient";
            else if (key == "specular") colour = &material.specular, message = "cannot parse material specular";
            else if (key != "shininess") return false;
            if (colour) {
                if (!hasValues(t, 2, 3)) return true;
                float rgb[3];
                // A colour is set only when all three components parse.
                if (parseFloat(t[2], rgb[0]) && parseFloat(t[3], rgb[1]) && parseFloat(t[4], rgb[2]))
                    *colour = {rgb[0], rgb[1], rgb[2], 1.0f};
                else
                    reportParseError(message);
            } else if (hasValues(t, 2, 1)) {
                parseFloat(t[2], material.shininess); // a bad value is ignored without a message
            }
            return true;
        });
    }
    MeshManager::instance().addMaterial(name, material);
}
