/*
 * Puts the running director into a named screen state, then reads the live node tree back as named
 * boxes. A name is looked up in a table of builders, and these stack: a game state starts a scene,
 * taps its start panel away, then calls handlers or sends touches and runs frames until the wanted
 * moment. The builders share the director, the settings store and the game data as singletons, so
 * one state replaces the last. Measuring changes nothing and reads whatever scene is running, so a
 * state has to be built first.
 */
#include "GameScreens.h"

#include <algorithm>
#include <functional>
#include <map>
#include <typeinfo>

#include "rules/BoardRules.h"
#include "board/Star.h"
#include "board/StarMatrix.h"
#include "data/UserData.h"
#include "front/MenuLayer.h"
#include "front/MenuScene.h"
#include "front/SettingsPanel.h"
#include "platform/event/EventDispatcher.h"
#include "platform/scene/Button.h"
#include "platform/scene/Director.h"
#include "platform/scene/LabelAtlas.h"
#include "platform/scene/LayoutReader.h"
#include "platform/scene/Menu.h"
#include "platform/scene/MenuItem.h"
#include "platform/scene/ModalPanel.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Sprite.h"
#include "platform/store/SettingsStore.h"
#include "play/ExitDlg.h"
#include "play/GameBossLayerController.h"
#include "play/GameLayer.h"
#include "play/GameScene.h"
#include "play/OverMenu.h"
#include "play/PauseLayer.h"
#include "play/PauseMenu.h"
#include "play/ScoreLayer.h"
#include "play/ReliveLayer.h"
#include "play/ToolBar.h"
#include "rewards/BuyLayer.h"
#include "rewards/INPayLayer.h"
#include "rewards/LuckyTimeManager.h"
#include "rewards/SignLayer.h"
#include "state/GAMEDATA.h"

using zv::Rect;
using zv::Vec2;

