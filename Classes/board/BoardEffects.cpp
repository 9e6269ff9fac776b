#include "board/BoardEffects.h"

#include <algorithm>
#include <vector>

#include "rules/BoardGrid.h"
#include "platform/action/Animate.h"
#include "platform/action/CompositeActions.h"
#include "platform/action/InstantActions.h"
#include "platform/action/IntervalActions.h"
#include "platform/scene/Animation.h"
#include "platform/scene/Director.h"
#include "platform/scene/LabelAtlas.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/Sprite.h"
#include "state/Audio.h"
#include "state/DigitFonts.h"
#include "state/ReducedMotion.h"

using zv::Vec2;

namespace {

// The number of a removed star stands in its emptied cell, below the stars: a star that falls
// into the cell covers it (and the board then takes it away) instead of carrying it along.
constexpr int kScoreNumberZ = -1;
// It pops from 0.8 of its size, stands, and fades: gone in 0.7 s.
constexpr float kNumberPopFrom = 0.8f;
constexpr float kNumberPopSeconds = 0.12f;
constexpr float kNumberHoldSeconds = 0.28f;
constexpr float kNumberFadeSeconds = 0.3f;
// The share of its cell's width the widest number may fill.
constexpr float kNumberFill = 0.85f;

// A removed plain star flashes in its colour: six slices at 0.05 s.
constexpr int kFlashSlices = 6;
constexpr float kFlashDelay = 0.05f;
// The burst is decoration; its size is free.
constexpr int kBurstParticles = 20;

// A recoloured star pops to this size and back.
constexpr float kRecolourPop = 1.25f;

// Units a second the missile halves fly.
constexpr float kMissileSpeed = 1500;

// One half of a missile. Its flame is played on it at its anchor, anchored on the opposite side,
// so that the flame trails behind the half as it flies.
struct MissileHalf {
    const char* picture;
    Vec2 anchor;
    BoardEffects::Strip flame;
};
// Each half trails a flame of five slices at 0.05 s, the second half's played backwards.
const MissileHalf kRowHalves[2] = {
    {"row_left.png", Vec2(1, 0.5f), {"ani_row.png", 5, 0.05f}},
    {"row_right.png", Vec2(0, 0.5f), {"ani_row2.png", 5, 0.05f, true}}};
// The anchor is the half's inner edge: bottom middle for the upper half, top middle for the lower.
// Placed on the same point, the two start edge to edge and part from there.
const MissileHalf kColumnHalves[2] = {
    {"col_up.png", Vec2(0.5f, 0), {"ani_col.png", 5, 0.05f}},
    {"col_down.png", Vec2(0.5f, 1), {"ani_col_2.png", 5, 0.05f, true}}};

std::string flashPicture(int color) {
    switch (color) {
        case StarCode::Green:
            return "ani_green.png";
        case StarCode::Red:
            return "ani_red.png";
        case StarCode::Yellow:
            return "ani_yellow.png";
        case StarCode::Purple:
            return "ani_purple.png";
        case StarCode::Blue:
            return "ani_blue.png";
        default:
            return "";
    }
}

// A missile half flies from `from` to `to` at the missiles' speed and is removed there.
void flyAway(zv::Node* board, zv::Sprite* half, const Vec2& from, const Vec2& to) {
    half->setPosition(from);
    board->addChild(half, BoardEffects::kEffectZ);
    // The time follows from the distance, so both halves are equally fast however far each has to
    // go: 750 units take 750 / 1500 = 0.5 s.
    const float seconds = from.distance(to) / kMissileSpeed;
    half->runAction(
        zv::Sequence::create(zv::MoveTo::create(seconds, to), zv::RemoveSelf::create()));
}

}  // namespace

zv::Sprite* BoardEffects::playStrip(zv::Node* parent, const Strip& strip, const Vec2& position,
                                    int z, const Vec2& anchor, std::function<void()> onStart,
                                    std::function<void()> onEnd) {
    zv::Animation* animation =
        zv::Animation::createWithStrip(strip.image, strip.slices, strip.delay);
    if (strip.reversed) {
        std::vector<zv::SpriteFrame*> frames;
        for (auto it = animation->getFrames().rbegin(); it != animation->getFrames().rend(); ++it)
            frames.push_back(it->spriteFrame.get());
        animation = zv::Animation::createWithSpriteFrames(frames, strip.delay);
    }
    zv::Sprite* sprite =
        animation->getFrames().empty()
            ? zv::Sprite::create()
            : zv::Sprite::createWithSpriteFrame(animation->getFrames().front().spriteFrame.get());
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    parent->addChild(sprite, z);
    std::vector<zv::FiniteTimeAction*> steps;
    steps.reserve(4);
    if (onStart) steps.push_back(zv::CallFunc::create(std::move(onStart)));
    steps.push_back(zv::Animate::create(animation));
    if (onEnd) steps.push_back(zv::CallFunc::create(std::move(onEnd)));
    steps.push_back(zv::RemoveSelf::create());
    sprite->runAction(zv::Sequence::create(steps));
    return sprite;
}

