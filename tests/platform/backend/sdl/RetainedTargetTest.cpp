// Render targets drawn by recorded passes, redrawn only where a pass differs from the one
// before, against the same passes drawn whole: after every change the target's pixels must be
// the same, and a small change must redraw a small part of the target. Two copies of the
// nodes, one per renderer, so that each target keeps its pixels between passes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/scene/Director.h"
#include "platform/scene/Image.h"
#include "platform/scene/RenderTexture.h"
#include "platform/scene/Sprite.h"
#include "support/RenderFixture.h"

using namespace zv;

namespace {

// The target of 768 × 1024 units covers these 720 × 960 pixels, so one unit is 0.9375 pixel and
// most edges fall between pixels, where a redraw of the wrong area shows up easily.
constexpr int kPixelsWide = 720, kPixelsHigh = 960;

// What the light sweep draws: a board of stars, then a light that shows only over them.
struct Sweep {
    RenderTexture* target = nullptr;
    RenderTexture* inner = nullptr;  // a target drawn into the target, when used
    Node* board = nullptr;
    // Plain pointers to children of the board. One step takes stars[1] off the board but leaves
    // its entry here, so later steps must use other indexes.
    std::vector<Sprite*> stars;
    Sprite* light = nullptr;
    Sprite* over = nullptr;  // drawn over the light, when used
    // When false, the pass opens with begin() and draws on top of the pixels the last one left.
    bool clears = true;
    Color4F clearColor{0, 0, 0, 0};
    bool readHalfway = false;
    // Filled after the board and before the light, and compared between the two copies.
    Image halfway;

    void build(Scene* scene) {
        target = RenderTexture::create(768, 1024);
        target->setPosition(384, 512);
        scene->addChild(target);
        board = Node::create();
        target->addChild(board);
        for (int i = 0; i < 6; ++i) {
            Sprite* s = Sprite::create("star.png");
            // The stars stand 90 units apart and are 64 wide, so they do not overlap, and a change
            // to one leaves its neighbours' pixels alone.
            s->setPosition(100.3f + 90 * i, 300.6f + 17 * (i % 3));
            board->addChild(s);
            stars.push_back(s);
        }
        // A translucent star far from the light: drawn twice over itself it would show.
        stars[5]->setOpacity(128);
        light = Sprite::create("glow.png");
        light->setPosition(150, 320);
        // The light is multiplied by the alpha already in the target. Over a cleared pixel it adds
        // 0 and keeps 0, so nothing shows. Its result depends on what lies beneath, so the stars
        // must be drawn before it, also when only a part is redrawn.
        light->setBlendFunc({BlendFactor::DstAlpha, BlendFactor::OneMinusSrcAlpha});
        target->addChild(light);
    }

    void pass() {
        if (clears)
            target->beginWithClear(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
        else
            target->begin();
        target->visitNode(board);
        if (readHalfway) target->readPixels(&halfway);
        if (inner) {
            // This pass opens while the target's own is still open. It has to end before the next
            // visit, which draws the inner target's picture into the outer one.
            inner->beginWithClear(0, 0, 0, 0);
            inner->visitNode(stars[0]);
            inner->end();
            target->visitNode(inner);
        }
        target->visitNode(light);
        if (over) target->visitNode(over);
        target->end();
    }
};

// Holds one Sweep for each of two renderers of the same size: one draws each pass whole and serves
// as the reference, the other redraws only what changed. Steps are applied to both, so a differing
// pixel points at the retained drawing.
class RetainedTargetTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        whole_ = SdlRenderer::createHeadless(kPixelsWide, kPixelsHigh);
        retained_ = SdlRenderer::createHeadless(kPixelsWide, kPixelsHigh);
        ASSERT_TRUE(whole_ && retained_);
        whole_->setRetainedTargets(false);
        writeSolid("star.png", 64, 64, Color4B(40, 200, 60, 255));
        writePicture("glow.png", 30, 400, [](int x, int) {
            return Color4B(255, 255, 255, static_cast<uint8_t>(40 + x * 6));
        });
        // An opaque-looking disc with transparent corners: at the centre the sum is 0 and alpha
        // 200, at the corner 400 + 400 = 800 is over 300 and alpha 0.
        writePicture("ring.png", 40, 40, [](int x, int y) {
            int dx = x - 20, dy = y - 20;
            return Color4B(250, 200, 20, dx * dx + dy * dy < 300 ? 200 : 0);
        });
        // Each copy is built with its own renderer current, and must later be changed and drawn
        // under that same one.
        Director::getInstance()->setRenderer(whole_.get());
        a_.build(scene());
        Director::getInstance()->setRenderer(retained_.get());
        b_.build(scene());
    }

