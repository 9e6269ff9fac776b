#include "GameHost.h"

#include <sstream>

#include "platform/base/Clock.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"
#include "platform/event/EventDispatcher.h"
#include "platform/scene/Director.h"
#include "platform/scene/Scene.h"

#ifndef ZELVORA_DEFAULT_RESOURCES
#define ZELVORA_DEFAULT_RESOURCES "resources"
#endif

GameHost::GameHost(const RunnerOptions& options) : options_(options) {}

GameHost::~GameHost() { shutdown(); }

bool GameHost::start() {
    if (options_.fixedClock) zv::Clock::startAt(options_.clockStart);
    zv::FileUtils::getInstance().setResourceRoot(
        options_.resourceDir.empty() ? ZELVORA_DEFAULT_RESOURCES : options_.resourceDir);
    zv::Director* director = zv::Director::getInstance();
    director->setFrameSize(static_cast<float>(options_.width), static_cast<float>(options_.height));
    director->setDesignResolutionWidth(768);
    director->setAnimationInterval(1.0 / 60);
    director->runWithScene(zv::Scene::create());
    started_ = true;
    return true;
}

void GameHost::shutdown() {
    if (!started_) return;
    started_ = false;
    zv::Director::reset();
}

void GameHost::runFrames(int n) {
    for (int i = 0; i < n; ++i) zv::Director::getInstance()->mainLoop();
}

void GameHost::touchDown(float x, float y) {
    zv::Director::getInstance()->getEventDispatcher()->dispatchTouch(
        zv::EventDispatcher::TouchPhase::Began, 0, {x, y});
}

void GameHost::touchMove(float x, float y) {
    zv::Director::getInstance()->getEventDispatcher()->dispatchTouch(
        zv::EventDispatcher::TouchPhase::Moved, 0, {x, y});
}

void GameHost::touchUp(float x, float y) {
    zv::Director::getInstance()->getEventDispatcher()->dispatchTouch(
        zv::EventDispatcher::TouchPhase::Ended, 0, {x, y});
}

void GameHost::backKey() {
    zv::EventDispatcher* d = zv::Director::getInstance()->getEventDispatcher();
    d->dispatchKey(zv::KeyCode::Back, true);
    d->dispatchKey(zv::KeyCode::Back, false);
}

void GameHost::background() {}

void GameHost::foreground() {}

void GameHost::advanceClock(double seconds) { zv::Clock::advance(seconds); }

std::string GameHost::dump() {
    std::ostringstream out;
    out << "{\"frame\":" << zv::Director::getInstance()->getTotalFrames()
        << ",\"time\":" << zv::Clock::now() << "}";
    return out.str();
}

bool GameHost::command(const std::string& name, const std::vector<std::string>& args,
                       std::ostream& out, std::string* error) {
    return false;
}
