/*
 * Shows the how-to-play page as a panel that its close button removes. The layout is loaded and
 * its page and button are found before the base panel is set up, so an unusable file ends the
 * build early and is reported as a damaged installation.
 */
#include "front/InstructionsPanel.h"

#include <string>

#include "data/ResourceUtil.h"
#include "platform/base/Log.h"
#include "platform/scene/Button.h"
#include "platform/scene/Director.h"
#include "platform/scene/LayoutReader.h"
#include "state/GameUtil.h"

namespace {

const char* const kLayout = "GameInstrcution.csb";
constexpr float kPhoneRaise = 0.13f;
constexpr float kTabletRaise = 0.05f;

}  // namespace

InstructionsPanel* InstructionsPanel::create() {
    return zv::initialised(new InstructionsPanel());
}

bool InstructionsPanel::init() {
    zv::Node* layout = zv::LayoutReader::createNodeWithFile(kLayout);
    zv::Node* page = layout ? zv::findByName(layout, "howtoplay") : nullptr;
    if (!page) {
        zv::logf("menu: the instructions could not be built from \"%s\"", kLayout);
        ResourceUtil::reportDamagedInstallation(std::string("no usable ") + kLayout);
        return false;
    }
    auto* close = findChild<zv::Button>(page, "menu", kLayout, "close");
    if (!close) {
        ResourceUtil::reportDamagedInstallation(std::string(kLayout) + " has no close");
        return false;
    }
    if (!zv::ModalPanel::init()) return false;
    setLayoutName("instructions", kLayout);
    // The local button hides the method of the same name, so "this->" is needed to reach the
    // method.
    close->addClickEventListener([this](zv::Ref*) { this->close(); });
    const float height = zv::Director::getInstance()->getWinSize().height;
    // On a phone screen 1600 units high this is 1600 * 0.13 = 208 units up; a tablet takes the
    // smaller share.
    layout->setPositionY(height * (GameUtil::isPhone() ? kPhoneRaise : kTabletRaise));
    addChild(layout);
    // Set only once nothing more can fail, so a refused panel never holds a page.
    page_ = page;
    // Parked until it is brought on, so that it grows in as every panel does.
    moveOffScreen();
    return true;
}

void InstructionsPanel::close() {
    // The last reference may be its parent's.
    const zv::RefPtr<InstructionsPanel> keep(this);
    removeFromParent();
}
