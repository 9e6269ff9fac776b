// Drawing on demand against drawing every frame whole: after every change the screen must be
// the same, a frame with nothing changed must not be drawn or shown, and a small change must
// redraw a small part of the screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/action/IntervalActions.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/scene/Director.h"
#include "platform/scene/LayerColor.h"
#include "platform/scene/RenderTexture.h"
#include "platform/scene/Sprite.h"
#include "support/OnDemandFixture.h"

using namespace zv;

namespace {

// Its picture twice in one draw, the second `apart` units to the right, as a burst draws its
// particles.
class PairSprite : public Sprite {
public:
    // The caller gets the object already autoreleased and never deletes it; the tests add it to
    // the scene straight away.
    static PairSprite* create(const std::string& name, float apart) {
        auto* s = new PairSprite();
        s->initWithName(name);
        s->apart_ = apart;
        s->autorelease();
        return s;
    }
    // The gap is added to the finished corners, after nodeToWorld has been applied, so scaling or
    // turning the sprite doesn't change it. Both quads go out in a single drawQuads call, which is
    // the case the last test needs: two separate calls would give the renderer a box for each star
    // anyway.
    void draw(Renderer* renderer, const AffineTransform& nodeToWorld, float opacity,
              Color3B color) override {
        TexturedQuad quads[2];
        // When no quad can be built there is nothing to copy, and neither star is drawn.
        if (!buildQuad(nodeToWorld, opacity, color, &quads[0])) return;
        quads[1] = quads[0];
        for (Vec2& corner : quads[1].corners) corner.x += apart_;
        renderer->drawQuads(getTexture(), quads, 2, getBlendFunc());
    }

private:
    float apart_ = 0;
};

// Builds the test pictures and compares two renderers over one scene: whole_ draws each frame in
// full as the reference, onDemand_ redraws only what it finds changed. The running counters of
// onDemand_ tell the tests how much work a frame took.
class DrawOnDemandTest : public OnDemandFixture {
protected:
    void SetUp() override {
        OnDemandFixture::SetUp();
        // The left half is opaque red; the right half is blue, opaque for y below 15 and
        // translucent (alpha 120) from there on. One sprite thus has an edge inside it, texels
        // that hide what is beneath and texels that blend with it, so stale or doubly blended
        // pixels show up in the comparison.
        writePicture("halves.png", 40, 30, [](int x, int y) {
            return x < 20 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, y < 15 ? 255 : 120);
        });
        writeSolid("star.png", 64, 64, Color4B(40, 200, 60, 255));
        writeSolid("glow.png", 30, 300, Color4B(255, 255, 255, 150));
        writeSolid("wall.png", 32, 32, Color4B(90, 60, 200, 255));
        // Only the column x == 31 has alpha 254, one step short of opaque. A renderer that took
        // this picture for a full cover would leave out what faintly shows through that column.
        writePicture("veil.png", 32, 32,
                     [](int x, int) { return Color4B(200, 90, 60, x == 31 ? 254 : 255); });
        // The hole is 4 by 4 texels in the very middle, so no opaque rectangle round the centre
        // can serve as a cover, although nearly all of the picture is opaque.
        writePicture("holed.png", 32, 32, [](int x, int y) {
            const bool hole = x >= 14 && x < 18 && y >= 14 && y < 18;
            return hole ? Color4B(0, 0, 0, 0) : Color4B(30, 160, 90, 255);
        });
    }

    // One frame of game logic, then the scene drawn by both renderers; fails where the screens
    // differ. The on-demand renderer's pixels redrawn for the frame are returned.
    uint64_t frame() {
        // The order matters: mainLoop steps the game once and draws with whole_, then drawScene
        // only draws, so onDemand_ sees exactly the same state. A second mainLoop here would step
        // running actions twice in a frame, and the two screens would show different moments.
        Director* d = Director::getInstance();
        d->setRenderer(whole_.get());
        d->mainLoop();
        d->setRenderer(onDemand_.get());
        // The counter is a running total, so the cost of this frame is the difference across
        // drawScene alone.
        uint64_t before = onDemand_->getPixelsRedrawn();
        d->drawScene();
        expectSameScreens();
        return onDemand_->getPixelsRedrawn() - before;
    }
};

