/*
 * Reaches the counters through the active context, so each context counts separately.
 */
#include "render/RenderStatistics.h"
#include "render/RenderContext.h"

RenderStatistics& RenderStatistics::instance() { return render::RenderContext::current().statistics(); }
