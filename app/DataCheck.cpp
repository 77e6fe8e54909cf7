#include "app/DataCheck.h"

#include "platform/Files.h"
#include "script/ScriptLoader.h"

std::string productionDataProblem(const std::string& dataFolder, const std::string& scriptPath) {
    if (!platform::isDirectory(dataFolder))
        return "no " + dataFolder + " folder in the working folder: run velmora where its data/ is";
    if (!platform::fileExists(scriptPath)) return "the script " + scriptPath + " is missing";
    std::string text;
    if (!platform::readFile(scriptPath, text)) return "the script " + scriptPath + " cannot be read";
    // The reader's own rules decide what counts as content.
    ScriptLoader reader;
    reader.readText(text);
    if (reader.lines().empty()) return "the script " + scriptPath + " is empty";
    return {};
}
