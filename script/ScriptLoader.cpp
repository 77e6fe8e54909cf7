/*
 * Turns script text into calls on a ScriptTarget and values in the parameter store. Loading takes
 * two passes: readText cuts the text into numbered lines without comments and blanks, then
 * interpret walks those lines once and hands each block to its reader. The readers share one
 * cursor through nextLine, so a reader has to consume its block up to the closing brace, or the
 * rest is taken for top-level lines. Parse errors are logged and counted while reading goes on.
 * Block readers and reset hooks have to be registered before a load to take part in it.
 */
#include "script/ScriptLoader.h"

#include "base/Logger.h"
#include "base/Tokenizer.h"
#include "platform/Files.h"
#include "base/NumberParse.h"
#include "script/ParamRegistry.h"
#include "script/ScriptKeywords.h"

#include <algorithm>
#include <cctype>

namespace {

// The cast to unsigned char matters: std::tolower is undefined for the negative values a plain
// char can hold for non-ASCII bytes.
void toLower(std::string& s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

} // namespace

bool ScriptLoader::parseFloat(const std::string& token, float& out) { return base::parseNumber(token, out); }

bool ScriptLoader::parseInt(const std::string& token, int& out) { return base::parseNumber(token, out); }

ScriptLoader::Tokens ScriptLoader::tokenize(const std::string& line) { return base::tokenize(line); }

bool ScriptLoader::readFile(const std::string& fileName) {
    std::string contents;
    // Only a regular file counts: a folder would otherwise read as an empty script.
    if (!platform::fileExists(fileName) || !platform::readFile(fileName, contents)) {
        logLine() << "ScriptLoader::readFile() - cannot open file " << fileName << " for reading!" << std::endl;
        return false;
    }
    // Reached only once the contents are in hand, so a failed read leaves the lines of an earlier
    // load as they were.
    readText(contents);
    return true;
}

void ScriptLoader::readText(const std::string& text) {
    lines_.clear();
    cursor_ = 0;
    currentLine_ = 0;
    bool inComment = false;
    int number = 0;
    // A UTF-8 byte order mark (some editors write one) is no part of the first line.
    std::size_t pos = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        const bool lastWithoutBreak = end == std::string::npos;
        if (lastWithoutBreak) end = text.size();
        std::string line = text.substr(pos, end - pos);
        // For a last line without a break, end is text.size(), so pos lands one past it and the
        // loop ends.
        pos = end + 1;
        // Counts skipped lines too, so that error messages give the line as an editor shows it.
        ++number;
        // Text mode: a carriage return before the line feed is dropped.
        if (!lastWithoutBreak && !line.empty() && line.back() == '\r') line.pop_back();

        if (line.empty()) continue;
        // Block comments are recognised only as the first two characters of the raw line.
        if (line.size() >= 2 && line.compare(0, 2, "/*") == 0) {
            // The whole line goes with its marker, so text after the opening or closing marker is
            // dropped. A comment closed on its opening line still runs on to a line that starts
            // with the closing marker.
            inComment = true;
            continue;
        }
        if (line.size() >= 2 && line.compare(0, 2, "*/") == 0) {
            inComment = false;
            continue;
        }
        if (inComment) continue;
        // Tested on the raw line, so only a mark in the first column makes a comment. Further in,
        // a semicolon is merely deleted below and the words after it stay part of the line.
        if (line[0] == ';' || line[0] == '#') continue;
        // Semicolons and tabs are deleted, not replaced by blanks.
        line.erase(std::remove_if(line.begin(), line.end(), [](char c) { return c == ';' || c == '\t'; }),
                   line.end());
        // A line of blanks only has no tokens: skipped like an empty line.
        if (std::all_of(line.begin(), line.end(), base::isTokenSpace)) continue;
        // Only lines with a non-blank character get here, which is why the readers use tokens[0]
        // after nextLine without a size check.
        lines_.push_back({number, std::move(line)});
    }
}

