// The new-player gift's bag: what the gift holds, to take now or to leave for a later visit.
#pragma once

#include <functional>

#include "platform/scene/ModalPanel.h"

// Built when opened and removed when closed. "btn_receive" grants the gift (1 bomb, 1 missile,
// 1 same colour, 40 diamonds, 10000 gold) and stores it taken, both in one commit, then tells
// its owner; "btn_close" and the back key leave it, and it no longer opens by itself. A layout
// without its close does not open: a bag that could not be closed would hold the menu.
class GiftBag : public zv::ModalPanel {
public:
    // nullptr (with a line, and the installation reported damaged) when the layout is unusable.
    static GiftBag* create(std::function<void()> onReceived);
    bool init() override;

    void onReceive();
    void onClose();
    void onBackKey() override { onClose(); }

    // The layout, which holds "pop_bg" and its two buttons.
    zv::Node* getLayout() const { return layout_; }

protected:
    explicit GiftBag(std::function<void()> onReceived) : onReceived_(std::move(onReceived)) {}

private:
    void remove();

    std::function<void()> onReceived_;
    zv::Node* layout_ = nullptr;
};
