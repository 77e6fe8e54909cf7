/*
 * Turns track keys into three stored forms and back: a compact binary file per track, a text form
 * with one key per line, and the sync editor's XML document. Each writer has a reader that checks
 * its input piece by piece and returns false with a message in error at the first thing it can't
 * accept. What the reader had already stored in its output by then stays there, so a caller should
 * use that output only after true. Track names are escaped separately for file names, text words
 * and XML attributes, because each form reserves different characters.
 */
#include "democore/TrackFile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace democore {

namespace {

// Shifting the value out byte by byte, lowest first, gives the same file whatever the byte order
// of the machine: row 300 (0x12c) becomes 2c 01 00 00.
void putLittleU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
// The caller must make sure that four bytes exist from at on. The cast through unsigned char
// matters where char is signed: a byte 0x80 would otherwise widen to 0xffffff80 and set every
// higher bit of the result.
std::uint32_t getLittleU32(const std::string& in, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}
// The characters a file name keeps as they are. The dot, the slash, the space and all bytes from
// 0x80 up are outside the set and get escaped. trackFileName and trackNameOfFile must share this
// one test, or names would no longer survive the round trip.
bool plainChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}
// Takes lower case only, which is how trackFileName writes its escapes. Accepting upper case here
// would let %2f and %2F name the same track in two files; parseTextTrackName adds upper case for
// itself.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
// Four bytes of row, four of value and one of interpolation, packed without padding.
constexpr std::size_t kKeyBytes = 9;
constexpr const char* kSuffix = ".track";
// Counts the suffix too. Its 6 characters leave 249 for the stem, so a name made only of escaped
// bytes, three characters each, may have at most 83 of them.
constexpr std::size_t kMaxFileName = 255;

} // namespace

// The layout is the key count followed by the keys in the order given. Nothing is sorted or
// checked here, so a value that is not finite would be written but refused by decodeTrack. An
// empty list gives just the four count bytes.
std::string encodeTrack(const std::vector<TrackKey>& keys) {
    std::string out;
    out.reserve(4 + kKeyBytes * keys.size());
    putLittleU32(out, static_cast<std::uint32_t>(keys.size()));
    for (const TrackKey& k : keys) {
        putLittleU32(out, k.row);
        // The float's bit pattern is stored, not a rounded number, so the value reads back
        // exactly: 1.0 is 0x3f800000, written 00 00 80 3f.
        putLittleU32(out, std::bit_cast<std::uint32_t>(k.value));
        out.push_back(static_cast<char>(k.interpolation));
    }
    return out;
}

// Checks the length before reading anything, so that the fixed offsets below stay inside the
// string. A file of 22 bytes is 4 + 2 * 9 and must therefore announce 2 keys. Rows are taken as
// they come, without a check of order or duplicates; Track::setKeys sorts them and lets the later
// of two win.
bool decodeTrack(const std::string& bytes, std::vector<TrackKey>& keys, std::string& error) {
    keys.clear();
    if (bytes.size() < 4 || (bytes.size() - 4) % kKeyBytes != 0) {
        error = "length " + std::to_string(bytes.size()) + " is not 4 + 9 bytes per key";
        return false;
    }
    const std::uint32_t count = getLittleU32(bytes, 0);
    // The count has to agree with the length before it may drive the loop, since a larger one
    // would read past the end of bytes.
    if (count != (bytes.size() - 4) / kKeyBytes) {
        error = "key count " + std::to_string(count) + " does not match the " +
                std::to_string((bytes.size() - 4) / kKeyBytes) + " keys the file holds";
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = 4 + i * kKeyBytes;
        TrackKey k;
        k.row = getLittleU32(bytes, at);
        k.value = std::bit_cast<float>(getLittleU32(bytes, at + 4));
        const auto interpolation = static_cast<unsigned char>(bytes[at + 8]);
        // Tested as a plain byte before the cast, so no Interpolation outside the enum's values
        // ever gets into a key.
        if (interpolation >= kInterpolationCount) {
            error = "key " + std::to_string(i) + " has interpolation " + std::to_string(interpolation) + " (0-3)";
            return false;
        }
        if (!std::isfinite(k.value)) {
            error = "key " + std::to_string(i) + " has a value that is not a number";
            return false;
        }
        k.interpolation = static_cast<Interpolation>(interpolation);
        keys.push_back(k);
    }
    return true;
}

