// Draws every layout of the game on a phone and a tablet screen, a full board, and every game
// screen state at each screen size the game supports, with the game's own headless renderer,
// as PNG files and one contact sheet per size, and the motion of a few of them as strips of
// every third frame: zelvora_gallery RESOURCES OUT_DIR.
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameScreens.h"
#include "rules/BoardGenerator.h"
#include "board/Star.h"
#include "data/DataManger.h"
#include "data/ResourceUtil.h"
#include "data/UserData.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/base/AutoreleasePool.h"
#include "platform/base/FileUtils.h"
#include "platform/scene/Director.h"
#include "platform/scene/Image.h"
#include "platform/scene/LayerColor.h"
#include "platform/scene/LayoutReader.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "platform/store/SettingsStore.h"
#include "play/GameScene.h"
#include "state/GAMEDATA.h"
#include "state/GameUtil.h"

namespace {

const char* const kLayouts[] = {
    "Boss.csb",           "ReliveLayer.csb", "BuyLayer.csb",
    "INPayLayer.csb",     "SignLayer.csb",   "LuckWheelLayer.csb",
    "LuckAwardLayer.csb", "SetLayer.csb",    "GameInstrcution.csb",
    "GiftBagLayer.csb",   "NewHandGift.csb", "lucktime.csb",
};

struct Screen {
    const char* name;
    int width, height;
};
const Screen kScreens[] = {{"phone", 720, 1280}, {"tablet", 768, 1024}};
// Every shape from the smallest phone to the tallest, a 3:2 screen of neither class, the
// tablet, and two wide screens.
const Screen kSizes[] = {{"480x800", 480, 800},     {"720x1280", 720, 1280},
                         {"1080x2340", 1080, 2340}, {"1440x3200", 1440, 3200},
                         {"800x1200", 800, 1200},   {"768x1024", 768, 1024},
                         {"1280x720", 1280, 720},   {"1920x1080", 1920, 1080}};

// The shots of one size side by side, each scaled down to `cellHeight` pixels high.
bool contactSheet(const std::vector<std::string>& shots, const std::string& path, int columns = 5,
                  int cellHeight = 400) {
    const int gap = 8;
    std::vector<zv::Image> images;
    int cellWidth = 0;
    for (const std::string& shot : shots) {
        zv::Image image;
        std::string error;
        if (!image.initWithPngFile(shot, &error)) continue;
        cellWidth = std::max(cellWidth, image.width() * cellHeight / image.height());
        images.push_back(std::move(image));
    }
    if (images.empty()) return false;
    const int rows = (static_cast<int>(images.size()) + columns - 1) / columns;
    zv::Image sheet(gap + columns * (cellWidth + gap), gap + rows * (cellHeight + gap));
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x) sheet.setPixel(x, y, 0xFF202020u);
    for (size_t k = 0; k < images.size(); ++k) {
        const zv::Image& image = images[k];
        const int w = image.width() * cellHeight / image.height();
        const int ox = gap + static_cast<int>(k % columns) * (cellWidth + gap);
        const int oy = gap + static_cast<int>(k / columns) * (cellHeight + gap);
        for (int y = 0; y < cellHeight; ++y)
            for (int x = 0; x < w; ++x)
                sheet.setPixel(ox + x, oy + y,
                               image.pixel(x * image.width() / w, y * image.height() / cellHeight));
    }
    std::string error;
    return sheet.savePng(path, &error);
}

// One scene on a fresh director, drawn after `frames` frames and saved. `build` fills the
// given scene, or returns a scene of its own to run instead.
bool shoot(const Screen& screen, const std::string& path,
           const std::function<zv::Scene*(zv::Scene*)>& build, int frames = 1) {
    zv::Director::reset();
    GameUtil::resetScreenClass();
    zv::Director* director = zv::Director::getInstance();
    director->setFrameSize(static_cast<float>(screen.width), static_cast<float>(screen.height));
    std::unique_ptr<zv::SdlRenderer> renderer =
        zv::SdlRenderer::createHeadless(screen.width, screen.height);
    if (!renderer) return false;
    director->setRenderer(renderer.get());
    zv::Scene* scene = zv::Scene::create();
    zv::Size win = director->getWinSize();
    // A dim checkerboard-free backdrop shows the panel's own edges.
    scene->addChild(zv::LayerColor::create(zv::Color4B(40, 52, 84, 255), win.width, win.height),
                    -10);
    zv::Scene* own = build(scene);
    director->runWithScene(own ? own : scene);
    for (int i = 0; i < frames; ++i) director->mainLoop();
    bool ok = renderer->saveScreenshot(path);
    zv::Director::reset();
    return ok;
}

// A screen state on a fresh director, drawn and saved.
bool shootState(const Screen& screen, const std::string& state, const std::string& path) {
    zv::Director::reset();
    GameUtil::resetScreenClass();
    zv::Director* director = zv::Director::getInstance();
    director->setFrameSize(static_cast<float>(screen.width), static_cast<float>(screen.height));
    std::unique_ptr<zv::SdlRenderer> renderer =
        zv::SdlRenderer::createHeadless(screen.width, screen.height);
    if (!renderer) return false;
    // Built without drawing, which is much faster; only the last frame is drawn.
    bool ok = GameScreens::build(state);
    director->setRenderer(renderer.get());
    director->mainLoop();
    ok = ok && renderer->saveScreenshot(path);
    zv::Director::reset();
    return ok;
}