// Runs one long chain of changes over a single scene. After each one the screens must match, and
// the redrawn pixel count must fall in the range the step names.
TEST_F(DrawOnDemandTest, RedrawsOnlyWhatChangedAndMatchesAWholeFrame) {
    LayerColor* backdrop = LayerColor::create(Color4B(20, 30, 40, 255));
    scene()->addChild(backdrop);
    // Over the backdrop and under everything else; opaque, it hides what is under it.
    Sprite* wall = Sprite::create("wall.png");
    wall->setPosition(300, 400);
    // 32 texels scaled by 12.3 give 393.6 units, so the wall spans x from 103.2 to 496.8. Its left
    // edge runs through the place where sprite a stands in the steps that move a over the wall.
    wall->setScale(12.3f, 15.1f);
    wall->setVisible(false);
    backdrop->addChild(wall);
    Sprite* a = Sprite::create("halves.png");
    a->setPosition(100.3f, 200.6f);
    scene()->addChild(a);
    Sprite* b = Sprite::create("halves.png");
    // Sprite a spans x from 80.3 to 120.3 and this one is centred at 110, so the two overlap and a
    // swap of their order changes pixels.
    b->setPosition(110, 210);
    b->setRotation(30);
    scene()->addChild(b);
    Sprite* far = Sprite::create("star.png");
    far->setPosition(600, 800);
    scene()->addChild(far);
    RenderTexture* rt = RenderTexture::create(768, 1024);
    // Half of 768 by 1024 on each axis, so the target lies over the whole scene and positions
    // inside it match scene positions until a step moves it.
    rt->setPosition(384, 512);
    scene()->addChild(rt);
    Sprite* inside = Sprite::create("star.png");
    inside->setPosition(400, 500);
    rt->addChild(inside);
    Sprite* light = Sprite::create("glow.png");
    light->setPosition(420, 512);
    // The light's colour is multiplied by the alpha already in the target: where that is 0 the
    // light adds no colour, and over the opaque star it shows in full. Its result therefore
    // depends on what was drawn before it in the target.
    light->setBlendFunc({BlendFactor::DstAlpha, BlendFactor::OneMinusSrcAlpha});
    rt->addChild(light);
    rt->setAutoDraw(true);

    // Widened before the multiplication so that the product is computed in 64 bits, like the
    // counters it is compared with.
    const uint64_t screen = static_cast<uint64_t>(kPixelsWide) * kPixelsHigh;
    EXPECT_EQ(frame(), screen) << "the first frame is drawn whole";

    Sprite* top = nullptr;
    // Nothing means exactly 0 pixels, Small more than 0 but under a twentieth of the screen, and
    // Some just more than 0, for changes that may rightly touch a large area.
    enum Expect { Nothing, Small, Some };
    struct Step {
        const char* what;
        std::function<void()> change;
        Expect redraw;
    };
    // The steps build on each other: each starts from the scene the one before it left, so moving,
    // adding or dropping one changes what later ones test. The sprite far must not be used after
    // the step that removes it, and top is null until the step that creates it.
    const std::vector<Step> steps = {
        {"nothing changed", [] {}, Nothing},
        {"a render target redrawn from the same inputs", [] {}, Nothing},
        {"a sprite moved by a fraction of a pixel", [&] { a->setPositionX(100.7f); }, Small},
        {"a rotated sprite turned", [&] { b->setRotation(33); }, Small},
        {"a tint", [&] { far->setColor(Color3B(255, 128, 0)); }, Small},
        {"a fade", [&] { far->setOpacity(90); }, Small},
        {"two overlapping sprites swap their order", [&] { a->setLocalZOrder(5); }, Small},
        {"two far apart changes",
         [&] {
             a->setScale(1.2f);
             far->setRotation(10);
         },
         Small},
        {"a sprite faded out", [&] { b->setOpacity(0); }, Small},
        {"the faded-out sprite moves and turns",
         [&] {
             // At opacity 0 the sprite shows neither at its old place nor at its new one, so no
             // pixel changes. The next step fades it in and checks that it appears at the new
             // place, not where it was last visible.
             b->setPosition(130.5f, 190.25f);
             b->setRotation(41);
         },
         Nothing},
        {"and fades back in there", [&] { b->setOpacity(255); }, Small},
        {"a sprite hidden", [&] { b->setVisible(false); }, Small},
        {"a sprite removed", [&] { far->removeFromParent(); }, Small},
        {"a sprite added",
         [&] {
             Sprite* s = Sprite::create("star.png");
             s->setPosition(300, 300);
             scene()->addChild(s);
         },
         Small},
        {"the light moves inside the render target", [&] { light->setPositionX(440); }, Small},
        {"the render target settles", [] {}, Nothing},
        {"a sprite inside the render target moves", [&] { inside->setPositionX(403.5f); }, Small},
        {"a sprite added inside the render target",
         [&] {
             Sprite* s = Sprite::create("halves.png");
             s->setPosition(150, 700);
             rt->addChild(s);
         },
         Small},
        {"a sprite inside the render target fades", [&] { inside->setOpacity(100); }, Small},
        {"the render target's picture moves", [&] { rt->setPositionY(520.5f); }, Some},
        {"the render target drawn without a clear", [&] { rt->setClearsOnAutoDraw(false); }, Some},
        {"and with a clear again", [&] { rt->setClearsOnAutoDraw(true); }, Some},
        {"an opaque picture under the sprites", [&] { wall->setVisible(true); }, Some},
        {"a sprite moves over it", [&] { a->setPositionX(104.2f); }, Small},
        {"a sprite moves over its edge", [&] { a->setPosition(107.3f, 210.1f); }, Small},
        {"the picture with a texel short of opaque", [&] { wall->setTexture("veil.png"); }, Some},
        {"a sprite moves over that", [&] { a->setPositionX(101.1f); }, Small},
        {"the opaque picture turned a little",
         [&] {
             wall->setTexture("wall.png");
             // Half a degree makes the upright edges lean by about 4 units over the wall's height
             // of 483, so the unturned box no longer describes what the wall covers near its
             // edges.
             wall->setRotation(0.5f);
         },
         Some},
        {"a sprite moves over it turned", [&] { a->setPositionX(103.6f); }, Small},
        // What lies under the render target's picture is kept; these change it, the picture
        // or both, in one place and in one frame.
        {"a sprite moves under the light",
         [&] {
             wall->setRotation(0);
             a->setPosition(412.5f, 520.25f);
         },
         Some},
        {"the light moves over the still sprite", [&] { light->setPositionX(430); }, Small},
        {"the light and the sprite under it move together",
         [&] {
             light->setPositionX(422);
             a->setPositionX(418.75f);
         },
         Small},
        {"a sprite added over the picture",
         [&] {
             top = Sprite::create("halves.png");
             top->setPosition(420, 520);
             scene()->addChild(top, 3);
         },
         Small},
        {"the light moves under it", [&] { light->setPositionX(415.5f); }, Small},
        {"it moves, and the sprite under the picture",
         [&] {
             top->setPositionX(414.5f);
             a->setPositionY(530.5f);
         },
         Small},
        {"the picture hidden", [&] { rt->setVisible(false); }, Some},
        {"a sprite moves where the picture was", [&] { a->setPositionX(416.25f); }, Small},
        {"the picture shown again", [&] { rt->setVisible(true); }, Some},
        {"the light moves after that", [&] { light->setPositionX(410); }, Small},
        {"the picture drawn first of all",
         [&] {
             rt->setLocalZOrder(-5);
             light->setPositionX(405);
         },
         Some},
        {"the light moves there", [&] { light->setPositionX(398.5f); }, Small},
        // Under the opaque texels of the render target's picture nothing needs drawing; under
        // its hole everything does.
        {"an opaque picture with a hole drawn into the render target",
         [&] {
             rt->setLocalZOrder(0);
             Sprite* holed = Sprite::create("holed.png");
             holed->setPosition(250, 300);
             holed->setScale(3);
             rt->addChild(holed);
         },
         Some},
        {"a sprite moves under the picture's opaque part", [&] { a->setPosition(225, 325); },
         Small},
        {"and a fraction on there", [&] { a->setPositionX(226.5f); }, Small},
        {"the sprite moves under the hole", [&] { a->setPosition(250.25f, 300.5f); }, Small},
        {"and a fraction on there", [&] { a->setPositionX(251.0f); }, Small},
        {"everything moves", [&] { scene()->setPosition(7.5f, -3.25f); }, Some},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        uint64_t redrawn = frame();
        if (step.redraw == Nothing) {
            EXPECT_EQ(redrawn, 0u);
        } else {
            EXPECT_GT(redrawn, 0u);
            if (step.redraw == Small) {
                EXPECT_LT(redrawn, screen / 20);
            }
        }
    }
}

