#include "LevelDesign.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Simulation.h"
#include "board/LevelColours.h"
#include "data/DataManger.h"
#include "platform/base/FileUtils.h"
#include "rules/LevelRules.h"

DesignShape LevelDesign::shapeAt(double pace) {
    DesignShape shape;
    shape.rampTo = std::max(2, static_cast<int>(std::lround(8 * pace)));
    shape.fullFrom = std::max(shape.rampTo + 1, static_cast<int>(std::lround(25 * pace)));
    return shape;
}

double LevelDesign::calibrate(uint64_t seed, int games, int workers, std::FILE* log) {
    // Good players lose mostly at boss levels, so their median reach moves in steps of five
    // levels: a median of 30 means that half the games end at the level-30 boss or before.
    constexpr int kMaxLevels = 200;
    // The hardest pace so far at which the first levels stay kind.
    double chosen = 1.6;
    for (int tenth = 16; tenth >= 6; --tenth) {
        const double pace = tenth / 10.0;
        const std::vector<ColourWeights> levels = records(shapeAt(pace));
        const BotTally good =
            Simulation::run(levels, "lookahead", games, seed, kMaxLevels, workers);
        const BotTally greedy = Simulation::run(levels, "greedy", games, seed, kMaxLevels, workers);
        double firstLevels = 1;
        for (int n = 0; n < 5; ++n)
            firstLevels = std::min(firstLevels, greedy.levels[n].passRate());
        const int median = good.medianReach();
        if (log) {
            std::fprintf(log,
                         "pace %.1f: lookahead median reach %d, reach 50 %.3f; greedy median %d, "
                         "worst pass of levels 1-5 %.3f\n",
                         pace, median, good.reachShare(50), greedy.medianReach(), firstLevels);
        }
        if (firstLevels < 0.97) break;
        chosen = pace;
        if (median <= 30) break;
    }
    return chosen;
}

double LevelDesign::difficulty(const DesignShape& shape, int levelNumber) {
    const double first = std::max(1, shape.rampTo - 1);
    const double second = std::max(1, shape.fullFrom - shape.rampTo);
    double d = shape.rampLevel * std::pow(std::min(1.0, (levelNumber - 1) / first), shape.curve);
    if (levelNumber > shape.rampTo) {
        d += (1 - shape.rampLevel) * std::min(1.0, (levelNumber - shape.rampTo) / second);
    }
    if (levelNumber > 5 && LevelRules::isBossLevel(levelNumber - 1)) d -= shape.breather;
    return std::clamp(d, 0.0, 1.0);
}

ColourWeights LevelDesign::weightsFor(double d) {
    // Weights in steps of a hundredth of a full slot, so that the text of the file reads well.
    const double colours = 3 + 2 * d;
    const double lead = 0.6 * (1 - d);
    ColourWeights w{};
    for (int i = 0; i < 5; ++i) {
        const double presence = std::clamp(colours - i, 0.0, 1.0);
        if (presence <= 0) break;
        const double favour = i == 0 ? 1 + lead : 1;
        w[i] = std::max(1, static_cast<int>(std::lround(20 * presence * favour)));
    }
    return w;
}

std::vector<ColourWeights> LevelDesign::records(const DesignShape& shape) {
    std::vector<ColourWeights> out;
    for (int index = 0; index < kRecords; ++index) {
        out.push_back(weightsFor(difficulty(shape, index + 1)));
    }
    return out;
}

std::string LevelDesign::json(const std::vector<ColourWeights>& records) {
    std::string text = "{\n  \"LevelParam\": [\n";
    for (size_t k = 0; k < records.size(); ++k) {
        const ColourWeights& w = records[k];
        // The tool bounds are the designer's notes on how many of each tool a level may call
        // for; the game reads and keeps them but nothing consumes them.
        const int tools = 1 + static_cast<int>(k) / 25;
        char line[512];
        std::snprintf(line, sizeof line,
                      "    {\"levelId\": %zu, \"color1_weight\": %d, \"color2_weight\": %d, "
                      "\"color3_weight\": %d, \"color4_weight\": %d, \"color5_weight\": %d, "
                      "\"ob1_min\": 0, \"ob1_max\": %d, \"ob2_min\": 0, \"ob2_max\": %d, "
                      "\"ob3_min\": 0, \"ob3_max\": %d, \"ob4_min\": 0, \"ob4_max\": %d}%s\n",
                      k + 1, w[0], w[1], w[2], w[3], w[4], tools, tools, tools, tools,
                      k + 1 < records.size() ? "," : "");
        text += line;
    }
    text += "  ]\n}\n";
    return text;
}

bool LevelDesign::load(const std::string& path, std::vector<ColourWeights>* records) {
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name != "LevelParam.json") {
        std::fprintf(stderr, "levelsim: the level file must be named LevelParam.json: %s\n",
                     path.c_str());
        return false;
    }
    zv::FileUtils files;
    files.setResourceRoot(folder);
    DataManger* store = DataManger::getInstance();
    store->reset();
    store->parseJsonFile(files);
    records->clear();
    for (const auto& record : store->getAreaLevelDatas()) {
        records->push_back(LevelColours::weightsOf(*record));
    }
    if (records->empty()) {
        std::fprintf(stderr, "levelsim: no level records in %s\n", path.c_str());
        return false;
    }
    return true;
}