// Escapes each byte that is not plain as % and two lower case hex digits: "a b" becomes
// "a%20b.track". Escaping works on bytes, so a UTF-8 letter of two bytes takes six characters. An
// empty result means that the name has no file name, because it is empty or the result would be
// too long.
std::string trackFileName(const std::string& trackName) {
    if (trackName.empty()) return {};
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : trackName) {
        if (plainChar(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    out += kSuffix;
    return out.size() > kMaxFileName ? std::string() : out;
}

// The inverse of trackFileName, returning an empty string for every name which that function would
// not spell this way. A file called just ".track" is refused as well, since it would be a track
// without a name.
std::string trackNameOfFile(const std::string& fileName) {
    const std::size_t suffix = std::strlen(kSuffix);
    if (fileName.size() <= suffix || fileName.compare(fileName.size() - suffix, suffix, kSuffix) != 0) return {};
    const std::string stem = fileName.substr(0, fileName.size() - suffix);
    std::string out;
    for (std::size_t i = 0; i < stem.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(stem[i]);
        if (plainChar(c)) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        // Both digits must lie inside the stem, so an escape cut short, as in "a%2", makes the
        // whole name invalid.
        if (c != '%' || i + 2 >= stem.size() || hexDigit(stem[i + 1]) < 0 || hexDigit(stem[i + 2]) < 0) return {};
        const char decoded = static_cast<char>(hexDigit(stem[i + 1]) * 16 + hexDigit(stem[i + 2]));
        // Only the rule's own escapes: a plain character written escaped is
        // another spelling of a name, which would give two files one track.
        if (plainChar(static_cast<unsigned char>(decoded))) return {};
        out.push_back(decoded);
        i += 2;
    }
    return out;
}

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";

// compare cuts its range to the string's length, so a text shorter than three bytes is simply
// unequal.
bool startsWithBom(const std::string& s) { return s.compare(0, 3, kBom) == 0; }

// A number as the text form and the editor document write it: 9
// significant digits read back to the same float.
std::string floatText(float value) {
    std::ostringstream out;
    out.precision(9);
    out << value;
    return out.str();
}

} // namespace

// Makes the name a single word for the text form. Space and control characters would split the
// word or the line, and % starts an escape. A # matters only in front, where it would turn the
// line into a comment. Bytes from 0x80 up stay readable as they are.
std::string textTrackName(const std::string& name) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    const bool bom = startsWithBom(name);
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        // A name that itself begins with the three mark bytes gets its first byte escaped.
        // Otherwise parseTrackText would drop those bytes as the file's own mark when the name
        // comes first in the text.
        const bool awkward = c <= 0x20 || c == 0x7f || c == '%' || (i == 0 && (c == '#' || bom));
        if (!awkward) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        out.push_back('%');
        out.push_back(hex[c >> 4]);
        out.push_back(hex[c & 15]);
    }
    return out;
}

// More lenient than trackNameOfFile, since people may type this form: hex digits of either case
// are taken, and so are escapes of plain characters, so %41 reads as A. A name that comes out
// empty is refused.
bool parseTextTrackName(const std::string& word, std::string& name) {
    name.clear();
    const auto digit = [](char c) {
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return hexDigit(c);
    };
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%') {
            name.push_back(word[i]);
            continue;
        }
        if (i + 2 >= word.size()) return false;
        const int high = digit(word[i + 1]), low = digit(word[i + 2]);
        if (high < 0 || low < 0) return false;
        name.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return !name.empty();
}

// Writes one line per key, such as "cam 16 1.5 smooth". The name is repeated on each line, so a
// track without keys gives no text at all and can't be found again by parseTrackText.
std::string trackToText(const std::string& name, const std::vector<TrackKey>& keys) {
    std::string out;
    const std::string word = textTrackName(name);
    for (const TrackKey& k : keys)
        out += word + ' ' + std::to_string(k.row) + ' ' + floatText(k.value) + ' ' + interpolationName(k.interpolation) +
               '\n';
    return out;
}

