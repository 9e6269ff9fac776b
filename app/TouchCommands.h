// The script commands that touch the game where a node or a board cell is: press, cell, find.
#pragma once

#include <ostream>
#include <string>
#include <vector>

class ScriptHost;

// `press NAME [N]` and `cell I J` tap the centre of their target through the host;
// `find NAME` prints how many targets `press` would choose from; `locate press NAME [N]` and
// `locate cell I J` print where the tap would land, as {"x": X, "y": Y} in design units, for a
// driver that taps by itself (a browser test sending real pointer events).
class TouchCommands {
public:
    // False when `name` is not one of these commands; otherwise true, with `error` set when the
    // command is malformed or its target is not there.
    static bool run(ScriptHost& host, const std::string& name, const std::vector<std::string>& args,
                    std::ostream& out, std::string* error);
};