// At the end of the lines, tokens and currentLine_ keep their last values, so an error reported
// then names the last line read.
bool ScriptLoader::nextLine(Tokens& tokens, bool lowerCase) {
    if (cursor_ >= lines_.size()) return false;
    ScriptLine& line = lines_[cursor_++];
    // Changes the stored line itself, which works because the cursor only moves forward during a
    // pass.
    if (lowerCase) toLower(line.text);
    tokens = tokenize(line.text);
    currentLine_ = line.number;
    return true;
}

// Nesting is not tracked: the first line whose first token is "}" ends the block. Without such a
// line, the rest of the script is consumed.
void ScriptLoader::skipBlock() {
    Tokens tokens;
    while (nextLine(tokens, true))
        if (tokens[0] == "}") return;
}

void ScriptLoader::reportParseError(const std::string& message) {
    // The count is tested before it is raised, so only the first error is kept as text; later ones
    // are counted and logged.
    if (parseErrors_++ == 0) firstError_ = "line " + std::to_string(currentLine_) + ": " + message;
    logLine() << "!! parse error on line(" << currentLine_ << ") : " << message << std::endl;
}

// The result tells only whether the file could be read; parse errors do not make it false. On
// failure neither the target nor the parameter store is touched.
bool ScriptLoader::load(const std::string& fileName, ScriptTarget& target) {
    logLine() << "loading script " << fileName << std::endl;
    if (!readFile(fileName)) {
        logLine() << "cannot open script file " << fileName << " for reading!" << std::endl;
        logLine() << "Parsing done!" << std::endl;
        return false;
    }
    interpret(target);
    return true;
}

void ScriptLoader::loadText(const std::string& text, const std::string& name, ScriptTarget& target) {
    logLine() << "loading script " << name << std::endl;
    readText(text);
    interpret(target);
}

bool ScriptLoader::hasName(const Tokens& header) {
    if (header.size() >= 2) return true;
    // Reported before skipping, because skipBlock moves currentLine_ on to the end of the block.
    reportParseError("incomplete " + header[0] + " declaration, missing: name");
    skipBlock();
    return false;
}

void ScriptLoader::interpret(ScriptTarget& target) {
    // Not an error of any line, but a production read from it has nothing to show.
    if (lines_.empty()) logLine() << "ScriptLoader::load() - the script holds nothing but blanks and comments" << std::endl;
    cursor_ = 0;
    namespace_.clear();
    // Hooks and store are reset before the first line is read, even for an empty script, so
    // nothing set by the blocks below is wiped again.
    for (const auto& hook : resetHooks_) hook();
    ParamRegistry::instance().clearValues();

    const bool timeline = target.productionType() == base::ProductionType::Timeline;
    Tokens tokens;
    // Header lines keep their case: "Timeline" is an unknown block, and registered readers get
    // names as the script spells them. Only namespace names are lowered, separately.
    while (nextLine(tokens, false)) {
        const std::string& key = tokens[0];
        if (key == "namespace") {
            // The brace belongs on its own line: "namespace still {" has three tokens and is
            // refused.
            if (tokens.size() == 2) {
                namespace_ = tokens[1];
                toLower(namespace_);
                readNamespace();
            } else {
                reportParseError("namespace declaration must have exactly 2 tokens");
                skipBlock();
            }
        } else if (key == "democonfig") {
            if (timeline) {
                readDemoConfig(target);
            } else {
                reportParseError("demo config not supported in this prod type");
                skipBlock();
            }
        } else if (key == "timeline") {
            if (timeline) {
                readTimeline(target);
            } else {
                reportParseError("timeline not supported in this prod type");
                skipBlock();
            }
        } else if (const auto it = blocks_.find(key); it != blocks_.end()) {
            // The three built-in keywords are tested first, so a reader registered under one of
            // them is not reached.
            readRegistered(it->second, tokens, target);
        } else if (scriptkeys::contains(scriptkeys::kBlocks, key)) {
            skipBlock(); // nobody in this program keeps what the block holds
        } else {
            // Not skipped: the block's following lines are read as top-level lines.
            reportParseError("unknown block = " + key);
        }
    }
    logLine() << "Parsing done!" << std::endl;
}