namespace {

// Asked for anew at each use, because the gallery resets the director between shots and a kept
// pointer could outlive it.
zv::Director* director() {
    return zv::Director::getInstance();
}

// Waits are counted in main-loop steps, of which the gallery reckons 60 to a second. Animations
// and delayed calls move on only while these run.
void frames(int n) {
    for (int i = 0; i < n; ++i) director()->mainLoop();
}

// A node's own flag stays true under a hidden parent, so the whole chain is checked. Null counts
// as shown, since the loop never runs; callers test for null first.
bool shownUpToRoot(const zv::Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// The smallest box round both, the gap between them included: a box from (0,0) to (10,10) and one
// from (20,5) to (30,25) give origin (0,0) and size 30 x 25.
Rect unite(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.getMinX(), b.getMinX()), y0 = std::min(a.getMinY(), b.getMinY());
    const float x1 = std::max(a.getMaxX(), b.getMaxX()), y1 = std::max(a.getMaxY(), b.getMaxY());
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// A hidden node cuts off its whole subtree. A node without size adds nothing itself, but its
// children are still visited, since plain containers often have none. The box stays empty if
// nothing shown has a size.
void uniteShown(const zv::Node* n, std::optional<Rect>* box) {
    if (!n->isVisible()) return;
    const zv::Size size = n->getContentSize();
    if (size.width > 0 && size.height > 0) {
        const Rect r = n->getWorldBoundingBox();
        *box = *box ? unite(**box, r) : r;
    }
    for (const zv::Node* child : n->getChildren()) uniteShown(child, box);
}

// Parents come before their children, and hidden nodes are visited too, so a visitor that cares
// about visibility has to test it itself.
void walk(const zv::Node* n, const std::function<void(const zv::Node*)>& visit) {
    visit(n);
    for (const zv::Node* child : n->getChildren()) walk(child, visit);
}

// A fresh game state on an empty in-memory store, at the first level (guided) or the second,
// or at `level` when one is given.
void freshState(bool guided, int level = -1) {
    // The store is replaced first, so that whatever the calls below read or save meets the fresh
    // one.
    zv::SettingsStore::getInstance().openInMemory();
    UserData::setFirstUsedFlag(guided);
    GAMEDATA* game = GAMEDATA::getInstance();
    game->init(false);
    // Levels count from 0, and a given level wins over the guided choice: 4 is the fifth level. A
    // negative one means none was given, which leaves 0 when guided and 1 otherwise.
    game->setCurLevel(level >= 0 ? level : guided ? 0 : 1);
    game->setGameStarted(true);
}

GameScene* gameScene() {
    return dynamic_cast<GameScene*>(director()->getRunningScene());
}

// The game scene of a new game, with its level-start panel open.
bool startGame(bool guided, int level = -1) {
    freshState(guided, level);
    GameScene* scene = GameScene::create();
    if (!scene) return false;
    director()->runWithScene(scene);
    frames(60);
    return true;
}

// Presses the panel's real button, so play begins by the same path as for a player. It fails if
// the panel or its button is not there, hence the frames run at the end of startGame. The frame
// count decides how far into the level the state is caught.
bool closeStartPanel(int framesAfter = 60) {
    GameScene* scene = gameScene();
    if (!scene) return false;
    zv::Node* start = scene->getGameLayer()->getBuyLayer()
                          ? scene->getGameLayer()->getBuyLayer()->findDescendantByName("btn_star")
                          : nullptr;
    if (!start) return false;
    GameScreens::tap(start);
    frames(framesAfter);
    return true;
}

// The touch goes to a screen point through the dispatcher, not to the star itself, so an open
// panel could take it. Both phases share one touch id and one point, which makes it a tap and not
// a drag.
void tapCell(int i, int j) {
    const Vec2 at = StarMatrix::boardOrigin() + StarMatrix::getPositionByIndex(i, j);
    zv::EventDispatcher* events = director()->getEventDispatcher();
    events->dispatchTouch(zv::EventDispatcher::TouchPhase::Began, 0, at);
    events->dispatchTouch(zv::EventDispatcher::TouchPhase::Ended, 0, at);
}

bool playing() {
    return startGame(false) && closeStartPanel();
}

// Null unless a game scene is running. The builders below use the result unchecked only after
// playing(), or a state built on a started game, has returned true.
GameLayer* gameLayer() {
    GameScene* scene = gameScene();
    return scene ? scene->getGameLayer() : nullptr;
}

// The level is lost: the relive offer over the frozen board.
bool relive() {
    if (!playing()) return false;
    GameLayer* layer = gameLayer();
    // The loss is brought on by its handler, as playing the level until it is lost would depend on
    // the board drawn. Whether the offer came up is judged by its layer being there.
    layer->gotoGameOver();
    frames(30);
    return layer->getReliveLayer() != nullptr;
}

// The currency shop opened in a game: the gold panel from the tool shop's short purse, or the
// diamond panel from the relive offer's continue without diamonds.
bool gameGoldShop() {
    if (!playing()) return false;
    gameLayer()->showBuyGoldUI();
    frames(30);
    return gameLayer()->getINPayLayer() != nullptr;
}

bool gameDiamondShop() {
    if (!relive()) return false;
    gameLayer()->onReliveDiamonds();
    frames(30);
    return gameLayer()->getINPayLayer() != nullptr;
}

// The tool panel's purchase beyond the diamonds owned: the diamond shop over the tool shop,
// saying why it came.
bool toolShort() {
    if (!playing()) return false;
    // The new game has no bombs in hand, so this tap opens the tool shop; in the "armed" state
    // bombs are added first and the same tap arms one.
    gameLayer()->getToolBar()->tap(ToolBar::Bomb);
    frames(30);
    BuyLayer* shop = gameLayer()->getBuyLayer();
    zv::Node* add = shop ? shop->findDescendantByName("btn_add") : nullptr;
    zv::Node* buy = shop ? shop->findDescendantByName("Button_8") : nullptr;
    // Both buttons are found before either is tapped, so a layout that lacks one fails here with
    // the shop untouched.
    if (!add || !buy) return false;
    GameScreens::tap(add);
    GameScreens::tap(buy);
    frames(30);
    // The shop being open is not enough: the same layer also has a gold panel, and only the
    // diamond one is the state wanted.
    return gameLayer()->getINPayLayer() && gameLayer()->getINPayLayer()->isDiamondShown();
}

// The game over, with the best score beaten (the stamp) or not.
bool gameOver(bool newBest) {
    if (!playing()) return false;
    GAMEDATA* game = GAMEDATA::getInstance();
    // For a new best, score and history are both 234567, since a beaten record already equals the
    // score that beat it. The flag set below, not a comparison of the two, tells the cases apart.
    game->setCurScore(newBest ? 234567 : 123456);
    game->setHistoryScore(234567);
    UserData::setNewRecord(newBest);
    OverMenu* over = gameScene()->getOverMenu();
    // Score, history and flag are set before the panel enters, so that whatever it reads on its
    // way in is already there.
    over->enter();
    over->percentEffect();
    frames(90);
    return true;
}

// The diamonds of a watched video, shown over the diamond panel.
bool videoReward() {
    if (!gameDiamondShop()) return false;
    // measureShop looks for this picture among the diamond shop's children, which is why that shop
    // is opened first.
    GAMEDATA::getInstance()->showVedioRewardHint();
    frames(10);
    return true;
}

// The first boss level: `entered` once the boss has come on and rests above the board, else
// just as the level-start panel has gone and the boss makes its entrance.
bool boss(bool entered) {
    // Level 4, counted from 0, is the boss level. The frames after the start panel's tap pick the
    // moment: 150 leave the boss at rest, 1 catches it setting out.
    if (!startGame(false, 4) || !closeStartPanel(entered ? 150 : 1)) return false;
    return gameLayer()->getBossController() != nullptr;
}

// The boss at rest takes a hit of `damage`: a hit it survives, or its defeat.
bool bossHit(int damage) {
    if (!boss(true)) return false;
    gameLayer()->onAttrackBoss(damage);
    // Just two frames run, so the hit is still at its beginning when the caller takes over; the
    // gallery's strips follow the rest.
    frames(2);
    return true;
}

// The first-level guide after `taps` of its guided taps.
bool guided(int taps) {
    if (!startGame(true) || !closeStartPanel()) return false;
    // Row and column of the successive taps; `taps` must lie between 0 and 4, the rows of this
    // table. With 2, cell (0,0) is pressed and then (4,2), with 150 frames after each for the
    // board to move on before the next.
    const int cells[4][2] = {{0, 0}, {4, 2}, {5, 2}, {7, 6}};
    for (int k = 0; k < taps; ++k) {
        tapCell(cells[k][0], cells[k][1]);
        frames(150);
    }
    return true;
}

// The largest group on the board is cleared: its combo word and flying score are under way.
bool combo() {
    if (!playing()) return false;
    StarMatrix* board = gameScene()->getGameLayer()->getStarMatrix();
    if (!board) return false;
    const BoardGrid grid = board->grid();
    GridCell best{0, 0};
    size_t most = 0;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            const size_t n = BoardRules::findGroup(grid, {i, j}).size();
            // Each cell is tried as a start, so a group is measured once for every star in it,
            // which costs little on 100 cells. The strict comparison keeps the first of equal
            // groups in row order, so the same board always gives the same tap.
            if (n > most) most = n, best = {i, j};
        }
    tapCell(best.i, best.j);
    // The word and the score last only a short while, so the state is handed over after three
    // frames.
    frames(3);
    return true;
}

// The menu of a new player, with the sign-in panel that opens by itself; with `wheelPaused`
// the lucky wheel has just been spun, so its countdown shows under its button.
MenuLayer* menu(bool wheelPaused = false) {
    zv::SettingsStore::getInstance().openInMemory();
    GAMEDATA::getInstance()->init(false);
    // Comes after the fresh store and game data, which could otherwise discard the time, and
    // before the scene is built, so that the menu finds the wheel already spun.
    if (wheelPaused) LuckyTimeManager::getInstance()->saveTime();
    auto* scene = dynamic_cast<MenuScene*>(MenuScene::createScene());
    if (!scene) return nullptr;
    director()->runWithScene(scene);
    frames(60);
    return scene->getMenuLayer();
}

// The menu with one of its panels opened by its handler, the sign-in panel closed first.
bool menuWith(void (MenuLayer::*open)(), bool wheelPaused = false) {
    MenuLayer* layer = menu(wheelPaused);
    if (!layer) return false;
    // The close button is tapped only if really shown. A tap is sent to a point on the screen, so
    // for a hidden button it would reach whatever else lies there.
    if (SignLayer* sign = layer->getSignLayer())
        if (zv::Node* close = sign->findDescendantByName("btn_close");
            close && shownUpToRoot(close))
            GameScreens::tap(close);
    frames(30);
    // A null handler leaves the bare menu. The true returned below says that the menu was built,
    // not that the handler's panel opened.
    if (open) (layer->*open)();
    frames(30);
    return true;
}

// Made on the first call and kept. The map sorts by name, so the drawing order lives apart in
// names(), and a new state has to be entered in both: here to be built, there to be drawn.
const std::map<std::string, std::function<bool()>>& builders() {
    static const std::map<std::string, std::function<bool()>> all = {
        {"signin", []() { return menu() != nullptr; }},
        {"menu", []() { return menuWith(nullptr); }},
        {"countdown", []() { return menuWith(nullptr, true); }},
        {"menushop", []() { return menuWith(&MenuLayer::buyDiamond); }},
        {"wheel", []() { return menuWith(&MenuLayer::onVideo); }},
        {"gift", []() { return menuWith(&MenuLayer::onGiftBag); }},
        {"settings", []() { return menuWith(&MenuLayer::onSet); }},
        {"howto",
         []() {
             if (!menuWith(&MenuLayer::onSet)) return false;
             auto* menu = dynamic_cast<MenuScene*>(director()->getRunningScene());
             // menuWith reports only success, so the menu is fetched again from the running scene
             // to reach the settings panel it has opened.
             if (!menu || !menu->getMenuLayer()) return false;
             SettingsPanel* settings = menu->getMenuLayer()->getSettingsPanel();
             if (!settings) return false;
             settings->onGameInstructions();
             frames(30);
             return menu->getMenuLayer()->isInstructionsShown();
         }},
        {"menugold", []() { return menuWith(&MenuLayer::buyGold); }},
        {"exit",
         []() {
             zv::SettingsStore::getInstance().openInMemory();
             GAMEDATA::getInstance()->init(false);
             director()->runWithScene(MenuScene::createScene());
             frames(30);
             // The back key closes the panel on top first (a new player's sign-in), then asks.
             zv::EventDispatcher* events = director()->getEventDispatcher();
             // The dialog is looked for among the scene's direct children, the same place where
             // measure() looks for it.
             const auto asking = []() {
                 for (const zv::Node* child : director()->getRunningScene()->getChildren())
                     if (dynamic_cast<const ExitDlg*>(child)) return true;
                 return false;
             };
             // The test comes before each press, so no further back key is sent once the dialog is
             // up, as that could close it again. With the sign-in panel open, the first press
             // closes it, the second brings the dialog and the third is not sent.
             for (int press = 0; press < 3 && !asking(); ++press) {
                 events->dispatchKey(zv::KeyCode::Back, true);
                 events->dispatchKey(zv::KeyCode::Back, false);
                 frames(30);
             }
             return asking();
         }},
        {"levelstart", []() { return startGame(false); }},
        {"toolshop",
         []() {
             if (!playing()) return false;
             gameScene()->getGameLayer()->getToolBar()->tap(ToolBar::Bomb);
             frames(30);
             return true;
         }},
        {"game", []() { return playing(); }},
        {"tips",
         []() {
             if (!playing()) return false;
             GameLayer* layer = gameScene()->getGameLayer();
             layer->showLinkNum(12);
             GAMEDATA::getInstance()->setCurScore(4132);
             // Has to follow the new score, so that the refresh works from 4132 and not from the
             // score of a game just begun.
             layer->refreshScore();
             frames(30);
             return true;
         }},
        {"combo", combo},
        {"armed",
         []() {
             if (!playing()) return false;
             GAMEDATA::getInstance()->addBomb(3);
             ToolBar* bar = gameScene()->getGameLayer()->getToolBar();
             // The bar is brought up to date with the three bombs before the tap, so that its
             // numbers agree with the game data when the shot is taken.
             bar->updateAllNums();
             bar->tap(ToolBar::Bomb);
             frames(40);
             return true;
         }},
        {"pause",
         []() {
             if (!playing()) return false;
             gameScene()->getPauseLayer()->getPauseMenu()->enter();
             frames(10);
             return true;
         }},
        {"gameover", []() { return gameOver(false); }},
        {"newbest", []() { return gameOver(true); }},
        {"toolshort", toolShort},
        {"relive", relive},
        {"goldshop", gameGoldShop},
        {"diamondshop", gameDiamondShop},
        {"videoreward", videoReward},
        {"bossentrance", []() { return boss(false); }},
        {"boss", []() { return boss(true); }},
        {"bosshit", []() { return bossHit(300); }},
        {"bossdefeated", []() { return bossHit(GameBossLayerController::kHitPoints); }},
        {"guide1", []() { return guided(0); }},
        {"guide2", []() { return guided(1); }},
        {"guide3", []() { return guided(2); }},
        {"guide4", []() { return guided(3); }},
        {"guide5", []() { return guided(4); }},
    };
    return all;
}

}  // namespace