    void TearDown() override {
        // The fixture's renderer goes back first, so the Director does not keep a pointer to one
        // that is about to be destroyed. The two renderers go last, after the base class has torn
        // down.
        Director::getInstance()->setRenderer(renderer());
        RenderFixture::TearDown();
        whole_.reset();
        retained_.reset();
    }

    // One pass on each copy; fails where the targets differ. The retained renderer's target
    // pixels redrawn for the pass are returned.
    uint64_t pass() {
        Director* d = Director::getInstance();
        Image x, y;
        d->setRenderer(whole_.get());
        a_.pass();
        EXPECT_TRUE(a_.target->readPixels(&x));
        d->setRenderer(retained_.get());
        // The counter runs on over the renderer's life, so a pass is measured as the difference of
        // two readings.
        uint64_t before = retained_->getTargetPixelsRedrawn();
        b_.pass();
        EXPECT_TRUE(b_.target->readPixels(&y));
        EXPECT_EQ(x.width(), y.width());
        // Counts each differing pixel but reports only the first three, so that one misplaced area
        // does not flood the log.
        int off = 0;
        for (int j = 0; j < x.height() && x.width() == y.width(); ++j)
            for (int i = 0; i < x.width(); ++i)
                if (x.pixel(i, j) != y.pixel(i, j) && ++off <= 3)
                    ADD_FAILURE() << "pixel " << i << "," << j << ": whole " << std::hex
                                  << x.pixel(i, j) << ", retained " << y.pixel(i, j);
        EXPECT_EQ(off, 0);
        // A read in the middle of a pass must already see the board, even when the renderer has
        // only recorded it so far.
        if (a_.readHalfway) {
            EXPECT_TRUE(std::equal(a_.halfway.data(),
                                   a_.halfway.data() + a_.halfway.width() * a_.halfway.height(),
                                   b_.halfway.data()))
                << "the pixels read halfway through a pass";
        }
        return retained_->getTargetPixelsRedrawn() - before;
    }

    std::unique_ptr<SdlRenderer> whole_, retained_;
    Sweep a_, b_;
};