// Lines of different tracks may be mixed, as each key goes to the track its line names. Keys stay
// in the order of the lines, neither sorted nor reduced to one per row; Track::setKeys does both.
bool parseTrackText(const std::string& text, std::map<std::string, std::vector<TrackKey>>& tracks,
                    std::string& error) {
    tracks.clear();
    // An editor's "UTF-8 with BOM" puts three bytes before the first name.
    std::istringstream in(startsWithBom(text) ? text.substr(3) : text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        std::istringstream words(line);
        std::string word, row, value, interpolation, extra;
        words >> word;
        // Blank lines and comments are skipped only after the line has been counted, so the
        // numbers in messages match what an editor shows.
        if (word.empty() || word[0] == '#') continue;
        words >> row >> value >> interpolation;
        const auto bad = [&](const std::string& what) {
            error = "line " + std::to_string(number) + ": " + what;
            return false;
        };
        // The words are read in order, so a missing one always leaves the last empty; this single
        // test covers all three. The carriage return of a Windows line end counts as white space
        // and is not taken for an extra word.
        if (interpolation.empty()) return bad("expected <track> <row> <value> <interpolation>");
        if (words >> extra) return bad("unexpected \"" + extra + "\" after the interpolation");
        std::string name;
        if (!parseTextTrackName(word, name))
            return bad("track \"" + word + "\": a '%' must be followed by two hex digits (%20 is a space)");
        TrackKey key;
        try {
            std::size_t used = 0;
            const unsigned long r = std::stoul(row, &used);
            // stoul stops quietly at the first character it can't use, so "12x" is caught by
            // comparing used with the length. It also accepts a minus sign and wraps the number
            // round, hence the look at the first character. The range test matters where unsigned
            // long has 64 bits.
            if (used != row.size() || r > 0xffffffffUL || row[0] == '-') return bad("row \"" + row + "\" is not a row number");
            key.row = static_cast<std::uint32_t>(r);
            key.value = std::stof(value, &used);
            // stof reads words such as "inf" and "nan" as numbers, so finiteness needs its own
            // test. Text with no number at all, or one too large for a float, makes it throw and
            // ends in the handler below.
            if (used != value.size() || !std::isfinite(key.value)) return bad("value \"" + value + "\" is not a number");
        } catch (const std::exception&) {
            return bad("\"" + row + " " + value + "\" is not a row and a value");
        }
        int found = -1;
        // Accepts the name that trackToText writes or its digit, so "smooth" and "2" mean the
        // same. The loop relies on the enum's values running from 0 without gaps.
        for (int i = 0; i < kInterpolationCount; ++i)
            if (interpolation == interpolationName(static_cast<Interpolation>(i)) || interpolation == std::to_string(i))
                found = i;
        if (found < 0) return bad("interpolation \"" + interpolation + "\" is not step, linear, smooth, ramp or 0-3");
        key.interpolation = static_cast<Interpolation>(found);
        tracks[name].push_back(key);
    }
    return true;
}

// --- the editor's document ----------------------------------------------

namespace {

// Length of the UTF-8 sequence at s[i] (0 when it is not one).
std::size_t utf8Length(const std::string& s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The top bits of the first byte give the length: 0xc3 >> 5 is 6, so two bytes. A continuation
    // byte such as 0xa9 matches no case and gives 0, so a sequence can't begin in its middle.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return 0;
    return n;
}

// Expects a code point up to 0x10ffff, which unescape has checked. Six bits go into each byte
// after the first: U+00E9 gives 0xc0 | 3 and 0x80 | 0x29, that is c3 a9.
void putUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xc0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xe0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    } else {
        out.push_back(static_cast<char>(0xf0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3f)));
    }
}

// An attribute value with the XML escapes; false when it cannot be held.
bool xmlAttribute(const std::string& value, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < value.size();) {
        const char c = value[i];
        const std::size_t n = utf8Length(value, i);
        if (n == 0) return false;
        if (n > 1) {
            out.append(value, i, n);
            i += n;
            continue;
        }
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        // In an attribute a reader turns a plain line feed or tab into a space.
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        case '\t': out += "&#9;"; break;
        default:
            // Other control characters have no place in an XML 1.0 document, not even as a
            // reference, so the value is refused instead of being altered.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
            out.push_back(c);
        }
        ++i;
    }
    return true;
}

// A small reader for the documents the editor writes: elements, attributes,
// text (skipped), comments, processing instructions and a doctype (skipped).
class XmlReader {
public:
    struct Tag {
        std::string name;
        std::map<std::string, std::string> attributes;
        bool closing = false;     // </name>
        bool selfClosing = false; // <name/>
        int line = 1;
    };
    explicit XmlReader(const std::string& text) : s_(text), at_(startsWithBom(text) ? 3 : 0) {}