// Spellings must match the keys of builders(): a name without a builder makes build() return
// false, and the gallery counts that as a failure.
const std::vector<std::string>& GameScreens::names() {
    static const std::vector<std::string> order = {
        "signin",       "menu",     "countdown", "menushop",     "menugold",    "wheel",
        "gift",         "settings", "howto",     "exit",         "levelstart",  "toolshop",
        "toolshort",    "game",     "tips",      "combo",        "armed",       "pause",
        "gameover",     "newbest",  "relive",    "goldshop",     "diamondshop", "videoreward",
        "bossentrance", "boss",     "bosshit",   "bossdefeated", "guide1",      "guide2",
        "guide3",       "guide4",   "guide5"};
    return order;
}

bool GameScreens::build(const std::string& name) {
    auto it = builders().find(name);
    // An unknown name stops at the first test, so nothing is built and the scene that was running
    // stays.
    return it != builders().end() && it->second();
}

// The centre is taken in the node's own space and then converted, so position and scale of its
// parents are allowed for: a node of 80 x 40 is touched at its inner point (40,20). The node must
// not be null, and whatever lies on top there may take the touch.
void GameScreens::tap(const zv::Node* node) {
    const zv::Size size = node->getContentSize();
    const Vec2 at = node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    zv::EventDispatcher* events = director()->getEventDispatcher();
    events->dispatchTouch(zv::EventDispatcher::TouchPhase::Began, 0, at);
    events->dispatchTouch(zv::EventDispatcher::TouchPhase::Ended, 0, at);
}

