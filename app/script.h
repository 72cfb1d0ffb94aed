#pragma once
// Scripts for headless runs: timed actions, one a line, "TIME VERB ARGS", '#' for comments,
// TIME in seconds since the start of the run.
//
//     0.5  call Quelm_MainMenuHandler.SelectMode 2
//     1    press PlayButton
//     2    tap PlayButton        # a touch at the button's drawn centre
//     4    input throttle 1
//     6    touch down 640 360 0   # window pixels from the bottom-left corner, y up
//     300  quit

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bl::app {

enum class ScriptVerb { Call, Press, Tap, Input, Touch, Quit };

struct ScriptAction {
    double time = 0.0;
    ScriptVerb verb = ScriptVerb::Quit;
    int line = 0;
    /// The line as written, for the report.
    std::string text;
    // call: "Class.operation" and its argument text (may be empty); press and tap: the button
    std::string target;
    std::string argument;
    // input: throttle, brake, steer or nos, and the value
    // touch: down, move or up, the point and the finger
    std::string channel;
    float value = 0.f;
    float x = 0.f, y = 0.f;
    int finger = 0;
};

struct ScriptParse {
    std::vector<ScriptAction> actions;  // in time order (lines of equal time keep their order)
    std::string error;                  // "line N: reason" when the script cannot be run
    bool ok() const { return error.empty(); }
};

ScriptParse parseScript(std::string_view text);
ScriptParse loadScript(const std::string& path);

std::string_view verbName(ScriptVerb verb);

}  // namespace bl::app
