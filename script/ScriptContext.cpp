#include "script/ScriptContext.h"

ScriptContext& ScriptContext::current() {
    if (ScriptContext* active = base::Active<ScriptContext>::get()) return *active;
    static auto* fallback = new ScriptContext(); // never destroyed: the default of programs that activate none
    return *fallback;
}
