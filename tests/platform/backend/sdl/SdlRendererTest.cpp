/*
 * Draws small scenes of sprites, colour layers and render targets through SdlRenderer without a
 * window, then reads the pixels back and compares them with values worked out by hand. A typical
 * test writes its own pictures to disk, adds nodes to the scene, calls frames() and only then
 * takes screen(), since an Image holds the pixels of the moment it was read. Two tests replace the
 * Director's renderer with one of another size and hand the fixture's renderer back at their end.
 * Shards is a Sprite that submits its own triangles, used to check that neighbouring triangles
 * neither overlap nor leave gaps.
 */
#include "platform/backend/sdl/SdlRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/scene/Director.h"
#include "platform/scene/LayerColor.h"
#include "platform/scene/RenderTexture.h"
#include "platform/scene/Sprite.h"
#include "platform/scene/Texture.h"
#include "support/RenderFixture.h"

using namespace zv;

namespace {

const Color4B kBlack(0, 0, 0, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kGreen(0, 255, 0, 255);
// Differs from kBlack in alpha alone, which lets a check on a render target tell an untouched
// pixel from one painted black.
const Color4B kClear(0, 0, 0, 0);

// Positions count upward from the bottom while image rows count downward from the top, so design
// heights go through row() before a pixel is looked up: row(0) is kHeight - 1, the bottom line.
class SdlRendererTest : public RenderFixture {
protected:
    // Row of the pixel whose centre is at design height y + 0.5.
    static int row(int y) { return kHeight - 1 - y; }

    // 20 × 10: red on the left half, blue on the right.
    Sprite* halves() {
        // The two halves differ so that a turn or a mirroring shows in the colours, where a
        // picture of one colour would look the same.
        writePicture("halves.png", 20, 10, [](int x, int) { return x < 10 ? kRed : kBlue; });
        Sprite* s = Sprite::create("halves.png");
        scene()->addChild(s);
        return s;
    }
};

TEST_F(SdlRendererTest, DrawsASpriteAtItsPlaceAroundItsAnchor) {
    Sprite* s = halves();
    s->setPosition(100, 200);  // covers x 90..109, y 195..204
    frames();
    Image img = screen();
    // The probes sit in pairs on either side of each edge: 90 is the first column covered and 89
    // is still background, 109 is the last and 110 is background again. A shift of one pixel in
    // any direction fails at least one of them.
    EXPECT_PIXEL(img, 90, row(195), kRed);
    EXPECT_PIXEL(img, 99, row(204), kRed);
    EXPECT_PIXEL(img, 100, row(195), kBlue);
    EXPECT_PIXEL(img, 109, row(204), kBlue);
    EXPECT_PIXEL(img, 89, row(200), kBlack);
    EXPECT_PIXEL(img, 110, row(200), kBlack);
    EXPECT_PIXEL(img, 100, row(194), kBlack);
    EXPECT_PIXEL(img, 100, row(205), kBlack);
}

TEST_F(SdlRendererTest, RotatesClockwiseAndScalesEachAxis) {
    Sprite* s = halves();
    s->setPosition(100, 200);
    s->setScale(2, 3);   // 40 × 30 before turning
    s->setRotation(90);  // clockwise: the red left half ends up on top, 30 wide, 40 high
    frames();
    Image img = screen();
    // The turned sprite is 30 wide and 40 high around (100, 200), so it covers x 85..114 and y
    // 180..219. The colours meet between y 199 and 200.
    EXPECT_PIXEL(img, 85, row(219), kRed);
    EXPECT_PIXEL(img, 114, row(200), kRed);
    EXPECT_PIXEL(img, 85, row(199), kBlue);
    EXPECT_PIXEL(img, 114, row(180), kBlue);
    EXPECT_PIXEL(img, 84, row(200), kBlack);
    EXPECT_PIXEL(img, 115, row(200), kBlack);
    EXPECT_PIXEL(img, 100, row(220), kBlack);
    EXPECT_PIXEL(img, 100, row(179), kBlack);
}

TEST_F(SdlRendererTest, FlipsMirrorThePicture) {
    Sprite* s = halves();
    s->setPosition(100, 200);
    s->setFlippedX(true);
    frames();
    Image img = screen();
    EXPECT_PIXEL(img, 90, row(200), kBlue);
    EXPECT_PIXEL(img, 109, row(200), kRed);
    // The flip is taken back first, as flip and negative scale together would cancel out and show
    // the picture unmirrored.
    s->setFlippedX(false);
    s->setScaleX(-1);  // a negative scale mirrors too
    frames();
    img = screen();
    EXPECT_PIXEL(img, 90, row(200), kBlue);
    EXPECT_PIXEL(img, 109, row(200), kRed);
}

TEST_F(SdlRendererTest, TintAndOpacityMultiplyThePicture) {
    writeSolid("white.png", 10, 10, Color4B(255, 255, 255, 255));
    Node* parent = Node::create();
    // The opacity is set on the parent and the tint on the child, so the expected colour comes out
    // only if opacity is passed down the tree and multiplied with the sprite's own colour.
    parent->setOpacity(128);
    scene()->addChild(parent);
    Sprite* s = Sprite::create("white.png");
    s->setColor(Color3B(255, 128, 0));
    s->setPosition(50, 50);
    parent->addChild(s);
    frames();
    // Premultiplied (128, 64, 0) at alpha 128 over opaque black.
    EXPECT_PIXEL(screen(), 50, row(50), Color4B(128, 64, 0, 255));
}

TEST_F(SdlRendererTest, BlendFunctionsGiveTheirExactResults) {
    struct Case {
        BlendFunc blend;
        Color4B expected;
    };
    // Half-transparent (200, 100, 0) over opaque (0, 100, 200): premultiplied source
    // (100, 50, 0, 128).
    const Case cases[] = {
        {BlendFunc::ALPHA_PREMULTIPLIED, Color4B(100, 100, 100, 255)},
        {BlendFunc::ALPHA_NON_PREMULTIPLIED, Color4B(100, 100, 100, 255)},
        {BlendFunc::ADDITIVE, Color4B(100, 150, 200, 255)},
        {{BlendFactor::DstAlpha, BlendFactor::OneMinusSrcAlpha}, Color4B(100, 100, 100, 255)},
        {BlendFunc::DISABLE, Color4B(100, 50, 0, 128)},
    };
    writeSolid("half.png", 8, 8, Color4B(200, 100, 0, 128));
    // The opaque layer gives the destination an alpha of 255. The DstAlpha factor is then 1, which
    // is why that case expects the same colour as ordinary alpha blending: green is 50 + 100 ·
    // 127/255, about 100.
    LayerColor* back = LayerColor::create(Color4B(0, 100, 200, 255));
    scene()->addChild(back);
    Sprite* s = Sprite::create("half.png");
    s->setPosition(40, 40);
    scene()->addChild(s);
    for (const Case& c : cases) {
        s->setBlendFunc(c.blend);
        frames();
        SCOPED_TRACE(describe(c.expected));
        EXPECT_PIXEL(screen(), 40, row(40), c.expected);
    }
}

// A sprite faded out to nothing: under blends that keep the destination where the source is
// transparent black it leaves the pixels alone (and is not drawn at all); under the others it
// still does what its factors say to the destination.
TEST_F(SdlRendererTest, AFadedOutSpriteChangesOnlyWhatItsBlendChangesUnderNothing) {
    struct Case {
        BlendFunc blend;
        Color4B expected;
    };
    // With opacity 0 the premultiplied source is (0, 0, 0, 0). OneMinusSrcColor then multiplies
    // the destination by 1 and leaves it, while SrcColor multiplies it by 0. DISABLE writes the
    // source itself, so alpha drops to 0 as well.
    const Color4B back(0, 100, 200, 255);
    const Case cases[] = {
        {BlendFunc::ALPHA_PREMULTIPLIED, back},
        {BlendFunc::ADDITIVE, back},
        {{BlendFactor::DstAlpha, BlendFactor::OneMinusSrcAlpha}, back},
        {{BlendFactor::Zero, BlendFactor::OneMinusSrcColor}, back},
        // 0 · source + destination · source colour: a transparent source blackens.
        {{BlendFactor::Zero, BlendFactor::SrcColor}, Color4B(0, 0, 0, 0)},
        {BlendFunc::DISABLE, Color4B(0, 0, 0, 0)},
    };
    writeSolid("solid.png", 8, 8, Color4B(200, 100, 0, 255));
    scene()->addChild(LayerColor::create(back));
    Sprite* s = Sprite::create("solid.png");
    s->setPosition(40, 40);
    s->setOpacity(0);
    scene()->addChild(s);
    for (const Case& c : cases) {
        s->setBlendFunc(c.blend);
        frames();
        SCOPED_TRACE(describe(c.expected));
        EXPECT_PIXEL(screen(), 40, row(40), c.expected);
        // The 8 × 8 sprite covers 36..43 on both axes, so (30, 30) lies outside it and must keep
        // the background under every blend, including those that blacken.
        EXPECT_PIXEL(screen(), 30, row(30), back);
    }
}

TEST_F(SdlRendererTest, LightWithDstAlphaBlendLightsOnlyWhatIsAlreadyInTheTarget) {
    writeSolid("star.png", 100, 100, kGreen);
    writeSolid("shine.png", 300, 1024, Color4B(255, 255, 255, 128));
    // The target is as large as the design and centred in it, so positions inside it and positions
    // on screen are the same numbers.
    RenderTexture* rt = RenderTexture::create(kWidth, kHeight);
    rt->setPosition(kWidth / 2, kHeight / 2);
    scene()->addChild(rt);
    Sprite* star = Sprite::create("star.png");
    star->setPosition(200, 500);  // x 150..249
    rt->addChild(star);
    Sprite* light = Sprite::create("shine.png");
    light->setPosition(250, 512);  // x 100..399, every row
    light->setBlendFunc({BlendFactor::DstAlpha, BlendFactor::OneMinusSrcAlpha});
    rt->addChild(light);

    // The star has to be drawn before the light. The light is scaled by the alpha already in the
    // target, which is 0 after the clear, so drawn first it would add nothing.
    rt->beginWithClear(0, 0, 0, 0);
    rt->visitNode(star);
    rt->visitNode(light);
    rt->end();
    Image target;
    ASSERT_TRUE(rt->readPixels(&target));
    // The light is (128, 128, 128, 128) premultiplied. Over the star's alpha of 255 it counts in
    // full: red and blue become 128 + 0, green becomes 128 + 255 · 127/255 = 255.
    const Color4B lit(128, 255, 128, 255);
    EXPECT_PIXEL(target, 120, row(500), kClear);  // under the light, nothing drawn before
    EXPECT_PIXEL(target, 399, row(10), kClear);
    EXPECT_PIXEL(target, 150, row(450), lit);
    EXPECT_PIXEL(target, 249, row(549), lit);
    EXPECT_PIXEL(target, 500, row(500), kClear);
    // Scans the whole target, since the single probes could miss a stray pixel. Rows run downward,
    // so row(549) is the star's upper edge and row(450) its lower one.
    int touched = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (target.pixel(x, y) != 0 && !(x >= 150 && x < 250 && y >= row(549) && y <= row(450)))
                ++touched;
    EXPECT_EQ(touched, 0) << "pixels outside the star changed";

    // Shown on screen, the target adds the light to the star and nothing elsewhere.
    frames();
    Image img = screen();
    EXPECT_PIXEL(img, 120, row(500), kBlack);
    EXPECT_PIXEL(img, 200, row(500), lit);
}

TEST_F(SdlRendererTest, FullScreenLayerCoversEveryPixelAtAScaledResolution) {
    // The width decides the scale here: 720 / 768 = 0.9375 pixels per unit, and 1280 / 0.9375
    // gives the 1365.33 units of height.
    Director::getInstance()->setFrameSize(720, 1280);  // 768 × 1365.33 design units
    auto scaled = SdlRenderer::createHeadless(720, 1280);
    Director::getInstance()->setRenderer(scaled.get());
    LayerColor* layer = LayerColor::create(Color4B(10, 20, 30, 255));
    scene()->addChild(layer);
    writeSolid("star.png", 65, 65, kRed);
    Sprite* star = Sprite::create("star.png");
    star->setPosition(384, 682.67f);
    scene()->addChild(star);
    frames();
    Image img;
    ASSERT_TRUE(scaled->readPixels(nullptr, &img));
    int red = 0, other = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            Color4B c = img.colorAt(x, y);
            if (sameColor(c, kRed))
                ++red;
            else if (!sameColor(c, Color4B(10, 20, 30, 255)))
                ++other;
        }
    // Every pixel must be exactly the layer's colour or the star's. An uncovered line at the
    // screen's border or a blended edge around the star would be counted here.
    EXPECT_EQ(other, 0);
    // 65 units are 60.94 pixels: 61 × 61 or 60 × 60 depending on where the edges fall.
    EXPECT_GE(red, 60 * 60);
    EXPECT_LE(red, 61 * 61);
    // The local renderer is destroyed when the test returns, so the Director must stop pointing to
    // it before that.
    Director::getInstance()->setRenderer(renderer());
}

TEST_F(SdlRendererTest, ScreenshotsAreThePixelsOnScreen) {
    halves()->setPosition(30, 40);
    frames();
    std::string path = dir().file("shot.png");
    ASSERT_TRUE(renderer()->saveScreenshot(path));
    Image shot;
    std::string error;
    ASSERT_TRUE(shot.initWithPngFile(path, &error)) << error;
    Image img = screen();
    ASSERT_EQ(shot.width(), img.width());
    ASSERT_EQ(shot.height(), img.height());
    // The sizes are compared first because this reads kWidth · kHeight pixels from both images,
    // which must both be that large.
    EXPECT_TRUE(std::equal(img.data(), img.data() + kWidth * kHeight, shot.data()));
    LogLines log;
    // The folder does not exist, so saving has to return false and leave one log line that names
    // the file.
    EXPECT_FALSE(renderer()->saveScreenshot(dir().file("no/such/folder/shot.png")));
    EXPECT_EQ(log.count({"shot.png"}), 1);
}

// The shatter effect's cut: a 3 × 3 grid of points, the centre one moved, eight triangles.
class Shards : public Sprite {
public:
    static Shards* create(Texture* t, Vec2 centreShift, BlendFunc blend) {
        auto* s = new Shards();
        s->init();
        s->setTexture(t);
        s->setBlendFunc(blend);
        Size size = t->getContentSize();
        float hw = size.width / 2, hh = size.height / 2;
        Vec2 p[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) p[i][j] = Vec2(i * hw, j * hh);
        p[1][1] = p[1][1] + centreShift;
        // Texture coordinates are taken from the point's position after the shift, so moving the
        // centre changes where the cuts run but not the picture. In a 64 × 64 picture a centre
        // moved to (37.3, 24.9) gets u = 0.583 and v = 0.611; v is turned over because picture
        // rows run downward.
        auto vertex = [&](Vec2 q) {
            return TexturedVertex{q, Tex2F(q.x / size.width, 1 - q.y / size.height),
                                  Color4B(255, 255, 255, 255)};
        };
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                // Each of the four cells is split along the diagonal from p[i][j + 1] to p[i +
                // 1][j], and both triangles use the same two points, so they meet without a gap.
                // The moved centre must not cross a neighbouring diagonal, or triangles would fold
                // over each other.
                for (Vec2 q : {p[i][j], p[i + 1][j], p[i][j + 1]}) s->v_.push_back(vertex(q));
                for (Vec2 q : {p[i + 1][j + 1], p[i][j + 1], p[i + 1][j]})
                    s->v_.push_back(vertex(q));
            }
        s->autorelease();
        return s;
    }
    void draw(Renderer* r, const AffineTransform& world, float opacity, Color3B color) override {
        r->drawTriangles(getTexture(), v_.data(), v_.size(), world, opacity, color, getBlendFunc());
    }

private:
    std::vector<TexturedVertex> v_;
};

