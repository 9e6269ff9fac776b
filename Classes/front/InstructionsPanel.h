// How to play: the instructions page, opened from the settings.
#pragma once

#include "platform/scene/ModalPanel.h"

// Built when opened and removed when closed, by its "close" button or the back key. It stands
// higher on a phone's taller screen. A layout without its page or its close does not open:
// instructions that could not be closed would hold the settings beneath.
class InstructionsPanel : public zv::ModalPanel {
public:
    // nullptr (with a line, and the installation reported damaged) when the layout is unusable.
    static InstructionsPanel* create();
    bool init() override;

    void onBackKey() override { close(); }
    void close();

    // The layout's "howtoplay" page, which holds the close button.
    zv::Node* getPage() const { return page_; }

protected:
    InstructionsPanel() = default;

private:
    zv::Node* page_ = nullptr;
};