    // The next tag; false at the end of the text (error empty) or on an error.
    bool next(Tag& tag, std::string& error) {
        // A false return has two meanings that only error tells apart, and error is not cleared
        // here: the caller must empty it before the first call.
        for (;;) {
            while (at_ < s_.size() && s_[at_] != '<') {
                if (s_[at_] == '\n') ++line_;
                ++at_;
            }
            if (at_ >= s_.size()) return false;
            // Comments must be tested before other declarations, because both begin with the same
            // two characters but a comment may hold a '>' that doesn't end it.
            if (s_.compare(at_, 4, "<!--") == 0) {
                if (!skipPast("-->", error)) return false;
                continue;
            }
            if (s_.compare(at_, 2, "<?") == 0) {
                if (!skipPast("?>", error)) return false;
                continue;
            }
            if (s_.compare(at_, 2, "<!") == 0) {
                if (!skipPast(">", error)) return false;
                continue;
            }
            return readTag(tag, error);
        }
    }
    int line() const { return line_; }

private:
    bool fail(std::string& error, const std::string& what) {
        error = "line " + std::to_string(line_) + ": " + what;
        return false;
    }
    bool skipPast(const char* end, std::string& error) {
        const std::size_t found = s_.find(end, at_);
        if (found == std::string::npos) return fail(error, "a comment or declaration that never ends");
        // Each place that moves at_ over text has to count the line feeds it passes, or later
        // messages would name the wrong line.
        for (std::size_t i = at_; i < found; ++i)
            if (s_[i] == '\n') ++line_;
        at_ = found + std::strlen(end);
        return true;
    }
    void skipSpace() {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t' || s_[at_] == '\n' || s_[at_] == '\r')) {
            if (s_[at_] == '\n') ++line_;
            ++at_;
        }
    }
    static bool nameChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == '.' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
    }
    std::string readName() {
        const std::size_t from = at_;
        while (at_ < s_.size() && nameChar(s_[at_])) ++at_;
        return s_.substr(from, at_ - from);
    }
    // Starts with at_ on the '<' and leaves it just behind the closing '>'. The tag is reset first
    // because callers pass the same one again and again, and old attributes would otherwise
    // remain. Its line is that of the '<', even when the attributes run over several lines.
    bool readTag(Tag& tag, std::string& error) {
        tag = Tag{};
        tag.line = line_;
        ++at_; // '<'
        if (at_ < s_.size() && s_[at_] == '/') {
            tag.closing = true;
            ++at_;
        }
        tag.name = readName();
        if (tag.name.empty()) return fail(error, "'<' that does not start a tag");
        for (;;) {
            skipSpace();
            if (at_ >= s_.size()) return fail(error, "<" + tag.name + " never ends");
            if (s_[at_] == '>') {
                ++at_;
                return true;
            }
            if (s_.compare(at_, 2, "/>") == 0 && !tag.closing) {
                tag.selfClosing = true;
                at_ += 2;
                return true;
            }
            if (tag.closing) return fail(error, "</" + tag.name + " holds more than its name");
            const std::string attribute = readName();
            if (attribute.empty()) return fail(error, "unexpected '" + std::string(1, s_[at_]) + "' in <" + tag.name);
            skipSpace();
            if (at_ >= s_.size() || s_[at_] != '=') return fail(error, "attribute " + attribute + " without a value");
            ++at_;
            skipSpace();
            if (at_ >= s_.size() || (s_[at_] != '"' && s_[at_] != '\''))
                return fail(error, "the value of " + attribute + " is not quoted");
            const char quote = s_[at_++];
            // The closing quote is looked for in the raw text, before references are resolved, so
            // an escaped quote inside the value doesn't end it. The other kind of quote may stand
            // in the value as it is.
            const std::size_t end = s_.find(quote, at_);
            if (end == std::string::npos) return fail(error, "the value of " + attribute + " never ends");
            std::string value;
            if (!unescape(s_.substr(at_, end - at_), value))
                return fail(error, "the value of " + attribute + " holds an unknown '&' escape");
            // Counted only after unescape has succeeded, so its error names the line on which the
            // value begins.
            for (std::size_t i = at_; i < end; ++i)
                if (s_[i] == '\n') ++line_;
            at_ = end + 1;
            tag.attributes[attribute] = value;
        }
    }
    // Entity and character references; a plain tab, line feed or carriage
    // return becomes a space (attribute value normalisation).
    static bool unescape(const std::string& raw, std::string& out) {
        out.clear();
        for (std::size_t i = 0; i < raw.size(); ++i) {
            const char c = raw[i];
            // Only characters written plainly become spaces. One written as a reference, such as
            // &#10;, is decoded further down and stays a line feed, which is how names written by
            // xmlAttribute keep theirs.
            if (c == '\t' || c == '\n' || c == '\r') {
                out.push_back(' ');
                continue;
            }
            if (c == '<') return false;
            if (c != '&') {
                out.push_back(c);
                continue;
            }
            const std::size_t semi = raw.find(';', i);
            if (semi == std::string::npos) return false;
            const std::string entity = raw.substr(i + 1, semi - i - 1);
            i = semi;
            if (entity == "amp") out.push_back('&');
            else if (entity == "lt") out.push_back('<');
            else if (entity == "gt") out.push_back('>');
            else if (entity == "quot") out.push_back('"');
            else if (entity == "apos") out.push_back('\'');
            else if (entity.size() > 1 && entity[0] == '#') {
                const bool hex = entity[1] == 'x';
                const std::string digits = entity.substr(hex ? 2 : 1);
                // Eight digits always fit 32 bits, in hex up to 0xffffffff and in decimal up to
                // 99999999, so cp can't wrap round into the valid range before it is tested.
                if (digits.empty() || digits.size() > 8) return false;
                std::uint32_t cp = 0;
                for (char d : digits) {
                    int v = d >= '0' && d <= '9' ? d - '0' : -1;
                    if (hex && v < 0) v = d >= 'a' && d <= 'f' ? d - 'a' + 10 : d >= 'A' && d <= 'F' ? d - 'A' + 10 : -1;
                    if (v < 0) return false;
                    cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(v);
                }
                // Zero, the surrogate range and anything above the last Unicode code point are not
                // characters, and putUtf8 doesn't check for them.
                if (cp == 0 || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
                putUtf8(out, cp);
            } else {
                return false;
            }
        }
        return true;
    }

    // Held by reference, so the text must outlive the reader.
    const std::string& s_;
    std::size_t at_;
    int line_ = 1;
};

