// A headless renderer on a 768 × 1024 screen (one pixel per design unit), a running scene, a
// fresh resource folder and empty picture caches, for the drawing tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/base/Geometry.h"
#include "platform/base/Log.h"
#include "platform/scene/Image.h"
#include "platform/scene/Scene.h"
#include "support/TempDir.h"

// Collects the debug log while it lives.
class LogLines {
public:
    LogLines() {
        previous_ = zv::setLogSink([this](const std::string& l) { lines_.push_back(l); });
    }
    ~LogLines() { zv::setLogSink(std::move(previous_)); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;
    // How many lines contain all of the given pieces.
    int count(std::initializer_list<std::string> pieces) const {
        int n = 0;
        for (const std::string& l : lines_) {
            bool all = true;
            for (const std::string& p : pieces) all = all && l.find(p) != std::string::npos;
            n += all;
        }
        return n;
    }
    const std::vector<std::string>& lines() const { return lines_; }
    std::string joined() const {
        std::string s;
        for (const std::string& l : lines_) s += l + "\n";
        return s;
    }

private:
    std::vector<std::string> lines_;
    zv::LogSink previous_;
};

class RenderFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 768;
    static constexpr int kHeight = 1024;

    void SetUp() override;
    void TearDown() override;

    zv::Scene* scene() const { return scene_; }
    zv::SdlRenderer* renderer() const { return renderer_.get(); }
    const TempDir& dir() const { return dir_; }

    // Runs n frames (updates, actions and drawing).
    void frames(int n = 1);
    // The screen after the last frame.
    zv::Image screen() const;
    // A PNG in the resource folder, from straight colours per pixel (x right, y down).
    std::string writePicture(const std::string& name, int w, int h,
                             const std::function<zv::Color4B(int x, int y)>& color) const;
    std::string writeSolid(const std::string& name, int w, int h, zv::Color4B color) const;
    std::string writeText(const std::string& name, const std::string& text) const;

    // A touch as the runner delivers it, in design units.
    void touch(const std::vector<zv::Vec2>& path);

private:
    TempDir dir_;
    std::unique_ptr<zv::SdlRenderer> renderer_;
    zv::Scene* scene_ = nullptr;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

// Components of a stored (premultiplied) pixel, and a readable form for failures.
inline bool sameColor(zv::Color4B a, zv::Color4B b, int tolerance = 0) {
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance &&
           d(a.a, b.a) <= tolerance;
}
std::string describe(zv::Color4B c);

#define EXPECT_PIXEL(image, x, y, color)                                                     \
    EXPECT_TRUE(sameColor((image).colorAt((x), (y)), (color)))                               \
        << "pixel (" << (x) << ", " << (y) << ") is " << describe((image).colorAt((x), (y))) \
        << ", expected " << describe(color)