zv::Sprite* BoardEffects::fadeStrip(zv::Node* parent, const Strip& strip, const Vec2& position,
                                    int z) {
    zv::Animation* animation =
        zv::Animation::createWithStrip(strip.image, strip.slices, strip.delay);
    const auto& frames = animation->getFrames();
    // The integer division picks index 2 of five frames, the exact middle, and index 3 of six, the
    // first of the later half. The strip's delay and direction have no effect on how the still
    // looks or how long it stays.
    zv::Sprite* sprite =
        frames.empty()
            ? zv::Sprite::create()
            : zv::Sprite::createWithSpriteFrame(frames[frames.size() / 2].spriteFrame.get());
    sprite->setPosition(position);
    parent->addChild(sprite, z);
    sprite->runAction(
        zv::Sequence::create(zv::FadeOut::create(kStillFadeSeconds), zv::RemoveSelf::create()));
    return sprite;
}

std::string BoardEffects::particleImage(int color) {
    switch (color) {
        case StarCode::Green:
            return "bomb_green.png";
        case StarCode::Red:
            return "bomb_red.png";
        case StarCode::Yellow:
            return "bomb_yellow.png";
        case StarCode::Purple:
            return "bomb_purple.png";
        case StarCode::Blue:
            return "bomb_blue.png";
        case StarCode::Grey:
            // Grey shows the ice picture; a code without a case, such as a missile's, shares the
            // blue one.
            return "ice.png";
        default:
            return "bomb_blue.png";
    }
}

// On the engine's floating colour scale, where values above 1 act as 1.
zv::Color4F BoardEffects::burstColor(int color) {
    // On that scale 32 and 128 both act as 1, so the listed codes get the same tint and their
    // bursts differ by the picture from particleImage.
    switch (color) {
        case StarCode::Green:
            return {128, 128, 32, 1};
        case StarCode::Red:
            return {128, 32, 32, 1};
        case StarCode::Yellow:
            return {128, 128, 32, 1};
        case StarCode::Purple:
            return {128, 32, 128, 1};
        case StarCode::Blue:
            return {32, 128, 128, 1};
        default:
            return {1, 1, 1, 0};
    }
}

void BoardEffects::showStarBurst(int color, const Vec2& position, zv::Node* node, bool flash) {
    // Leaves before the sound as well, so a call without a node is silent.
    if (!node) return;
    Audio::getInstance()->playShatter();
    // The sound has already been started, so it is the same in both modes; the return below skips
    // the flash and the particles.
    if (ReducedMotion::isOn()) {
        zv::Sprite* still = zv::Sprite::create(particleImage(color));
        still->setPosition(position);
        node->addChild(still, kEffectZ);
        still->runAction(
            zv::Sequence::create(zv::FadeOut::create(kStillFadeSeconds), zv::RemoveSelf::create()));
        return;
    }
    if (flash && StarCode::isPlain(color)) {
        // Strip stores only a pointer to the name, so this string has to live until playStrip
        // returns.
        const std::string picture = flashPicture(color);
        playStrip(node, Strip{picture.c_str(), kFlashSlices, kFlashDelay}, position, kEffectZ);
    }
    zv::ParticleSystem* burst = zv::ParticleSystem::createExplosion(kBurstParticles);
    burst->setTextureName(particleImage(color));
    burst->setStartSize(8);
    burst->setStartSizeVar(2);
    burst->setEndSize(8);
    burst->setEndSizeVar(8);
    burst->setLife(2);
    burst->setLifeVar(0);
    // Heights grow upwards here (a missile's lower half flies to -100), so the negative value
    // makes the particles fall.
    burst->setGravity(Vec2(0, -128));
    burst->setStartColor(burstColor(color));
    burst->setEndColor(burstColor(color));
    // The burst has no RemoveSelf action; this setting is what takes it off the node, and without
    // it finished bursts would pile up there.
    burst->setAutoRemoveOnFinish(true);
    burst->setPosition(position);
    node->addChild(burst, kEffectZ);
}

