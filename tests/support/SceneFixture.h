// A fresh director with a running scene, stepped frame by frame.
#pragma once

#include <gtest/gtest.h>

#include "platform/scene/Director.h"
#include "platform/scene/Scene.h"

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs n frames of 1/60 s.
    void frames(int n);
    zv::Scene* scene() const { return scene_; }
    zv::Director* director() const { return zv::Director::getInstance(); }

private:
    zv::Scene* scene_ = nullptr;
};
