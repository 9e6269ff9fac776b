// Builds node trees from layout files (the game's ".csb" panels); see docs/layout-format.md.
#pragma once

#include <string>

#include "platform/scene/Node.h"

namespace zv {

// Every problem is logged with the file's name: a missing file, text that is not valid JSON, a
// file that is not a layout, or nodes nested deeper than kMaxDepth give no layout at all
// (nullptr); a member of the wrong type, an unknown kind or a missing picture gives a log line
// and a default, and the rest of the layout is built.
class LayoutReader {
public:
    static constexpr int kMaxDepth = 64;

    // An autoreleased node tree, or nullptr.
    static Node* createNodeWithFile(const std::string& name);
    // The same from text; `sourceName` names it in log lines.
    static Node* createNodeWithString(const std::string& json, const std::string& sourceName);
};

// The node of that name in the subtree of `root`, `root` included, depth first; nullptr when
// there is none (or no root).
Node* findByName(Node* root, const std::string& name);
template <typename T>
T* findByName(Node* root, const std::string& name) {
    return dynamic_cast<T*>(findByName(root, name));
}

}  // namespace zv