// Looks both ways: up, so that a hidden parent empties the result, and down, so that hidden
// children do not widen it. It is also empty when nothing shown has a size.
std::optional<Rect> GameScreens::shownBox(const zv::Node* node) {
    if (!node || !shownUpToRoot(node)) return std::nullopt;
    std::optional<Rect> box;
    uniteShown(node, &box);
    return box;
}

namespace {

// Null or hidden nodes are left out silently, which lets callers hand over getters' results
// unchecked. A missing entry therefore means "not shown now".
void addShown(std::vector<GameScreens::Part>* out, const std::string& name, const zv::Node* n,
              std::optional<Rect> plate = std::nullopt) {
    if (std::optional<Rect> box = GameScreens::shownBox(n)) out->push_back({name, *box, plate});
}

// The menu items of a menu, each on the given plate.
void addItems(std::vector<GameScreens::Part>* out, const std::string& screen, const zv::Menu* menu,
              std::optional<Rect> plate) {
    if (!menu) return;
    int k = 0;
    // The number goes up for hidden items too, so it is the place in the menu: with the first item
    // hidden, the second is still "item 1".
    for (const zv::Node* item : menu->getChildren())
        addShown(out, screen + " item " + std::to_string(k++), item, plate);
}

void measureGame(GameScene* scene, GameScreens::Parts* parts) {
    if (ScoreLayer* score = scene->getScoreLayer()) {
        walk(score, [&](const zv::Node* n) {
            auto* s = dynamic_cast<const zv::Sprite*>(n);
            // The panel is known only by its picture's file name, so renaming that picture leaves
            // scorePanel empty.
            if (s && s->getImageName() == "top_bg.png")
                parts->scorePanel = GameScreens::shownBox(s);
        });
    }
    GameLayer* layer = scene->getGameLayer();
    if (!layer) return;
    if (StarMatrix* board = layer->getStarMatrix()) {
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j)
                if (Star* star = board->getStar(i, j))
                    if (std::optional<Rect> box = GameScreens::shownBox(star))
                        parts->stars.push_back(
                            {"star " + std::to_string(i) + "," + std::to_string(j), *box, {}});
        // A missing caption gets an empty name here, but addShown drops it as null, so no nameless
        // entry reaches the list.
        for (int n = 0; n < 4; ++n)
            addShown(&parts->captions,
                     board->getGuideCaption(n) ? board->getGuideCaption(n)->getImageName()
                                               : std::string(),
                     board->getGuideCaption(n));
        // A caption on show is the sign that the guide is running; without one the guide step
        // means nothing here and no star counts as pointed at.
        if (!parts->captions.empty()) {
            std::vector<GridCell> cells;
            switch (board->getGuideStep()) {
                case 0:
                    cells = {{0, 0}, {0, 1}};
                    break;
                case 1:
                    cells = {{4, 1}, {4, 2}, {4, 3}, {5, 2}, {5, 3}, {5, 4}};
                    break;
                case 2:
                    // Adds eight cells: rows 7 and 8, columns 6 to 9.
                    for (int j = 6; j < 10; ++j) cells.push_back({7, j}), cells.push_back({8, j});
                    break;
                default:
                    for (int i = 0; i < 10; ++i)
                        for (int j = 0; j < 10; ++j) {
                            Star* star = board->getStar(i, j);
                            // In the remaining steps the guide points at a spot, not at fixed
                            // cells, so the star lying there is searched for. Less than one unit
                            // apart counts as the same place, since float positions may not match
                            // exactly.
                            if (star && star->getPosition().distance(board->getGuideTarget()) < 1)
                                cells.push_back({i, j});
                        }
            }
            for (const GridCell& c : cells)
                addShown(&parts->pointed,
                         "pointed " + std::to_string(c.i) + "," + std::to_string(c.j),
                         board->getStar(c.i, c.j));
        }
        walk(board, [&](const zv::Node* n) {
            if (auto* label = dynamic_cast<const zv::LabelAtlas*>(n)) {
                // Flying scores are told from other number labels under the board by their digit
                // picture.
                if (label->getCharMapFile() == "number_getscore.png")
                    addShown(&parts->words, "flying score " + label->getString(), label);
            } else if (auto* s = dynamic_cast<const zv::Sprite*>(n)) {
                const std::string& image = s->getImageName();
                // A blinking word counts while it exists, in its shown and hidden halves alike.
                if (image == "great.png" || image == "nice.png" || image == "beautiful.png")
                    parts->words.push_back({"combo " + image, s->getWorldBoundingBox(), {}});
            }
        });
    }
    if (ToolBar* bar = layer->getToolBar()) {
        // A slot is measured by its plate, or by its icon when it has no plate. A plate that
        // exists but is hidden leaves the slot out; the icon does not stand in for it.
        for (int k = 0; k < ToolBar::kSlots; ++k) {
            const auto slot = static_cast<ToolBar::Slot>(k);
            addShown(&parts->toolBar, std::string("tool ") + ToolBar::slotName(slot),
                     bar->getPlate(slot) ? bar->getPlate(slot) : bar->getIcon(slot));
        }
    }
    if (GameBossLayerController* boss = layer->getBossController();
        boss && boss->isVisible() && boss->getPositionX() >= 0) {
        // The figure slides in from the screen's edge; at rest it is wholly on screen.
        if (boss->isEntering())
            addShown(&parts->bossEntering, "boss", boss->getBoss());
        else
            addShown(&parts->boss, "boss", boss->getBoss());
        // Cloud and banner go in the resting list even while the figure is still entering, as only
        // the figure itself comes in from beyond the edge.
        addShown(&parts->boss, "boss's cloud", boss->getCloud());
        addShown(&parts->boss, "boss's banner", boss->getBanner());
        // Explosions are siblings of the figure, not its children, so they are sought by name
        // under its parent, and there may be several at once.
        if (boss->getBoss())
            for (const zv::Node* n : boss->getBoss()->getParent()->getChildren())
                if (n->getName() == "boss_bomb") addShown(&parts->boss, "boss's explosion", n);
    }
    addShown(&parts->tips, "link tip", layer->getLinkTip());
    std::optional<Rect> percent;
    // Caption, number and sign make up one tip, so their boxes are joined into a single entry; a
    // hidden or missing one is left out of it. The casts give the list one element type.
    for (const zv::Node* n : {static_cast<const zv::Node*>(layer->getPercentCaption()),
                              static_cast<const zv::Node*>(layer->getPercentNumber()),
                              static_cast<const zv::Node*>(layer->getPercentSign())}) {
        if (std::optional<Rect> box = GameScreens::shownBox(n))
            percent = percent ? unite(*percent, *box) : *box;
    }
    if (percent) parts->tips.push_back({"percent tip", *percent, {}});