TEST_F(SdlRendererTest, EightShardsTilingAPictureReproduceItExactly) {
    // Red differs in every column and green in every row, even where y · 5 wraps past 255 (y = 52
    // gives 4). No two pixels are alike, so sampling a neighbouring texel is noticed.
    writePicture("ice.png", 64, 64, [](int x, int y) {
        return Color4B(static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 5),
                       static_cast<uint8_t>((x * y) & 255), 255);
    });
    Image picture;
    std::string error;
    ASSERT_TRUE(picture.initWithPngFile(dir().file("ice.png"), &error));
    Texture* t = Sprite::create("ice.png")->getTexture();
    ASSERT_NE(t, nullptr);
    const Vec2 shifts[] = {{0, 0}, {5.3f, -7.1f}, {-14.4f, 10.8f}};
    for (Vec2 shift : shifts) {
        // Added up over black, a pixel covered twice would come out brighter and a gap black.
        Shards* shards = Shards::create(t, shift, BlendFunc::ADDITIVE);
        shards->setAnchorPoint(Vec2(0, 0));
        shards->setPosition(100, 300);  // lower-left corner at (100, 300)
        scene()->addChild(shards);
        frames();
        Image img = screen();
        int wrong = 0;
        // Here y counts picture rows from the top. Row 0 therefore lies at design height 363, the
        // top of a 64 high picture whose lower edge is at 300.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                wrong += img.pixel(100 + x, row(300 + 63 - y)) != picture.pixel(x, y);
        EXPECT_EQ(wrong, 0) << "centre moved by (" << shift.x << ", " << shift.y << ")";
        EXPECT_PIXEL(img, 99, row(320), kBlack);
        EXPECT_PIXEL(img, 164, row(320), kBlack);
        // The next cut is drawn at the same place and added up, so shards left in the scene would
        // brighten it.
        shards->removeFromParent();
    }
}

