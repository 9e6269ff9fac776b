/*
 * Searches for the gentlest difficulty curve that still meets the design's criteria, and moves the
 * resulting colour weights to and from the level file. A start value becomes a shape, the shape
 * gives each level a difficulty, and the difficulty gives five weights. Calibration runs that path
 * for one start after another, lets three bots play the records and stops at the first start whose
 * figures pass. Loading is separate and goes through the game's shared data store.
 */
#include "LevelDesign.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Simulation.h"
#include "board/LevelColours.h"
#include "data/DataManger.h"
#include "platform/base/FileUtils.h"
#include "rules/LevelRules.h"

// The fields not set here keep their defaults: first rise 0.8, curve 1.3, breather 0.1.
DesignShape LevelDesign::shapeAt(double start) {
    DesignShape shape;
    shape.start = start;
    shape.rampTo = 4;
    shape.fullFrom = 13;
    return shape;
}

namespace {

// The lowest pass rate over levels first to last, ordinary levels only when `ordinaryOnly`.
double worstPass(const BotTally& t, int first, int last, bool ordinaryOnly) {
    // Stays 1 when no level counts, which fails a criterion that asks for a low rate and passes
    // one that asks for a high rate.
    double worst = 1;
    for (int n = first; n <= last && n <= static_cast<int>(t.levels.size()); ++n) {
        if (ordinaryOnly && LevelRules::isBossLevel(n)) continue;
        const LevelTally& l = t.levels[n - 1];
        // With so few games a rate is mostly chance, and one unlucky game could set the minimum.
        if (l.reached < 30) continue;
        worst = std::min(worst, l.passRate());
    }
    return worst;
}

}  // namespace

DesignFigures LevelDesign::measure(double start, uint64_t seed, int games, int workers) {
    // The median reach is all that is asked of the lookahead bot; games stop at level 60,
    // far beyond the median the criteria ask for.
    constexpr int kMaxLevels = 60;
    const std::vector<ColourWeights> levels = records(shapeAt(start));
    // The level caps of 12 here and 32 below lie just past the last levels judged, 10 and 30,
    // which saves playing games further than the figures need.
    const BotTally smallest = Simulation::run(levels, "smallest", games, seed, 12, workers);
    const BotTally greedy = Simulation::run(levels, "greedy", games, seed, 32, workers);
    const BotTally good = Simulation::run(levels, "lookahead", games, seed, kMaxLevels, workers);
    DesignFigures f;
    f.smallestWorstTo10 = worstPass(smallest, 1, 10, true);
    f.greedyWorstTo30 = worstPass(greedy, 1, 30, true);
    f.greedyWorstTo2 = worstPass(greedy, 1, 2, false);
    f.lookaheadMedian = good.medianReach();
    return f;
}

bool LevelDesign::meetsCriteria(const DesignFigures& f) {
    // The first two are ceilings, so that careless play does lose levels; the last two are floors,
    // so that the start stays kind and good play gets far.
    return f.smallestWorstTo10 <= kSmallestWorstTo10 && f.greedyWorstTo30 <= kGreedyWorstTo30 &&
           f.greedyWorstTo2 >= kGreedyWorstTo2 && f.lookaheadMedian >= kLookaheadMedian;
}

double LevelDesign::calibrate(uint64_t seed, int games, int workers, std::FILE* log) {
    // Counting in whole tenths keeps rounding errors from adding up and makes sure that 1.0 itself
    // is tried.
    for (int tenth = 0; tenth <= 10; ++tenth) {
        const double start = tenth / 10.0;
        const DesignFigures f = measure(start, seed, games, workers);
        if (log) {
            std::fprintf(log,
                         "start %.1f: smallest worst ordinary pass to 10 %.3f, greedy worst "
                         "ordinary pass to 30 %.3f, greedy worst pass to 2 %.3f, lookahead "
                         "median reach %d\n",
                         start, f.smallestWorstTo10, f.greedyWorstTo30, f.greedyWorstTo2,
                         f.lookaheadMedian);
        }
        if (meetsCriteria(f)) return start;
    }
    // The last start tried is also 1, so this result alone does not tell whether the criteria were
    // met; the logged figures do.
    return 1;
}

// With start 0.5, rampTo 4 and fullFrom 13, level 4 has d = 0.8 and comes out at 0.5 + 0.5 * 0.8 =
// 0.9, before any breather. Levels count from 1: a lower number would give pow a negative base.
double LevelDesign::difficulty(const DesignShape& shape, int levelNumber) {
    // Both spans are at least 1, so a shape with rampTo 1 or fullFrom equal to rampTo does not
    // divide by zero.
    const double first = std::max(1, shape.rampTo - 1);
    const double second = std::max(1, shape.fullFrom - shape.rampTo);
    double d = shape.rampLevel * std::pow(std::min(1.0, (levelNumber - 1) / first), shape.curve);
    if (levelNumber > shape.rampTo) {
        d += (1 - shape.rampLevel) * std::min(1.0, (levelNumber - shape.rampTo) / second);
    }
    d = shape.start + (1 - shape.start) * d;
    // Taken off after scaling, so the relief is the same size for every start; near 0 it could go
    // negative, hence the clamp.
    if (levelNumber > 5 && LevelRules::isBossLevel(levelNumber - 1)) d -= shape.breather;
    return std::clamp(d, 0.0, 1.0);
}

// At d = 0.25 there are 3.5 colours and a lead of 0.45, which gives the weights 29, 20, 20, 10, 0.
ColourWeights LevelDesign::weightsFor(double d) {
    // Weights in steps of a hundredth of a full slot, so that the text of the file reads well.
    const double colours = 3 + 2 * d;
    const double lead = 0.6 * (1 - d);
    ColourWeights w{};
    for (int i = 0; i < 5; ++i) {
        const double presence = std::clamp(colours - i, 0.0, 1.0);
        // Presence only falls from slot to slot, so the remaining slots are absent too and keep
        // the zero they were initialised with.
        if (presence <= 0) break;
        const double favour = i == 0 ? 1 + lead : 1;
        // A slot that is barely present still gets weight 1 instead of rounding down to nothing.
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
        // Level ids start at 1, and the last record goes without a comma, as JSON demands.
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
    // The loader is given a folder, not a file, so the path is split: "a/LevelParam.json" gives
    // the folder "a", and a bare name gives ".".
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
    // A wrong file name returns before this point and leaves the caller's list as it was; a file
    // without records leaves it empty.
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