    if (BuyLayer* shop = layer->getBuyLayer(); shop && shop->isOnScreen()) {
        // Each button sits on the picture that holds it.
        walk(shop->getLayout(), [&](const zv::Node* n) {
            auto* button = dynamic_cast<const zv::Button*>(n);
            if (!button || !shownUpToRoot(button)) return;
            std::optional<Rect> plate;
            // Climbs to the nearest ancestor sprite that has a picture and stops at the shop
            // itself. If there is none, the button is listed without a plate.
            for (const zv::Node* up = n->getParent(); up && up != shop; up = up->getParent()) {
                auto* s = dynamic_cast<const zv::Sprite*>(up);
                if (s && !s->getImageName().empty()) {
                    // The sprite's own bounds are taken, not shownBox: the button is among its
                    // descendants, so that box would grow to hold the button wherever it sat.
                    plate = s->getWorldBoundingBox();
                    break;
                }
            }
            addShown(&parts->buttons, "shop " + n->getName(), n, plate);
        });
    }
    PauseMenu* pause = scene->getPauseLayer() ? scene->getPauseLayer()->getPauseMenu() : nullptr;
    if (pause && pause->isShown())
        addItems(&parts->buttons, "pause", pause->getMenu(),
                 GameScreens::shownBox(pause->getPlate()));
    if (OverMenu* over = scene->getOverMenu(); over && over->isShown()) {
        addItems(&parts->buttons, "game over", over->getHomeMenu(), std::nullopt);
        addShown(&parts->marks, "new best stamp", over->getNewBestStamp());
    }
}