TEST_F(SdlRendererTest, RenderTargetCannotBeDrawnIntoItself) {
    RenderTexture* rt = RenderTexture::create(64, 64);
    rt->setPosition(32, 32);
    LogLines log;
    rt->begin();
    // Between begin() and end() the target is being written to, and drawing it now would also read
    // from it. The renderer is expected to report this in the log.
    rt->visitNode(rt);
    rt->end();
    EXPECT_EQ(log.count({"itself"}), 1);
}

}  // namespace

namespace {

// A screen wider than 3:4 shows the 768 × 1024 design whole, centred and scaled to the screen's
// height; what lies left of 0 or right of 768 still draws, out to the screen's edges.
TEST_F(SdlRendererTest, AWideScreenShowsTheDesignCentredWithTheSidesDrawn) {
    Director* d = Director::getInstance();
    d->setFrameSize(1280, 720);
    std::unique_ptr<SdlRenderer> wide = SdlRenderer::createHeadless(1280, 720);
    ASSERT_TRUE(wide);
    d->setRenderer(wide.get());
    // At 720 / 1024 = 0.703 pixels per unit the screen is about 1820 units wide, so the visible
    // area starts near x = -526, left of the design's 0.
    const Rect screen = d->getVisibleRect();
    scene()->addChild(LayerColor::create(kBlue, screen.size.width, screen.size.height), 0);
    // back() is the blue layer only because it was added just before; another child added in
    // between would be moved instead.
    scene()->getChildren().back()->setPosition(screen.origin.x, screen.origin.y);
    LayerColor* design = LayerColor::create(kRed, 768, 1024);
    scene()->addChild(design, 1);
    // A render target keeps its own origin: its content lands where it is drawn.
    RenderTexture* target = RenderTexture::create(100, 100);
    ASSERT_TRUE(target);
    target->beginWithClear(0, 1, 0, 1);
    target->end();
    target->setPosition(384, 512);
    scene()->addChild(target, 2);
    d->drawScene();
    Image image;
    ASSERT_TRUE(wide->readPixels(nullptr, &image));
    // 720 / 1024 pixels per unit: the design spans pixels 370 to 910.
    EXPECT_PIXEL(image, 5, 360, kBlue);
    EXPECT_PIXEL(image, 368, 360, kBlue);
    EXPECT_PIXEL(image, 372, 100, kRed);
    EXPECT_PIXEL(image, 907, 700, kRed);
    EXPECT_PIXEL(image, 912, 360, kBlue);
    EXPECT_PIXEL(image, 1275, 360, kBlue);
    EXPECT_PIXEL(image, 640, 360, kGreen);
    // The target's 100 units are about 70 pixels around (640, 360), so 30 pixels from the middle
    // is still green and 40 is already the red design.
    EXPECT_PIXEL(image, 640 + 30, 360 - 30, kGreen);
    EXPECT_PIXEL(image, 640 + 40, 360, kRed);
    d->setRenderer(renderer());
}

}  // namespace
