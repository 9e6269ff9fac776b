/*
 * Writes the state of the running game as one JSON object on a single line. line() opens the
 * object and writes the plain members itself, and hands the same writer to helpers that append the
 * board, panels, boss, stored values and counts in a fixed order. The data is read from live
 * singletons and the scene tree at the moment of the call, so nothing is cached between dumps.
 * Each key must be followed by exactly one value, so a thing that is absent is either written as
 * null or has its key left out too.
 */
#include "GameDump.h"

#include "KeyboardPlay.h"
#include "TouchTargets.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "board/Star.h"
#include "board/StarMatrix.h"
#include "data/UserData.h"
#include "front/HelloWorld.h"
#include "front/MenuLayer.h"
#include "front/MenuScene.h"
#include "platform/audio/SoundPlayer.h"
#include "platform/base/Clock.h"
#include "platform/base/RapidJson.h"
#include "platform/scene/Director.h"
#include "platform/scene/Scene.h"
#include "platform/store/SettingsStore.h"
#include "play/ExitDlg.h"
#include "play/GameLayer.h"
#include "play/GameScene.h"
#include "play/OverMenu.h"
#include "play/PauseLayer.h"
#include "play/PauseMenu.h"
#include "play/GameBossLayerController.h"
#include "play/ReliveLayer.h"
#include "rewards/BuyLayer.h"
#include "rewards/INPayLayer.h"
#include "rewards/LuckyTimeManager.h"
#include "state/GAMEDATA.h"
#include "state/RewardCard.h"

namespace {
using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

void writeString(JsonWriter& w, const std::string& s) {
    // The explicit length keeps zero bytes inside a stored string, where a plain C string would
    // end.
    w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
}

std::string hex(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        // High half first: the byte 0xA7 becomes a7, so the text is twice as long as the blob.
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

void writeStore(JsonWriter& w) {
    w.StartObject();
    UserData::forEachKey([&](const char* key, const UserData::Value& v) {
        w.Key(key);
        switch (v.type) {
            case zv::SettingsStore::Type::Bool:
                w.Bool(v.boolValue);
                break;
            case zv::SettingsStore::Type::Int:
                w.Int(v.intValue);
                break;
            case zv::SettingsStore::Type::String:
                writeString(w, v.stringValue);
                break;
            case zv::SettingsStore::Type::Blob:
                writeString(w, hex(v.blobValue));
                break;
        }
    });
    w.EndObject();
}

void writeCounts(JsonWriter& w, const std::map<std::string, int>& counts) {
    w.StartObject();
    // A std::map runs in key order, so the names come out sorted and two dumps compare easily.
    for (const auto& [name, n] : counts) {
        writeString(w, name);
        w.Int(n);
    }
    w.EndObject();
}
}  // namespace

namespace {
const char* sceneName(zv::Scene* scene) {
    if (!scene) return nullptr;
    if (dynamic_cast<MenuScene*>(scene)) return "menu";
    if (dynamic_cast<GameScene*>(scene)) return "game";
    // The splash is told by the layer inside it, not by the class of the scene; only direct
    // children are looked at.
    for (zv::Node* child : scene->getChildren())
        if (dynamic_cast<HelloWorld*>(child)) return "splash";
    return nullptr;
}
}  // namespace

namespace {
// The game layer of the scene on top, if that is a game scene: a game scene beneath a menu
// pushed over it is not on screen.
GameLayer* topGameLayer() {
    auto* scene = dynamic_cast<GameScene*>(zv::Director::getInstance()->getRunningScene());
    return scene ? scene->getGameLayer() : nullptr;
}

// The board of the running game, if there is one.
StarMatrix* currentBoard() {
    // Taken from the layer registered with GAMEDATA, not from the scene on top, so a game waiting
    // beneath a pushed menu can still have its board dumped, while the armed tools and the boss,
    // which use topGameLayer(), drop out.
    auto* layer = dynamic_cast<GameLayer*>(GAMEDATA::getInstance()->getGameLayer());
    return layer ? layer->getStarMatrix() : nullptr;
}

void writeBoard(JsonWriter& w, StarMatrix* board) {
    if (!board) {
        w.Null();
        return;
    }
    w.StartObject();
    std::string cells[10], ice[10];
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            Star* s = board->getStar(i, j);
            // A star is its colour as a digit, an empty cell a dot: colours 0 and 3, a gap, then
            // colour 1 read 03.1. Only colours 0 to 9 give a digit.
            cells[i] += s ? static_cast<char>('0' + s->getColor()) : '.';
            // An empty cell reads 0 like a star without ice; only the cells string tells them
            // apart.
            ice[i] += s && s->isIce() ? '1' : '0';
        }
    w.Key("cells");
    w.StartArray();
    for (const std::string& row : cells) writeString(w, row);
    w.EndArray();
    w.Key("ice");
    w.StartArray();
    for (const std::string& row : ice) writeString(w, row);
    w.EndArray();
    w.Key("ended");
    w.Bool(board->isMatrixEnded());
    w.Key("levelScore");
    w.Int(board->getLevelScore());
    w.EndObject();
}
}  // namespace

