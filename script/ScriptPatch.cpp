/*
 * Edits a script's text in place and converts parameter values between the variant, the script's
 * tokens and the parameter store. patchScript tokenises the text with readLines, which keeps the
 * byte offset of each token, finds the namespace blocks and turns edits into replacements by
 * offset. All offsets refer to the unchanged text, so the replacements are collected first and
 * applied from the back. Blocks for missing namespaces are appended last. formatParamValue and
 * parseParamValue turn values into tokens and back, while storedParamValue and setStoredParamValue
 * read and write the registry table that matches the parameter's type.
 */
#include "script/ScriptPatch.h"

#include "base/Tokenizer.h"
#include "script/ScriptKeywords.h"
#include "script/ScriptLoader.h"

#include <algorithm>
#include <cctype>
#include <locale>
#include <sstream>

namespace {

// Takes each character as unsigned char because std::tolower is undefined for negative values,
// which bytes above 127 would give where char is signed.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// One token of a line, with where it stands in the original bytes.
struct Token {
    std::string text;
    // The range can be longer than text: "a;b" at offset 0 has the text "ab" but the range [0, 3),
    // so replacing the token also removes the semicolon inside it.
    std::size_t begin = 0, end = 0; // [begin, end) in the whole text
};

// A physical line as the reader sees it.
struct Line {
    // Leaving out the line break lets a replacement at the end of a line keep the file's "\r\n" or
    // "\n".
    std::size_t begin = 0, end = 0; // the line's bytes, without its line break
    std::vector<Token> tokens;      // empty for lines the reader skips
};

// Splits text into lines and tokenises each as the reader does: a carriage
// return before the line feed is dropped, comment lines and block comments
// give no tokens, tabs and semicolons vanish (so "a;b" is one token "ab").
std::vector<Line> readLines(const std::string& text) {
    std::vector<Line> lines;
    bool inComment = false;
    std::size_t pos = 0;
    // One Line is stored per physical line, skipped ones included. A text that ends in a line feed
    // gets no extra empty line, since pos then equals the size.
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        const bool last = end == std::string::npos;
        if (last) end = text.size();
        Line line{pos, end, {}};
        if (!last && end > pos && text[end - 1] == '\r') line.end = end - 1;
        pos = end + 1;
        const std::string raw = text.substr(line.begin, line.end - line.begin);
        if (raw.empty()) {
            lines.push_back(line);
            continue;
        }
        if (raw.compare(0, 2, "/*") == 0) inComment = true;
        else if (raw.compare(0, 2, "*/") == 0) inComment = false;
        if (inComment || raw.compare(0, 2, "*/") == 0 || raw[0] == ';' || raw[0] == '#') {
            lines.push_back(line);
            continue;
        }
        Token current;
        bool open = false;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            const char c = raw[i];
            if (c == ';' || c == '\t') continue; // deleted, joins its neighbours
            if (base::isTokenSpace(c)) {
                if (open) line.tokens.push_back(current);
                open = false;
                continue;
            }
            // The token starts at its first kept character, so tabs before it stay outside the
            // range and count as indentation.
            if (!open) current = Token{"", line.begin + i, 0};
            open = true;
            current.text += c;
            // Moves only past kept characters: in "0.5;" the range ends after the 5, and the
            // semicolon survives a replacement.
            current.end = line.begin + i + 1;
        }
        // A token that runs up to the end of the line has no blank after it to close it.
        if (open) line.tokens.push_back(current);
        lines.push_back(line);
    }
    return lines;
}

// Expects the type word in lower case. 0 means that the value takes every token left on the line;
// a type not listed here counts as one token.
std::size_t valueTokenCount(const std::string& type) {
    if (type == "vector3" || type == "color3") return 3;
    if (type == "color4") return 4;
    if (type == "range") return 2;
    if (type == "string") return 0; // the rest of the line
    return 1;
}

// A block's place as indices into the vector from readLines, with its name in lower case. Entries
// lie strictly between open and close.
struct Block {
    std::string ns;
    std::size_t open = 0, close = 0; // line indices of "{" and "}" (close = lines.size() when missing)
};