// A whole number in [lo, hi] from an attribute.
bool wholeNumber(const std::string& text, long long lo, long long hi, long long& value) {
    // Twelve characters are enough for the largest row, 4294967295, and keep v far from
    // overflowing before the range test. Only digits after an optional minus are taken, without a
    // plus sign or spaces, and value is left alone on failure.
    if (text.empty() || text.size() > 12) return false;
    std::size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    long long v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
    }
    if (text[0] == '-') v = -v;
    if (v < lo || v > hi) return false;
    value = v;
    return true;
}

} // namespace

// Builds the whole text in a local string and moves it out at the end, so document stays untouched
// when a name can't be written. Unlike the text form, this one keeps tracks without keys, as empty
// elements. Keys are written in the order given, with the interpolation as its number.
bool editorDocument(int rows, const std::vector<EditorTrack>& tracks, std::string& document, std::string& error) {
    std::string out = "<sync rows=\"" + std::to_string(rows) + "\">\n\t<tracks>\n";
    for (const EditorTrack& track : tracks) {
        std::string name;
        if (!xmlAttribute(track.name, name)) {
            error = "track \"" + textTrackName(track.name) +
                    "\" cannot be written in the editor's document (a control character, or bytes that are not UTF-8)";
            return false;
        }
        out += "\t\t<track name=\"" + name + "\"";
        if (track.keys.empty()) {
            out += "/>\n";
            continue;
        }
        out += ">\n";
        for (const TrackKey& k : track.keys)
            out += "\t\t\t<key row=\"" + std::to_string(k.row) + "\" value=\"" + floatText(k.value) +
                   "\" interpolation=\"" + std::to_string(static_cast<int>(k.interpolation)) + "\"/>\n";
        out += "\t\t</track>\n";
    }
    out += "\t</tracks>\n\t<bookmarks/>\n</sync>\n";
    document = std::move(out);
    return true;
}

