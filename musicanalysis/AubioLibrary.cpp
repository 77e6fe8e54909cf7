/*
 * Opens the aubio library once and fills a table of function pointers from it. get runs load on
 * its first call and keeps the outcome, good or bad, for the life of the process; callers receive
 * the table or the stored error text.
 */
#include "musicanalysis/AubioLibrary.h"

#include "platform/SharedLibrary.h"

#include <memory>

namespace musicanalysis {

namespace {

struct Loaded {
    // Kept beside the table because the pointers in functions lead into this library.
    std::unique_ptr<platform::SharedLibrary> library;
    AubioLibrary functions;
    bool ok = false;
    std::string error;
};

// Debian 12's aubio (package libaubio5, with libaubio-dev for the headers).
constexpr const char* kSoname = "libaubio.so.5";

Loaded load() {
    Loaded l;
    l.library = platform::SharedLibrary::open(kSoname, l.error);
    if (!l.library) {
        l.error = "cannot load aubio (" + l.error + ")";
        return l;
    }
// The cast takes its type from aubio's own header declaration. The first missing symbol ends load
// with ok still false.
#define VELMORA_AUBIO_LOOKUP(name)                                                                                      \
    l.functions.name = reinterpret_cast<decltype(&::name)>(l.library->symbol(#name));                                  \
    if (!l.functions.name) {                                                                                           \
        l.error = std::string("aubio lacks ") + #name;                                                                 \
        return l;                                                                                                      \
    }
    VELMORA_AUBIO_FUNCTIONS(VELMORA_AUBIO_LOOKUP)
#undef VELMORA_AUBIO_LOOKUP
    l.ok = true;
    return l;
}

} // namespace

const AubioLibrary* AubioLibrary::get(std::string& error) {
    // A failure is kept too: later calls report the same error without trying again.
    static const Loaded* loaded = new Loaded(load()); // never destroyed: see the header
    if (!loaded->ok) {
        error = loaded->error;
        return nullptr;
    }
    return &loaded->functions;
}

} // namespace musicanalysis