// The first line break decides for the whole text, and a text without one gets "\n". Added lines
// use this break.
std::string lineBreakOf(const std::string& text) {
    const auto lf = text.find('\n');
    return lf != std::string::npos && lf > 0 && text[lf - 1] == '\r' ? "\r\n" : "\n";
}

// Bytes [begin, end) of the original text and what takes their place. With begin equal to end it
// is a pure insertion.
struct Replacement {
    std::size_t begin, end;
    std::string text;
};

} // namespace

std::string patchScript(const std::string& text, const std::vector<ScriptEdit>& edits, std::vector<std::string>* notes) {
    const std::vector<Line> lines = readLines(text);
    // The namespace blocks, in file order; other blocks are stepped over so
    // their lines are never taken for a header.
    std::vector<Block> blocks;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].tokens.empty()) continue;
        // A line is a header only if the next line with tokens starts with "{". Otherwise the
        // search moves on by one line, and that next line may be a header itself.
        std::size_t j = i + 1;
        while (j < lines.size() && lines[j].tokens.empty()) ++j;
        if (j >= lines.size() || lines[j].tokens[0].text != "{") continue;
        // Without a closing "}" k stops at lines.size(), which also ends the outer loop.
        std::size_t k = j + 1;
        while (k < lines.size() && (lines[k].tokens.empty() || lower(lines[k].tokens[0].text) != "}")) ++k;
        const auto& header = lines[i].tokens;
        // Only the exact form "namespace <name>" is taken; the keyword is compared as written, the
        // name in lower case.
        if (header.size() == 2 && header[0].text == "namespace") blocks.push_back({lower(header[1].text), j, k});
        i = k;
    }

    std::vector<Replacement> replacements;
    std::vector<std::pair<std::string, std::vector<std::string>>> newBlocks; // namespaces the script lacks
    const std::string br = lineBreakOf(text);
    for (const ScriptEdit& edit : edits) {
        const std::string type = lower(edit.type), name = lower(edit.name);
        const std::vector<std::string> values = base::tokenize(edit.value);
        const std::size_t count = valueTokenCount(type);
        const Block* first = nullptr;
        bool done = false;
        for (const Block& block : blocks) {
            // Block names are in lower case and edit.ns is compared as it stands, so it must be in
            // lower case to match.
            if (block.ns != edit.ns) continue;
            // Several blocks may share a namespace. All are searched for the entry, but a new
            // entry goes into the first of them.
            if (!first) first = &block;
            for (std::size_t i = block.open + 1; i < block.close && !done; ++i) {
                const auto& t = lines[i].tokens;
                // An entry is type, name, "=" and at least one value, so the values start at token
                // 3.
                if (t.size() < 4 || lower(t[0].text) != type || lower(t[1].text) != name) continue;
                const std::size_t have = t.size() - 3;
                if (count > 0 && have < count) continue; // too short: the reader does not keep it
                // Tokens beyond the type's count are left alone: for "float x = 1 2" only the 1 is
                // replaced. A string takes all of them.
                const std::size_t n = count > 0 ? count : have;
                if (values.size() == n) {
                    // Token by token: the blanks between them stay as they were.
                    for (std::size_t v = 0; v < n; ++v)
                        replacements.push_back({t[3 + v].begin, t[3 + v].end, values[v]});
                } else {
                    // With a different number of tokens there is no pairing, so the whole span is
                    // replaced: "a b c" becomes "d e" in one piece, and the old blanks inside it
                    // go too.
                    replacements.push_back({t[3].begin, t[3 + n - 1].end, edit.value});
                }
                done = true;
            }
            if (done) break;
        }
        if (done) continue;
        const std::string entry = type + " " + name + " = " + edit.value;
        if (first) {
            // Before the closing line, indented like the entry above it.
            const std::size_t closeLine = first->close;
            // A block that is never closed gets the entry at the end of the text.
            const std::size_t at = closeLine < lines.size() ? lines[closeLine].begin : text.size();
            // Used when the block has no entry to copy the indentation from.
            std::string indent = "\t";
            // The decrement in the condition makes the loop visit closeLine - 1 down to open + 1:
            // with "{" on index 4 and "}" on 7 it looks at 6, then 5.
            for (std::size_t i = closeLine; i-- > first->open + 1;) {
                if (lines[i].tokens.empty()) continue;
                indent = text.substr(lines[i].begin, lines[i].tokens[0].begin - lines[i].begin);
                break;
            }
            // Can only be true for an unclosed block in a text without a final line break; the
            // entry would otherwise be glued to the last line.
            const bool needBreak = at == text.size() && !text.empty() && text.back() != '\n';
            replacements.push_back({at, at, (needBreak ? br : "") + indent + entry + br});
            if (notes) notes->push_back("added " + entry + " to namespace " + edit.ns);
        } else {
            // Edits for the same missing namespace are gathered, so that they share one new block.
            auto it = std::find_if(newBlocks.begin(), newBlocks.end(), [&](const auto& b) { return b.first == edit.ns; });
            if (it == newBlocks.end()) it = newBlocks.insert(newBlocks.end(), {edit.ns, {}});
            it->second.push_back(entry);
            if (notes) notes->push_back("added namespace " + edit.ns + " with " + entry);
        }
    }
    // Later replacements first, so earlier offsets stay right.
    std::stable_sort(replacements.begin(), replacements.end(),
                     [](const Replacement& a, const Replacement& b) { return a.begin > b.begin; });
    std::string out = text;
    for (const Replacement& r : replacements) out.replace(r.begin, r.end - r.begin, r.text);
    for (const auto& [ns, entries] : newBlocks) {
        // Completes an unfinished last line first, so that the break below gives a blank line
        // before the new block.
        if (!out.empty() && out.back() != '\n') out += br;
        out += br + "namespace " + ns + br + "{" + br;
        for (const std::string& entry : entries) out += "\t" + entry + br;
        out += "}" + br;
    }
    return out;
}

