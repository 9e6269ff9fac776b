/*
 * Cuts a sprite's picture into eight textured triangles, moves them frame by frame and draws them
 * as one triangle list. The cut fixes the corners, texture coordinates and per-shard velocity and
 * spin, and keeps a copy of the corners; stepping then changes only the corners and the frame
 * counter. One signed step drives both directions, so turning round mid-flight carries on from
 * where the shards are. The board's entry point at the end picks the picture and origin, then
 * starts either the burst or a plain fade. The cut must come before any stepping or drawing, which
 * read what it stored.
 */
#include "board/VarekShatterSprite.h"

#include <cmath>
#include <optional>

#include "board/BoardEffects.h"
#include "platform/action/CompositeActions.h"
#include "platform/action/InstantActions.h"
#include "platform/action/IntervalActions.h"
#include "platform/base/Log.h"
#include "platform/scene/Director.h"
#include "state/Audio.h"
#include "state/GameUtil.h"
#include "state/ReducedMotion.h"

using zv::Vec2;

namespace {

// The centre point moves at most this share of half the picture, so no shard turns inside out.
constexpr float kCentreJitter = 0.45f;
// The cracking frames move sideways at this share of the drift.
constexpr double kCrackShare = 0.2;
// Frames below this count only crack.
constexpr int kCrackFrames = 10;

// The board's shatter: ice falls fast and hardly spins.
constexpr int kIceCode = 10;
// With 18 here, the cut gives each shard a vertical speed between -18 and -13 units per frame.
constexpr float kBoardFallSpeed = 18;
constexpr float kBoardSpinScale = 0.001f;
constexpr float kBoardShowSeconds = 0.3f;
constexpr float kBoardFadeSeconds = 2.0f;

// Uniform from the game's one lrand48 stream, in steps of 2^-24 of the range.
float gameDraw(float lo, float hi) {
    constexpr int kSteps = 1 << 24;
    // The division is done in double and narrowed only at the end; a draw of 2^23 gives f = 0.5,
    // which for the range -1 to 1 is 0.
    const double f = static_cast<double>(GameUtil::getRandomNum(0, kSteps)) / kSteps;
    return static_cast<float>(lo + (static_cast<double>(hi) - lo) * f);
}

}  // namespace

VarekShatterSprite* VarekShatterSprite::create(zv::Sprite* source, float fallSpeed, float spinScale,
                                               const Vec2& origin) {
    return create(source, fallSpeed, spinScale, origin, gameDraw);
}

VarekShatterSprite* VarekShatterSprite::create(zv::Sprite* source, float fallSpeed, float spinScale,
                                               const Vec2& origin, const RandomDraw& draw) {
    auto* sprite = new VarekShatterSprite();
    // A failed cut is deleted directly because the sprite has not been handed to autorelease yet.
    if (!sprite->shatterSprite(source, fallSpeed, spinScale, origin, draw)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool VarekShatterSprite::shatterSprite(zv::Sprite* source, float fallSpeed, float spinScale,
                                       const Vec2& origin) {
    return shatterSprite(source, fallSpeed, spinScale, origin, gameDraw);
}

bool VarekShatterSprite::shatterSprite(zv::Sprite* source, float fallSpeed, float spinScale,
                                       const Vec2& origin, const RandomDraw& draw) {
    if (!source) {
        zv::log("shatter: no sprite to break");
        return false;
    }
    // The conditional yields a temporary RandomDraw, and binding it to a const reference keeps it
    // alive to the end of the function. An empty `draw` falls back to the game's stream.
    const RandomDraw& uniform = draw ? draw : RandomDraw(gameDraw);
    initWithSpriteFrame(source->getSpriteFrame());
    const zv::Size size = source->getContentSize();
    setContentSize(size);
    setAnchorPoint(Vec2(0, 0));

    const float w = size.width, h = size.height;
    const float hw = w / 2, hh = h / 2;
    const Vec2 offset = origin + Vec2(kOffsetX, kOffsetY);

    Vec2 grid[3][3];
    zv::Tex2F tex[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) grid[i][j] = Vec2(i * hw, j * hh);
    // Each draw gets its own statement because C++ leaves the order of evaluating function
    // arguments open; drawn inside the Vec2 call, x and y could swap places in the random stream.
    // With hw = 20 and r1 = 1 the centre moves 9 units right.
    const float r1 = uniform(-1, 1);
    const float r2 = uniform(-1, 1);
    grid[1][1] = grid[1][1] + Vec2(r1 * hw * kCentreJitter, r2 * hh * kCentreJitter);
    // Texture coordinates are taken while the grid is still in picture units, before the offset is
    // added, yet after the centre has moved, so the picture stays undistorted across the cut. The
    // y axis is flipped: the lower-left point (0, 0) gets v = 1.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // A picture without a size has nothing to map; its shards are empty anyway.
            tex[i][j] =
                w > 0 && h > 0 ? zv::Tex2F(grid[i][j].x / w, 1 - grid[i][j].y / h) : zv::Tex2F();
            grid[i][j] = grid[i][j] + offset;
        }

    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            const int k = 2 * i + j;
            // Both halves list their corners counter-clockwise and share the edge from (i + 1, j)
            // to (i, j + 1). Cell i = 1, j = 0 is k = 2 and fills shards 4 and 5.
            const int corners[2][3][2] = {{{i, j}, {i + 1, j}, {i, j + 1}},
                                          {{i + 1, j + 1}, {i, j + 1}, {i + 1, j}}};
            for (int half = 0; half < 2; ++half) {
                const int shard = 2 * k + half;
                for (int c = 0; c < 3; ++c) {
                    shards_[shard].pt[c] = grid[corners[half][c][0]][corners[half][c][1]];
                    texCoords_[shard].pt[c] = tex[corners[half][c][0]][corners[half][c][1]];
                }
                // Three draws per shard after the two for the centre make 26 per cut; changing
                // their number or order shifts every later result of a shared stream.
                const float r = uniform(-1, 1);
                const float s = uniform(0, 1);
                const float t = uniform(-1, 1);
                velocity_[shard] = Vec2(2 * r, s * 5 - fallSpeed);
                spin_[shard] = t * spinScale;
            }
        }

    for (VarekTriClr& c : colors_)
        for (zv::Color4B& v : c.pt) v = zv::Color4B(255, 255, 255, 255);
    // Copied after the offset was added, so restoring needs no further placement.
    for (int k = 0; k < kShards; ++k) initialShards_[k] = shards_[k];
    return true;
}

