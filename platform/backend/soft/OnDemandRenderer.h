// A renderer that draws only what changed: frames diffed, regions redrawn, render targets replayed.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/backend/sdl/SoftRasterizer.h"
#include "platform/backend/sdl/SoftTargetPixels.h"
#include "platform/scene/RenderTargetStack.h"
#include "platform/scene/Renderer.h"

namespace zv {

class SoftDraw;

// Everything a back end has in common up to the pixels it shows: the design-to-pixel mapping,
// the recording and diffing of frames, and the CPU rasterizer's drawing into the screen's pixels
// and into render targets. A back end hands it the screen's pixels (setScreen) and shows what it
// drew (presentRegions, presentWhole); one that draws with a GPU instead says so (setAccelerated)
// and draws the primitives itself (drawQuadsNow, drawTrianglesNow, clearNow).
//
// Drawing on demand: what a frame draws on the screen is recorded and compared with the frame
// on show. A frame that draws the same is neither drawn nor presented; otherwise the CPU path
// redraws and presents only the regions that differ, an accelerated one the whole frame. A
// render target counts as changed only when what was drawn into it since it was last cleared
// differs from the time before, so a target redrawn from unchanged inputs leaves the pictures
// that show it unchanged.
//
// Retained render targets (CPU path, on by default, drawing on demand or not): a pass into a
// render target that starts with a clear is recorded and drawn at endTarget(), only in the
// regions where it differs from the target's previous pass, so a target redrawn with one small
// thing moved costs that thing. On the screen, a picture of a render target then changes only
// where the target changed, not over all of the picture.
//
// The backdrop (CPU path, drawing on demand): the large pictures a frame starts with (a
// scene's background, a board's plate), unchanged from one frame to the next, are drawn once
// into pixels of their own, a tile at a time as regions first need them. A region is then
// copied from those pixels and drawn from the first draw after them instead of being blended
// up from black; it comes out exactly as drawn whole.
class OnDemandRenderer : public Renderer {
public:
    ~OnDemandRenderer() override;

    // Drawing on demand (see above); switching it on or off makes the next frame whole.
    void setDrawOnDemand(bool onDemand);
    bool isDrawOnDemand() const { return onDemand_; }
    // Retained render targets (see above); off, every pass is drawn whole as it comes.
    void setRetainedTargets(bool retained);
    // Whether ambient motion is shown (by default). Off, a frame drawn on demand whose only
    // changes are ambient motion is neither drawn nor presented: such motion shows only along
    // with other changes, and an idle screen with nothing but ambient motion stays still.
    void setAmbientShown(bool shown) { ambientShown_ = shown; }
    // Whether frames drawn on demand are shown (by default). Off, whatever a frame changes is
    // held, undrawn and unshown, for the next frame that is: of a batch of frames run at once,
    // only the last needs to reach the screen.
    void setShowsFrames(bool shows) { showsFrames_ = shows; }
    // The next frame is drawn and presented whole (after an expose or a lost surface).
    void invalidate() { wholeFrame_ = true; }
    // Frames presented, and screen pixels redrawn for them, since the renderer was made.
    uint64_t getFramesPresented() const { return framesPresented_; }
    uint64_t getPixelsRedrawn() const { return pixelsRedrawn_; }
    // Of those, the pixels drawn from an opaque picture over them up, not from black.
    uint64_t getPixelsDrawnFromCover() const { return pixelsFromCover_; }
    // Pixels of render targets redrawn by recorded passes (CPU path) since it was made.
    uint64_t getTargetPixelsRedrawn() const { return targetPixelsRedrawn_; }
    // Of the screen pixels redrawn, those copied from the backdrop; and the backdrop's own
    // pixels drawn.
    uint64_t getPixelsFromBackdrop() const { return pixelsFromBackdrop_; }
    uint64_t getBackdropPixelsDrawn() const { return backdropPixelsDrawn_; }

