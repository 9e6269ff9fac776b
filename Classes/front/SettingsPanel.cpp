/*
 * Builds the settings panel from a layout file plus a menu made in code, and opens the
 * instructions over it. init() finds the layout and its close button before it changes the panel,
 * then stacks backdrop, layout and menu and leaves the panel off screen, so whoever creates it
 * still has to bring it on. The instructions are a named child: whether they are open is read from
 * the node tree, and no flag has to be kept in step.
 */
#include "front/SettingsPanel.h"

#include <string>

#include "data/ResourceUtil.h"
#include "front/InstructionsPanel.h"
#include "platform/base/Log.h"
#include "platform/scene/Button.h"
#include "platform/scene/Director.h"
#include "platform/scene/LayoutReader.h"
#include "platform/scene/Menu.h"
#include "platform/scene/MenuItemImage.h"
#include "state/SettingToggle.h"

namespace {

const char* const kLayout = "SetLayer.csb";
// It dims the menu beneath the settings.
const char* const kBackdrop = "bg_pause.png";
// Below zero, so the dim stays behind the layout and the menu, which are added without a z order.
constexpr int kBackdropZ = -1;
constexpr int kInstructionsZ = 30;
const char* const kInstructionsName = "instructions";
constexpr float kItemSpacing = 80;

}  // namespace

SettingsPanel* SettingsPanel::create() {
    return zv::initialised(new SettingsPanel());
}

bool SettingsPanel::init() {
    zv::Node* layout = zv::LayoutReader::createNodeWithFile(kLayout);
    if (!layout) {
        zv::log("menu: the settings panel could not be built");
        ResourceUtil::reportDamagedInstallation(std::string("no usable ") + kLayout);
        return false;
    }
    auto* close = findChild<zv::Button>(layout, "menu", kLayout, "close");
    if (!close) {
        ResourceUtil::reportDamagedInstallation(std::string(kLayout) + " has no close");
        return false;
    }
    if (!zv::ModalPanel::init()) return false;
    setLayoutName("settings", kLayout);
    close->addClickEventListener([this](zv::Ref*) { this->close(); });

    const zv::Size win = zv::Director::getInstance()->getWinSize();
    addBackdrop(kBackdrop, this, 0, kBackdropZ);
    layout->setPosition(win.width / 2, win.height / 2);
    addChild(layout);

    auto* instructions = zv::MenuItemImage::create("instruction.png", "instruction.png",
                                                   [this](zv::Ref*) { onGameInstructions(); });
    musicToggle_ = SettingToggle::createMusic(SettingToggle::Music::Home);
    motionToggle_ = SettingToggle::createMotion();
    menu_ = zv::Menu::create(instructions, musicToggle_, motionToggle_);
    menu_->alignItemsVerticallyWithPadding(kItemSpacing);
    // The menu is a sibling of the layout, not part of it, so it needs its own centring.
    menu_->setPosition(win.width / 2, win.height / 2);
    addChild(menu_);
    // Parked until it is brought on, so that it grows in as every panel does.
    moveOffScreen();
    return true;
}

void SettingsPanel::close() {
    // The last reference may be its parent's.
    const zv::RefPtr<SettingsPanel> keep(this);
    removeFromParent();
}

InstructionsPanel* SettingsPanel::getInstructions() const {
    // A missing child and a child of another type both give nullptr, since dynamic_cast passes
    // null through.
    return dynamic_cast<InstructionsPanel*>(getChildByName(kInstructionsName));
}

void SettingsPanel::onGameInstructions() {
    if (isInstructionsShown()) return;
    InstructionsPanel* instructions = InstructionsPanel::create();
    // If creation fails, the settings stay open unchanged.
    if (!instructions) return;
    addChild(instructions, kInstructionsZ, kInstructionsName);
    instructions->moveOnScreen();
}