namespace {
// The panels now on screen, by the names the automation interface gives them.
void writePanels(JsonWriter& w, zv::Scene* scene) {
    w.StartArray();
    GameLayer* layer = topGameLayer();
    if (BuyLayer* shop = layer ? layer->getBuyLayer() : nullptr) {
        if (shop->isStartPanelShown()) w.String("levelstart");
        if (shop->isToolPanelShown()) w.String("toolshop");
    }
    if (layer && layer->getReliveLayer()) w.String("relive");
    // The walk may meet several such nodes, so their states are merged here and each name is
    // written at most once, after the walk.
    bool goldShop = false, diamondShop = false, exitShown = false;
    if (scene)
        scene->walk([&](zv::Node* n) {
            if (auto* dialog = dynamic_cast<ExitDlg*>(n))
                exitShown = exitShown || dialog->isShown();
            if (auto* pay = dynamic_cast<INPayLayer*>(n)) {
                goldShop = goldShop || pay->isGoldShown();
                diamondShop = diamondShop || pay->isDiamondShown();
                return false;
            }
            return true;
        });
    if (goldShop) w.String("goldshop");
    if (diamondShop) w.String("diamondshop");
    if (auto* game = dynamic_cast<GameScene*>(scene)) {
        PauseLayer* pause = game->getPauseLayer();
        if (pause && pause->getPauseMenu() && pause->getPauseMenu()->isShown()) w.String("pause");
        if (game->getOverMenu() && game->getOverMenu()->isShown()) w.String("gameover");
    }
    if (exitShown) w.String("exit");
    if (auto* menu = dynamic_cast<MenuScene*>(scene)) {
        if (MenuLayer* layer = menu->getMenuLayer()) {
            // The newgame entry goes by the existence of its dialog, the others by a shown state.
            const std::pair<const char*, bool> panels[] = {
                {"signin", layer->isSignInShown()},
                {"wheel", layer->isWheelShown()},
                {"award", layer->isAwardShown()},
                {"settings", layer->isSettingsShown()},
                {"instructions", layer->isInstructionsShown()},
                {"giftbag", layer->isGiftBagShown()},
                {"newgame", layer->getNewGameDialog() != nullptr}};
            for (const auto& [name, shown] : panels)
                if (shown) w.String(name);
        }
    }
    w.EndArray();
}

// The boss of the game on screen, while its layer exists.
void writeBoss(JsonWriter& w) {
    GameLayer* layer = topGameLayer();
    GameBossLayerController* boss = layer ? layer->getBossController() : nullptr;
    // Returning before the key is written leaves boss out of the dump altogether, unlike board,
    // which is present as null.
    if (!boss) return;
    w.Key("boss");
    w.StartObject();
    w.Key("shown");
    // On screen: entered, not hidden under a lost level's offer, and not moved out of sight for
    // a level without a boss.
    w.Bool(boss->isEnter() && boss->isVisible() && boss->getPositionX() >= 0);
    w.Key("hp");
    // Damage may exceed the hit points: with damage 3 above kHitPoints the difference is -3 and
    // the dump says 0.
    w.Int(std::max(0, GameBossLayerController::kHitPoints - boss->getDamage()));
    w.Key("dead");
    w.Bool(boss->bossIsDeath());
    w.EndObject();
}
}  // namespace