// Checks that where an opaque picture covers part of a changed region, drawing starts at that
// picture and skips what lies beneath. The share is read from getPixelsDrawnFromCover, while
// frame() still compares the screens.
TEST_F(DrawOnDemandTest, InMotionWhatAnOpaquePictureCoversIsDrawnFromItUp) {
    // Only the 4 by 4 corners are clear. At scale 10 they take up 40 units at the top and bottom
    // of the wall, which spans y from 240.25 to 560.25; the mover stays between about 335 and 463,
    // level with rows that are opaque right across.
    writePicture("rounded.png", 32, 32, [](int x, int y) {
        const bool corner = (x < 4 || x >= 28) && (y < 4 || y >= 28);
        return corner ? Color4B(0, 0, 0, 0) : Color4B(60, 90, 200, 255);
    });
    struct Case {
        const char* wall;
        bool covers;  // whether part of the moving regions is drawn from the wall up
    };
    const std::vector<Case> cases = {
        {"wall.png", true},
        {"rounded.png", true},  // its opaque middle covers
        {"holed.png", false},   // no opaque middle to speak of
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wall);
        // The scene is shared by all cases, so each one starts by emptying it.
        scene()->removeAllChildren();
        // A backdrop short of opaque: only the wall covers anything.
        scene()->addChild(LayerColor::create(Color4B(20, 30, 40, 200)));
        Sprite* under = Sprite::create("halves.png");
        under->setPosition(280, 380);
        under->setScale(3);
        scene()->addChild(under);
        Sprite* wall = Sprite::create(c.wall);
        wall->setPosition(300.5f, 400.25f);
        wall->setScale(10);  // x from 140.5 to 460.5
        scene()->addChild(wall);
        // Translucent, so that only the wall covers its regions.
        Sprite* mover = Sprite::create("glow.png");
        // The 30 by 300 picture becomes 120 by 120 units. Centred at x 470.25 it spans 410.25 to
        // 530.25, across the wall's right edge at 460.5; 90 units further left it ends up wholly
        // over the wall.
        mover->setScale(4, 0.4f);
        mover->setPosition(470.25f, 395.5f);
        scene()->addChild(mover);
        frame();

        // The mover crosses the wall's edge while something under the wall moves too: each
        // frame's region reaches past the wall, and the part the wall covers is drawn from the
        // wall up.
        mover->runAction(MoveBy::create(0.3f, Vec2(-90, 7)));
        under->runAction(MoveBy::create(0.3f, Vec2(30, 20)));
        // At 60 frames a second, 0.3 seconds of motion last 18 frames, so something moves
        // throughout the loop.
        for (int i = 0; i < 18; ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            const uint64_t fromCover = onDemand_->getPixelsDrawnFromCover();
            const uint64_t redrawn = frame();
            const uint64_t covered = onDemand_->getPixelsDrawnFromCover() - fromCover;
            EXPECT_GT(redrawn, 0u);
            if (c.covers) {
                // At least a third of the redrawn pixels must start from the wall; a full share
                // can't be asked for, as the region reaches past the wall's edge in the early
                // frames.
                EXPECT_GE(covered * 3, redrawn)
                    << "redrawn " << redrawn << ", from the wall " << covered;
            } else {
                EXPECT_EQ(covered, 0u);
            }
        }

        // Off the wall, nothing covers the mover's region.
        mover->stopAllActions();
        under->stopAllActions();
        mover->setPosition(620, 395);
        // This frame absorbs the jump away from the wall, whose region still includes the old
        // place over it. Only then is the counter read, so the next move, with the mover spanning
        // about 560 to 684, is measured clear of the wall.
        frame();
        const uint64_t fromCover = onDemand_->getPixelsDrawnFromCover();
        mover->setPositionX(623.5f);
        EXPECT_GT(frame(), 0u);
        EXPECT_EQ(onDemand_->getPixelsDrawnFromCover(), fromCover);
    }
}