void VarekShatterSprite::boom() {
    startStepping(true);
}

void VarekShatterSprite::boomBack() {
    startStepping(false);
}

void VarekShatterSprite::startStepping(bool outwards) {
    // The frame counter is left alone, so a reversal starts from the current frame.
    stopStepping();
    outwards_ = outwards;
    scheduleUpdate();
    stepping_ = true;
}

void VarekShatterSprite::stopStepping() {
    unscheduleUpdate();
    stepping_ = false;
}

void VarekShatterSprite::restore() {
    frameCount_ = 0;
    for (int k = 0; k < kShards; ++k) shards_[k] = initialShards_[k];
}

void VarekShatterSprite::update(float) {
    // Turned back at frame 3, three updates bring the counter to 0 and the fourth lands here.
    // Copying the stored corners also removes the rounding left by the moves.
    if (!outwards_ && frameCount_ <= 0) {
        restore();
        stopStepping();
        return;
    }
    const int step = outwards_ ? 1 : -1;
    frameCount_ += step;
    if (frameCount_ < kCrackFrames) {
        for (int k = 0; k < kShards; ++k) {
            // Drift is at most 2 units, so a cracking frame moves a shard by 0.4 at most, or 3.6
            // over nine frames.
            const double dx = step * static_cast<double>(velocity_[k].x) * kCrackShare;
            for (Vec2& p : shards_[k].pt) p.x = static_cast<float>(p.x + dx);
        }
        return;
    }
    // Each shard is moved first and then turned about its own centroid. The turn leaves the
    // centroid in place, so negating both move and angle undoes a falling frame up to rounding.
    for (int k = 0; k < kShards; ++k) {
        VarekTriVer& shard = shards_[k];
        for (Vec2& p : shard.pt) p = p + Vec2(step * velocity_[k].x, step * velocity_[k].y);
        const double cx = (static_cast<double>(shard.pt[0].x) + shard.pt[1].x + shard.pt[2].x) / 3;
        const double cy = (static_cast<double>(shard.pt[0].y) + shard.pt[1].y + shard.pt[2].y) / 3;
        const double angle = step * static_cast<double>(spin_[k]);
        const double c = std::cos(angle), s = std::sin(angle);
        // The centroid was computed before this loop; taking it from partly turned corners would
        // deform the shard.
        for (Vec2& p : shard.pt) {
            const double x = p.x - cx, y = p.y - cy;
            p = Vec2(static_cast<float>(cx + x * c - y * s),
                     static_cast<float>(cy + x * s + y * c));
        }
    }
}

