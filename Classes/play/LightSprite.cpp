#include "play/LightSprite.h"

LightSprite* LightSprite::spriteWithFile(const std::string& file) {
    auto* sprite = new LightSprite();
    if (!sprite->initWithFile(file)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool LightSprite::initWithFile(const std::string& file) {
    // The plain sprite keeps a missing picture as an empty node; the sweep wants none then.
    return zv::Sprite::initWithName(file) && getTexture() != nullptr;
}

bool LightSprite::init() {
    return zv::Sprite::init();
}
