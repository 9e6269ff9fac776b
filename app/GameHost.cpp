#include "GameHost.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <sstream>

#include "data/UserData.h"
#include "front/AppDelegate.h"
#include "front/HelloWorld.h"
#include "front/MenuScene.h"
#include "host/VideoCallback.h"
#include "platform/host/HostBridge.h"
#include "platform/audio/SoundPlayer.h"
#include "platform/base/Clock.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Log.h"
#include "platform/event/EventDispatcher.h"
#include "platform/scene/Director.h"
#include "platform/scene/Scene.h"
#include "platform/store/SettingsStore.h"

#ifndef ZELVORA_DEFAULT_RESOURCES
#define ZELVORA_DEFAULT_RESOURCES "resources"
#endif

GameHost::GameHost(const RunnerOptions& options) : options_(options) {}

GameHost::~GameHost() { shutdown(); }

bool GameHost::start() {
    if (options_.fixedClock) zv::Clock::startAt(options_.clockStart);
    if (!zv::SettingsStore::getInstance().open(options_.dataDir))
        zv::logf("settings: cannot use the data folder %s; this run keeps its values in memory",
                 options_.dataDir.c_str());
    zv::SoundPlayer::getInstance().init(options_.headless);
    host_.setVideoAvailable(options_.video);
    zv::HostBridge::setCurrent(&host_);
    registerVideoCallback();
    zv::FileUtils::getInstance().setResourceRoot(
        options_.resourceDir.empty() ? ZELVORA_DEFAULT_RESOURCES : options_.resourceDir);
    zv::Director* director = zv::Director::getInstance();
    director->setFrameSize(static_cast<float>(options_.width), static_cast<float>(options_.height));
    director->setViewFactory([](const std::string&) { return true; });
    started_ = true;
    return app_.applicationDidFinishLaunching();
}

void GameHost::shutdown() {
    if (!started_) return;
    started_ = false;
    zv::Director::reset();
    zv::SoundPlayer::getInstance().reset();
    zv::SettingsStore::getInstance().close();
    zv::HostBridge::setCurrent(nullptr);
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

void GameHost::background() { app_.applicationDidEnterBackground(); }

void GameHost::foreground() { app_.applicationWillEnterForeground(); }

void GameHost::advanceClock(double seconds) { zv::Clock::advance(seconds); }

namespace {
using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

void writeString(JsonWriter& w, const std::string& s) {
    w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
}

std::string hex(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

void writeStore(JsonWriter& w) {
    w.StartObject();
    UserData::forEachKey([&](const char* key, const UserData::Value& v) {
        w.Key(key);
        switch (v.type) {
            case zv::SettingsStore::Type::Bool:
                w.Bool(v.boolValue);
                break;
            case zv::SettingsStore::Type::Int:
                w.Int(v.intValue);
                break;
            case zv::SettingsStore::Type::String:
                writeString(w, v.stringValue);
                break;
            case zv::SettingsStore::Type::Blob:
                writeString(w, hex(v.blobValue));
                break;
        }
    });
    w.EndObject();
}

void writeCounts(JsonWriter& w, const std::map<std::string, int>& counts) {
    w.StartObject();
    for (const auto& [name, n] : counts) {
        writeString(w, name);
        w.Int(n);
    }
    w.EndObject();
}
}  // namespace

namespace {
const char* sceneName(zv::Scene* scene) {
    if (!scene) return nullptr;
    if (dynamic_cast<MenuScene*>(scene)) return "menu";
    for (zv::Node* child : scene->getChildren())
        if (dynamic_cast<HelloWorld*>(child)) return "splash";
    return nullptr;
}
}  // namespace

std::string GameHost::dump() {
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    w.Key("frame");
    w.Uint64(zv::Director::getInstance()->getTotalFrames());
    w.Key("time");
    w.Int64(zv::Clock::now());
    if (const char* scene = sceneName(zv::Director::getInstance()->getRunningScene())) {
        w.Key("scene");
        w.String(scene);
    }
    w.Key("store");
    writeStore(w);
    w.Key("sounds");
    writeCounts(w, zv::SoundPlayer::getInstance().playCounts());
    w.Key("host");
    writeCounts(w, host_.callCounts());
    w.EndObject();
    return buffer.GetString();
}

bool GameHost::command(const std::string& name, const std::vector<std::string>& args,
                       std::ostream& out, std::string* error) {
    if (name == "video") {
        if (!args.empty()) *error = "video takes no argument";
        else zv::HostBridge::videoClosed();
        return true;
    }
    if (name == "host") {
        if (args.size() == 2 && args[0] == "video" && (args[1] == "on" || args[1] == "off"))
            host_.setVideoAvailable(args[1] == "on");
        else
            *error = "host knows only: host video on|off";
        return true;
    }
    return false;
}