// The currency shop's diamond row and the video reward's picture over it, while on screen.
void measureShop(const INPayLayer* shop, GameScreens::Parts* parts) {
    // The gold panel has neither diamond row nor short note, so with it open nothing is added.
    if (!shop || !shop->isDiamondShown()) return;
    std::vector<GameScreens::Part> group;
    addShown(&group, "diamond row", zv::findByName(shop->getDiamondPanel(), "row_bg1"));
    for (const zv::Node* n : shop->getChildren())
        if (n->getName() == INPayLayer::kRewardHintName) addShown(&group, "video reward", n);
    addShown(&group, "not enough diamonds", shop->getShortNote());
    // The note is entered twice on purpose: in the group it must not touch the row or the reward
    // picture, and among the marks it must be wholly on screen.
    addShown(&parts->marks, "not enough diamonds", shop->getShortNote());
    parts->apart.push_back(group);
}

// The menu's right-hand column: the sign-in and wheel buttons, the wheel's countdown, the gift.
void measureMenu(const MenuLayer* layer, GameScreens::Parts* parts) {
    std::vector<GameScreens::Part> column;
    // Either menu may be missing or empty and is then passed over. The button is the menu's first
    // child, and its name is chosen by which of the two menus it came from.
    for (const zv::Menu* menu : {layer->getSignMenu(), layer->getLuckyMenu()})
        if (menu && !menu->getChildren().empty())
            addShown(&column, menu == layer->getSignMenu() ? "sign-in button" : "wheel button",
                     menu->getChildren().front());
    addShown(&column, "wheel countdown", layer->getLuckyTime());
    if (zv::Node* gift = layer->getGiftButton())
        addShown(&column, "gift button", zv::findByName(gift, "Button_1"));
    parts->apart.push_back(column);
    measureShop(layer->getINPayLayer(), parts);
}

}  // namespace

