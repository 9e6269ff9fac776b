// End-to-end: a new player closes the sign-in panel that opens by itself, starts a game from the
// menu and takes the first guided pair (tests/scripts/play/first-guided-pair.zvs), by name and by
// the points that locate gives.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/base/RapidJson.h"
#include "platform/scene/Image.h"
#include "support/RunnerProcess.h"
#include "support/TempDir.h"

namespace {

// The script file checks the dump; the shot of the game it takes must show the game: many
// colours, not a blank screen.
TEST(RunnerPlay, ANewPlayerStartsAGameAndTakesTheFirstGuidedPair) {
    TempDir data, shots;
    RunnerResult r =
        runRunner({"--data", data.path(), "--clock", "1700000000", "--shots", shots.path()},
                  scriptFile("play/first-guided-pair.zvs"));
    ASSERT_EQ(r.status, 0) << r.err;
    zv::Image image;
    std::string error;
    ASSERT_TRUE(image.initWithPngFile(shots.file("game.png"), &error)) << error;
    std::set<uint32_t> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7) colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 200u);
}

// A driver that taps by itself (the browser test) takes its points from `locate`: a plain tap
// there does what `press` and `cell` do.
TEST(RunnerPlay, TapsWhereLocatePointsPlayTheGuidedPair) {
    TempDir first, second;
    RunnerResult where = runRunner({"--data", first.path(), "--clock", "1700000000"},
                                   "wait 0.5\n"
                                   "press btn_close\n"
                                   "locate press menu_newgame.png\n"
                                   "press menu_newgame.png\n"
                                   "wait 1\n"
                                   "press btn_star\n"
                                   "wait 0.5\n"
                                   "locate cell 0 0\n");
    ASSERT_EQ(where.status, 0) << where.err;
    ASSERT_EQ(where.out.size(), 2u);
    rapidjson::Document menu, cell;
    menu.Parse(where.out[0].c_str());
    cell.Parse(where.out[1].c_str());
    ASSERT_TRUE(menu.IsObject() && cell.IsObject());
    auto at = [](const rapidjson::Document& d) {
        return std::to_string(d["x"].GetDouble()) + " " + std::to_string(d["y"].GetDouble());
    };
    RunnerResult play = runRunner({"--data", second.path(), "--clock", "1700000000"},
                                  "wait 0.5\n"
                                  "press btn_close\n"
                                  "tap " +
                                      at(menu) +
                                      "\n"
                                      "wait 1\n"
                                      "expect scene \"game\"\n"
                                      "press btn_star\n"
                                      "wait 0.5\n"
                                      "tap " +
                                      at(cell) +
                                      "\n"
                                      "wait 1\n"
                                      "expect score 20\n");
    EXPECT_EQ(play.status, 0) << play.err;
}

}  // namespace