// Counts presented frames: none for 30 still frames, then one for each frame of a half-second
// move.
TEST_F(DrawOnDemandTest, AStillSceneIsPresentedOnceAndARunningActionEveryFrame) {
    Sprite* s = Sprite::create("star.png");
    s->setPosition(200, 200);
    scene()->addChild(s);
    frame();
    const uint64_t shown = onDemand_->getFramesPresented();
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(onDemand_->getFramesPresented(), shown);
    s->runAction(MoveBy::create(0.5f, Vec2(60, 0)));
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(onDemand_->getFramesPresented(), shown + 30);
    for (int i = 0; i < 30; ++i) frame();
    // One extra frame is allowed, since the action's last step may fall just after the 30th frame
    // when the frame times add up to slightly less than half a second.
    EXPECT_LE(onDemand_->getFramesPresented(), shown + 31) << "the move is over";
}

}  // namespace

// The large pictures a frame starts with are drawn once into the backdrop, and regions are
// copied from it, as long as those pictures stay as they were; screens match a whole frame's
// throughout.
TEST_F(DrawOnDemandTest, RegionsAreCopiedFromABackdropOfTheLeadingLargePicturesWhileTheyStay) {
    // Translucent, tinted and scaled, so that the backdrop is a blend of layers.
    Sprite* sky = Sprite::create("halves.png");
    sky->setPosition(384, 512);
    // 40 by 30 texels become 780 by 1029 units, a little more than the 768 by 1024 scene, so this
    // picture fills the screen.
    sky->setScale(19.5f, 34.3f);
    scene()->addChild(sky);
    Sprite* plate = Sprite::create("glow.png");
    plate->setPosition(380.5f, 500.25f);
    plate->setScale(20.2f, 1.9f);
    plate->setColor(Color3B(200, 120, 255));
    scene()->addChild(plate);
    Sprite* mover = Sprite::create("halves.png");
    mover->setPosition(300.25f, 480.5f);
    scene()->addChild(mover);
    frame();

    struct Counts {
        uint64_t copied, drawn;
    };
    auto counts = [this] {
        return Counts{onDemand_->getPixelsFromBackdrop(), onDemand_->getBackdropPixelsDrawn()};
    };
    // Readied: pixels are copied from the backdrop and some of it had to be drawn first. Kept:
    // pixels are copied and none of it is drawn again. Unused: neither happens, and the region is
    // drawn from the pictures themselves.
    enum Backdrop { Readied, Kept, Unused };
    struct Step {
        const char* what;
        std::function<void()> change;
        Backdrop backdrop;
    };
    const std::vector<Step> steps = {
        {"a small sprite moves over the still pictures", [&] { mover->setPositionX(301); },
         Readied},
        {"and back", [&] { mover->setPositionX(300.25f); }, Kept},
        {"and on a fraction", [&] { mover->setPositionY(481.75f); }, Kept},
        // The one under it stays, alone.
        {"a picture of the backdrop tinted", [&] { plate->setColor(Color3B(90, 255, 40)); },
         Readied},
        {"the sprite moves again", [&] { mover->setPositionX(302.5f); }, Readied},
        {"and again", [&] { mover->setPositionX(302); }, Kept},
        {"a picture of the backdrop moves", [&] { sky->setPositionX(390.5f); }, Unused},
        {"and moves on", [&] { sky->setPositionX(391); }, Unused},
        {"the sprite moves over the pictures at rest", [&] { mover->setPositionX(299); }, Readied},
        {"the sprite goes under the pictures",
         [&] {
             // At order -1 the small sprite is drawn before the large pictures, so the frame no
             // longer starts with them. After it returns to the top, the backdrop is expected
             // again only from the following frame.
             mover->setLocalZOrder(-1);
             mover->setPositionX(298.5f);
         },
         Unused},
        {"and moves there", [&] { mover->setPositionX(297); }, Unused},
        {"it comes back on top", [&] { mover->setLocalZOrder(1); }, Unused},
        {"and moves there", [&] { mover->setPositionX(296.25f); }, Readied},
        {"and moves on", [&] { mover->setPositionX(296.75f); }, Kept},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        const Counts before = counts();
        EXPECT_GT(frame(), 0u);
        const Counts after = counts();
        const uint64_t copied = after.copied - before.copied, drawn = after.drawn - before.drawn;
        switch (step.backdrop) {
            case Readied:
                EXPECT_GT(copied, 0u);
                EXPECT_GT(drawn, 0u) << "its tiles are drawn as they are first needed";
                break;
            case Kept:
                EXPECT_GT(copied, 0u);
                EXPECT_EQ(drawn, 0u) << "the tiles the sprite covers are ready";
                break;
            case Unused:
                EXPECT_EQ(copied, 0u);
                EXPECT_EQ(drawn, 0u);
                break;
        }
    }
}

