#pragma once
// The words of the script language: block keywords, parameter types, the
// keys of every keyed block and the blend-mode names. The block readers
// decide by these tables which keys are known and which are reported as
// unknown, and the authors' reference (docs/script.md) is checked against
// the same tables, so a new key cannot be added without being documented.
#include <cstddef>
#include <span>
#include <string_view>

namespace scriptkeys {

// Top-level block keywords of the language. The reader reads its own
// (namespace, democonfig, timeline); the others are registered with it,
// with their rules (name, production type, refusal) and readers, by the
// layers that read them (render/: resources, democore/: synchronisation,
// poemdisk/: poems), and a test checks that each production registers
// exactly the rest of this list. One that nobody registered is skipped.
inline constexpr std::string_view kBlocks[] = {
    "namespace", "democonfig", "timeline", "bpm",  "trigger", "event",
    "texture",   "rendertarget", "mesh",   "material", "poem", "songinfo", "sync", "shaderscene",
};

// The first token of an entry in a namespace block.
inline constexpr std::string_view kParameterTypes[] = {
    "float", "int", "bool", "blendmode", "vector3", "range", "color3", "color4", "string",
};

inline constexpr std::string_view kDemoConfigKeys[] = {"sound", "developermode", "song", "endtime", "jumptime", "quality", "windowmultisample"};
inline constexpr std::string_view kBpmKeys[] = {"bpm", "offset"};
inline constexpr std::string_view kEventKeys[] = {"time", "length"};
inline constexpr std::string_view kSyncKeys[] = {"rows", "clock", "editor"};
inline constexpr std::string_view kTextureKeys[] = {"upload", "retain", "filter", "wrap", "mipmap"};
inline constexpr std::string_view kRenderTargetKeys[] = {"width", "height"};
inline constexpr std::string_view kMeshKeys[] = {"usevbo",           "retain",      "usefacenormals",
                                                 "calculatenormals", "autotexture", "texture"};
inline constexpr std::string_view kMaterialKeys[] = {"diffuse", "ambient", "specular", "shininess"};
// Body lines of the poetry blocks (first token; other lines are ignored).
inline constexpr std::string_view kPoemKeys[] = {"filename", "title", "word"};
inline constexpr std::string_view kSongInfoKeys[] = {"filename", "composer", "title"};
inline constexpr std::string_view kShaderSceneKeys[] = {"shader",   "texture0", "texture1",
                                                        "texture2", "texture3", "post"};

struct BlendName {
    std::string_view name;
    unsigned int value; // the OpenGL blend factor
};

// The OpenGL blend factors by script name (there is none for GL_SRC_COLOR).
inline constexpr BlendName kBlendModes[] = {
    {"gl_zero", 0x0000},
    {"gl_one", 0x0001},
    {"gl_dst_color", 0x0306},
    {"gl_one_minus_dst_color", 0x0307},
    {"gl_src_alpha", 0x0302},
    {"gl_one_minus_src_alpha", 0x0303},
    {"gl_one_minus_src_color", 0x0301},
    {"gl_dst_alpha", 0x0304},
    {"gl_one_minus_dst_alpha", 0x0305},
    {"gl_src_alpha_saturate", 0x0308},
};

// The keys of each keyed block, by block keyword.
struct BlockKeys {
    std::string_view block;
    std::span<const std::string_view> keys;
};
inline constexpr BlockKeys kBlockKeys[] = {
    {"democonfig", kDemoConfigKeys}, {"bpm", kBpmKeys},           {"event", kEventKeys},
    {"texture", kTextureKeys},       {"rendertarget", kRenderTargetKeys}, {"mesh", kMeshKeys},
    {"material", kMaterialKeys},     {"poem", kPoemKeys},         {"songinfo", kSongInfoKeys},
    {"sync", kSyncKeys},             {"shaderscene", kShaderSceneKeys},
};

constexpr bool contains(std::span<const std::string_view> words, std::string_view word) {
    for (std::string_view w : words)
        if (w == word) return true;
    return false;
}

} // namespace scriptkeys