void VarekShatterSprite::draw(zv::Renderer* renderer, const zv::AffineTransform& nodeToWorld,
                              float opacity, zv::Color3B color) {
    if (!renderer || !renderer->isInView(nodeToWorld, getContentSize())) return;
    myDraw(renderer, nodeToWorld, opacity, color);
}

void VarekShatterSprite::myDraw(zv::Renderer* renderer, const zv::AffineTransform& nodeToWorld,
                                float opacity, zv::Color3B color) {
    // Our renderer needs no shader program; what it cannot do without is the picture.
    zv::Texture* texture = getTexture();
    if (!texture) {
        if (!reportedNoTexture_) zv::log("No shader program set for this node");
        reportedNoTexture_ = true;
        return;
    }
    zv::TexturedVertex vertices[kVertices];
    for (int k = 0; k < kShards; ++k)
        for (int c = 0; c < 3; ++c) {
            // Each run of three vertices is one triangle: shard 2, corner 1 is vertex 7.
            zv::TexturedVertex& v = vertices[3 * k + c];
            v.position = shards_[k].pt[c];
            v.texCoords = toTexture(texCoords_[k].pt[c]);
            v.color = colors_[k].pt[c];
        }
    renderer->drawTriangles(texture, vertices, kVertices, nodeToWorld, opacity, color, blend_);
}

zv::Tex2F VarekShatterSprite::toTexture(const zv::Tex2F& picture) const {
    // The frame's corners in the texture span its trimmed part of the picture; the map from
    // picture to texture is affine, so three corners fix it (rotated frames included).
    const zv::Size& original = frame_->getOriginalSize();
    const zv::Rect trimmed = frame_->getTrimmedRectInPicture();
    // Keeps the divisions below from dividing by zero.
    if (trimmed.size.width <= 0 || trimmed.size.height <= 0) return zv::Tex2F();
    zv::Tex2F corners[4];
    frame_->getTexCoords(false, false, corners);
    // Rescales from the whole picture to its trimmed part: with width 100, trimmed from 10 and 80
    // wide, u = 0.3 becomes (30 - 10) / 80 = 0.25. The next line also turns v back into a height
    // from the bottom.
    const float fx = (picture.u * original.width - trimmed.getMinX()) / trimmed.size.width;
    const float fy = ((1 - picture.v) * original.height - trimmed.getMinY()) / trimmed.size.height;
    return zv::Tex2F(
        corners[0].u + (corners[1].u - corners[0].u) * fx + (corners[3].u - corners[0].u) * fy,
        corners[0].v + (corners[1].v - corners[0].v) * fx + (corners[3].v - corners[0].v) * fy);
}

void showShatterEffect(int color, const Vec2& position, zv::Node* parent) {
    if (!parent) return;
    // Played before the picture is looked up, so the sound is heard even if no shards can be
    // shown.
    Audio::getInstance()->playIceBomb();

    zv::Sprite* source = zv::Sprite::create(color == kIceCode ? std::string("ice.png")
                                                              : getParticleStarImage(color));
    if (!source->getTexture()) return;  // the picture cache has said which picture is missing

    // Tuned by screen class; the tablets' ratio is read once, like the phone's.
    static std::optional<float> aspect;
    if (!aspect) {
        const zv::Size visible = zv::Director::getInstance()->getWinSize();
        aspect = visible.height / visible.width;
    }
    // The cut adds its own (30, 120) to this origin, so on a phone the picture's lower-left corner
    // lands at position + (26.5, 375).
    Vec2 origin;
    if (GameUtil::isPhone()) {
        origin = position + Vec2(-3.5f, 255);
    } else if (*aspect >= 1.49f) {
        origin = position + Vec2(12, 145);
    } else {
        origin = position + Vec2(12, 85);
    }

    VarekShatterSprite* shatter =
        VarekShatterSprite::create(source, kBoardFallSpeed, kBoardSpinScale, origin);
    if (!shatter) return;
    parent->addChild(shatter);
    if (ReducedMotion::isOn()) {
        // The picture stays whole where it was cut and fades; the cut has drawn its numbers
        // all the same, so the game's random stream goes on as with the motion.
        shatter->runAction(zv::Sequence::create(
            zv::FadeOut::create(BoardEffects::kStillFadeSeconds), zv::RemoveSelf::create()));
        return;
    }
    shatter->boom();
    // Both waits are plain delays that leave the opacity alone; the removal at the end is what
    // stops the outward motion.
    shatter->runAction(zv::Sequence::create(
        zv::DelayTime::create(kBoardShowSeconds), zv::CallFunc::create([]() {}),
        zv::DelayTime::create(kBoardFadeSeconds), zv::RemoveSelf::create()));
}
