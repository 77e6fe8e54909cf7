/*
 * Reads shaderscene blocks into the list held by the current CoreContext and keeps the parameter
 * tables of the namespaces beside it. The reset hook empties the blocks, then readShaderScene()
 * fills one settings object per block and hands it to add(). Tables take a separate path through
 * publishTable(), which clear() does not touch.
 */
#include "democore/ShaderScenes.h"

#include "base/Logger.h"
#include "democore/CoreContext.h"
#include "platform/Files.h"
#include "script/ScriptKeywords.h"
#include "script/ScriptLoader.h"
#include "script/ScriptPatch.h"

#include <cctype>

namespace democore {

ShaderSceneList& ShaderSceneList::instance() { return CoreContext::current().shaderScenes(); }

void ShaderSceneList::add(ShaderSceneSettings settings) {
    // A repeated name is overwritten in its old slot, so the order stays that of first appearance:
    // a, b, a gives a, b with the second a's values.
    for (ShaderSceneSettings& s : settings_)
        if (s.name == settings.name) {
            s = std::move(settings);
            return;
        }
    settings_.push_back(std::move(settings));
}

// The pointer leads into the vector, so a later add() or clear() can invalidate it.
const ShaderSceneSettings* ShaderSceneList::find(const std::string& name) const {
    for (const ShaderSceneSettings& s : settings_)
        if (s.name == name) return &s;
    return nullptr;
}

namespace {
// Compares position by position: the same specs in another order count as different. Fallbacks are
// equal when they format to the same text.
bool sameSpecs(const std::vector<ParamSpec>& a, const std::vector<ParamSpec>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].type != b[i].type ||
            formatParamValue(a[i].fallback) != formatParamValue(b[i].fallback))
            return false;
    return true;
}
} // namespace

const ParamTable* ShaderSceneList::publishTable(const std::string& ns, std::vector<ParamSpec> specs) {
    const auto it = current_.find(ns);
    // Only the current table is compared. A first publish makes table 1, the same specs again
    // return it with the generation unchanged, and changed specs make table 2; going back to the
    // first specs makes table 3.
    if (it != current_.end() && sameSpecs(it->second->specs(), specs)) return it->second;
    // The vector owns the tables through pointers, so its growth does not move them and the raw
    // pointers in current_ stay valid.
    kept_.push_back(std::make_unique<ParamTable>(ns, std::move(specs)));
    current_[ns] = kept_.back().get();
    ++tableGeneration_;
    return kept_.back().get();
}

std::vector<const ParamTable*> ShaderSceneList::tables() const {
    std::vector<const ParamTable*> out;
    for (const auto& [ns, table] : current_) out.push_back(table);
    return out;
}

const ParamTable* ShaderSceneList::table(const std::string& ns) const {
    const auto it = current_.find(ns);
    return it == current_.end() ? nullptr : it->second;
}

namespace {

const ScriptLoader::BlockKeyword kShaderScene{"shaderscene", true, base::ProductionType::Timeline,
                                              "shader scenes not supported in this prod type"};

void readShaderScene(ScriptLoader& reader, const std::string& name) {
    ShaderSceneSettings settings;
    // The scene's name is the timeline's and the namespace's: both are read lower-cased.
    std::string lowered = name;
    // The cast to unsigned char is needed because tolower() is undefined for negative values other
    // than EOF, which a signed char can hold.
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    settings.name = lowered;
    settings.shader = lowered;
    settings.line = reader.lastLineNumber(); // the header's
    // A block that does not open adds no scene, unlike bpm, which is registered even then.
    if (!reader.openBlock("shaderscene must start with {")) return;
    reader.readEntries([&](const ScriptLoader::Tokens& t) {
        if (!scriptkeys::contains(scriptkeys::kShaderSceneKeys, t[0])) return false;
        // Guards the t[2] below. A known key with a bad value still returns true and leaves its
        // setting as it was.
        if (!reader.hasValues(t, 2, 1)) return true;
        const std::string& value = t[2];
        if (t[0] == "post") {
            if (!ScriptLoader::parseBool(value, settings.post)) reader.reportParseError("cannot parse post (true or false)");
            return true;
        }
        // Names joined to a folder: they must stay inside it.
        if (!platform::isPlainFileName(value)) {
            reader.reportParseError(t[0] + " must be a plain file name: " + value);
            return true;
        }
        if (t[0] == "shader") {
            // "aurora" or "aurora.fs" both name the program aurora.
            settings.shader = value.ends_with(".fs") || value.ends_with(".vs") ? value.substr(0, value.size() - 3) : value;
        } else {
            // The key's last character is the index: texture2 gives '2' - '0' = 2. The texture
            // keys in kShaderSceneKeys must therefore end in 0 to 3, the array's range.
            settings.textures[static_cast<std::size_t>(t[0].back() - '0')] = value;
        }
        return true;
    });
    ShaderSceneList& list = ShaderSceneList::instance();
    // Looked up before add(), which would make every name look like a repeat.
    if (list.find(settings.name))
        logLine() << "shaderscene " << settings.name << " is given twice (the later one wins)" << std::endl;
    list.add(std::move(settings));
}

} // namespace

void addShaderSceneBlockReader(ScriptLoader& loader) {
    loader.addResetHook([] { ShaderSceneList::instance().clear(); });
    loader.addBlockReader(kShaderScene,
                          [](ScriptLoader& r, const std::string& name, ScriptTarget&) { readShaderScene(r, name); });
}

void declareShaderSceneBlock(ScriptLoader& loader) { loader.declareBlock(kShaderScene); }

} // namespace democore