zv::Node* BoardEffects::showScoreNumber(zv::Node* board, const Vec2& position, int color, int value,
                                        float fitWidth) {
    // The halo lies untinted behind the tinted digits; both take the number's every change.
    zv::Node* number = zv::Node::create();
    number->setPosition(position);
    zv::Size size;
    for (const DigitFont* font : {&DigitFonts::kSmallHalo, &DigitFonts::kSmall}) {
        zv::LabelAtlas* label = DigitFonts::number(*font, std::to_string(value));
        if (font == &DigitFonts::kSmall) label->setColor(scoreColor(color));
        label->setAnchorPoint(Vec2(0.5f, 0.5f));
        number->addChild(label);
        size = label->getContentSize();
    }
    board->addChild(number, kScoreNumberZ);
    // Within its cell, so that the values of neighbouring cells never run together.
    const float fit =
        size.width > 0 && fitWidth > 0 ? std::min(1.0f, kNumberFill * fitWidth / size.width) : 1;
    zv::FiniteTimeAction* show;
    if (ReducedMotion::isOn()) {
        // Neither rising nor growing: it stands at its size and fades.
        number->setScale(fit);
        show = zv::Sequence::create(zv::DelayTime::create(kNumberPopSeconds + kNumberHoldSeconds),
                                    zv::FadeOut::create(kNumberFadeSeconds));
    } else {
        number->setScale(kNumberPopFrom * fit);
        show = zv::Sequence::create(zv::ScaleTo::create(kNumberPopSeconds, fit),
                                    zv::DelayTime::create(kNumberHoldSeconds),
                                    zv::FadeOut::create(kNumberFadeSeconds));
    }
    number->runAction(zv::Sequence::create(show, zv::RemoveSelf::create()));
    return number;
}

zv::Color3B BoardEffects::scoreColor(int color) {
    switch (color) {
        case StarCode::Green:
            return {1, 210, 39};
        case StarCode::Red:
            return {255, 26, 3};
        case StarCode::Yellow:
            return {215, 119, 1};
        case StarCode::Purple:
            return {248, 24, 235};
        // Blue has no case of its own: it shares this colour with every code not listed.
        default:
            return {1, 124, 211};
    }
}

void BoardEffects::playRecolour(zv::Node* star, int color) {
    if (!star || !star->getParent()) return;
    star->stopAllActionsByTag(kRecolourTag);
    star->setScale(1.0f);
    zv::Action* pop;
    if (ReducedMotion::isOn()) {
        star->setOpacity(128);
        pop = zv::FadeTo::create(kRecolourSeconds, 255);
    } else {
        const std::string picture = flashPicture(color);
        const zv::Size size = star->getContentSize();
        if (!picture.empty())
            playStrip(star, Strip{picture.c_str(), kFlashSlices, kFlashDelay},
                      Vec2(size.width / 2, size.height / 2), kEffectZ);
        pop = zv::Sequence::create(zv::ScaleTo::create(kRecolourSeconds / 2, kRecolourPop),
                                   zv::ScaleTo::create(kRecolourSeconds / 2, 1.0f));
    }
    pop->setTag(kRecolourTag);
    star->runAction(pop);
}

void BoardEffects::playMissile(zv::Node* board, const Vec2& at, bool row) {
    const MissileHalf* halves = row ? kRowHalves : kColumnHalves;
    const zv::Size win = zv::Director::getInstance()->getWinSize();
    // Row halves fly 50 units past the screen's side edges (the whole screen's, wider than the
    // design on a wide one); column halves up to 55 % of the screen's height and down to 100
    // units below its bottom edge.
    const zv::Rect screen = zv::Director::getInstance()->getVisibleRect();
    const Vec2 ends[2] = {row ? Vec2(screen.getMinX() - 50, at.y) : Vec2(at.x, 0.55f * win.height),
                          row ? Vec2(screen.getMaxX() + 50, at.y) : Vec2(at.x, -100)};
    zv::Sprite* sprites[2];
    for (int k = 0; k < 2; ++k) {
        sprites[k] = zv::Sprite::create(halves[k].picture);
        sprites[k]->setAnchorPoint(halves[k].anchor);
    }
    if (ReducedMotion::isOn()) {
        // The halves part where the missile stood and fade there, without their flames.
        for (zv::Sprite* half : sprites) {
            half->setPosition(at);
            board->addChild(half, kEffectZ);
            half->runAction(zv::Sequence::create(zv::FadeOut::create(kStillFadeSeconds),
                                                 zv::RemoveSelf::create()));
        }
        Audio::getInstance()->playMissile();
        return;
    }
    for (int k = 0; k < 2; ++k) {
        const zv::Size size = sprites[k]->getContentSize();
        const Vec2 anchor = halves[k].anchor;
        playStrip(sprites[k], halves[k].flame, Vec2(anchor.x * size.width, anchor.y * size.height),
                  0, Vec2(1 - anchor.x, 1 - anchor.y));
    }
    for (int k = 0; k < 2; ++k) flyAway(board, sprites[k], at, ends[k]);
    Audio::getInstance()->playMissile();
}