// Replaces whatever the keyword had, rules and reader alike. declareBlock keeps an existing entry
// instead, so declaring a block after registering its reader does not lose the reader.
void ScriptLoader::addBlockReader(const BlockKeyword& block, BlockReader reader) {
    blocks_[block.keyword] = RegisteredBlock{block, std::move(reader)};
}

void ScriptLoader::declareBlock(const BlockKeyword& block) { blocks_.try_emplace(block.keyword, RegisteredBlock{block, {}}); }

std::vector<std::string> ScriptLoader::registeredBlocks() const {
    std::vector<std::string> keywords;
    for (const auto& [keyword, block] : blocks_) keywords.push_back(keyword); // the map keeps them sorted
    return keywords;
}

void ScriptLoader::addResetHook(std::function<void()> hook) { resetHooks_.push_back(std::move(hook)); }

void ScriptLoader::readRegistered(const RegisteredBlock& block, const Tokens& header, ScriptTarget& target) {
    const BlockKeyword& rules = block.rules;
    // The production type is checked before the name, so a refused block gets the refusal message
    // even when its name is missing too. Without readOnlyBy, every production type may read the
    // block.
    if (rules.readOnlyBy && *rules.readOnlyBy != target.productionType()) {
        reportParseError(rules.refusal);
        skipBlock();
        return;
    }
    if (rules.named && !hasName(header)) return;
    const std::string name = rules.named ? header[1] : std::string();
    // The cursor stands just after the header, so the reader has the opening brace still to read,
    // as openBlock does.
    if (block.reader) block.reader(*this, name, target);
    else skipBlock(); // nobody in this program keeps what the block holds
}

bool ScriptLoader::openBlock(const std::string& startMessage) {
    Tokens tokens;
    // At the end of the script the message names the header's line.
    if (nextLine(tokens, true) && tokens[0] == "{") return true;
    // The line that was not a brace is already consumed; reading resumes with the one after it.
    reportParseError(startMessage);
    return false;
}

bool ScriptLoader::hasValues(const Tokens& tokens, std::size_t first, std::size_t count) {
    // Extra tokens are accepted. A vector3 asks for 3 values from index 3, so at least 6 tokens.
    if (tokens.size() >= first + count) return true;
    reportParseError("incomplete entry, missing: value");
    return false;
}

// --- Namespace blocks -----------------------------------------------------------

namespace {

// Parses count floats from tokens[first] on (the caller checked they exist).
bool parseFloats(const ScriptLoader::Tokens& tokens, std::size_t first, std::size_t count, float* out) {
    // Four slots fit the largest type, color4, so count must not exceed 4. Parsing goes here
    // first, so out stays untouched when a later number fails.
    float values[4];
    for (std::size_t i = 0; i < count; ++i)
        if (!ScriptLoader::parseFloat(tokens[first + i], values[i])) return false;
    std::copy(values, values + count, out);
    return true;
}

} // namespace

void ScriptLoader::readNamespace() {
    Tokens tokens;
    if (!nextLine(tokens, true) || tokens[0] != "{") {
        reportParseError("namespace must start with {");
        return;
    }
    // Entries are read in lower case, so types, names and string values are all lowered. A bad
    // entry costs only its own line.
    while (nextLine(tokens, true)) {
        if (tokens[0] == "}") return;
        readNamespaceEntry(tokens);
    }
}

