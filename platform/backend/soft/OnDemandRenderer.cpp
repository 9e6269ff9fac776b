#include "platform/backend/soft/OnDemandRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/backend/sdl/SoftDraw.h"
#include "platform/base/Log.h"
#include "platform/base/PixelMemory.h"
#include "platform/scene/Image.h"
#include "platform/scene/Texture.h"

namespace zv {
namespace {
// A cheap, well-mixed hash of raw bytes, eight at a time.
uint64_t hashBytes(const void* data, size_t bytes, uint64_t h) {
    const auto* p = static_cast<const unsigned char*>(data);
    auto mix = [&h](uint64_t v) {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xFF51AFD7ED558CCDull;
    };
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        uint64_t v;
        std::memcpy(&v, p + i, 8);
        mix(v);
    }
    uint64_t tail = 0;
    if (i < bytes) std::memcpy(&tail, p + i, bytes - i);
    mix(tail ^ (static_cast<uint64_t>(bytes) << 56));
    return h ^ (h >> 33);
}

// Fills a rectangle of pixels, cut to them, with a raw value.
void fillPixels(const SoftTarget& t, SoftClamp r, uint32_t value) {
    r.x0 = std::max(r.x0, 0);
    r.y0 = std::max(r.y0, 0);
    r.x1 = std::min(r.x1, t.width);
    r.y1 = std::min(r.y1, t.height);
    if (!t.pixels || r.x0 >= r.x1 || r.y0 >= r.y1) return;
    const size_t n = static_cast<size_t>(r.x1 - r.x0);
    for (int y = r.y0; y < r.y1; ++y) {
        uint32_t* row = t.pixels + static_cast<size_t>(y) * t.stride + r.x0;
        // Clearing a render target to transparent black, the commonest fill, at memset's speed.
        if (value == 0)
            std::memset(row, 0, n * sizeof *row);
        else
            std::fill(row, row + n, value);
    }
}

void fillAll(const SoftTarget& t, uint32_t value) {
    fillPixels(t, SoftClamp{0, 0, t.width, t.height}, value);
}

bool isEmpty(const SoftClamp& r) {
    return r.x0 >= r.x1 || r.y0 >= r.y1;
}

int64_t areaOf(const SoftClamp& r) {
    return isEmpty(r) ? 0 : static_cast<int64_t>(r.x1 - r.x0) * (r.y1 - r.y0);
}

SoftClamp unite(const SoftClamp& a, const SoftClamp& b) {
    if (isEmpty(a)) return b;
    if (isEmpty(b)) return a;
    return SoftClamp{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1),
                     std::max(a.y1, b.y1)};
}

bool overlaps(const SoftClamp& a, const SoftClamp& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

SoftClamp intersect(const SoftClamp& a, const SoftClamp& b) {
    SoftClamp r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1),
                std::min(a.y1, b.y1)};
    return isEmpty(r) ? SoftClamp{} : r;
}

// Adds a region to a short list of disjoint ones. Overlapping regions are merged, and so are
// neighbours whose union wastes little; past the list's length, the pair whose union wastes
// least. Each region costs a pass over the frame's draws, so the list stays short, but ambient
// sparkles all over the screen stay many small regions rather than one large one.
void addRegion(std::vector<SoftClamp>& regions, SoftClamp r) {
    if (isEmpty(r)) return;
    constexpr size_t kMaxRegions = 24;
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < regions.size(); ++i) {
            SoftClamp u = unite(regions[i], r);
            if (overlaps(regions[i], r) || areaOf(u) <= areaOf(regions[i]) + areaOf(r) + 1024) {
                r = u;
                regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(i));
                merged = true;
                break;
            }
        }
    }
    regions.push_back(r);
    if (regions.size() <= kMaxRegions) return;
    size_t bestA = 0, bestB = 1;
    int64_t bestWaste = INT64_MAX;
    for (size_t a = 0; a < regions.size(); ++a)
        for (size_t b = a + 1; b < regions.size(); ++b) {
            int64_t waste =
                areaOf(unite(regions[a], regions[b])) - areaOf(regions[a]) - areaOf(regions[b]);
            if (waste < bestWaste) {
                bestWaste = waste;
                bestA = a;
                bestB = b;
            }
        }
    SoftClamp u = unite(regions[bestA], regions[bestB]);
    regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(bestB));
    regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(bestA));
    addRegion(regions, u);
}
}  // namespace

struct OnDemandRenderer::Command {
    enum class Kind : uint8_t { Quads, Triangles, Clear };
    Kind kind = Kind::Clear;
    const Texture* texture = nullptr;
    BlendFunc blend;
    Color4B color;
    size_t first = 0, count = 0;  // into recordedQuads_ or recordedVertices_
    SoftClamp bounds;             // the pixels of its target it can change
    uint64_t hash = 0;
    bool fromTarget = false;              // draws a render target's pixels
    bool ambient = false;                 // drawn by an ambient node
    uint32_t firstPiece = 0, pieces = 0;  // as Shown's, into the list's pieces
};

void OnDemandRenderer::DrawList::reset() {
    commands.clear();
    quads.clear();
    vertices.clear();
    pieces.clear();
}

// A render target drawn by the CPU: its pixels (PixelMemory, zeroed: transparent black), with
// their drawn part.
//
// A pass that starts with a clear is recorded (`pass`) and drawn at its end where it differs
// from the pass before (the draws in the target's content record, when `known`).
struct OnDemandRenderer::TargetPixels : SoftTargetPixels {
    void* memory = nullptr;
    size_t bytes = 0;

    bool recording = false;
    OnDemandRenderer::DrawList pass;
    SoftClamp passDirty;  // holds `dirty` as the recorded pass will leave it, so far
    bool known = false;   // the pixels are what the last recorded pass drew
};

OnDemandRenderer::OnDemandRenderer() = default;

OnDemandRenderer::~OnDemandRenderer() {
    releaseAllTextures();
    dropBackdrop(true);
}

void OnDemandRenderer::setDrawOnDemand(bool onDemand) {
    onDemand_ = onDemand;
    dropBackdrop(false);
    wholeFrame_ = true;
    shown_.clear();
}

void OnDemandRenderer::setRetainedTargets(bool retained) {
    retainTargets_ = retained;
}

Rect OnDemandRenderer::getViewRect() const {
    return targets_.viewRect(getPixelsPerUnit(), getScreenOrigin());
}

Vec2 OnDemandRenderer::currentOrigin() const {
    return targets_.currentOrigin(getScreenOrigin());
}

Size OnDemandRenderer::getOutputSize() const {
    return Size(static_cast<float>(screenWidth_), static_cast<float>(screenHeight_));
}

