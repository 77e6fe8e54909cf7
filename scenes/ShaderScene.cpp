/*
 * Draws one quad per frame with a shader named by a script block and feeds the shader's uniforms
 * from the timeline, the sync data and the parameter store. standardUniform() sorts uniforms by
 * name alone, and the table declarations, the sync needs and the scene all go through it, so they
 * agree on what is a parameter. refresh() lists the program's uniforms and publishes the parameter
 * table, and bindParams() turns both into bound_. draw() calls refresh() again when the program or
 * the store has changed, then setUniforms() walks bound_ while the shader is bound.
 * makeShaderScenes() creates the scenes or hands existing ones their new settings.
 */
#include "scenes/ShaderScene.h"

#include "base/DemoTime.h"
#include "base/Logger.h"
#include "democore/BeatClock.h"
#include "democore/Demo.h"
#include "democore/DemoClock.h"
#include "democore/SyncHandle.h"
#include "democore/SyncManager.h"
#include "democore/TriggerList.h"
#include "platform/Files.h"
#include "render/DrawOps.h"
#include "render/DrawState.h"
#include "render/PostProcess.h"
#include "render/Projection.h"
#include "render/Shader.h"
#include "render/ShaderHandle.h"
#include "render/ShaderManager.h"
#include "render/Texture1D.h"
#include "render/TextureHandle.h"
#include "render/TextureManager.h"
#include "render/TextureUnit.h"
#include "scenes/SongSpectrum.h"
#include "script/ParamRegistry.h"

#include <algorithm>
#include <optional>
#include <set>
#include <variant>

namespace scenes {

StandardUniform standardUniform(const std::string& name) {
    if (name == "position") return StandardUniform::Position;
    if (name == "time") return StandardUniform::Time;
    if (name == "resolution") return StandardUniform::Resolution;
    if (name == "beat") return StandardUniform::Beat;
    if (name == "spectrum") return StandardUniform::Spectrum;
    // Exactly one digit from 0 to 3 may follow, so "tex2" matches while "tex4" and "tex10" fall
    // through and count as ordinary names.
    if (name.size() == 4 && name.starts_with("tex") && name[3] >= '0' && name[3] <= '3') return StandardUniform::Texture;
    // The length checks here and below leave at least one character after the prefix, so the
    // substr(8) and substr(6) calls elsewhere never give an empty name. A bare "trigger_" is not
    // standard.
    if (name.size() > 8 && name.starts_with("trigger_")) return StandardUniform::Trigger;
    if (name.size() > 6 && name.starts_with("event_")) return StandardUniform::Event;
    return StandardUniform::None;
}

render::UniformKind standardKind(StandardUniform which) {
    switch (which) {
    case StandardUniform::Resolution: return render::UniformKind::Vec2;
    case StandardUniform::Spectrum: return render::UniformKind::Sampler1D;
    case StandardUniform::Texture: return render::UniformKind::Sampler2D;
    case StandardUniform::None: return render::UniformKind::Other;
    // Position, Time, Beat, Trigger and Event all end up here; a new standard uniform that is not
    // a single float needs its own case above.
    default: return render::UniformKind::Float;
    }
}

bool isParameterUniform(const render::ActiveUniform& u) {
    using K = render::UniformKind;
    const bool number = u.kind == K::Float || u.kind == K::Int || u.kind == K::Vec2 || u.kind == K::Vec3 ||
                        u.kind == K::Vec4;
    return number && u.size == 1 && standardUniform(u.name) == StandardUniform::None;
}

// The type chosen here decides which handle bindParams() makes, and through it how setUniforms()
// uploads the value.
std::vector<ParamSpec> shaderSceneSpecs(const std::string& ns, const std::vector<render::ActiveUniform>& uniforms) {
    using K = render::UniformKind;
    // Only the choice between colour and vector for a vec3 needs the store, which is why a script
    // read can change the specs of an unchanged program.
    const Params& given = ParamRegistry::instance().namespaceValues(ns);
    std::vector<ParamSpec> specs;
    for (const render::ActiveUniform& u : uniforms) {
        if (!isParameterUniform(u)) continue;
        // Components missing from the initial value read as 0, so a short or empty list is never
        // indexed past its end.
        const auto c = [&u](std::size_t i) { return i < u.initial.size() ? u.initial[i] : 0.0f; };
        switch (u.kind) {
        case K::Float: specs.push_back({u.name, ParamType::Float, c(0), {}, {}}); break;
        case K::Int: specs.push_back({u.name, ParamType::Int, static_cast<int>(c(0)), {}, {}}); break;
        case K::Vec2: specs.push_back({u.name, ParamType::Vector3, demomath::Vector3(c(0), c(1), 0.0f), {}, {}}); break;
        case K::Vec3:
            if (given.colors.count(u.name))
                specs.push_back({u.name, ParamType::Color3, demomath::Color3(c(0), c(1), c(2)), {}, {}});
            else
                specs.push_back({u.name, ParamType::Vector3, demomath::Vector3(c(0), c(1), c(2)), {}, {}});
            break;
        case K::Vec4:
            specs.push_back({u.name, ParamType::Color4, demomath::Color4(c(0), c(1), c(2), c(3)), {}, {}});
            break;
        default: break;
        }
    }
    return specs;
}

// Goes by the name alone and strips the prefix: "trigger_kick" asks for the trigger list "kick",
// "event_flash" for the event "flash".
SceneSyncNeeds shaderSceneSyncNeeds(const std::vector<render::ActiveUniform>& uniforms) {
    SceneSyncNeeds needs;
    for (const render::ActiveUniform& u : uniforms) {
        const StandardUniform which = standardUniform(u.name);
        if (which == StandardUniform::Trigger) needs.triggerLists.push_back(u.name.substr(8));
        if (which == StandardUniform::Event) needs.events.push_back(u.name.substr(6));
    }
    return needs;
}

class ShaderScene : public democore::Scene {
public:
    explicit ShaderScene(const democore::ShaderSceneSettings& settings) { configure(settings); }