// A draw of quads far apart changes the pixels of each, not of the box round them all.
TEST_F(DrawOnDemandTest, ADrawOfQuadsFarApartRedrawsEachQuadsPixels) {
    scene()->addChild(LayerColor::create(Color4B(20, 30, 40, 255)));
    Sprite* under = Sprite::create("halves.png");
    under->setPosition(400, 500);
    under->setScale(6);
    scene()->addChild(under);
    struct Case {
        float apart;
        bool pieces;
    };
    for (const Case& c : {Case{600, true}, Case{20, false}}) {
        SCOPED_TRACE("apart " + std::to_string(c.apart));
        PairSprite* pair = PairSprite::create("star.png", c.apart);
        pair->setPosition(80.5f, 300.25f);
        // With additive blending a star drawn once too often comes out brighter and fails the
        // comparison. At 20 units apart the 64-unit stars overlap by 44, and there the light must
        // be added exactly twice.
        pair->setBlendFunc(BlendFunc::ADDITIVE);
        scene()->addChild(pair);
        frame();
        // A second, unchanged frame puts the scene at rest, so the measured frame holds only the
        // small move that follows.
        frame();
        pair->setPosition(81.25f, 303.5f);
        const uint64_t redrawn = frame();
        // Each star is 60 pixels wide on screen; the box round both far apart is ten times that.
        const uint64_t quad = 64 * 64;
        if (c.pieces) {
            // The limit is 16384 pixels. One box round both stars would be about 622 by 60, over
            // 37000 pixels, so it can't pass; two regions slightly larger than a star each fit
            // easily.
            EXPECT_LT(redrawn, 4 * quad);
        } else {
            EXPECT_GT(redrawn, 0u);
            EXPECT_LT(redrawn, 6 * quad);
        }
        pair->removeFromParent();
        frame();
    }
}
