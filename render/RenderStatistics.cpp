#include "render/RenderStatistics.h"

RenderStatistics& RenderStatistics::instance() {
    static RenderStatistics* statistics = new RenderStatistics(); // never destroyed
    return *statistics;
}
