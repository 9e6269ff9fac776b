// A scene drawn by two headless renderers, one drawing every frame whole, one drawing on demand
// as a window does, for the tests that hold the second to the first. The screens are scaled
// (720 pixels for 768 design units), as in the game, so pictures land on fractional pixels.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/scene/Director.h"
#include "support/RenderFixture.h"

class OnDemandFixture : public RenderFixture {
protected:
    static constexpr int kPixelsWide = 720, kPixelsHigh = 960;

    void SetUp() override {
        RenderFixture::SetUp();
        whole_ = zv::SdlRenderer::createHeadless(kPixelsWide, kPixelsHigh);
        onDemand_ = zv::SdlRenderer::createHeadless(kPixelsWide, kPixelsHigh);
        ASSERT_TRUE(whole_ && onDemand_);
        onDemand_->setDrawOnDemand(true);
        whole_->setRetainedTargets(false);
    }

    void TearDown() override {
        zv::Director::getInstance()->setRenderer(renderer());
        RenderFixture::TearDown();
        whole_.reset();
        onDemand_.reset();
    }

    // Fails where the two screens differ, naming the first few pixels.
    void expectSameScreens() {
        zv::Image a, b;
        ASSERT_TRUE(whole_->readPixels(nullptr, &a));
        ASSERT_TRUE(onDemand_->readPixels(nullptr, &b));
        int off = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y) && ++off <= 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": whole "
                                  << describe(a.colorAt(x, y)) << ", on demand "
                                  << describe(b.colorAt(x, y));
        EXPECT_EQ(off, 0);
    }

    std::unique_ptr<zv::SdlRenderer> whole_, onDemand_;
};
