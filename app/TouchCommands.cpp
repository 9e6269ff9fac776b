/*
 * Carries out the script commands that aim by what is on screen instead of by coordinates. press
 * and cell are first resolved to a point, by pressPoint or cellPoint, and then tapped through the
 * host; locate uses the same resolvers but prints the point, and find prints how many targets bear
 * a name. run's result tells only whether the command is one of these, so a failed command still
 * returns true, with error filled.
 */
#include "TouchCommands.h"

#include <cstdint>

#include "ScriptRunner.h"
#include "StrictNumber.h"
#include "TouchTargets.h"
#include "board/StarMatrix.h"
#include "platform/base/RapidJson.h"
#include "platform/scene/Director.h"
#include "play/GameLayer.h"
#include "state/GAMEDATA.h"

namespace {
using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// Where `press NAME [N]` taps; false with `error` set when it cannot.
bool pressPoint(const std::vector<std::string>& args, zv::Vec2* p, std::string* error) {
    // Stays 0 when no number is given. A script cannot write 0 itself, as the range starts at 1,
    // so the message below can tell the two cases apart.
    int64_t n = 0;
    bool ok = args.size() == 1 || args.size() == 2;
    if (ok && args.size() == 2) ok = StrictNumber::parseInt(args[1], 1, INT32_MAX, &n);
    if (!ok) {
        *error = "press wants NAME [N]";
        return false;
    }
    zv::Scene* scene = zv::Director::getInstance()->getRunningScene();
    zv::Node* target = TouchTargets::pick(TouchTargets::find(scene, args[0]), static_cast<int>(n));
    if (!target) {
        *error = "press: no " + args[0] + (n ? " number " + args[1] : "") + " on screen";
        return false;
    }
    *p = TouchTargets::centreOf(target);
    return true;
}

// Where `cell I J` taps: the centre of that cell of the running game's board.
bool cellPoint(const std::vector<std::string>& args, zv::Vec2* p, std::string* error) {
    int64_t i = -1, j = -1;
    if (args.size() != 2 || !StrictNumber::parseInt(args[0], 0, 9, &i) ||
        !StrictNumber::parseInt(args[1], 0, 9, &j)) {
        *error = "cell wants a row and a column from 0 to 9";
        return false;
    }
    // The cast gives null for a missing layer as well as for one of another type, and both end as
    // the no-board error.
    auto* layer = dynamic_cast<GameLayer*>(GAMEDATA::getInstance()->getGameLayer());
    StarMatrix* board = layer ? layer->getStarMatrix() : nullptr;
    if (!board) {
        *error = "cell: there is no board";
        return false;
    }
    *p = board->convertToWorldSpace(
        StarMatrix::getPositionByIndex(static_cast<int>(i), static_cast<int>(j)));
    return true;
}

// A count of 0 is a normal answer, not an error. The writer escapes the name, so quotes in it keep
// the line valid JSON.
void printFind(const std::string& name, size_t count, std::ostream& out) {
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    w.Key("find");
    w.String(name.data(), static_cast<rapidjson::SizeType>(name.size()));
    w.Key("count");
    w.Uint64(count);
    w.EndObject();
    out << buffer.GetString() << std::endl;
}

void printPoint(const zv::Vec2& p, std::ostream& out) {
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    w.Key("x");
    // The float is widened to double, so a coordinate like 0.1 prints with extra digits.
    w.Double(p.x);
    w.Key("y");
    w.Double(p.y);
    w.EndObject();
    out << buffer.GetString() << std::endl;
}
}  // namespace

bool TouchCommands::run(ScriptHost& host, const std::string& name,
                        const std::vector<std::string>& args, std::ostream& out,
                        std::string* error) {
    if (name == "find") {
        if (args.size() != 1) {
            *error = "find wants NAME";
            return true;
        }
        zv::Scene* scene = zv::Director::getInstance()->getRunningScene();
        printFind(args[0], TouchTargets::find(scene, args[0]).size(), out);
        return true;
    }
    bool locate = name == "locate";
    if (!locate && name != "press" && name != "cell") return false;
    std::vector<std::string> rest = args;
    std::string what = name;
    if (locate) {
        if (args.empty() || (args[0] != "press" && args[0] != "cell")) {
            *error = "locate wants press NAME [N] or cell I J";
            return true;
        }
        // Drops the inner command word, so locate press NAME 2 resolves exactly as press NAME 2
        // does.
        what = args[0];
        rest.erase(rest.begin());
    }
    zv::Vec2 p;
    // The resolver has already set error, and returning true keeps the caller from calling the
    // command unknown.
    if (!(what == "press" ? pressPoint(rest, &p, error) : cellPoint(rest, &p, error))) return true;
    if (locate) {
        printPoint(p, out);
    } else {
        // Down and up follow at the same point with no frames run between, as in the script's own
        // tap.
        host.touchDown(p.x, p.y);
        host.touchUp(p.x, p.y);
    }
    return true;
}
