// A fresh settings store in a temporary folder and a fresh game state, for tests that write.
#pragma once

#include <gtest/gtest.h>

#include "support/SceneFixture.h"
#include "support/TempDir.h"

class StoreFixture : public SceneFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    const TempDir& dataDir() const { return dir_; }

private:
    TempDir dir_;
};
