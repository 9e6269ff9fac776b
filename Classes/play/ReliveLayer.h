// The relive offer of a lost level: continue after a video, continue for diamonds, or give up.
#pragma once

#include <functional>

#include "platform/scene/ModalPanel.h"

namespace zv {
class Button;
class Node;
}  // namespace zv

// Shown by the game layer over the frozen board, from the moment the level is lost until the
// player continues or gives up. The layer only lays the panel out and reports its three
// buttons; what they do belongs to the game layer. While it is on screen it swallows every touch
// its buttons do not take, so the board and the tool bar beneath stay still; panels drawn above
// it (the currency shop) still take theirs. The back key gives up, as its close button does.
class ReliveLayer : public zv::ModalPanel {
public:
    using Handler = std::function<void()>;
    // The video button's tint with and without a video to show.
    static constexpr unsigned char kVideoTint = 255;
    static constexpr unsigned char kNoVideoTint = 105;

    // Nothing when the layout "ReliveLayer.csb" cannot be built.
    static ReliveLayer* create();
    bool init() override;

    // "diamond_relive" is white while the host has a video and grey otherwise; it takes
    // touches in both cases (the host decides what a press without a video does).
    void setVideoAvailable(bool available);
    void setHandlers(Handler onVideo, Handler onDiamonds, Handler onClose);
    void onBackKey() override;

    zv::Node* getLayout() const { return layout_; }
    zv::Button* getVideoButton() const { return videoButton_; }
    zv::Button* getDiamondButton() const { return diamondButton_; }
    zv::Button* getCloseButton() const { return closeButton_; }

private:
    ReliveLayer() = default;

    zv::Node* layout_ = nullptr;
    zv::Button* videoButton_ = nullptr;
    zv::Button* diamondButton_ = nullptr;
    zv::Button* closeButton_ = nullptr;
    Handler onVideo_, onDiamonds_, onClose_;
};