void ScriptLoader::readNamespaceEntry(const Tokens& t) {
    if (t.size() < 2) {
        reportParseError("incomplete entry, missing: name and value");
        return;
    }
    // Without the "=" the entry is still read, the value from the fourth token on.
    if (t.size() < 3 || t[2] != "=") reportParseError("syntax error");

    // With "float x 1" the 1 sits at index 2, so the entry reports both the syntax error and a
    // missing value.
    constexpr std::size_t kValue = 3; // index of the first value token
    const std::string& type = t[0];
    const std::string& name = t[1];
    if (!scriptkeys::contains(scriptkeys::kParameterTypes, type)) return reportParseError("unknown symbol \"" + type + "\"");
    ParamRegistry& params = ParamRegistry::instance();
    const bool noNamespace = namespace_.empty();
    auto emptyNamespace = [&] { reportParseError("trying to add parameter to an empty namespace!"); };

    if (type == "float") {
        float v[1];
        if (!hasValues(t, kValue, 1)) return;
        if (!parseFloats(t, kValue, 1, v)) return reportParseError("cannot parse float");
        if (noNamespace) return emptyNamespace();
        params.addFloat(namespace_, name, v[0]);
    } else if (type == "int") {
        int v = 0;
        if (!hasValues(t, kValue, 1)) return;
        // Values are parsed before they are stored, so a failed entry adds nothing to the store.
        if (!parseInt(t[kValue], v)) return reportParseError("cannot parse int");
        if (noNamespace) return emptyNamespace();
        params.addInt(namespace_, name, v);
    } else if (type == "bool") {
        if (noNamespace) return emptyNamespace();
        bool v = false;
        if (!hasValues(t, kValue, 1)) return;
        if (!parseBool(t[kValue], v)) return reportParseError("cannot parse bool");
        params.addBool(namespace_, name, v);
    } else if (type == "blendmode") {
        if (noNamespace) return emptyNamespace();
        if (!hasValues(t, kValue, 1)) return;
        const auto& modes = scriptkeys::kBlendModes;
        // The token is already in lower case, so "GL_ONE" in the script matches gl_one and stores
        // 0x0001.
        auto it = std::find_if(std::begin(modes), std::end(modes),
                               [&](const scriptkeys::BlendName& b) { return t[kValue] == b.name; });
        if (it == std::end(modes)) return reportParseError("cannot parse blendmode");
        params.addBlendMode(namespace_, name, it->value);
    } else if (type == "vector3") {
        float v[3];
        if (!hasValues(t, kValue, 3)) return;
        if (!parseFloats(t, kValue, 3, v)) return reportParseError("cannot parse vector3");
        if (noNamespace) return emptyNamespace();
        params.addVector3(namespace_, name, demomath::Vector3(v[0], v[1], v[2]));
    } else if (type == "range") {
        float v[2];
        if (!hasValues(t, kValue, 2)) return;
        if (!parseFloats(t, kValue, 2, v)) return reportParseError("cannot parse range");
        if (noNamespace) return emptyNamespace();
        params.addRange(namespace_, name, demomath::Range(v[0], v[1]));
    } else if (type == "color3") {
        float v[3];
        if (!hasValues(t, kValue, 3)) return;
        if (!parseFloats(t, kValue, 3, v)) return reportParseError("cannot parse color3");
        if (noNamespace) return emptyNamespace();
        params.addColor3(namespace_, name, demomath::Color3(v[0], v[1], v[2]));
    } else if (type == "color4") {
        float v[4];
        if (!hasValues(t, kValue, 4)) return;
        if (!parseFloats(t, kValue, 4, v)) return reportParseError("cannot parse color4");
        if (noNamespace) return emptyNamespace();
        params.addColor4(namespace_, name, demomath::Color4(v[0], v[1], v[2], v[3]));
    } else { // string
        if (noNamespace) return emptyNamespace();
        if (!hasValues(t, kValue, 1)) return;
        std::string value = t[kValue];
        // The value is rebuilt from its tokens with one blank between them: "string title = Hello
        // World" is stored as "hello world".
        for (std::size_t i = kValue + 1; i < t.size(); ++i) value += " " + t[i];
        params.addString(namespace_, name, value);
    }
}
