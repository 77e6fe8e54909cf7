#pragma once
// The parts of aubio the analysis uses, reached through the library opened
// at run time: only the programs that analyse songs (velmora-music, the
// developer GUI's timeline) load it, and only when they analyse one, so the
// production's start does not pay for aubio and the codecs it depends on.
//
// Process-wide and never unloaded: aubio keeps process-wide state of its own
// (FFT plans), and the library is opened once for every analysis.
#include <aubio/aubio.h>

#include <string>

namespace musicanalysis {

struct AubioLibrary {
#define VELMORA_AUBIO_FUNCTIONS(X)                                                                                     \
    X(new_fvec) X(del_fvec) X(new_cvec) X(del_cvec) X(new_aubio_tempo) X(aubio_tempo_do) X(aubio_tempo_get_last_ms)    \
    X(aubio_tempo_get_bpm) X(aubio_tempo_get_confidence) X(del_aubio_tempo) X(new_aubio_onset) X(aubio_onset_do)     \
    X(aubio_onset_get_last_ms) X(aubio_onset_get_descriptor) X(aubio_onset_set_threshold)                             \
    X(aubio_onset_set_minioi_ms) X(del_aubio_onset) X(new_aubio_pvoc) X(aubio_pvoc_do) X(del_aubio_pvoc)              \
    X(new_aubio_specdesc) X(aubio_specdesc_do) X(del_aubio_specdesc) X(aubio_db_spl)
#define VELMORA_AUBIO_MEMBER(name) decltype(&::name) name = nullptr;
    VELMORA_AUBIO_FUNCTIONS(VELMORA_AUBIO_MEMBER)
#undef VELMORA_AUBIO_MEMBER

    // The library, opened on the first call (thread-safe). nullptr when it
    // cannot be opened or lacks a function; error then holds the reason.
    static const AubioLibrary* get(std::string& error);
};

} // namespace musicanalysis
