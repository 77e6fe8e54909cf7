/*
 * Words the reasons a production cannot play, or would play badly, as single lines. Each function
 * returns an empty string when it finds nothing wrong, so the result doubles as the test.
 */
#include "app/DataCheck.h"

#include "base/Logger.h"
#include "platform/Files.h"
#include "script/ScriptLoader.h"

std::string productionDataProblem(const std::string& dataFolder, const std::string& scriptPath) {
    // Folder, file, readability and content are tested in that order, so the message names the
    // outermost cause.
    if (!platform::isDirectory(dataFolder))
        return "no " + dataFolder + " folder in the working folder: run " + programName() + " where its data/ is";
    if (!platform::fileExists(scriptPath)) return "the script " + scriptPath + " is missing";
    std::string text;
    if (!platform::readFile(scriptPath, text)) return "the script " + scriptPath + " cannot be read";
    // The reader's own rules decide what counts as content.
    ScriptLoader reader;
    reader.readText(text);
    if (reader.lines().empty()) return "the script " + scriptPath + " is empty";
    return {};
}

std::string parseErrorSummary(const std::string& scriptPath, int errorCount, const std::string& firstError) {
    if (errorCount <= 0) return {};
    std::string where = firstError;
    if (where.rfind("line ", 0) == 0) where = "on " + where;
    const std::string count = std::to_string(errorCount) + (errorCount == 1 ? " parse error, " : " parse errors, the first ");
    return scriptPath + ": " + count + where + "; see log.txt";
}

std::string nothingToPlayProblem(const std::string& scriptPath, int endTime) {
    // A negative end time is refused like zero.
    if (endTime <= 0)
        return scriptPath + " gives the production no length (endtime " + std::to_string(endTime) +
               " in democonfig): nothing to play";
    return {};
}

std::string emptyTimelineWarning(const std::string& scriptPath, std::size_t timelineEntries) {
    if (timelineEntries > 0) return {};
    return scriptPath + " has no timeline entry: the production shows nothing but black";
}