    void beginFrame() override;
    void endFrame() override;
    Size getOutputSize() const override;
    Rect getViewRect() const override;
    void drawQuads(const Texture* texture, const TexturedQuad* quads, size_t count,
                   const BlendFunc& blend) override;
    void drawTriangles(const Texture* texture, const TexturedVertex* vertices, size_t count,
                       const BlendFunc& blend) override;
    using Renderer::drawTriangles;
    bool beginTarget(Texture* target) override;
    void endTarget() override;
    void clear(Color4B color) override;
    bool readPixels(const Texture* target, Image* out) override;
    bool drawsFromImagePixels() const override { return !accelerated_; }
    bool lastFrameWasAmbient() const override { return lastFrameAmbient_; }

protected:
    using Target = RenderTargetStack::Target;

    OnDemandRenderer();

    // The screen's pixels for the CPU path, 0xAARRGGBB premultiplied; the back end owns them.
    // A change of pixels makes the next frame whole.
    void setScreen(const SoftTarget& pixels);
    const SoftTarget& screenPixels() const { return screen_; }
    // The screen's size, for an accelerated back end that holds no pixels here.
    void setScreenSize(int width, int height);
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    // A GPU draws: no regions, no retained targets; the primitives are the back end's.
    void setAccelerated(bool accelerated) { accelerated_ = accelerated; }
    bool accelerated() const { return accelerated_; }
    const Target& current() const { return targets_.current(); }
    // The design point at the current target's lower-left corner.
    Vec2 currentOrigin() const;

    // The back end's part of a frame. frameStarts() before anything is drawn; clearWholeScreen()
    // starts a frame not drawn on demand; presentWhole() shows such a frame; presentRegions()
    // shows a frame drawn on demand by the CPU path, only `regions` of it unless `whole`;
    // redrawAccelerated() draws (replayFrame()) and shows an accelerated frame drawn on demand.
    virtual void frameStarts() {}
    virtual void clearWholeScreen();
    virtual void presentWhole() {}
    virtual void presentRegions(const std::vector<SoftClamp>& regions, bool whole) {
        (void)regions;
        (void)whole;
    }
    virtual void redrawAccelerated() {}
    // False when the screen cannot be drawn (an accelerated one lost its texture); the frame is
    // then drawn whole.
    virtual bool screenReady() { return true; }
    // Readies a render target to be drawn into; false when it cannot be.
    virtual bool acquireTarget(const Texture* target);
    // The current target changed (opened, closed): an accelerated back end binds it.
    virtual void targetChanged() {}
    // Drawing at once into the current target, with the CPU rasterizer here.
    virtual void drawQuadsNow(const Texture* texture, const TexturedQuad* quads, size_t count,
                              const BlendFunc& blend);
    virtual void drawTrianglesNow(const Texture* texture, const TexturedVertex* vertices,
                                  size_t count, const BlendFunc& blend);
    virtual void clearNow(Color4B color);
    // Draws the recorded frame at once (for redrawAccelerated()).
    void replayFrame();
    void destroyBackendData(const Texture* texture, void* data) override;
    void textureDestroyed(const Texture* texture) override;

