// A sprite's picture broken into eight triangular shards that crack apart and fall, and can run
// the same motion backwards to put the picture together again.
#pragma once

#include <functional>

#include "platform/base/Geometry.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/Sprite.h"

// The three corners of one shard, in the coordinates of the shatter sprite's parent.
struct VarekTriVer {
    zv::Vec2 pt[3];
};

// The three texture coordinates of one shard: where its corners lie in the source picture,
// 0 to 1 across it, v running down the picture.
struct VarekTriTex {
    zv::Tex2F pt[3];
};

// The three vertex colours of one shard.
struct VarekTriClr {
    zv::Color4B pt[3];
};

// The cut: a 3 × 3 grid over the picture whose centre point alone is moved at random, giving
// two triangles per grid cell. Shard 2k and 2k + 1 share the diagonal of cell k = 2i + j.
//
// The motion is counted in frames, not seconds: while stepping, every frame moves the counter
// one way. The first nine frames outwards only crack the picture sideways; from the tenth on the
// shards fall and spin. Backwards retraces the frames and ends with an exact restore(), at most
// one frame after the counter is back at 0. Outwards never ends by itself: the owner removes the
// sprite.
//
// The sprite's anchor is its lower-left corner, so that, left at the parent's origin, its own
// space is its parent's and the shards' corners are parent coordinates. It is culled like a
// sprite of its position and content size; where the shards are is not considered.
//
// The source may be a whole picture or a sprite-sheet frame: the shards show the source's frame,
// which for a picture file is its whole texture.
class VarekShatterSprite : public zv::Sprite {
public:
    static constexpr int kShards = 8;
    static constexpr int kVertices = 3 * kShards;
    // The picture is cut this far from the origin given to the cut.
    static constexpr float kOffsetX = 30;
    static constexpr float kOffsetY = 120;

    // A uniform draw from [lo, hi].
    using RandomDraw = std::function<float(float lo, float hi)>;

    // A still shatter sprite cut from `source`'s picture; nullptr without a source. Draws come
    // from the game's random stream (GameUtil), or from `draw` when one is given.
    static VarekShatterSprite* create(zv::Sprite* source, float fallSpeed, float spinScale,
                                      const zv::Vec2& origin);
    static VarekShatterSprite* create(zv::Sprite* source, float fallSpeed, float spinScale,
                                      const zv::Vec2& origin, const RandomDraw& draw);

    // Shows the source's picture and cuts it, with its lower-left corner at origin + (30, 120).
    // Each shard falls at fallSpeed less up to 5 units per frame, drifts sideways up to 2 units
    // per frame and spins up to spinScale radians per frame. Draws, in this order: the centre's
    // x and y shift, then per shard its drift, its fall and its spin.
    bool shatterSprite(zv::Sprite* source, float fallSpeed, float spinScale,
                       const zv::Vec2& origin);
    bool shatterSprite(zv::Sprite* source, float fallSpeed, float spinScale, const zv::Vec2& origin,
                       const RandomDraw& draw);

    // Starts (or turns) the motion outwards.
    void boom();
    // Starts (or turns) the motion backwards.
    void boomBack();
    // Back to the cut: counter 0 and every shard on its initial corners. The stepping is not
    // touched.
    void restore();

    // One frame of the motion; the time is not used.
    void update(float dt) override;
    void draw(zv::Renderer* renderer, const zv::AffineTransform& nodeToWorld, float opacity,
              zv::Color3B color) override;
    // The 24 vertices as one triangle list with the node's texture and blend function.
    void myDraw(zv::Renderer* renderer, const zv::AffineTransform& nodeToWorld, float opacity,
                zv::Color3B color);

    // --- Inspection ------------------------------------------------------------------------

    const VarekTriVer& getShard(int k) const { return shards_[k]; }
    const VarekTriVer& getInitialShard(int k) const { return initialShards_[k]; }
    const VarekTriTex& getShardTexCoords(int k) const { return texCoords_[k]; }
    const VarekTriClr& getShardColors(int k) const { return colors_[k]; }
    const zv::Vec2& getVelocity(int k) const { return velocity_[k]; }
    float getSpin(int k) const { return spin_[k]; }
    int getFrameCount() const { return frameCount_; }
    bool isOutwards() const { return outwards_; }
    bool isStepping() const { return stepping_; }

protected:
    VarekShatterSprite() = default;

private:
    void startStepping(bool outwards);
    void stopStepping();
    // Where a picture coordinate lies in the texture of the sprite's frame.
    zv::Tex2F toTexture(const zv::Tex2F& picture) const;

    VarekTriVer initialShards_[kShards];
    VarekTriVer shards_[kShards];
    VarekTriTex texCoords_[kShards];
    VarekTriClr colors_[kShards];
    zv::Vec2 velocity_[kShards];  // units per frame
    float spin_[kShards] = {};    // radians per frame
    int frameCount_ = 0;
    bool outwards_ = true;
    bool stepping_ = false;
    // A sprite without a picture says so once, not every frame.
    bool reportedNoTexture_ = false;
};

// The board's shatter of a star code at `position` of `parent` (the board): the ice-break sound,
// then the picture ("ice.png" for code 10, the code's particle picture otherwise) bursting
// outwards from an origin offset by screen class, removed 2.3 s later; with reduced motion the
// picture only fades where it was cut. Nothing without a parent or a picture.
void showShatterEffect(int color, const zv::Vec2& position, zv::Node* parent);
