#pragma once
// What the script checker (velmora-script) finds beyond the read's parse
// errors: what the production cannot play (errors) and what plays, but
// hardly as the author meant (warnings).
//
// Errors: an empty script (velmora refuses to start); no democonfig block or
// an endtime of 0 or less (the production ends at once); a timeline scene
// that is not registered (its time is black); an entry whose end is not
// after its start (never drawn); a song with no file in the audio/ folder
// beside the script (the production plays in silence).
// Warnings: an event or trigger list that no scene of the timeline asks for
// while one it asks for is not defined (a typo: the near name is
// suggested); a texture block naming a picture that is not in graphics/
// while a near name is; a trigger with a negative length; endtime, a
// democonfig block or an event given twice (the later one wins).
#include <string>
#include <vector>

class ScriptLoader;

struct ScriptCheckInput {
    std::string scriptPath; // its folder holds audio/ and graphics/
    std::string text;       // the script as read (for duplicates)
    bool empty = false;     // the read found nothing but blanks and comments
    struct Entry {
        std::string scene;
        int start, end;
    };
    std::vector<Entry> entries;
    int endTime = 0;
    std::string song;
};

struct ScriptFindings {
    std::vector<std::string> errors, warnings;
};

// Checks a script that was read into the active production's registries (sync
// data, parameters, texture settings) and gave input.
ScriptFindings checkScript(const ScriptCheckInput& input);

// Edit distance (insertions, deletions, substitutions) between two names.
int nameDistance(const std::string& a, const std::string& b);
