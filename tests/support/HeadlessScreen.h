// A headless screen of the director's frame size that draws the running scene and reads back
// the pixel under a point of the design space, for tests of what a player sees.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/base/Geometry.h"
#include "platform/scene/Director.h"
#include "platform/scene/Image.h"

class HeadlessScreen {
public:
    // Installed as the director's renderer until it goes.
    HeadlessScreen() {
        zv::Director* director = zv::Director::getInstance();
        const zv::Size frame = director->getFrameSize();
        screen_ = zv::SdlRenderer::createHeadless(static_cast<int>(frame.width),
                                                  static_cast<int>(frame.height));
        if (screen_) director->setRenderer(screen_.get());
    }
    ~HeadlessScreen() {
        if (screen_) zv::Director::getInstance()->setRenderer(nullptr);
    }
    HeadlessScreen(const HeadlessScreen&) = delete;
    HeadlessScreen& operator=(const HeadlessScreen&) = delete;

    bool ok() const { return screen_ != nullptr; }

    // The running scene as it is now.
    zv::Image draw() {
        zv::Image out;
        if (!screen_) return out;
        zv::Director::getInstance()->drawScene();
        EXPECT_TRUE(screen_->readPixels(nullptr, &out));
        return out;
    }

    // The pixel of `image` under a point of the design space (the visible area fills it).
    static zv::Color4B at(const zv::Image& image, const zv::Vec2& point) {
        const zv::Rect visible = zv::Director::getInstance()->getVisibleRect();
        int x = static_cast<int>(
            std::floor((point.x - visible.getMinX()) / visible.size.width * image.width()));
        int y = static_cast<int>(
            std::floor((visible.getMaxY() - point.y) / visible.size.height * image.height()));
        x = x < 0 ? 0 : (x >= image.width() ? image.width() - 1 : x);
        y = y < 0 ? 0 : (y >= image.height() ? image.height() - 1 : y);
        return image.colorAt(x, y);
    }

    // Whether two pixels differ by at most `tolerance` in each colour.
    static bool near(const zv::Color4B& a, const zv::Color4B& b, int tolerance = 2) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }

private:
    std::unique_ptr<zv::SdlRenderer> screen_;
};