    // Shared by the constructor and by makeShaderScenes(), so a scene that already exists takes a
    // changed block without being replaced. Nothing is loaded here; the handles only get their
    // names.
    void configure(const democore::ShaderSceneSettings& settings) {
        settings_ = settings;
        program_.setName(settings.shader);
        for (std::size_t i = 0; i < textures_.size(); ++i) textures_[i].setName(settings.textures[i]);
        programId_ = 0; // enumerate again: the block may name another program
    }

    void init() override {
        // A program of the pair name.vs / name.fs comes with the folder; one
        // from name.fs alone is built here with the built-in vertex stage.
        ShaderManager& shaders = ShaderManager::instance();
        // A program that is already known is not built a second time. A failed build is logged and
        // not fatal: without a program, init() skips the table and draw() returns early.
        if (!shaders.findShader(settings_.shader)) {
            const std::string error = shaders.loadFragmentProgram(settings_.shader);
            if (!error.empty()) logLine() << "shaderscene " << settings_.name << ": " << error << std::endl;
        }
        // The namespace's table now, before the first frame: the parameter
        // view and the sync editor (offered its tracks when it connects, at
        // the start of a frame) see the uniforms from the start.
        if (Shader* shader = program_.get()) refresh(*shader);
    }
    void deinit() override {}
    void update() override {} // the picture is a function of the moment alone
    void draw() override;

private:
    using Handle = std::variant<std::monostate, Param<float>, Param<int>, Param<demomath::Vector3>,
                                Param<demomath::Color3>, Param<demomath::Color4>>;
    // One uniform with its source. Either standard is set and param stays empty, or standard is
    // None and param holds a handle; trigger and event are named only for their own kinds.
    struct Bound {
        render::ActiveUniform uniform;
        StandardUniform standard = StandardUniform::None;
        Handle param;
        democore::SyncHandle<TriggerList> trigger;
        democore::SyncHandle<Event> event;
    };

    // After a new program (first draw, live reload) or a change of the
    // store (a script read): the uniforms and the namespace's table again.
    void refresh(Shader& shader);
    void bindParams();
    // Feeds every bound uniform of the bound program.
    void setUniforms();