GameScreens::Parts GameScreens::measure() {
    Parts parts;
    parts.screen = director()->getVisibleRect();
    zv::Scene* scene = director()->getRunningScene();
    // Without a running scene only the screen rectangle is filled in.
    if (!scene) return parts;
    if (auto* game = dynamic_cast<GameScene*>(scene)) {
        measureGame(game, &parts);
        if (game->getGameLayer()) measureShop(game->getGameLayer()->getINPayLayer(), &parts);
    }
    if (auto* menu = dynamic_cast<MenuScene*>(scene); menu && menu->getMenuLayer())
        measureMenu(menu->getMenuLayer(), &parts);
    // The panels a player sees: every shown one with a dim that no panel above hides wholly (a
    // panel without a dim of its own lies inside another's).
    walk(scene, [&](const zv::Node* n) {
        auto* panel = dynamic_cast<const zv::ModalPanel*>(n);
        // Dimming, visible up to the root, open as a modal and not wholly covered are all
        // required, so a panel that is half hidden still counts. typeid on the object gives its
        // real class and not ModalPanel, in an implementation-defined spelling.
        if (panel && panel->dimsTheScreen() && shownUpToRoot(panel) && panel->isModalShown() &&
            panel->coveredBy() < 1)
            parts.panelsSeen.push_back(typeid(*panel).name());
    });
    // Every control a player can see at least in part must be wholly on screen.
    walk(scene, [&](const zv::Node* n) {
        const bool control =
            dynamic_cast<const zv::Button*>(n) || dynamic_cast<const zv::MenuItem*>(n);
        if (!control || !shownUpToRoot(n)) return;
        const Rect box = n->getWorldBoundingBox();
        // Controls wholly off screen, such as those of a parked panel, are left out. On a screen
        // from 0 to 720, a button from 700 to 760 is listed and its overhang can be measured,
        // while one from 800 on is not.
        if (box.size.width > 0 && box.intersectsRect(parts.screen))
            parts.controls.push_back({n->getName().empty() ? "a control" : n->getName(), box, {}});
    });
    // Runs for the menu and the game alike, since the dialog is a direct child of whichever scene
    // is running.
    for (const zv::Node* child : scene->getChildren()) {
        if (auto* dialog = dynamic_cast<const ExitDlg*>(child)) {
            std::optional<Rect> plate;
            for (const zv::Node* n : dialog->getChildren()) {
                auto* s = dynamic_cast<const zv::Sprite*>(n);
                // Without this picture the plate stays empty, and the dialog's items are still
                // listed, only with no plate to be held against.
                if (s && s->getImageName() == "exitTip.png") plate = shownBox(s);
            }
            addItems(&parts.buttons, "exit", dialog->getMenu(), plate);
        }
    }
    return parts;
}