// Follows the nesting with a stack of open element names. Elements it doesn't know are passed
// over, but they must still be closed properly. A missing rows attribute leaves rows at 0.
bool parseEditorDocument(const std::string& document, int& rows, std::vector<EditorTrack>& tracks, std::string& error) {
    rows = 0;
    tracks.clear();
    error.clear();
    XmlReader reader(document);
    XmlReader::Tag tag;
    std::vector<std::string> open;
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // An index and not a pointer, because tracks may move its elements when it grows.
    std::size_t track = kNone; // the <track> whose children are read
    std::size_t trackDepth = 0;
    bool root = false;
    const auto bad = [&](int line, const std::string& what) {
        error = "line " + std::to_string(line) + ": " + what;
        return false;
    };
    while (reader.next(tag, error)) {
        if (tag.closing) {
            if (open.empty() || open.back() != tag.name)
                return bad(tag.line, "</" + tag.name + "> closes " + (open.empty() ? "nothing" : "<" + open.back() + ">"));
            open.pop_back();
            // The closed element has just left the stack, so a smaller depth than trackDepth means
            // that the track itself was closed. Closing a child of the track leaves the stack at
            // trackDepth and the track current.
            if (track != kNone && open.size() < trackDepth) track = kNone;
            continue;
        }
        if (open.empty()) {
            if (root) return bad(tag.line, "a second root element <" + tag.name + ">");
            if (tag.name != "sync") return bad(tag.line, "the root element is <" + tag.name + ">, not <sync>");
            root = true;
            if (auto it = tag.attributes.find("rows"); it != tag.attributes.end()) {
                long long v = 0;
                if (!wholeNumber(it->second, 0, 0x7fffffff, v))
                    return bad(tag.line, "rows \"" + it->second + "\" is not a number of rows");
                rows = static_cast<int>(v);
            }
        } else if (tag.name == "track") {
            const auto it = tag.attributes.find("name");
            if (it == tag.attributes.end() || it->second.empty()) return bad(tag.line, "<track> without a name");
            // A name given twice is one track (the editor finds it by name).
            const auto same = std::find_if(tracks.begin(), tracks.end(),
                                           [&](const EditorTrack& t) { return t.name == it->second; });
            // Taken before the insertion: if the name is new, same is the end and the index equals
            // the old size, which is where push_back then puts the track. Afterwards same may no
            // longer be valid.
            track = static_cast<std::size_t>(same - tracks.begin());
            if (same == tracks.end()) tracks.push_back({it->second, {}});
            // The depth of the stack once this element is on it. With the track inside two open
            // elements it is 3, and only keys met at exactly that depth, its direct children, are
            // taken.
            trackDepth = open.size() + 1;
        } else if (tag.name == "key" && track != kNone && open.size() == trackDepth) {
            const auto attribute = [&](const char* name) -> const std::string* {
                const auto a = tag.attributes.find(name);
                return a == tag.attributes.end() ? nullptr : &a->second;
            };
            const std::string* row = attribute("row");
            const std::string* value = attribute("value");
            const std::string* interpolation = attribute("interpolation");
            if (!row || !value || !interpolation)
                return bad(tag.line, std::string("key without ") + (!row ? "a row" : !value ? "a value" : "an interpolation"));
            long long r = 0, ip = 0;
            if (!wholeNumber(*row, 0, 0xffffffffLL, r)) return bad(tag.line, "row \"" + *row + "\" is not a row number");
            if (!wholeNumber(*interpolation, 0, kInterpolationCount - 1, ip))
                return bad(tag.line, "interpolation \"" + *interpolation + "\" is not 0-3");
            TrackKey key;
            try {
                std::size_t used = 0;
                key.value = std::stof(*value, &used);
                // Throwing here brings trailing characters and values that are not finite to the
                // same message as a failure of stof itself.
                if (used != value->size() || !std::isfinite(key.value)) throw std::invalid_argument("value");
            } catch (const std::exception&) {
                return bad(tag.line, "value \"" + *value + "\" is not a number");
            }
            key.row = static_cast<std::uint32_t>(r);
            key.interpolation = static_cast<Interpolation>(ip);
            // One key a row, the later one winning (as the keys are set in order).
            std::vector<TrackKey>& keys = tracks[track].keys;
            auto same = std::find_if(keys.begin(), keys.end(), [&](const TrackKey& k) { return k.row == key.row; });
            if (same != keys.end()) *same = key;
            else keys.push_back(key);
        }
        // A self-closing element never goes on the stack and gets no closing tag, so a
        // self-closing track has to be ended here; otherwise it would still count as current.
        if (!tag.selfClosing) open.push_back(tag.name);
        else if (tag.name == "track") track = kNone;
    }
    // The loop ends both at the end of the text and on a reader error. The error must be looked at
    // first, or its message would be replaced by one about an element left open.
    if (!error.empty()) return false;
    if (!root) return bad(reader.line(), "no <sync> element: not a sync editor document");
    if (!open.empty()) return bad(reader.line(), "<" + open.back() + "> is never closed");
    // The document may list keys in any order. No two keys of a track share a row by now, so the
    // sort needn't be stable.
    for (EditorTrack& t : tracks)
        std::sort(t.keys.begin(), t.keys.end(), [](const TrackKey& a, const TrackKey& b) { return a.row < b.row; });
    return true;
}

} // namespace democore
