/*
 * Writes the parameter store and the texture settings out as text, one braced block per namespace
 * and then one per texture. parameterDumpText() gathers the blocks in a single string, and
 * dumpParameters() puts that string into a file. The values are those the two shared registries
 * hold at the moment of the call.
 */
#include "democore/ParameterDump.h"

#include "render/TextureManager.h"
#include "script/ParamRegistry.h"

#include <fstream>
#include <sstream>

std::string parameterDumpText() {
    std::ostringstream out;
    for (const auto& [ns, p] : ParamRegistry::instance().namespaces()) {
        out << "namespace " << ns << "\n{\n";
        // Numbers go out with the stream's default of six significant digits, so a float of
        // 0.12345678 is written as 0.123457.
        for (const auto& [name, v] : p.floats) out << "\tfloat " << name << " = " << v << "\n";
        for (const auto& [name, v] : p.ints) out << "\tint " << name << " = " << v << "\n";
        for (const auto& [name, v] : p.vectors) out << "\tvector3 " << name << " = " << v.x << " " << v.y << " " << v.z << "\n";
        for (const auto& [name, v] : p.colors) out << "\tcolor3 " << name << " = " << v.r << " " << v.g << " " << v.b << "\n";
        for (const auto& [name, v] : p.colors4)
            out << "\tcolor4 " << name << " = " << v.r << " " << v.g << " " << v.b << " " << v.a << "\n";
        for (const auto& [name, v] : p.strings) out << "\tstring " << name << " = " << v << "\n";
        for (const auto& [name, v] : p.bools) out << "\tbool " << name << " = " << (v ? 1 : 0) << "\n";
        // One placeholder line per blend mode, without its name: three entries give three such
        // lines.
        for (std::size_t i = 0; i < p.blendModes.size(); ++i) out << "\tblendmodes not supported sorry\n";
        for (const auto& [name, v] : p.ranges) out << "\trange " << name << " = " << v.min << " " << v.max << "\n";
        // The line holding a single line break: two empty lines in the file.
        out << "}\n\n\n";
    }
    for (const auto& [name, s] : TextureManager::instance().textureSettings()) {
        out << "texture " << name << "\n{\n";
        out << "\tmipmap = " << (s.mipmap ? "true" : "false") << "\n";
        out << "\twrap = " << (s.repeat ? "true" : "false") << "\n";
        out << "\tfilter = " << (s.linear ? "linear" : "nearest") << "\n";
        out << "\tretain = " << (s.retain ? "true" : "false") << "\n";
        out << "\tupload = " << (s.upload ? "true" : "false") << "\n";
        out << "}\n";
    }
    return out.str();
}

bool dumpParameters(const std::string& fileName) {
    // Built before the file is opened, because opening truncates it: if building the text throws,
    // the old file keeps its contents.
    const std::string text = parameterDumpText();
    std::ofstream file(fileName, std::ios::out | std::ios::trunc);
    if (file) file << text;
    return true;
}
