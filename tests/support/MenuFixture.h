// A fixture for the main menu's screens: the game's sheets loaded and the menu shown on demand.
#pragma once

#include "front/MenuLayer.h"
#include "data/ResourceUtil.h"
#include "front/MenuScene.h"
#include "platform/scene/LayoutReader.h"
#include "platform/scene/Menu.h"
#include "platform/scene/MenuItem.h"
#include "platform/scene/SpriteFrameCache.h"
#include "play/GameScene.h"
#include "support/GameScreenFixture.h"

class MenuFixture : public GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        ASSERT_TRUE(ResourceUtil::loadSheets());
    }
    // A new menu scene, on screen.
    MenuLayer* show() {
        MenuScene* s = MenuScene::create();
        EXPECT_NE(s, nullptr);
        if (!s) return nullptr;
        director()->replaceScene(s);
        frames(1);
        EXPECT_EQ(director()->getRunningScene(), s);
        return s->getMenuLayer();
    }
    // The first item of a one-item menu.
    static zv::MenuItem* item(zv::Menu* menu, size_t index = 0) {
        return static_cast<zv::MenuItem*>(menu->getChildren().at(index));
    }
    template <typename T = zv::Node>
    static T* named(zv::Node* root, const char* name) {
        T* node = zv::findByName<T>(root, name);
        EXPECT_NE(node, nullptr) << name;
        return node;
    }
    bool gameRunning() const {
        return dynamic_cast<GameScene*>(director()->getRunningScene()) != nullptr;
    }
};