void OnDemandRenderer::setScreen(const SoftTarget& pixels) {
    if (pixels.pixels != screen_.pixels || pixels.width != screen_.width ||
        pixels.height != screen_.height || pixels.stride != screen_.stride) {
        wholeFrame_ = true;
        dropBackdrop(true);
    }
    screen_ = pixels;
    setScreenSize(pixels.width, pixels.height);
}

void OnDemandRenderer::setScreenSize(int width, int height) {
    if (width == screenWidth_ && height == screenHeight_) return;
    screenWidth_ = width;
    screenHeight_ = height;
    wholeFrame_ = true;
    if (targets_.size() == 0)
        targets_.reset(width, height);
    else
        targets_.resizeScreen(width, height);
}

void OnDemandRenderer::clearWholeScreen() {
    fillAll(screen_, 0xFF000000u);
    pixelsRedrawn_ += static_cast<uint64_t>(screenWidth_) * screenHeight_;
}

void OnDemandRenderer::beginFrame() {
    targets_.closeLeftOpen("start");
    frameStarts();
    if (onDemand_) {
        recording_ = true;
        frame_.reset();
        return;
    }
    clearWholeScreen();
}

void OnDemandRenderer::endFrame() {
    if (targets_.closeLeftOpen("end")) targetChanged();
    if (recording_) {
        recording_ = false;
        presentRecorded();
        return;
    }
    ++framesPresented_;
    presentWhole();
}

uint64_t OnDemandRenderer::drawHash(const Texture* texture, const BlendFunc& blend,
                                    const void* data, size_t bytes, bool withContent) const {
    uint64_t head[3] = {texture ? texture->getId() : 0, 0,
                        static_cast<uint64_t>(blend.src) << 8 | static_cast<uint64_t>(blend.dst)};
    if (withContent && texture && texture->isRenderTarget()) {
        auto it = targetContent_.find(texture->getId());
        head[1] = it == targetContent_.end() ? 0 : it->second.ended;
    }
    return hashBytes(data, bytes, hashBytes(head, sizeof head, 0x5EED));
}

void OnDemandRenderer::noteTargetDraw(uint64_t hash, bool clears) {
    const Texture* target = current().texture;
    if (!tracksTargets() || !target) return;
    TargetContent& c = targetContent_[target->getId()];
    c.drawn = clears ? hash : hashBytes(&hash, sizeof hash, c.drawn);
}