namespace {

// Joins the numbers with single blanks. The classic locale keeps the decimal point a "." whatever
// the global locale is, as a comma would not read back.
std::string numbers(std::initializer_list<float> values) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    bool first = true;
    for (float v : values) {
        if (!first) out << ' ';
        out << v;
        first = false;
    }
    return out.str();
}

// The count must match exactly, so surplus tokens fail as well. On failure out may be partly
// filled and must not be used.
bool parseNumbers(const std::vector<std::string>& tokens, std::size_t count, float* out) {
    if (tokens.size() != count) return false;
    for (std::size_t i = 0; i < count; ++i)
        if (!ScriptLoader::parseFloat(tokens[i], out[i])) return false;
    return true;
}

} // namespace

std::string formatParamValue(const ParamValue& value) {
    using namespace demomath;
    // The cast needs ParamType's enumerators in the same order as ParamValue's alternatives; with
    // another order std::get would throw.
    switch (static_cast<ParamType>(value.index())) {
    case ParamType::Float: return numbers({std::get<float>(value)});
    case ParamType::Int: return std::to_string(std::get<int>(value));
    case ParamType::Vector3: {
        const Vector3& v = std::get<Vector3>(value);
        return numbers({v.x, v.y, v.z});
    }
    case ParamType::Color3: {
        const Color3& c = std::get<Color3>(value);
        return numbers({c.r, c.g, c.b});
    }
    case ParamType::Color4: {
        const Color4& c = std::get<Color4>(value);
        return numbers({c.r, c.g, c.b, c.a});
    }
    case ParamType::String: return std::get<std::string>(value);
    case ParamType::Bool: return std::get<bool>(value) ? "true" : "false";
    case ParamType::BlendMode:
        // Looks the number up in the keyword table; one that is not there is written as "gl_zero".
        for (const auto& mode : scriptkeys::kBlendModes)
            if (mode.value == std::get<unsigned int>(value)) return std::string(mode.name);
        return "gl_zero";
    case ParamType::Range: {
        const Range& r = std::get<Range>(value);
        return numbers({r.min, r.max});
    }
    }
    return {};
}