// A state's motion on a phone: a shot every third frame for two seconds, side by side.
bool shootStrip(const std::string& state, const std::string& out) {
    const Screen phone{"720x1280", 720, 1280};
    zv::Director::reset();
    GameUtil::resetScreenClass();
    zv::Director* director = zv::Director::getInstance();
    director->setFrameSize(static_cast<float>(phone.width), static_cast<float>(phone.height));
    std::unique_ptr<zv::SdlRenderer> renderer =
        zv::SdlRenderer::createHeadless(phone.width, phone.height);
    if (!renderer) return false;
    bool ok = GameScreens::build(state);
    director->setRenderer(renderer.get());
    std::vector<std::string> shots;
    for (int k = 0; ok && k < 40; ++k) {
        for (int f = 0; f < 3; ++f) director->mainLoop();
        char name[32];
        std::snprintf(name, sizeof name, "-%02d.png", k);
        shots.push_back(out + "/strip-" + state + name);
        ok = renderer->saveScreenshot(shots.back());
    }
    zv::Director::reset();
    ok = ok && contactSheet(shots, out + "/strip-" + state + ".png", 10, 320);
    for (const std::string& shot : shots) std::remove(shot.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zelvora_gallery RESOURCES OUT_DIR\n");
        return 2;
    }
    std::string out = argv[2];
    mkdir(out.c_str(), 0755);
    zv::FileUtils::getInstance().setResourceRoot(argv[1]);
    ResourceUtil::initLocal();
    DataManger::getInstance()->parseJsonFile();
    ResourceUtil::loadSheets();
    int failures = 0;
    for (const Screen& screen : kScreens) {
        for (const char* layout : kLayouts) {
            std::string path = out + "/" + screen.name + "-" + layout + ".png";
            bool ok = shoot(screen, path, [&](zv::Scene* scene) {
                zv::Node* node = zv::LayoutReader::createNodeWithFile(layout);
                if (!node) return static_cast<zv::Scene*>(nullptr);
                zv::Size win = zv::Director::getInstance()->getWinSize();
                node->setAnchorPoint({0.5f, 0.5f});
                node->setPosition(win.width / 2, win.height / 2);
                scene->addChild(node);
                return static_cast<zv::Scene*>(nullptr);
            });
            if (!ok) ++failures;
            std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
        }
        // A full board of stars, as the game lays it out, with a few iced ones.
        std::string path = out + "/" + screen.name + "-board.png";
        bool ok = shoot(screen, path, [&](zv::Scene* scene) {
            zv::Size win = zv::Director::getInstance()->getWinSize();
            int w = Star::getStarWith(), h = Star::getStarHeight();
            zv::Node* board = zv::Node::create();
            float d = GameUtil::isPhone() ? 50 : 30;
            board->setPosition((win.width - 10 * w) / 2, (win.height - 10 * h) / 2 + d);
            scene->addChild(board);
            BoardGenerator::seed(1700000000);
            ColourWeights weights{3, 3, 3, 3, 3};
            BoardGrid grid =
                BoardGenerator::drawGrid(weights, BoardGenerator::slotColours(weights));
            for (int i = 0; i < 10; ++i)
                for (int j = 0; j < 10; ++j) {
                    Star* star = Star::create(grid.code({i, j}));
                    if (!star) continue;
                    star->setPosition(static_cast<float>(j * w + w / 2),
                                      static_cast<float>((10 - i) * h - h / 2));
                    if ((i * 10 + j) % 17 == 3) {
                        zv::Sprite* ice = zv::Sprite::create("ice.png");
                        ice->setAnchorPoint({0, 0});
                        star->addChild(ice, 1, 10);
                    }
                    board->addChild(star);
                }
            return static_cast<zv::Scene*>(nullptr);
        });
        if (!ok) ++failures;
        std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());

        // The game scene of a new game's second level, a second after it was built.
        path = out + "/" + screen.name + "-game.png";
        ok = shoot(
            screen, path,
            [](zv::Scene*) -> zv::Scene* {
                zv::SettingsStore::getInstance().openInMemory();
                UserData::setFirstUsedFlag(false);  // past the guided first level
                GAMEDATA::getInstance()->init(false);
                GAMEDATA::getInstance()->setCurLevel(1);
                GAMEDATA::getInstance()->setGameStarted(true);
                return GameScene::create();
            },
            60);
        if (!ok) ++failures;
        std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
    }
    // Every screen state at every size, and a contact sheet per size.
    for (const Screen& size : kSizes) {
        std::vector<std::string> shots;
        for (const std::string& state : GameScreens::names()) {
            std::string path = out + "/" + size.name + "-" + state + ".png";
            bool ok = shootState(size, state, path);
            if (ok) shots.push_back(path);
            if (!ok) ++failures;
            std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
        }
        std::string sheet = out + "/sheet-" + size.name + ".png";
        bool ok = contactSheet(shots, sheet);
        if (!ok) ++failures;
        std::printf("%s %s\n", ok ? "wrote" : "FAILED", sheet.c_str());
    }
    // What moves, frame by frame.
    for (const char* state : {"combo", "armed", "tips", "gameover", "guide2", "guide4",
                              "bossentrance", "bosshit", "bossdefeated", "videoreward"}) {
        bool ok = shootStrip(state, out);
        if (!ok) ++failures;
        std::printf("%s %s/strip-%s.png\n", ok ? "wrote" : "FAILED", out.c_str(), state);
    }
    zv::AutoreleasePool::getInstance().clear();
    return failures ? 1 : 0;
}