TEST_F(RetainedTargetTest, APassRedrawsOnlyWhereItDiffersAndMatchesAWholePass) {
    const uint64_t area = static_cast<uint64_t>(kPixelsWide) * kPixelsHigh;
    EXPECT_EQ(pass(), area) << "the first pass is drawn whole";

    // AtOnce: drawn as it comes, no recorded pass to redraw.
    enum Expect { Nothing, AtOnce, Small, Some };
    struct Step {
        const char* what;
        std::function<void(Sweep&)> change;
        Expect redraw;
    };
    // The steps build on each other and on the state the last one left, so their order matters.
    // The light moving where nothing is drawn, for example, redraws nothing only because the step
    // before had taken it clear of the stars.
    const std::vector<Step> steps = {
        {"the same inputs", [](Sweep&) {}, Nothing},
        {"the light moves over the stars", [](Sweep& s) { s.light->setPositionX(171.5f); },
         Small},
        {"a star moves by a fraction of a pixel",
         [](Sweep& s) { s.stars[2]->setPositionX(280.7f); }, Small},
        {"a star fades", [](Sweep& s) { s.stars[3]->setOpacity(120); }, Small},
        {"a star turns", [](Sweep& s) { s.stars[4]->setRotation(20); }, Small},
        {"a star goes", [](Sweep& s) { s.stars[1]->removeFromParent(); }, Small},
        {"a star comes under the light",
         [](Sweep& s) {
             // The ring spans x 140 to 180 and the light, at 171.5, spans 156.5 to 186.5, so the
             // new sprite lies partly under the light and both must be redrawn.
             Sprite* ring = Sprite::create("ring.png");
             ring->setPosition(160, 500);
             s.board->addChild(ring);
         },
         Small},
        {"the light leaves the stars", [](Sweep& s) { s.light->setPositionX(700); }, Small},
        {"the light moves where nothing is drawn", [](Sweep& s) { s.light->setPositionX(720); },
         Nothing},
        {"the pixels read halfway through a pass",
         [](Sweep& s) {
             s.readHalfway = true;
             s.stars[0]->setPositionY(330);
         },
         Some},
        {"a pass after the read", [](Sweep& s) { s.readHalfway = false; }, Some},
        {"the clear colour changes",
         [](Sweep& s) { s.clearColor = Color4F(0.1f, 0.2f, 0.3f, 0.5f); }, Some},
        {"back to transparent", [](Sweep& s) { s.clearColor = Color4F(0, 0, 0, 0); }, Some},
        {"a pass without a clear adds to the pixels",
         [](Sweep& s) {
             // Without a clear the result depends on the pixels of the pass before, so drawing
             // only a difference would not do; the redraw counter is expected to stay still.
             s.clears = false;
             s.light->setPositionX(160);
         },
         AtOnce},
        {"cleared again after it", [](Sweep& s) { s.clears = true; }, Some},
        {"a target drawn inside the pass",
         [](Sweep& s) {
             s.inner = RenderTexture::create(768, 1024);
             // It is never added to a parent node, so this reference is what keeps it alive
             // between passes. The step that drops it releases it.
             s.inner->retain();
             s.inner->setPosition(384, 512);
         },
         Some},
        {"the inner target's star moves", [](Sweep& s) { s.stars[0]->setPositionX(120); },
         Some},
        {"without the inner target again",
         [](Sweep& s) {
             s.inner->release();
             s.inner = nullptr;
         },
         Some},
        // What the stars drew before the light is kept: these change the stars, the light or
        // both, in one place and in one pass.
        {"the light and the star under it move together",
         [](Sweep& s) {
             // The light now spans x 160 to 190 and the star 98.5 to 162.5: they overlap in a
             // narrow strip where both the kept stars and the light are out of date.
             s.light->setPositionX(175);
             s.stars[0]->setPositionX(130.5f);
         },
         Small},
        {"the light moves over the still stars", [](Sweep& s) { s.light->setPositionX(182.5f); },
         Small},
        {"a star drawn over the light",
         [](Sweep& s) {
             s.over = Sprite::create("ring.png");
             s.over->retain();
             s.over->setPosition(200, 330);
         },
         Small},
        {"the light moves under it", [](Sweep& s) { s.light->setPositionX(191); }, Small},
        {"it moves, and a star drawn before the light",
         [](Sweep& s) {
             // Two separate places change in one pass, one drawn after the light and one before
             // it.
             s.over->setPositionX(210.25f);
             s.stars[2]->setPositionY(310.5f);
         },
         Small},
        {"without it again",
         [](Sweep& s) {
             s.over->release();
             s.over = nullptr;
         },
         Small},
        {"the light passes the translucent star", [](Sweep& s) { s.light->setPositionX(552); },
         Small},
        {"settled", [](Sweep&) {}, Nothing},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // A step may create sprites or a target, so the renderer of the copy being changed has to
        // be current first.
        Director::getInstance()->setRenderer(whole_.get());
        step.change(a_);
        Director::getInstance()->setRenderer(retained_.get());
        step.change(b_);
        uint64_t redrawn = pass();
        if (step.redraw == Nothing || step.redraw == AtOnce) {
            EXPECT_EQ(redrawn, 0u);
        } else {
            EXPECT_GT(redrawn, 0u);
            if (step.redraw == Small) {
                // The bound is 691200 / 10 = 69120 pixels. The light covers about 28 × 375 =
                // 10500, so clearing its old place and drawing its new one, some 21000, fits well
                // below, while a whole redraw does not.
                EXPECT_LT(redrawn, area / 10);
            }
        }
    }
}

}  // namespace