std::optional<ParamValue> parseParamValue(ParamType type, const std::string& text) {
    using namespace demomath;
    // Entries are lower-cased before they are read.
    const std::vector<std::string> t = base::tokenize(lower(text));
    float v[4];
    switch (type) {
    case ParamType::Float:
        // A failed read breaks out of the switch to the common "no value" return at the end.
        if (parseNumbers(t, 1, v)) return ParamValue(v[0]);
        break;
    case ParamType::Int: {
        int i = 0;
        if (t.size() == 1 && ScriptLoader::parseInt(t[0], i)) return ParamValue(i);
        break;
    }
    case ParamType::Vector3:
        if (parseNumbers(t, 3, v)) return ParamValue(Vector3(v[0], v[1], v[2]));
        break;
    case ParamType::Color3:
        if (parseNumbers(t, 3, v)) return ParamValue(Color3(v[0], v[1], v[2]));
        break;
    case ParamType::Color4:
        if (parseNumbers(t, 4, v)) return ParamValue(Color4(v[0], v[1], v[2], v[3]));
        break;
    // Never fails: the lower-cased tokens are joined by single blanks, so "Hello World" gives
    // "hello world" and a text without tokens gives an empty string.
    case ParamType::String: {
        std::string joined;
        for (const std::string& token : t) joined += (joined.empty() ? "" : " ") + token;
        return ParamValue(joined);
    }
    case ParamType::Bool: {
        bool b = false;
        if (t.size() == 1 && ScriptLoader::parseBool(t[0], b)) return ParamValue(b);
        break;
    }
    case ParamType::BlendMode:
        // The token is in lower case by now, so the names in the table must be too.
        if (t.size() == 1)
            for (const auto& mode : scriptkeys::kBlendModes)
                if (t[0] == mode.name) return ParamValue(mode.value);
        break;
    case ParamType::Range:
        if (parseNumbers(t, 2, v)) return ParamValue(Range(v[0], v[1]));
        break;
    }
    return std::nullopt;
}

namespace {
template <class T>
ParamValue storedOr(const std::map<std::string, T>& table, const ParamSpec& spec) {
    // Uses find because operator[] would add a default entry, and the parameter would then look as
    // if the script had set it.
    const auto it = table.find(spec.name);
    return it == table.end() ? spec.fallback : ParamValue(it->second);
}
} // namespace

ParamValue storedParamValue(ParamRegistry& registry, const std::string& ns, const ParamSpec& spec) {
    const Params& p = registry.namespaceValues(ns);
    // Each type has its own table, so the same name under two types means two separate values.
    switch (spec.type) {
    case ParamType::Float: return storedOr(p.floats, spec);
    case ParamType::Int: return storedOr(p.ints, spec);
    case ParamType::Vector3: return storedOr(p.vectors, spec);
    case ParamType::Color3: return storedOr(p.colors, spec);
    case ParamType::Color4: return storedOr(p.colors4, spec);
    case ParamType::String: return storedOr(p.strings, spec);
    case ParamType::Bool: return storedOr(p.bools, spec);
    case ParamType::BlendMode: return storedOr(p.blendModes, spec);
    case ParamType::Range: return storedOr(p.ranges, spec);
    }
    return spec.fallback;
}

void setStoredParamValue(ParamRegistry& registry, const std::string& ns, const ParamSpec& spec, const ParamValue& value) {
    // Tested before editValues, so a refused value leaves the store alone. The std::get calls
    // below also rely on it, given that the fallback has the type named by spec.type.
    if (value.index() != spec.fallback.index()) return; // another type: not this parameter's value
    Params& p = registry.editValues(ns);
    using namespace demomath;
    switch (spec.type) {
    case ParamType::Float: p.floats[spec.name] = std::get<float>(value); break;
    case ParamType::Int: p.ints[spec.name] = std::get<int>(value); break;
    case ParamType::Vector3: p.vectors[spec.name] = std::get<Vector3>(value); break;
    case ParamType::Color3: p.colors[spec.name] = std::get<Color3>(value); break;
    case ParamType::Color4: p.colors4[spec.name] = std::get<Color4>(value); break;
    case ParamType::String: p.strings[spec.name] = std::get<std::string>(value); break;
    case ParamType::Bool: p.bools[spec.name] = std::get<bool>(value); break;
    case ParamType::BlendMode: p.blendModes[spec.name] = std::get<unsigned int>(value); break;
    case ParamType::Range: p.ranges[spec.name] = std::get<Range>(value); break;
    }
}
