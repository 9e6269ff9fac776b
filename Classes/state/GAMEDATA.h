// The one process-wide record of the game in progress and of the player's belongings.
#pragma once

#include <cstdint>

#include "state/ScreenLinks.h"

// Belongings are mirrored in the settings store: every change is written through at once, and
// every use or gain is announced with the count's change event, so tool bars, menus and shops
// redraw themselves. Screen references do not own their screens; a screen withdraws its
// reference when it goes away, so no call ever reaches a destroyed screen.
class GAMEDATA {
public:
    // What the record holds. A stored value outside these bounds is damaged or forged: it is
    // brought back into them, with a log line, when it is read. Gains stop at kMaxCount, scores
    // at kMaxScore, so no sum the game makes can wrap.
    static constexpr int kMaxLevel = 99999;
    static constexpr int kMaxScore = 2000000000;
    static constexpr int kMaxCount = 999999999;

    static GAMEDATA* getInstance();
    // Drops the record so the next getInstance() builds a fresh one (tests only).
    static void destroyInstance();

    // Level and scores. A negative level is ignored; levels and scores are kept within their
    // bounds.
    void setCurLevel(int level);
    int getCurLevel() const { return curLevel_; }
    int getNextLevel() const { return nextLevel_; }
    void setCurScore(int score);
    int getCurScore() const { return curScore_; }
    void setHistoryScore(int score);
    int getHistoryScore() const { return historyScore_; }
    // Adds points to the running score. When it passes the best score, the best follows it and
    // is stored at once with the new-record flag: a record survives a kill, a clean exit and
    // the background, not only a game over. Inside a UserData::Batch the writes join it.
    void addCurScore(int points);
    // The end-of-level bonus for `left` stars left on the board.
    int getJiangli(int left) const;

    // Loads the state for a new game (resume false) or for the saved game (resume true).
    void init(bool resume);
    void saveHighestScore();
    // The best score and the record flag, when the stored best score is lower (a lost level's
    // bonus set it in memory only): with the game's end or a continue.
    void storeRecord();

    // Flags.
    bool isGameStared() const { return gameStarted_; }
    void setGameStarted(bool started) { gameStarted_ = started; }
    bool isGameLoaded() const { return gameLoaded_; }
    void setGameLoaded(bool loaded) { gameLoaded_ = loaded; }
    bool isRelive() const { return reliveFlag_; }
    void setRelive(bool relive) { reliveFlag_ = relive; }

    // Belongings, from 0 to kMaxCount. set: store, no event. use: spend if there is enough
    // (false otherwise, with nothing changed); add: up to kMaxCount. Both store the new count
    // and throw its event.
    int getBomb() const { return bomb_; }
    void setBomb(int n);
    bool useBomb(int n);
    void addBomb(int n);
    int getMissile() const { return missile_; }
    void setMissile(int n);
    bool useMissile(int n);
    void addMissile(int n);
    int getCross() const { return cross_; }
    void setCross(int n);
    bool useCross(int n);
    void addCross(int n);
    int getSameColor() const { return sameColor_; }
    void setSameColor(int n);
    bool useSameColor(int n);
    void addSameColor(int n);
    int getGold() const { return gold_; }
    void setGold(int n);
    bool useGold(int n);
    void addGold(int n);
    int getDiamond() const { return diamond_; }
    void setDiamond(int n);
    bool useDiamond(int n);
    void addDiamond(int n);

    // The application goes to the background: a game in progress is saved and the first-use
    // flag cleared. Nothing without a game layer.
    void backExit();
    // Forwarding to registered screens; each does nothing without its screen.
    void relive();
    void showVedioRewardHint();
    void startLuckyWheel();
    void updateLuckyBtn();

    // Screen references. A screen registers itself when it is built; a later screen of the
    // same kind takes the place. A screen going away calls withdraw(this), which clears the
    // reference only if it is still that screen, so nothing reaches a destroyed screen.
    void setGameLayer(GameLayerLink* layer) { gameLayer_ = layer; }
    void setOverLayer(OverLayerLink* layer) { overLayer_ = layer; }
    void setMenuLayer(MenuLayerLink* layer) { menuLayer_ = layer; }
    void setINPayLayr(INPayLayerLink* layer) { inPayLayer_ = layer; }
    void setLuckyLayer(LuckyLayerLink* layer) { luckyLayer_ = layer; }
    GameLayerLink* getGameLayer() const { return gameLayer_; }
    OverLayerLink* getOverLayer() const { return overLayer_; }
    MenuLayerLink* getMenuLayer() const { return menuLayer_; }
    INPayLayerLink* getINPayLayer() const { return inPayLayer_; }
    LuckyLayerLink* getLuckyLayer() const { return luckyLayer_; }
    void withdraw(const GameLayerLink* screen);
    void withdraw(const OverLayerLink* screen);
    void withdraw(const MenuLayerLink* screen);
    void withdraw(const INPayLayerLink* screen);
    void withdraw(const LuckyLayerLink* screen);

    // The way home: the launch registers the menu's scene maker, and every home button pushes
    // a new menu scene through it (logged and ignored before one is registered). The maker is
    // the program's, not the game's, so it outlives destroyInstance().
    static void setMenuSceneMaker(MenuSceneMaker maker);
    void pushMenuScene();

private:
    GAMEDATA();

    int curLevel_ = 0;
    int nextLevel_ = 1;
    int historyScore_ = 0;
    int curScore_ = 0;

    bool gameStarted_ = false;
    bool gameLoaded_ = false;
    bool reliveFlag_ = false;

    int bomb_ = 0;
    int missile_ = 0;
    int cross_ = 0;
    int sameColor_ = 0;
    int gold_ = 0;
    int diamond_ = 0;

    GameLayerLink* gameLayer_ = nullptr;
    OverLayerLink* overLayer_ = nullptr;
    MenuLayerLink* menuLayer_ = nullptr;
    INPayLayerLink* inPayLayer_ = nullptr;
    LuckyLayerLink* luckyLayer_ = nullptr;
};