// The pixels of the current target that design points can reach, rounded outwards by a pixel
// for the GPU's filtering.
template <typename Positions>
SoftClamp OnDemandRenderer::boundsOf(size_t n, Positions at) const {
    const float k = getPixelsPerUnit();
    const Vec2 o = currentOrigin();
    const float left = o.x * k;
    const float height = static_cast<float>(current().height) + o.y * k;
    const int w = current().width, h = current().height;
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (size_t i = 0; i < n; ++i) {
        Vec2 p = at(i);
        float x = p.x * k - left, y = height - p.y * k;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    SoftClamp b;
    if (!(minX <= maxX) || !(minY <= maxY)) return b;
    b.x0 = static_cast<int>(std::max(0.0f, std::floor(minX) - 1));
    b.y0 = static_cast<int>(std::max(0.0f, std::floor(minY) - 1));
    b.x1 = static_cast<int>(std::min(static_cast<float>(w), std::ceil(maxX) + 2));
    b.y1 = static_cast<int>(std::min(static_cast<float>(h), std::ceil(maxY) + 2));
    if (b.x0 >= b.x1 || b.y0 >= b.y1) b = SoftClamp{};
    return b;
}

void OnDemandRenderer::record(DrawList& list, Command c) {
    if (current().texture) {
        // A blend that cannot draw onto a cleared target changes only the part drawn so far.
        if (auto* rt = targetOf(current().texture)) {
            if (c.kind == Command::Kind::Clear) {
                rt->passDirty = Image::premultiply(c.color) == 0
                                    ? SoftClamp{}
                                    : SoftClamp{0, 0, current().width, current().height};
            } else if (SoftDraw::cannotDrawOntoClear(c.blend)) {
                c.bounds = intersect(c.bounds, rt->passDirty);
            } else {
                rt->passDirty = unite(rt->passDirty, c.bounds);
            }
        }
    }
    c.hash = hashBytes(&c.bounds, sizeof c.bounds, c.hash);
    c.ambient = drawsAmbient();
    list.commands.push_back(c);
}

OnDemandRenderer::DrawList* OnDemandRenderer::recordingList() {
    if (targets_.size() == 1) return recording_ ? &frame_ : nullptr;
    if (accelerated_) return nullptr;
    auto* rt = targetOf(current().texture);
    return rt && rt->recording ? &rt->pass : nullptr;
}

void OnDemandRenderer::drewAtOnce() {
    if (accelerated_ || !current().texture) return;
    auto* rt = targetOf(current().texture);
    if (!rt) return;
    rt->known = false;
    TargetContent& content = targetContent_[current().texture->getId()];
    content.hasShown = false;
    noteChanged(content, nullptr);
}

void OnDemandRenderer::noteChanged(TargetContent& content, const SoftClamp* region, bool ambient) {
    if (!onDemand_) return;
    if (content.changedSerial != screenSerial_) {
        content.changedSerial = screenSerial_;
        content.changedAll = false;
        content.changedAmbient = true;
        content.changed.clear();
    }
    content.changedAmbient = content.changedAmbient && ambient && region;
    if (!region) {
        content.changedAll = true;
    } else if (!content.changedAll) {
        addRegion(content.changed, *region);
    }
}

void OnDemandRenderer::finishPass(TargetPixels* rt) {
    rt->recording = false;
    TargetContent& content = targetContent_[current().texture->getId()];
    std::vector<SoftClamp> regions;
    bool ambient = true;
    if (content.hasShown) regions = damage(rt->pass, content.shown, {}, &ambient);
    bool whole = !rt->known;
    if (!whole) {
        int64_t area = 0;
        for (const SoftClamp& r : regions) area += areaOf(r);
        whole = area * 10 > static_cast<int64_t>(current().width) * current().height * 6;
    }
    if (whole) {
        replay(rt->pass);
        targetPixelsRedrawn_ += static_cast<uint64_t>(current().width) * current().height;
    } else {
        passTouches_.clear();
        for (const Command& c : rt->pass.commands) passTouches_.push_back(touchOf(c, rt->pass, rt));
        for (const SoftClamp& r : regions) {
            clipping_ = true;
            clip_ = r;
            replay(rt->pass);
            clipping_ = false;
            targetPixelsRedrawn_ += static_cast<uint64_t>(areaOf(r));
        }
    }
    // Against what the screen last saw of it: the previous pass, wherever its pixels are now.
    if (!content.hasShown) noteChanged(content, nullptr);
    for (const SoftClamp& r : regions) noteChanged(content, &r, ambient);
    rt->known = true;
    content.hasShown = true;
    content.shown.clear();
    for (const Command& c : rt->pass.commands)
        content.shown.push_back(Shown{c.hash, c.bounds, c.ambient, 0, 0});
    rt->pass.reset();
}

void OnDemandRenderer::flushOpenPasses() {
    if (accelerated_) return;
    for (size_t i = 1; i < targets_.size(); ++i) {
        auto* rt = targetOf(targets_[i].texture);
        if (!rt || !rt->recording) continue;
        // Drawn whole as the innermost target; the rest of its pass is drawn as it comes.
        std::vector<Target> inner = targets_.takeAbove(i + 1);
        rt->recording = false;
        replay(rt->pass);
        targetPixelsRedrawn_ += static_cast<uint64_t>(targets_[i].width) * targets_[i].height;
        rt->pass.reset();
        rt->known = false;
        TargetContent& content = targetContent_[targets_[i].texture->getId()];
        content.hasShown = false;
        noteChanged(content, nullptr);
        targets_.reopen(inner);
    }
}

std::vector<SoftClamp> OnDemandRenderer::damage(const DrawList& now,
                                                const std::vector<Shown>& onShow,
                                                const std::vector<SoftClamp>& shownPieces,
                                                bool* ambient) {
    const std::vector<Command>& drawn = now.commands;
    std::vector<SoftClamp> regions;
    // A burst's particles spread apart are as many small regions, not the box round them all.
    auto addDrawn = [&regions, &now](const Command& c) {
        if (c.pieces == 0) return addRegion(regions, c.bounds);
        for (uint32_t k = 0; k < c.pieces; ++k)
            addRegion(regions, intersect(now.pieces[c.firstPiece + k], c.bounds));
    };
    auto addShown = [&regions, &shownPieces](const Shown& s) {
        if (s.pieces == 0) return addRegion(regions, s.bounds);
        for (uint32_t k = 0; k < s.pieces; ++k)
            addRegion(regions, intersect(shownPieces[s.firstPiece + k], s.bounds));
    };
    bool unused = true;
    bool& allAmbient = ambient ? *ambient : unused;
    // The common case, things changing in place: the same number of draws, of which a few
    // differ one by one and none reappears elsewhere. The others are the same draws in the
    // same order, so only the differing draws' old and new pixels change.
    if (drawn.size() == onShow.size()) {
        std::vector<size_t> differing;
        for (size_t i = 0; i < drawn.size() && differing.size() <= 32; ++i)
            if (drawn[i].hash != onShow[i].hash) differing.push_back(i);
        bool inPlace = differing.size() <= 32;
        for (size_t a = 0; inPlace && a < differing.size(); ++a)
            for (size_t b = 0; inPlace && b < differing.size(); ++b)
                inPlace = drawn[differing[a]].hash != onShow[differing[b]].hash;
        if (inPlace) {
            for (size_t i : differing) {
                addDrawn(drawn[i]);
                addShown(onShow[i]);
                allAmbient = allAmbient && drawn[i].ambient && onShow[i].ambient;
            }
            return regions;
        }
    }
    // Otherwise draws are matched by hash between the two frames, in order among equal hashes.
    // What is in one frame only changes the pixels it covers. Of the matched draws, those off a
    // longest run kept in the same order have moved against the others (a change of z order)
    // and change their pixels too.
    using Key = std::pair<uint64_t, size_t>;
    std::vector<Key> before(onShow.size()), after(drawn.size());
    for (size_t i = 0; i < onShow.size(); ++i) before[i] = Key{onShow[i].hash, i};
    for (size_t j = 0; j < drawn.size(); ++j) after[j] = Key{drawn[j].hash, j};
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    std::vector<size_t> oldOf(drawn.size(), SIZE_MAX);
    size_t i = 0, j = 0;
    while (i < before.size() && j < after.size()) {
        if (before[i].first < after[j].first) {
            const Shown& gone = onShow[before[i++].second];
            addShown(gone);
            allAmbient = allAmbient && gone.ambient;
        } else if (after[j].first < before[i].first) {
            const Command& come = drawn[after[j++].second];
            addDrawn(come);
            allAmbient = allAmbient && come.ambient;
        } else {
            oldOf[after[j++].second] = before[i++].second;
        }
    }
    for (; i < before.size(); ++i) {
        addShown(onShow[before[i].second]);
        allAmbient = allAmbient && onShow[before[i].second].ambient;
    }
    for (; j < after.size(); ++j) {
        addDrawn(drawn[after[j].second]);
        allAmbient = allAmbient && drawn[after[j].second].ambient;
    }
    std::vector<size_t> order, orderNew;  // old index of each matched new draw, in new order
    for (size_t n = 0; n < drawn.size(); ++n)
        if (oldOf[n] != SIZE_MAX) {
            order.push_back(oldOf[n]);
            orderNew.push_back(n);
        }
    // Longest increasing run of old indexes (patience sorting), then every draw off it.
    std::vector<size_t> tails, tailAt, previous(order.size(), SIZE_MAX);
    for (size_t k = 0; k < order.size(); ++k) {
        size_t pos = static_cast<size_t>(std::lower_bound(tails.begin(), tails.end(), order[k]) -
                                         tails.begin());
        if (pos > 0) previous[k] = tailAt[pos - 1];
        if (pos == tails.size()) {
            tails.push_back(order[k]);
            tailAt.push_back(k);
        } else {
            tails[pos] = order[k];
            tailAt[pos] = k;
        }
    }
    std::vector<char> inRun(order.size(), 0);
    for (size_t k = tailAt.empty() ? SIZE_MAX : tailAt.back(); k != SIZE_MAX; k = previous[k])
        inRun[k] = 1;
    for (size_t k = 0; k < order.size(); ++k)
        if (!inRun[k]) {
            addDrawn(drawn[orderNew[k]]);
            addShown(onShow[order[k]]);
            allAmbient = allAmbient && drawn[orderNew[k]].ambient && onShow[order[k]].ambient;
        }
    return regions;
}

void OnDemandRenderer::addTargetChanges(std::vector<SoftClamp>& regions, bool* ambient) {
    if (accelerated_) return;
    for (const Command& c : frame_.commands) {
        if (!c.fromTarget) continue;
        auto* rt = targetOf(c.texture);
        auto it = targetContent_.find(c.texture->getId());
        if (!rt || it == targetContent_.end() || it->second.changedSerial != screenSerial_)
            continue;
        const TargetContent& content = it->second;
        // What an ambient node shows is ambient whatever it shows.
        *ambient = *ambient && (content.changedAmbient || c.ambient);
        if (content.changedAll || c.kind != Command::Kind::Quads) {
            addRegion(regions, c.bounds);
            continue;
        }
        const float tw = static_cast<float>(rt->pixels.width);
        const float th = static_cast<float>(rt->pixels.height);
        for (size_t q = c.first; q < c.first + c.count; ++q) {
            const TexturedQuad& quad = frame_.quads[q];
            // Texels to design points along the quad's sides, which run along u and v.
            const Tex2F* t = quad.texCoords;
            const Vec2* p = quad.corners;
            const float du = t[1].u - t[0].u, dv = t[3].v - t[0].v;
            const bool aligned = t[0].u == t[3].u && t[1].u == t[2].u && t[0].v == t[1].v &&
                                 t[2].v == t[3].v && du != 0 && dv != 0;
            if (!aligned) {
                addRegion(regions, c.bounds);
                break;
            }
            for (const SoftClamp& r : content.changed) {
                // The changed texels, widened by one for the sampling's rounding.
                const float us[2] = {(r.x0 - 1) / tw, (r.x1 + 1) / tw};
                const float vs[2] = {(r.y0 - 1) / th, (r.y1 + 1) / th};
                Vec2 corners[4];
                for (int i = 0; i < 4; ++i) {
                    float a = (us[i & 1] - t[0].u) / du, b = (vs[i >> 1] - t[0].v) / dv;
                    corners[i] = Vec2(p[0].x + a * (p[1].x - p[0].x) + b * (p[3].x - p[0].x),
                                      p[0].y + a * (p[1].y - p[0].y) + b * (p[3].y - p[0].y));
                }
                SoftClamp onScreen = boundsOf(4, [&corners](size_t i) { return corners[i]; });
                addRegion(regions, intersect(onScreen, c.bounds));
            }
        }
    }
}

bool OnDemandRenderer::isOpaque(const Texture* texture, const Rect& sourceRect) {
    const Image* image = texture->getImage();
    if (!image || image->empty()) return false;
    const SoftClamp c = SoftDraw::texelsOf(sourceRect, image->width(), image->height());
    const std::array<int64_t, 5> key = {static_cast<int64_t>(texture->getId()), c.x0, c.y0, c.x1,
                                        c.y1};
    auto it = opaque_.find(key);
    if (it != opaque_.end()) return it->second;
    bool all = true;
    for (int y = c.y0; y < c.y1 && all; ++y) {
        const uint32_t* row = image->data() + static_cast<size_t>(y) * image->width();
        for (int x = c.x0; x < c.x1 && all; ++x) all = (row[x] >> 24) == 255;
    }
    opaque_.emplace(key, all);
    return all;
}

namespace {

// The texels of [lo, hi) that the pixel centres [p0, p1) sample along one side of an upright
// quad, whose edges a and b (pixels) show texels ua and ub, as drawUpright samples them: one
// texel wider on each side, against rounding.
void sampledTexels(double a, double b, double ua, double ub, int p0, int p1, int lo, int hi,
                   int* t0, int* t1) {
    if (b < a) {
        std::swap(a, b);
        std::swap(ua, ub);
    }
    const double du = (ub - ua) / (b - a);
    double s0 = ua + (p0 + 0.5 - a) * du, s1 = ua + (p1 - 0.5 - a) * du;
    if (s1 < s0) std::swap(s0, s1);
    *t0 = std::max(lo, static_cast<int>(std::floor(std::max(s0, double(lo)))) - 1);
    *t1 = std::min(hi, static_cast<int>(std::floor(std::min(s1, double(hi)))) + 2);
}

bool allOpaque(const uint32_t* pixels, int stride, int x0, int y0, int x1, int y1) {
    if (x0 >= x1 || y0 >= y1) return false;
    for (int y = y0; y < y1; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * stride;
        for (int x = x0; x < x1; ++x)
            if ((row[x] >> 24) != 255) return false;
    }
    return true;
}

}  // namespace

SoftClamp OnDemandRenderer::opaqueCore(const Command& c, const DrawList& list) {
    if (c.kind != Command::Kind::Quads || c.count != 1) return SoftClamp{};
    const BlendFunc b = c.blend.canonical();
    if (!(b.isNormal() || b == BlendFunc::DISABLE)) return SoftClamp{};
    const TexturedQuad& quad = list.quads[c.first];
    if (quad.color.a != 255) return SoftClamp{};
    const float k = getPixelsPerUnit();
    const Vec2 o = currentOrigin();
    const float left = o.x * k;
    const float height = static_cast<float>(current().height) + o.y * k;
    float xs[4], ys[4];
    for (int i = 0; i < 4; ++i) {
        xs[i] = quad.corners[i].x * k - left;
        ys[i] = height - quad.corners[i].y * k;
    }
    if (xs[0] != xs[3] || xs[1] != xs[2] || ys[0] != ys[1] || ys[2] != ys[3]) return SoftClamp{};
    double x0 = std::min(xs[0], xs[1]), x1 = std::max(xs[0], xs[1]);
    double y0 = std::min(ys[0], ys[2]), y1 = std::max(ys[0], ys[2]);
    if (c.texture) {
        if (c.texture->isRenderTarget()) return SoftClamp{};
        const Tex2F* t = quad.texCoords;
        if (!(t[0].u == t[3].u && t[1].u == t[2].u && t[0].v == t[1].v && t[2].v == t[3].v))
            return SoftClamp{};
        const Image* image = c.texture->getImage();
        if (!image || image->empty()) return SoftClamp{};
        const int w = image->width(), h = image->height();
        const SoftClamp texels = SoftDraw::texelsOf(quad.sourceRect, w, h);
        const SoftClamp core = opaqueTexels(c.texture, texels);
        if (isEmpty(core)) return SoftClamp{};
        // The core's texels along the quad's sides, which run along u and v.
        const double u0 = double(t[0].u) * w, u1 = double(t[1].u) * w;
        const double v0 = double(t[0].v) * h, v1 = double(t[3].v) * h;
        if (u0 == u1 || v0 == v1) return SoftClamp{};
        auto along = [](double a, double b, double ta, double tb, double t) {
            return a + (t - ta) / (tb - ta) * (b - a);
        };
        const double cx0 = along(xs[0], xs[1], u0, u1, core.x0);
        const double cx1 = along(xs[0], xs[1], u0, u1, core.x1);
        const double cy0 = along(ys[0], ys[3], v0, v1, core.y0);
        const double cy1 = along(ys[0], ys[3], v0, v1, core.y1);
        x0 = std::min(cx0, cx1);
        x1 = std::max(cx0, cx1);
        y0 = std::min(cy0, cy1);
        y1 = std::max(cy0, cy1);
    }
    // Pixels whose centres lie well inside, a pixel in from each side against the sampling's
    // rounding; the replay checks the cover anyway. Kept within the target before any
    // conversion, so that corners far off (or not numbers) convert to nothing undefined.
    const double w = current().width, h = current().height;
    if (!(x0 < x1 && y0 < y1 && x1 > 0 && y1 > 0 && x0 < w && y0 < h)) return SoftClamp{};
    x0 = std::max(x0, -2.0);
    y0 = std::max(y0, -2.0);
    x1 = std::min(x1, w + 2);
    y1 = std::min(y1, h + 2);
    SoftClamp r{static_cast<int>(std::floor(x0)) + 2, static_cast<int>(std::floor(y0)) + 2,
                static_cast<int>(std::ceil(x1)) - 2, static_cast<int>(std::ceil(y1)) - 2};
    return intersect(r, SoftClamp{0, 0, current().width, current().height});
}

SoftClamp OnDemandRenderer::opaqueTexels(const Texture* texture, const SoftClamp& texels) {
    const std::array<int64_t, 5> key = {static_cast<int64_t>(texture->getId()), texels.x0,
                                        texels.y0, texels.x1, texels.y1};
    auto it = opaqueCores_.find(key);
    if (it != opaqueCores_.end()) return it->second;
    const Image* image = texture->getImage();
    SoftClamp core;
    if (image && !image->empty()) {
        // Grown from the centre a side at a time while the row or column it takes in is all
        // opaque: a star's middle, all of a plate.
        const int w = image->width();
        auto opaque = [image, w](int x, int y) {
            return (image->data()[size_t(y) * w + x] >> 24) == 255;
        };
        int cx = (texels.x0 + texels.x1) / 2, cy = (texels.y0 + texels.y1) / 2;
        if (texels.x0 < texels.x1 && texels.y0 < texels.y1 && opaque(cx, cy)) {
            core = SoftClamp{cx, cy, cx + 1, cy + 1};
            for (bool grew = true; grew;) {
                grew = false;
                auto rowOpaque = [&](int y) {
                    for (int x = core.x0; x < core.x1; ++x)
                        if (!opaque(x, y)) return false;
                    return true;
                };
                auto columnOpaque = [&](int x) {
                    for (int y = core.y0; y < core.y1; ++y)
                        if (!opaque(x, y)) return false;
                    return true;
                };
                if (core.y0 > texels.y0 && rowOpaque(core.y0 - 1)) --core.y0, grew = true;
                if (core.y1 < texels.y1 && rowOpaque(core.y1)) ++core.y1, grew = true;
                if (core.x0 > texels.x0 && columnOpaque(core.x0 - 1)) --core.x0, grew = true;
                if (core.x1 < texels.x1 && columnOpaque(core.x1)) ++core.x1, grew = true;
            }
        }
    }
    opaqueCores_.emplace(key, core);
    return core;
}

std::vector<SoftClamp> OnDemandRenderer::cutUnderOpaque(const std::vector<SoftClamp>& regions) {
    // Cutting pays where the part under a picture is large against the passes it adds.
    constexpr int64_t kMinCovered = 4096;
    constexpr size_t kMaxPieces = 8;
    std::vector<SoftClamp> cores;
    for (const Command& c : frame_.commands) {
        // Only a large picture has a large core; the many small ones are not looked into.
        if (areaOf(c.bounds) < 2 * kMinCovered) continue;
        const SoftClamp core = opaqueCore(c, frame_);
        if (areaOf(core) >= kMinCovered) cores.push_back(core);
    }
    if (cores.empty()) return regions;
    struct Piece {
        SoftClamp r;
        bool covered;
    };
    std::vector<SoftClamp> out;
    for (const SoftClamp& region : regions) {
        std::vector<Piece> pieces{{region, false}};
        // The topmost pictures first: what they cover needs nothing under them.
        for (size_t i = cores.size(); i-- > 0 && pieces.size() < kMaxPieces;) {
            for (size_t p = 0; p < pieces.size() && pieces.size() < kMaxPieces; ++p) {
                if (pieces[p].covered) continue;
                const SoftClamp piece = pieces[p].r;
                const SoftClamp under = intersect(piece, cores[i]);
                if (areaOf(under) < kMinCovered) continue;
                pieces[p] = Piece{under, true};
                // What is left of the piece: the bands above and below, and beside between.
                if (piece.y0 < under.y0)
                    pieces.push_back({{piece.x0, piece.y0, piece.x1, under.y0}, false});
                if (under.y1 < piece.y1)
                    pieces.push_back({{piece.x0, under.y1, piece.x1, piece.y1}, false});
                if (piece.x0 < under.x0)
                    pieces.push_back({{piece.x0, under.y0, under.x0, under.y1}, false});
                if (under.x1 < piece.x1)
                    pieces.push_back({{under.x1, under.y0, piece.x1, under.y1}, false});
            }
        }
        for (const Piece& p : pieces) out.push_back(p.r);
    }
    return out;
}

bool OnDemandRenderer::coversOpaquely(const Command& c, const DrawList& list, const SoftClamp& r) {
    if (c.kind != Command::Kind::Quads || !overlaps(c.bounds, r)) return false;
    const BlendFunc b = c.blend.canonical();
    if (!(b.isNormal() || b == BlendFunc::DISABLE)) return false;
    // Where vertices land, as drawQuadsNow puts them.
    const float k = getPixelsPerUnit();
    const Vec2 o = currentOrigin();
    const float left = o.x * k;
    const float height = static_cast<float>(current().height) + o.y * k;
    for (size_t q = c.first; q < c.first + c.count; ++q) {
        const TexturedQuad& quad = list.quads[q];
        if (quad.color.a != 255) continue;
        float xs[4], ys[4];
        for (int i = 0; i < 4; ++i) {
            xs[i] = quad.corners[i].x * k - left;
            ys[i] = height - quad.corners[i].y * k;
        }
        if (xs[0] != xs[3] || xs[1] != xs[2] || ys[0] != ys[1] || ys[2] != ys[3]) continue;
        // Every pixel centre of the region well inside the quad, away from its edges' rules.
        const double eps = 1e-2;
        const double x0 = std::min(xs[0], xs[1]), x1 = std::max(xs[0], xs[1]);
        const double y0 = std::min(ys[0], ys[2]), y1 = std::max(ys[0], ys[2]);
        if (!(x0 < r.x0 + 0.5 - eps && x1 > r.x1 - 0.5 + eps && y0 < r.y0 + 0.5 - eps &&
              y1 > r.y1 - 0.5 + eps))
            continue;
        if (!c.texture) return true;
        // A whole picture found opaque once covers any region; otherwise, and always for a
        // render target, whose pixels change, the texels the region samples decide.
        const bool target = c.texture->isRenderTarget();
        if (!target && isOpaque(c.texture, quad.sourceRect)) return true;
        const Tex2F* t = quad.texCoords;
        if (!(t[0].u == t[3].u && t[1].u == t[2].u && t[0].v == t[1].v && t[2].v == t[3].v))
            continue;
        const uint32_t* pixels = nullptr;
        int w = 0, h = 0, stride = 0;
        if (target) {
            const auto* rt = targetOf(c.texture);
            if (!rt || rt->recording || !rt->pixels.pixels) continue;
            pixels = rt->pixels.pixels;
            w = rt->pixels.width;
            h = rt->pixels.height;
            stride = rt->pixels.stride;
        } else {
            const Image* image = c.texture->getImage();
            if (!image || image->empty()) continue;
            pixels = image->data();
            w = stride = image->width();
            h = image->height();
        }
        const SoftClamp clamp = SoftDraw::texelsOf(quad.sourceRect, w, h);
        int u0, u1, v0, v1;
        sampledTexels(xs[0], xs[1], double(t[0].u) * w, double(t[1].u) * w, r.x0, r.x1, clamp.x0,
                      clamp.x1, &u0, &u1);
        sampledTexels(ys[0], ys[3], double(t[0].v) * h, double(t[3].v) * h, r.y0, r.y1, clamp.y0,
                      clamp.y1, &v0, &v1);
        if (allOpaque(pixels, stride, u0, v0, u1, v1)) return true;
    }
    return false;
}

SoftClamp OnDemandRenderer::touchOf(const Command& c, const DrawList& list,
                                    const TargetPixels* rt) const {
    // As drawQuadsNow and drawTrianglesNow place the vertices of a draw that marks pixels.
    const SoftDraw placed(getPixelsPerUnit(), currentOrigin(), current().height);
    SoftClamp all;
    if (c.kind == Command::Kind::Quads) {
        for (size_t q = c.first; q < c.first + c.count; ++q) {
            SoftVertex v[4];
            placed.place(list.quads[q], v);
            all = unite(all, rt->reach(v, 4));
        }
    } else if (c.kind == Command::Kind::Triangles) {
        for (size_t i = c.first; i < c.first + c.count; i += 3) {
            SoftVertex v[3];
            placed.place(list.vertices.data() + i, v);
            all = unite(all, rt->reach(v, 3));
        }
    }
    return all;
}

void OnDemandRenderer::replay(const DrawList& list) {
    if (!current().texture && clipping_) {
        replayRegion(list, 0, list.commands.size(), false);
        return;
    }
    drawCommands(list, 0, list.commands.size());
}

void OnDemandRenderer::replayRegion(const DrawList& list, size_t begin, size_t end,
                                    bool intoBackdrop) {
    // What lies under an opaque picture covering all of the region cannot show; without one,
    // the region starts from the backdrop, or from the black a whole frame starts from.
    size_t from = begin;
    bool covered = false;
    for (size_t i = end; i-- > begin && !covered;)
        if (coversOpaquely(list.commands[i], list, clip_)) {
            from = i;
            covered = true;
        }
    const size_t kept = backdrop_.hashes.size();
    const int64_t area = areaOf(clip_);
    if (!intoBackdrop && &list == &frame_ && kept > begin && kept <= end &&
        (!covered || from < kept)) {
        readyBackdrop(clip_);
        const size_t n = static_cast<size_t>(clip_.x1 - clip_.x0);
        for (int y = clip_.y0; y < clip_.y1; ++y)
            std::memcpy(screen_.pixels + static_cast<size_t>(y) * screen_.stride + clip_.x0,
                        backdrop_.pixels.pixels + static_cast<size_t>(y) * backdrop_.pixels.stride +
                            clip_.x0,
                        n * sizeof(uint32_t));
        pixelsFromBackdrop_ += static_cast<uint64_t>(area);
        from = kept;
    } else if (covered) {
        if (!intoBackdrop) pixelsFromCover_ += static_cast<uint64_t>(area);
    } else {
        fillPixels(screen_, clip_, 0xFF000000u);
    }
    drawCommands(list, from, end);
}

void OnDemandRenderer::drawCommands(const DrawList& list, size_t from, size_t end) {
    auto* rt = current().texture ? targetOf(current().texture) : nullptr;
    for (size_t i = from; i < end; ++i) {
        const Command& c = list.commands[i];
        // Draws outside the clip are left out; in a render target those that mark its drawn
        // part, which later draws depend on, still mark it.
        if (clipping_ && c.kind != Command::Kind::Clear && !overlaps(c.bounds, clip_)) {
            if (rt && !SoftDraw::cannotDrawOntoClear(c.blend)) {
                const SoftClamp& t = passTouches_[i];
                if (t.x0 < t.x1) rt->touch(t.x0, t.y0, t.x1, t.y1);
            }
            continue;
        }
        switch (c.kind) {
            case Command::Kind::Quads:
                drawQuadsNow(c.texture, list.quads.data() + c.first, c.count, c.blend);
                break;
            case Command::Kind::Triangles:
                drawTrianglesNow(c.texture, list.vertices.data() + c.first, c.count, c.blend);
                break;
            case Command::Kind::Clear:
                clearNow(c.color);
                break;
        }
    }
}

void OnDemandRenderer::settleBackdrop() {
    const std::vector<Command>& now = frame_.commands;
    if (accelerated_ || !screen_.pixels) return;
    size_t kept = backdrop_.hashes.size();
    bool same = kept > 0 && kept <= now.size();
    for (size_t i = 0; same && i < kept; ++i) same = now[i].hash == backdrop_.hashes[i];
    // Large: each one drawn in every region it reaches costs more than the copy that stands
    // for all of them. Unchanged since the frame on show, so that something in motion is not
    // drawn into the backdrop only to be drawn again the next frame; not from a render target
    // or ambient, whose pixels change under the same draw, or often.
    const int64_t large = static_cast<int64_t>(screen_.width) * screen_.height / 16;
    size_t lead = 0;
    while (lead < now.size() && lead < shown_.size()) {
        const Command& c = now[lead];
        if (c.fromTarget || c.ambient || areaOf(c.bounds) < large || c.hash != shown_[lead].hash)
            break;
        ++lead;
    }
    if (same && lead <= kept) return;
    dropBackdrop(false);
    if (lead == 0) return;
    const size_t bytes = static_cast<size_t>(screen_.width) * screen_.height * sizeof(uint32_t);
    if (!backdrop_.memory) {
        backdrop_.memory = PixelMemory::allocate(bytes);
        if (!backdrop_.memory) {
            logf("renderer: no memory for a %dx%d backdrop; regions are drawn from black",
                 screen_.width, screen_.height);
            return;
        }
        backdrop_.bytes = bytes;
        backdrop_.pixels = SoftTarget{static_cast<uint32_t*>(backdrop_.memory), screen_.width,
                                      screen_.height, screen_.width};
    }
    for (size_t i = 0; i < lead; ++i) {
        backdrop_.hashes.push_back(now[i].hash);
    }
    const int t = Backdrop::kTile;
    backdrop_.tilesWide = (screen_.width + t - 1) / t;
    backdrop_.tilesHigh = (screen_.height + t - 1) / t;
    backdrop_.ready.assign(static_cast<size_t>(backdrop_.tilesWide) * backdrop_.tilesHigh, 0);
}

void OnDemandRenderer::readyBackdrop(SoftClamp region) {
    const int t = Backdrop::kTile;
    const SoftClamp all{0, 0, screen_.width, screen_.height};
    // The region may be the clip itself, which stands for each tile meanwhile.
    const SoftTarget screen = screen_;
    const SoftClamp clip = clip_;
    for (int ty = region.y0 / t; ty * t < region.y1; ++ty)
        for (int tx = region.x0 / t; tx * t < region.x1; ++tx) {
            uint8_t& ready = backdrop_.ready[static_cast<size_t>(ty) * backdrop_.tilesWide + tx];
            if (ready) continue;
            // Drawn as the screen would be, the screen's pixels standing aside meanwhile.
            screen_ = backdrop_.pixels;
            clip_ = intersect(SoftClamp{tx * t, ty * t, tx * t + t, ty * t + t}, all);
            replayRegion(frame_, 0, backdrop_.hashes.size(), true);
            backdropPixelsDrawn_ += static_cast<uint64_t>(areaOf(clip_));
            ready = 1;
        }
    screen_ = screen;
    clip_ = clip;
}

void OnDemandRenderer::dropBackdrop(bool release) {
    backdrop_.hashes.clear();
    backdrop_.ready.clear();
    if (release && backdrop_.memory) {
        PixelMemory::release(backdrop_.memory, backdrop_.bytes);
        backdrop_ = Backdrop{};
    }
}

void OnDemandRenderer::presentRecorded() {
    std::vector<SoftClamp> regions;
    bool whole = wholeFrame_ || !screenReady();
    lastFrameAmbient_ = false;
    if (!whole) {
        bool ambient = true;
        regions = damage(frame_, shown_, shownPieces_, &ambient);
        addTargetChanges(regions, &ambient);
        ++screenSerial_;
        for (const SoftClamp& r : heldRegions_) addRegion(regions, r);
        heldRegions_.clear();
        lastFrameAmbient_ = ambient;
        if (regions.empty()) return;  // nothing on screen changed: nothing to draw or show
        if (!showsFrames_ || (ambient && !ambientShown_)) {
            // The frame on show stays; what render targets changed meanwhile is redrawn with
            // the next frame that is shown (the screen's own draws are diffed against the
            // frame on show anyway).
            heldRegions_ = std::move(regions);
            return;
        }
        int64_t area = 0;
        for (const SoftClamp& r : regions) area += areaOf(r);
        whole = accelerated_ || area * 10 > static_cast<int64_t>(screenWidth_) * screenHeight_ * 6;
    } else {
        ++screenSerial_;
        heldRegions_.clear();
    }
    if (whole) regions.assign(1, SoftClamp{0, 0, screenWidth_, screenHeight_});
    if (accelerated_) {
        redrawAccelerated();
        pixelsRedrawn_ += static_cast<uint64_t>(screenWidth_) * screenHeight_;
    } else {
        settleBackdrop();
        // Drawn in pieces, those under an opaque picture from that picture up; shown as the
        // regions they make up.
        for (const SoftClamp& r : cutUnderOpaque(regions)) {
            clipping_ = true;
            clip_ = r;
            replay(frame_);
            clipping_ = false;
            pixelsRedrawn_ += static_cast<uint64_t>(areaOf(r));
        }
        presentRegions(regions, whole);
    }
    ++framesPresented_;
    wholeFrame_ = false;
    shown_.clear();
    shown_.reserve(frame_.commands.size());
    for (const Command& c : frame_.commands)
        shown_.push_back(Shown{c.hash, c.bounds, c.ambient, c.firstPiece, c.pieces});
    shownPieces_ = frame_.pieces;
}

bool OnDemandRenderer::prepareSoftDraw(const Texture* texture, const BlendFunc& blend,
                                       SoftDraw* out) {
    const TargetPixels* from =
        texture && texture->isRenderTarget() ? targetPixelsOf(texture) : nullptr;
    TargetPixels* into = current().texture ? targetPixelsOf(current().texture) : nullptr;
    if (current().texture && !into) return false;
    return out->prepare(into ? into->pixels : screen_, into, texture, from, blend,
                        clipping_ ? &clip_ : nullptr);
}

template <typename Item>
bool OnDemandRenderer::recordDraw(const Texture* texture, const BlendFunc& blend, const Item* items,
                                  size_t count) {
    const bool screen = !current().texture;
    DrawList* list = recordingList();
    if (!list && (screen || !tracksTargets())) return false;
    // The software screen follows a target's changes region by region instead.
    uint64_t hash =
        drawHash(texture, blend, items, count * sizeof(Item), !(screen && !accelerated_));
    if (!screen) noteTargetDraw(hash, false);
    if (!list) return false;
    Command c;
    std::vector<Item>* kept;
    if constexpr (std::is_same<Item, TexturedQuad>::value) {
        c.kind = Command::Kind::Quads;
        kept = &list->quads;
        c.bounds = boundsOf(count * 4, [items](size_t i) { return items[i / 4].corners[i % 4]; });
        // Pieces pay where the quads lie far apart, a small part of the box round them all;
        // beyond a few they cost more to keep and merge than the regions they save.
        constexpr size_t kMaxPieces = 64;
        if (count > 1 && count <= kMaxPieces) {
            const size_t first = list->pieces.size();
            int64_t area = 0;
            for (size_t q = 0; q < count; ++q) {
                list->pieces.push_back(
                    boundsOf(4, [items, q](size_t i) { return items[q].corners[i]; }));
                area += areaOf(list->pieces.back());
            }
            if (area * 4 < areaOf(c.bounds)) {
                c.firstPiece = static_cast<uint32_t>(first);
                c.pieces = static_cast<uint32_t>(count);
            } else {
                list->pieces.resize(first);
            }
        }
    } else {
        c.kind = Command::Kind::Triangles;
        kept = &list->vertices;
        c.bounds = boundsOf(count, [items](size_t i) { return items[i].position; });
    }
    c.texture = texture;
    c.blend = blend;
    c.first = kept->size();
    c.count = count;
    c.hash = hash;
    c.fromTarget = texture && texture->isRenderTarget();
    kept->insert(kept->end(), items, items + count);
    record(*list, c);
    return true;
}

void OnDemandRenderer::drawQuads(const Texture* texture, const TexturedQuad* quads, size_t count,
                                 const BlendFunc& blend) {
    if (!quads || count == 0 || !targets_.canDrawFrom(texture)) return;
    // Not even recorded: a faded-out twinkle on every star would otherwise be hashed, compared
    // and replayed in each region it overlaps, every frame.
    if (drawsNothing(blend, quads, count)) return;
    if (recordDraw(texture, blend, quads, count)) return;
    if (current().texture) drewAtOnce();
    drawQuadsNow(texture, quads, count, blend);
}

void OnDemandRenderer::drawTriangles(const Texture* texture, const TexturedVertex* vertices,
                                     size_t count, const BlendFunc& blend) {
    count -= count % 3;
    if (!vertices || count == 0 || !targets_.canDrawFrom(texture)) return;
    if (drawsNothing(blend, vertices, count)) return;
    if (recordDraw(texture, blend, vertices, count)) return;
    if (current().texture) drewAtOnce();
    drawTrianglesNow(texture, vertices, count, blend);
}

void OnDemandRenderer::drawQuadsNow(const Texture* texture, const TexturedQuad* quads, size_t count,
                                    const BlendFunc& blend) {
    SoftDraw draw(getPixelsPerUnit(), currentOrigin(), current().height);
    if (prepareSoftDraw(texture, blend, &draw)) draw.drawQuads(quads, count, blend);
}

void OnDemandRenderer::drawTrianglesNow(const Texture* texture, const TexturedVertex* vertices,
                                        size_t count, const BlendFunc& blend) {
    SoftDraw draw(getPixelsPerUnit(), currentOrigin(), current().height);
    if (prepareSoftDraw(texture, blend, &draw)) draw.drawTriangles(vertices, count, blend);
}

bool OnDemandRenderer::acquireTarget(const Texture* target) {
    return targetPixelsOf(target) != nullptr;
}

bool OnDemandRenderer::beginTarget(Texture* target) {
    if (!targets_.canOpen(target) || !acquireTarget(target)) return false;
    // Draws kept for later in an open target would read this one's pixels as they end up.
    flushOpenPasses();
    targets_.open(target, target->getPixelsWide(), target->getPixelsHigh());
    targetChanged();
    return true;
}

void OnDemandRenderer::endTarget() {
    if (!targets_.canClose()) return;
    if (tracksTargets()) {
        TargetContent& c = targetContent_[current().texture->getId()];
        c.ended = c.drawn;
    }
    if (auto* rt = targetOf(current().texture))
        if (rt->recording) finishPass(rt);
    targets_.close();
    targetChanged();
}

void OnDemandRenderer::clear(Color4B color) {
    const bool screen = !current().texture;
    if (!screen && retainTargets_) {
        // A clear starts the target's content afresh: from here on its pass is recorded.
        auto* rt = targetOf(current().texture);
        if (rt && !rt->recording) {
            rt->recording = true;
            rt->pass.reset();
        }
    }
    DrawList* list = recordingList();
    if (list || (!screen && tracksTargets())) {
        uint64_t hash = hashBytes(&color, sizeof color, 0xC1EA);
        if (!screen) noteTargetDraw(hash, true);
        if (list) {
            Command c;
            c.kind = Command::Kind::Clear;
            c.color = color;
            c.bounds = SoftClamp{0, 0, current().width, current().height};
            c.hash = hash;
            record(*list, c);
            return;
        }
    }
    if (!screen) drewAtOnce();
    clearNow(color);
}

void OnDemandRenderer::clearNow(Color4B color) {
    uint32_t p = Image::premultiply(color);
    TargetPixels* rt = current().texture ? targetPixelsOf(current().texture) : nullptr;
    if (current().texture && !rt) return;
    const SoftTarget& pixels = rt ? rt->pixels : screen_;
    if (!pixels.pixels) return;
    const SoftClamp all{0, 0, pixels.width, pixels.height};
    if (rt && clipping_) {
        // A region of a recorded pass: whatever the region held goes.
        fillPixels(pixels, intersect(clip_, all), p);
        rt->dirty = p == 0 ? SoftClamp{} : all;
        return;
    }
    if (rt && p == 0) {
        // Only what was drawn since the last clear can differ from transparent black.
        fillPixels(pixels, rt->dirty, 0);
        rt->dirty = SoftClamp{};
        return;
    }
    if (!rt && clipping_) {
        fillPixels(pixels, clip_, p);
        return;
    }
    fillAll(pixels, p);
    if (rt) rt->touch(0, 0, pixels.width, pixels.height);
}

bool OnDemandRenderer::readPixels(const Texture* target, Image* out) {
    if (target && !target->isRenderTarget()) return false;
    for (size_t i = 0; i < targets_.size(); ++i)
        if (target && targets_[i].texture == target) flushOpenPasses();
    const TargetPixels* rt = target ? targetPixelsOf(target) : nullptr;
    if (target && !rt) return false;
    const SoftTarget& pixels = rt ? rt->pixels : screen_;
    if (!pixels.pixels) return false;
    *out = Image(pixels.width, pixels.height);
    for (int y = 0; y < pixels.height; ++y)
        std::memcpy(out->data() + static_cast<size_t>(y) * pixels.width,
                    pixels.pixels + static_cast<size_t>(y) * pixels.stride,
                    static_cast<size_t>(pixels.width) * 4);
    return true;
}

OnDemandRenderer::TargetPixels* OnDemandRenderer::targetOf(const Texture* target) const {
    if (accelerated_ || !target) return nullptr;
    return static_cast<TargetPixels*>(backendData(target));
}

OnDemandRenderer::TargetPixels* OnDemandRenderer::targetPixelsOf(const Texture* target) {
    if (accelerated_ || !target) return nullptr;
    if (auto* t = static_cast<TargetPixels*>(backendData(target))) return t;
    const int w = target->getPixelsWide(), h = target->getPixelsHigh();
    const size_t bytes = w > 0 && h > 0 ? static_cast<size_t>(w) * static_cast<size_t>(h) * 4 : 0;
    void* memory = bytes ? PixelMemory::allocate(bytes) : nullptr;
    if (!memory) {
        logf("renderer: no %dx%d render target: out of memory", w, h);
        return nullptr;
    }
    auto* t = new TargetPixels();
    t->memory = memory;
    t->bytes = bytes;
    t->pixels = SoftTarget{static_cast<uint32_t*>(memory), w, h, w};
    setBackendData(target, t);
    return t;
}

void OnDemandRenderer::replayFrame() {
    replay(frame_);
}

void OnDemandRenderer::textureDestroyed(const Texture* texture) {
    targetContent_.erase(texture->getId());
    const int64_t id = static_cast<int64_t>(texture->getId());
    opaque_.erase(opaque_.lower_bound({id, INT64_MIN, INT64_MIN, INT64_MIN, INT64_MIN}),
                  opaque_.lower_bound({id + 1, INT64_MIN, INT64_MIN, INT64_MIN, INT64_MIN}));
    opaqueCores_.erase(
        opaqueCores_.lower_bound({id, INT64_MIN, INT64_MIN, INT64_MIN, INT64_MIN}),
        opaqueCores_.lower_bound({id + 1, INT64_MIN, INT64_MIN, INT64_MIN, INT64_MIN}));
}

void OnDemandRenderer::destroyBackendData(const Texture* texture, void* data) {
    (void)texture;
    auto* t = static_cast<TargetPixels*>(data);
    PixelMemory::release(t->memory, t->bytes);
    delete t;
}

}  // namespace zv