    democore::ShaderSceneSettings settings_;
    render::ShaderHandle program_;
    std::array<render::TextureHandle, 4> textures_;
    // The program that uniforms_ was read from; 0 means none yet, which makes the next refresh()
    // read them again.
    GLuint programId_ = 0;
    // The store generation of the last refresh(); draw() compares it to notice a script read.
    std::uint64_t storeGeneration_ = 0;
    std::vector<render::ActiveUniform> uniforms_;
    // Not owned. It belongs to the published tables, and stays null until refresh() has obtained
    // one.
    const ParamTable* table_ = nullptr;
    std::vector<Bound> bound_;
    bool usesSpectrum_ = false;
    SongSpectrum spectrum_;
    render::Texture1D spectrumTexture_;
    democore::SyncHandle<BeatClock> beat_{"beat"};
    // Names of uniforms already complained about. It is not cleared on a rebind, so repeated
    // reloads do not fill the log with the same line.
    std::set<std::string> reported_;
};

void ShaderScene::refresh(Shader& shader) {
    if (shader.program() != programId_) {
        programId_ = shader.program();
        uniforms_ = render::activeUniforms(shader);
        // Forces the rebind below even if publishTable() returns the same table as before, because
        // the handles and locations in bound_ belong to the old program.
        table_ = nullptr;
    }
    storeGeneration_ = ParamRegistry::instance().generation();
    const ParamTable* table =
        democore::ShaderSceneList::instance().publishTable(settings_.name, shaderSceneSpecs(settings_.name, uniforms_));
    // Same program and same table: the existing bindings still fit and are kept.
    if (table == table_) return;
    // Stored before the call because bindParams() looks up its specs and builds its handles from
    // table_.
    table_ = table;
    bindParams();
}

void ShaderScene::bindParams() {
    bound_.clear();
    usesSpectrum_ = false;
    for (const render::ActiveUniform& u : uniforms_) {
        Bound b;
        b.uniform = u;
        b.standard = standardUniform(u.name);
        if (b.standard != StandardUniform::None) {
            // Arrays are refused as well as wrong types, since setUniforms() uploads one value per
            // standard uniform. A "uniform vec3 time" is logged and skipped, and does not become a
            // parameter.
            if (u.kind != standardKind(b.standard) || u.size != 1) {
                if (reported_.insert(u.name).second)
                    logLine() << "shaderscene " << settings_.name << ": uniform " << u.name << " must be a "
                              << render::uniformKindName(standardKind(b.standard)) << ", it is left alone" << std::endl;
                continue;
            }
            if (b.standard == StandardUniform::Trigger) b.trigger.setName(u.name.substr(8));
            if (b.standard == StandardUniform::Event) b.event.setName(u.name.substr(6));
            if (b.standard == StandardUniform::Spectrum) usesSpectrum_ = true;
            bound_.push_back(std::move(b));
            continue;
        }
        // Samplers, arrays and other kinds never reach the lookup; they get a null spec and are
        // reported like a name the table lacks.
        const ParamSpec* spec = isParameterUniform(u) ? table_->find(u.name) : nullptr;
        if (!spec) {
            if (reported_.insert(u.name).second)
                logLine() << "shaderscene " << settings_.name << ": uniform " << u.name << " ("
                          << render::uniformKindName(u.kind) << (u.size > 1 ? " array" : "")
                          << ") is not a parameter, it is left alone" << std::endl;
            continue;
        }
        // The table's type decides, not the GLSL kind: a vec3 may be a colour or a vector, and a
        // vec2 is held as a Vector3. In the default case, continue goes on to the next uniform
        // without binding this one.
        switch (spec->type) {
        case ParamType::Float: b.param.emplace<Param<float>>(*table_, u.name); break;
        case ParamType::Int: b.param.emplace<Param<int>>(*table_, u.name); break;
        case ParamType::Vector3: b.param.emplace<Param<demomath::Vector3>>(*table_, u.name); break;
        case ParamType::Color3: b.param.emplace<Param<demomath::Color3>>(*table_, u.name); break;
        case ParamType::Color4: b.param.emplace<Param<demomath::Color4>>(*table_, u.name); break;
        default: continue;
        }
        bound_.push_back(std::move(b));
    }
}

// The shader must be bound before the call, since the uploads go to the current program. Cases
// that break leave a single float in v[0] for the upload at the end of the loop; cases that
// continue have done their own upload.
void ShaderScene::setUniforms() {
    const int now = base::demoTime();
    for (Bound& b : bound_) {
        const int at = b.uniform.location;
        float v[4] = {0, 0, 0, 0};
        switch (b.standard) {
        case StandardUniform::Position: v[0] = position; break;
        case StandardUniform::Time: v[0] = static_cast<float>(now) / 1000.0f; break;
        case StandardUniform::Resolution:
            v[0] = static_cast<float>(render::view().width());
            v[1] = static_cast<float>(render::view().height());
            render::setUniformFloats(at, 2, v);
            continue;
        case StandardUniform::Beat: {
            const BeatClock* clock = beat_.get();
            // The emptiness check must come before begin() is dereferenced. With no clock at all
            // the beat reads 0.
            if (!clock && !SyncManager::instance().beatClocks().empty())
                clock = SyncManager::instance().beatClocks().begin()->second.get();
            // The clock's phase falls from 1 on the beat; the uniform rises 0 -> 1 through the beat.
            v[0] = clock ? 1.0f - clock->phase() : 0.0f;
            break;
        }
        case StandardUniform::Trigger: {
            const TriggerList* list = b.trigger.get();
            v[0] = list ? list->weightedValue(now) : 0.0f;
            break;
        }
        case StandardUniform::Event: v[0] = democore::eventValueAt(b.event, now); break;
        // The digit is the texture unit: "tex2" samples unit 2, where draw() binds textures_[2].
        case StandardUniform::Texture: render::setUniformInt(at, b.uniform.name[3] - '0'); continue;
        // Units 0 to 3 belong to the block's textures, so the spectrum takes 4; the number must
        // match bind(4) and unbind(4) in draw().
        case StandardUniform::Spectrum: render::setUniformInt(at, 4); continue;
        case StandardUniform::None:
            std::visit(
                [&](auto& p) {
                    using P = std::decay_t<decltype(p)>;
                    if constexpr (std::is_same_v<P, Param<float>>) {
                        v[0] = p();
                        render::setUniformFloats(at, 1, v);
                    } else if constexpr (std::is_same_v<P, Param<int>>) {
                        render::setUniformInt(at, p());
                    } else if constexpr (std::is_same_v<P, Param<demomath::Vector3>>) {
                        const demomath::Vector3& x = p();
                        const float xyz[3] = {x.x, x.y, x.z};
                        // A vec2 shares the Vector3 handle, so the uniform's own kind decides
                        // whether z is sent.
                        render::setUniformFloats(at, b.uniform.kind == render::UniformKind::Vec2 ? 2 : 3, xyz);
                    } else if constexpr (std::is_same_v<P, Param<demomath::Color3>>) {
                        const demomath::Color3& x = p();
                        const float rgb[3] = {x.r, x.g, x.b};
                        render::setUniformFloats(at, 3, rgb);
                    } else if constexpr (std::is_same_v<P, Param<demomath::Color4>>) {
                        const demomath::Color4& x = p();
                        const float rgba[4] = {x.r, x.g, x.b, x.a};
                        render::setUniformFloats(at, 4, rgba);
                    }
                },
                b.param);
            continue;
        }
        render::setUniformFloats(at, 1, v);
    }
}

// Order matters here: refresh first, then the spectrum, the render target and state, the textures,
// the shader, and last the uniforms, which need the shader bound.
void ShaderScene::draw() {
    Shader* shader = program_.get();
    if (!shader) return; // logged by the shader manager
    if (shader->program() != programId_ || ParamRegistry::instance().generation() != storeGeneration_) refresh(*shader);
    if (!table_) return;

    if (usesSpectrum_) {
        const std::string& song = democore::DemoClock::instance().songName();
        // Only a plain file name is looked up in the audio folder; anything else gives an empty
        // path, which SongSpectrum answers with silence.
        const std::string path = song.empty() || !platform::isPlainFileName(song)
                                     ? std::string()
                                     : platform::findFileNoCase("data/audio", song);
        // Called before at(), because a new song drops the remembered moment: with the time
        // standing at 5000 ms, at() still analyses the new file.
        spectrum_.setSong(path);
        spectrumTexture_.upload(spectrum_.at(base::demoTime()));
    }

    PostProcess& post = PostProcess::instance();
    // The targets are set up before anything is drawn, so the quad goes into them; stillPass() at
    // the end depends on the same setting.
    if (settings_.post) {
        post.pushTarget();
        post.beginTargets();
    }
    render::setOrthoProjection(1.0f, 1.0f);
    // With depth testing and blending off, the quad's pixels replace what was there, whatever
    // depth or alpha they have.
    render::setDepthTest(false);
    render::disableBlending();
    TextureManager& textures = TextureManager::instance();
    // Slot i goes to unit i even when earlier slots are empty, so tex2 keeps its meaning if
    // texture1 is not given.
    for (std::size_t i = 0; i < textures_.size(); ++i)
        if (!textures_[i].name().empty()) textures.bindTexture(textures_[i], render::textureUnit(static_cast<int>(i)));
    if (usesSpectrum_) spectrumTexture_.bind(4);
    shader->bind();
    setUniforms();
    drawUnitQuad();
    ShaderManager::instance().unbindShader();
    if (usesSpectrum_) render::Texture1D::unbind(4);
    TextureManager::resetTextureUnits();
    // Undoes the change made for the quad, before the post pass and later drawing.
    render::setDepthTest(true);
    if (settings_.post) post.stillPass();
}

std::unique_ptr<ShaderScene> makeShaderScene(const democore::ShaderSceneSettings& settings) {
    return std::make_unique<ShaderScene>(settings);
}

void makeShaderScenes(democore::Demo& demo) {
    for (const democore::ShaderSceneSettings& settings : democore::ShaderSceneList::instance().settings()) {
        const auto it = demo.scenes().find(settings.name);
        if (it == demo.scenes().end()) {
            demo.addScene(settings.name, makeShaderScene(settings));
            continue;
        }
        // The cast tells a scene made from a block, which is reconfigured in place, from one of
        // another class that merely has the same name.
        if (auto* existing = dynamic_cast<ShaderScene*>(it->second.get())) existing->configure(settings);
        else
            logLine() << "shaderscene " << settings.name
                      << ": the program has a scene of that name, which stays (rename the block)" << std::endl;
    }
}

} // namespace scenes