    RenderTargetStack targets_;

private:
    struct Command;
    struct TargetPixels;
    // A recorded draw as it was last drawn: what it looked like and the pixels it could change.
    struct Shown {
        uint64_t hash;
        SoftClamp bounds;
        bool ambient;
        // The pixels each of its quads could change, when it has a few that may lie far apart
        // (a burst's particles): the list's [firstPiece, firstPiece + pieces).
        uint32_t firstPiece = 0, pieces = 0;
    };
    // The frame's leading large draws drawn alone (see above). `hashes` are those draws'; the
    // pixels of a tile are theirs once `ready`.
    struct Backdrop {
        static constexpr int kTile = 64;
        void* memory = nullptr;
        size_t bytes = 0;
        SoftTarget pixels;
        std::vector<uint64_t> hashes;
        int tilesWide = 0, tilesHigh = 0;
        std::vector<uint8_t> ready;
    };
    // Draws kept until they are drawn: a frame's on the screen, or a pass into a render target.
    struct DrawList {
        std::vector<Command> commands;
        std::vector<TexturedQuad> quads;
        std::vector<TexturedVertex> vertices;
        std::vector<SoftClamp> pieces;  // the quads' own bounds, of draws that have a few
        void reset();
    };
    // A render target's content, named by the hash of what was drawn into it since it was
    // last cleared: the same draws give the same name. Kept by texture, so that it outlives
    // the target's pixels when the texture moves between renderers.
    struct TargetContent {
        uint64_t drawn = 0;  // so far
        uint64_t ended = 0;  // when the target was last closed
        // The draws of its last recorded pass, when its pixels are what they drew.
        bool hasShown = false;
        std::vector<Shown> shown;
        // Changed since the screen's frame `changedSerial`; all of it when `changedAll`; by
        // ambient draws alone when `changedAmbient`.
        uint64_t changedSerial = 0;
        bool changedAll = false;
        bool changedAmbient = true;
        std::vector<SoftClamp> changed;
    };

    // Readies a draw of the CPU rasterizer into the current target, within the clip when
    // replaying a region.
    bool prepareSoftDraw(const Texture* texture, const BlendFunc& blend, SoftDraw* out);
    // The pixels of a render target (made on first use), or nullptr when there is no memory
    // or this is no CPU render target.
    TargetPixels* targetPixelsOf(const Texture* target);
    // A render target's pixels when it has some already (nullptr on an accelerated back end).
    TargetPixels* targetOf(const Texture* target) const;

    // Where the current draw goes to be kept (the screen's frame, or a render target's pass);
    // nullptr when it is drawn at once.
    DrawList* recordingList();
    // Whether draws into render targets are hashed for their content.
    bool tracksTargets() const { return onDemand_ || (retainTargets_ && !accelerated_); }
    // Hash of a draw as it looks: texture (with a target's content unless `withContent` is
    // false), blend, geometry.
    uint64_t drawHash(const Texture* texture, const BlendFunc& blend, const void* data,
                      size_t bytes, bool withContent) const;
    // Notes a draw or clear into the current render target for its content hash.
    void noteTargetDraw(uint64_t hash, bool clears);
    // Pixels of the current target that vertices can reach.
    template <typename Positions>
    SoftClamp boundsOf(size_t n, Positions at) const;
    void record(DrawList& list, Command c);
    // Hashes a draw of quads or triangles for the current target's content and keeps it in the
    // list being recorded; false when it is to be drawn at once instead.
    template <typename Item>
    bool recordDraw(const Texture* texture, const BlendFunc& blend, const Item* items,
                    size_t count);
    // The current target drew at once: its history is unknown and all of it changed.
    void drewAtOnce();
    // Draws the recorded passes of render targets that are still open, at once, so that their
    // pixels are current (before another target is drawn, or a target's pixels are read).
    void flushOpenPasses();
    // The end of a recorded pass into the current target: drawn where it differs.
    void finishPass(TargetPixels* rt);
    void replay(const DrawList& list);
    // The draws [begin, end) of a frame into the screen's clipped region: from the topmost of
    // them that covers it, else from the backdrop (for the screen's frame, unless this draws
    // the backdrop itself), else from black.
    void replayRegion(const DrawList& list, size_t begin, size_t end, bool intoBackdrop);
    void drawCommands(const DrawList& list, size_t from, size_t end);
    // Settles which of this frame's draws the backdrop holds: the same as before, or the
    // leading large ones unchanged since the frame on show (its tiles drawn afresh as they are
    // needed), or none.
    void settleBackdrop();
    // Draws the backdrop's tiles under `region` that are not ready.
    void readyBackdrop(SoftClamp region);
    void dropBackdrop(bool release);
    // The pixels of the current render target a recorded draw marks as drawn into.
    SoftClamp touchOf(const Command& c, const DrawList& list, const TargetPixels* rt) const;
    // Whether the texels of a picture's source rect are all opaque (remembered per picture).
    bool isOpaque(const Texture* texture, const Rect& sourceRect);
    // Whether a recorded draw sets every pixel of a region of the screen regardless of what
    // was there: an upright quad over all of it, blended normally or replacing, whose texels
    // there are opaque (a render target's as they are now).
    bool coversOpaquely(const Command& c, const DrawList& list, const SoftClamp& region);
    // The pixels of the screen a recorded draw sets opaquely for certain: all but the edge of
    // an upright, opaque quad, or of the opaque core of its picture (empty when there is none).
    SoftClamp opaqueCore(const Command& c, const DrawList& list);
    // The opaque middle of a picture's texels (remembered per picture).
    SoftClamp opaqueTexels(const Texture* texture, const SoftClamp& texels);
    // Regions cut where opaque pictures of the frame cover large parts of them, so that
    // those parts are drawn from the picture up.
    std::vector<SoftClamp> cutUnderOpaque(const std::vector<SoftClamp>& regions);
    // Notes changed pixels of a render target (all of them for nullptr) for the screen's
    // next frame.
    void noteChanged(TargetContent& content, const SoftClamp* region, bool ambient = false);
    // The regions where recorded draws differ from the ones drawn before.
    // `ambient`, when given, is cleared if any of the differing draws is not ambient.
    // A draw's part is the bounds of each of its quads where it has them as pieces.
    static std::vector<SoftClamp> damage(const DrawList& now, const std::vector<Shown>& before,
                                         const std::vector<SoftClamp>& beforePieces,
                                         bool* ambient = nullptr);
    // Adds the screen pixels that show render targets' changes since the last frame.
    void addTargetChanges(std::vector<SoftClamp>& regions, bool* ambient);
    void presentRecorded();

