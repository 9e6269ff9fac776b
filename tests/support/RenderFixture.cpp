/*
 * Builds a private drawing environment around each test and takes it down again. SetUp clears the
 * process-wide singletons, points file lookup at the temporary folder, then starts a scene on a
 * headless renderer. Tests write pictures into that folder, step the main loop with frames() and
 * compare what screen() reads back. TearDown returns the shared state, so one test does not leak
 * into the next.
 */
#include "support/RenderFixture.h"

#include "platform/base/FileUtils.h"
#include "platform/event/EventDispatcher.h"
#include "platform/scene/Director.h"
#include "platform/scene/ModalPanel.h"
#include "platform/scene/SpriteFrameCache.h"
#include "platform/scene/TextureCache.h"

using namespace zv;

std::string describe(Color4B c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
           ", " + std::to_string(c.a) + ")";
}

void RenderFixture::SetUp() {
    Director::reset();
    // Panels come and go at once unless a test (or the game it starts) makes them move.
    ModalPanel::setMotionQuery(nullptr);
    TextureCache::getInstance().removeAllTextures();
    SpriteFrameCache::getInstance().removeSpriteFrames();
    FileUtils& files = FileUtils::getInstance();
    // Saved before being overwritten, because FileUtils outlives the fixture and TearDown puts
    // both values back.
    savedRoot_ = files.getResourceRoot();
    savedPaths_ = files.getSearchPaths();
    files.setResourceRoot(dir_.path());
    files.setSearchPaths({});
    Director* d = Director::getInstance();
    d->setFrameSize(kWidth, kHeight);
    renderer_ = SdlRenderer::createHeadless(kWidth, kHeight);
    // A failure here leaves SetUp early with scene_ still null; gtest then skips the test body but
    // still runs TearDown.
    ASSERT_TRUE(renderer_);
    d->setRenderer(renderer_.get());
    scene_ = Scene::create();
    d->runWithScene(scene_);
    frames(1);
}

void RenderFixture::TearDown() {
    Director::reset();
    SpriteFrameCache::getInstance().removeSpriteFrames();
    TextureCache::getInstance().removeAllTextures();
    // The director got only a raw pointer to the renderer, so it is reset before the renderer is
    // destroyed.
    renderer_.reset();
    FileUtils::getInstance().setResourceRoot(savedRoot_);
    FileUtils::getInstance().setSearchPaths(savedPaths_);
}

void RenderFixture::frames(int n) {
    for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop();
}

Image RenderFixture::screen() const {
    Image out;
    EXPECT_TRUE(renderer_->readPixels(nullptr, &out));
    return out;
}

std::string RenderFixture::writePicture(const std::string& name, int w, int h,
                                        const std::function<Color4B(int, int)>& color) const {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, Image::premultiply(color(x, y)));
    // Writing an empty file first yields the full path, which savePng then fills.
    std::string path = dir_.write(name, "");
    std::string error;
    EXPECT_TRUE(image.savePng(path, &error)) << error;
    return path;
}

std::string RenderFixture::writeSolid(const std::string& name, int w, int h, Color4B color) const {
    return writePicture(name, w, h, [color](int, int) { return color; });
}

std::string RenderFixture::writeText(const std::string& name, const std::string& text) const {
    return dir_.write(name, text);
}

void RenderFixture::touch(const std::vector<Vec2>& path) {
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    // Three points give Began, Moved, Ended; two give Began, Ended; a single point gives only
    // Began, so that touch is never ended here.
    for (size_t i = 0; i < path.size(); ++i) {
        auto phase = i == 0                 ? EventDispatcher::TouchPhase::Began
                     : i + 1 == path.size() ? EventDispatcher::TouchPhase::Ended
                                            : EventDispatcher::TouchPhase::Moved;
        events->dispatchTouch(phase, 1, path[i]);
    }
}