const char* GameDump::sceneName() {
    // The leading colons pick the file's own function; the bare name would find this member, which
    // takes no argument.
    return ::sceneName(zv::Director::getInstance()->getRunningScene());
}

std::string GameDump::line(const std::map<std::string, int>& hostCalls, KeyboardPlay* keyboard) {
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    w.Key("frame");
    w.Uint64(zv::Director::getInstance()->getTotalFrames());
    w.Key("time");
    w.Int64(zv::Clock::now());
    // An unrecognised scene, or none, leaves the key out.
    if (const char* scene = sceneName()) {
        w.Key("scene");
        w.String(scene);
    }
    GAMEDATA* game = GAMEDATA::getInstance();
    const std::pair<const char*, int> numbers[] = {
        {"level", game->getCurLevel()},     {"score", game->getCurScore()},
        {"best", game->getHistoryScore()},  {"gold", game->getGold()},
        {"diamond", game->getDiamond()},    {"bomb", game->getBomb()},
        {"missile", game->getMissile()},    {"cross", game->getCross()},
        {"samecolor", game->getSameColor()}};
    for (const auto& [key, value] : numbers) {
        w.Key(key);
        w.Int(value);
    }
    const std::pair<const char*, bool> flags[] = {{"started", game->isGameStared()},
                                                  {"loaded", game->isGameLoaded()},
                                                  {"relive", game->isRelive()}};
    for (const auto& [key, value] : flags) {
        w.Key(key);
        w.Bool(value);
    }
    w.Key("board");
    writeBoard(w, currentBoard());
    w.Key("armed");
    w.StartArray();
    if (GameLayer* layer = topGameLayer())
        for (const std::string& tool : layer->armedTools()) writeString(w, tool);
    w.EndArray();
    // Without a keyboard player the whole member is missing; with one, cursor and focus are there
    // but may be null.
    if (keyboard) {
        w.Key("keyboard");
        w.StartObject();
        w.Key("cursor");
        if (keyboard->isCursorShown()) {
            w.StartArray();
            w.Int(keyboard->cursorRow());
            w.Int(keyboard->cursorColumn());
            w.EndArray();
        } else {
            w.Null();
        }
        w.Key("focus");
        if (zv::Node* focus = keyboard->focused())
            writeString(w, TouchTargets::nameOf(focus));
        else
            w.Null();
        w.EndObject();
    }
    w.Key("lucky");
    w.StartObject();
    w.Key("free");
    w.Bool(LuckyTimeManager::getInstance()->isUnLotteryed());
    w.Key("countdown");
    w.Int(LuckyTimeManager::getInstance()->getCountDown());
    w.EndObject();
    w.Key("ui");
    writePanels(w, zv::Director::getInstance()->getRunningScene());
    // The reward card stands for the host's video, not for a panel of the game.
    w.Key("videocard");
    if (RewardCard* card = RewardCard::current()) {
        w.StartObject();
        w.Key("seconds");
        // Runs 3, 2, 1, 0 as the card counts; collect turns true at 0.
        w.Int(card->secondsLeft());
        w.Key("collect");
        w.Bool(card->canCollect());
        w.EndObject();
    } else {
        w.Null();
    }
    // Writes its own key, or nothing at all, so no key may be opened for it here.
    writeBoss(w);
    w.Key("store");
    writeStore(w);
    w.Key("sounds");
    writeCounts(w, zv::SoundPlayer::getInstance().playCounts());
    w.Key("host");
    writeCounts(w, hostCalls);
    w.EndObject();
    // The writer escapes control characters, so a newline or a zero byte in a stored string
    // neither breaks the line nor cuts the text short here. The returned string is a copy; the
    // buffer ends with this call.
    return buffer.GetString();
}