    SoftTarget screen_;
    int screenWidth_ = 0, screenHeight_ = 0;
    bool accelerated_ = false;

    bool onDemand_ = false;
    bool retainTargets_ = true;
    bool recording_ = false;  // between beginFrame() and endFrame() on demand
    bool wholeFrame_ = true;  // the next frame is drawn and presented whole
    bool lastFrameAmbient_ = false;
    bool ambientShown_ = true;
    bool showsFrames_ = true;
    // Regions of frames left unshown, to be redrawn with the next one shown.
    std::vector<SoftClamp> heldRegions_;
    bool clipping_ = false;  // CPU replay: only `clip_` of the current target is drawn
    SoftClamp clip_;
    DrawList frame_;                      // the frame being drawn
    std::vector<Shown> shown_;            // the frame on show
    std::vector<SoftClamp> shownPieces_;  // its draws' pieces
    std::vector<SoftClamp> passTouches_;  // per draw of a pass redrawn in regions: what it marks
    uint64_t screenSerial_ = 1;           // counts the screen's frames, for targets' changes
    std::unordered_map<uint64_t, TargetContent> targetContent_;  // by texture id
    // Pictures' source rects (texture id, x0, y0, x1, y1): whether all their texels are opaque.
    std::map<std::array<int64_t, 5>, bool> opaque_;
    // And their opaque middles.
    std::map<std::array<int64_t, 5>, SoftClamp> opaqueCores_;
    Backdrop backdrop_;
    uint64_t framesPresented_ = 0;
    uint64_t pixelsRedrawn_ = 0;
    uint64_t pixelsFromCover_ = 0;
    uint64_t targetPixelsRedrawn_ = 0;
    uint64_t pixelsFromBackdrop_ = 0;
    uint64_t backdropPixelsDrawn_ = 0;
};

}  // namespace zv
