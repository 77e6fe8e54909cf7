#pragma once
// Reads a production script and turns it into engine state: parameters,
// the timeline, synchronisation data, demo configuration and resource
// settings. Short-lived: make one per read, load, discard.
//
// The format is line-oriented: a header line (keyword, usually a name), a
// "{" line, one entry per line, a "}" line. Errors never stop a read; each
// one is a log line naming the physical line number.
//
// Every stored line holds at least one token (lines of blanks only are
// skipped like empty ones), and no reader looks at a token that is not
// there: lines shorter than their form are reported as incomplete.
#include "script/ScriptTarget.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct ScriptLine {
    int number = 0; // physical line number, the file's first line is 1
    std::string text;
};

class ScriptLoader {
public:
    using Tokens = std::vector<std::string>;

    // Logs "loading script <fileName>", reads and interprets the whole file
    // and always ends with "Parsing done!". A file that cannot be opened
    // changes nothing; false then.
    bool load(const std::string& fileName, ScriptTarget& target);
    // The same for a script held in memory; name stands for the file name in the log.
    void loadText(const std::string& text, const std::string& name, ScriptTarget& target);

    // Fills the stored lines; false (logged) when the file cannot be opened.
    bool readFile(const std::string& fileName);
    // Fills the stored lines from text, with the rules of readFile; a UTF-8
    // byte-order mark at the start is read as nothing.
    void readText(const std::string& text);

    // False when no stored line is left; otherwise the next line's tokens
    // (optionally lower-casing the stored line first).
    bool nextLine(Tokens& tokens, bool lowerCase);
    // Takes lines (lower-cased) up to and including one whose first token is "}".
    void skipBlock();
    // The physical number of the line last taken (0 before the first).
    int lastLineNumber() const { return cursor_ > 0 && cursor_ <= lines_.size() ? lines_[cursor_ - 1].number : 0; }
    // "!! parse error on line(<n>) : <message>" for the line last taken.
    void reportParseError(const std::string& message);

    // base::parseNumber: the number must fill the whole token (trailing
    // characters as in "224,500" or "2.9" as an int, overflow and non-finite
    // values fail). False (out untouched) on failure.
    static bool parseFloat(const std::string& token, float& out);
    static bool parseInt(const std::string& token, int& out);

    // Splits at runs of whitespace.
    static Tokens tokenize(const std::string& line);

    // Reads the block whose header is "<keyword> <name>" from the line after
    // the header on; the reader's shared cursor, helpers and error reports
    // are there to use. Blocks that fill registries of higher layers
    // (resources, synchronisation, poems) are registered by those layers,
    // keyword, rules and reader, so the reader applies no rules of theirs:
    // it reads its own blocks ("namespace", "democonfig", "timeline") and
    // the registered ones; a block of the language (scriptkeys::kBlocks)
    // that nobody registered is skipped unread (a program that keeps none
    // of it, such as a checker of parameters); any other first word is an
    // unknown block.
    using BlockReader = std::function<void(ScriptLoader& reader, const std::string& name, ScriptTarget& target)>;
    // A registered block keyword and its rules: whether its header needs a
    // name (one without is reported and the block skipped; a block that
    // needs none is read with the name ""), the one production type that
    // reads it (none: every type), and the message reported, the block
    // skipped, for the other types.
    struct BlockKeyword {
        std::string keyword;
        bool named = true;
        std::optional<base::ProductionType> readOnlyBy;
        std::string refusal;
    };
    // Registers the keyword with its reader, replacing an earlier one.
    void addBlockReader(const BlockKeyword& block, BlockReader reader);
    // Registers the keyword alone, unless it is registered already: a block
    // this program recognises (and refuses or skips) but does not read, such
    // as the blocks of the other production type.
    void declareBlock(const BlockKeyword& block);
    // The registered block keywords, in alphabetical order.
    std::vector<std::string> registeredBlocks() const;
    // Run when a read starts (the file is open): registries a read refills
    // are emptied here.
    void addResetHook(std::function<void()> hook);

    // Helpers for block readers.
    // Header checks: a block keyword that needs a name and has none is
    // reported and its block skipped; true when the header is complete.
    bool hasName(const Tokens& header);
    // Takes the line after a header and requires "{"; reports startMessage otherwise.
    bool openBlock(const std::string& startMessage);
    // True when the entry has `count` value tokens from token `first` (0-based)
    // on; otherwise reports the entry as incomplete.
    bool hasValues(const Tokens& tokens, std::size_t first, std::size_t count);
    // Runs the entries of a keyed block (key, "=", values) up to its "}".
    // handle(tokens) returns false for a key the block does not know. A
    // line without "=" ends the block reader early with "syntax error".
    void readEntries(const std::function<bool(const Tokens&)>& handle);
    // "true" or "false"; false (out untouched) for anything else.
    static bool parseBool(const std::string& token, bool& out);

    int parseErrorCount() const { return parseErrors_; }
    // The read's first parse error as "line N: message" ("" when none).
    const std::string& firstError() const { return firstError_; }
    const std::vector<ScriptLine>& lines() const { return lines_; }

private:
    struct RegisteredBlock {
        BlockKeyword rules;
        BlockReader reader; // empty: recognised but not read
    };

    void interpret(ScriptTarget& target);
    // Applies the rules of a registered block and runs its reader; without
    // one the block is skipped.
    void readRegistered(const RegisteredBlock& block, const Tokens& header, ScriptTarget& target);

    void readNamespace();
    void readNamespaceEntry(const Tokens& tokens);
    void readDemoConfig(ScriptTarget& target);
    void readTimeline(ScriptTarget& target);

    std::vector<ScriptLine> lines_;
    std::size_t cursor_ = 0;
    int currentLine_ = 0; // physical number of the line last taken
    std::string namespace_;
    int parseErrors_ = 0;
    std::string firstError_;
    std::map<std::string, RegisteredBlock> blocks_;
    std::vector<std::function<void()>> resetHooks_;
};
