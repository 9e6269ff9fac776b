// The currency shop: gold bought with diamonds in four bundles, and diamonds for a watched video.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/scene/ModalPanel.h"
#include "state/ScreenLinks.h"

namespace zv {
class Button;
class Node;
class Sprite;
}  // namespace zv

// One modal panel per owner (the game layer, the main menu), parked off screen (x = −screen
// width); an opener moves it to x = 0 and shows one of its two panels. While on screen it
// swallows every touch its buttons do not take, so nothing beneath reacts; the back key closes
// it as its close button does.
//
// The bundles' gold amounts and diamond prices are read from the layout's labels when the shop
// is built; a label that is missing or does not hold a number leaves its bundle unsold (logged),
// never sold for nothing. The owner registers the shop with GAMEDATA; the shop withdraws itself
// when it goes, so a video reward never reaches a destroyed shop.
class INPayLayer : public zv::ModalPanel, public INPayLayerLink {
public:
    static constexpr int kBundles = 4;
    // Diamonds for one watched video.
    static constexpr int kVideoDiamonds = 5;
    // The video reward's picture stays this long, a child of the shop by this name.
    static constexpr float kRewardHintSeconds = 2.0f;
    static constexpr const char* kRewardHintName = "video_reward";

    // Nothing when the layout "INPayLayer.csb" cannot be built.
    static INPayLayer* create();
    bool init() override;
    ~INPayLayer() override;

    // The panels.
    void showBuyGoldUI();
    // The video button is bright and touchable only while the host has a video to show.
    void showBuyDiamondUI();
    // The diamond panel, opened because a purchase asked for more diamonds than the player
    // has: it says so under its row until it is opened again or a video's diamonds come.
    void showShortOfDiamonds();
    // The confirmation of a bought bundle: the "bought" picture rises 150 from `position`.
    void playBuySuccessTip(const zv::Vec2& position);
    // The reward of a watched video: 5 diamonds and, for 2 s, a picture of them under the
    // diamond panel's row.
    void showVideoRewardHint() override;

    // Bundle k (0 to 3): its gold for its price in diamonds.
    void onBuyGold(int bundle);
    // The video button: asks the host for a rewarded video.
    void onVideo();
    void onClose();

    void onBackKey() override { onClose(); }
    bool isGoldShown() const;
    bool isDiamondShown() const;

    // A bundle's amount and price as read from the layout; 0 for a bundle that cannot be sold.
    int getGoldAmount(int bundle) const;
    int getDiamondPrice(int bundle) const;
    zv::Node* getGoldPanel() const { return goldPanel_; }
    zv::Node* getDiamondPanel() const { return diamondPanel_; }
    zv::Button* getVideoButton() const { return videoButton_; }
    zv::Sprite* getBuySuccess() const { return buySuccess_; }
    zv::Sprite* getShortNote() const { return shortNote_; }

private:
    INPayLayer() = default;

    void buildGoldPanel();
    void buildDiamondPanel();
    // Where the video reward's picture stands, and how large.
    void placeRewardHint(zv::Sprite* light) const;
    // Where the word about too few diamonds stands: under the diamond row.
    void placeShortNote();
    void hideShortNote();

    zv::Node* layout_ = nullptr;
    zv::Node* goldPanel_ = nullptr;
    zv::Node* diamondPanel_ = nullptr;
    zv::Button* videoButton_ = nullptr;
    zv::Sprite* buySuccess_ = nullptr;
    zv::Sprite* shortNote_ = nullptr;
    zv::Node* rows_[kBundles] = {nullptr, nullptr, nullptr, nullptr};
    int gold_[kBundles] = {0, 0, 0, 0};
    int price_[kBundles] = {0, 0, 0, 0};
};
