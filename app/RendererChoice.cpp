/*
 * Settles once between software and GPU drawing: update() takes whatever the driver probe has said
 * so far, and the first call that can decide stores the outcome with its reason and logs it.
 */
#include "RendererChoice.h"

#include <utility>

#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/base/Log.h"

RendererChoice::RendererChoice(std::string option, int64_t waitMs)
    : option_(option == "gpu"        ? Option::Gpu
              : option == "software" ? Option::Software
                                     : Option::Auto),
      waitMs_(waitMs) {}

RendererChoice::Outcome RendererChoice::update(const std::optional<std::string>& driver,
                                               int64_t elapsedMs) {
    if (outcome_ != Outcome::Waiting) return outcome_;
    if (option_ == Option::Gpu) {
        outcome_ = Outcome::Gpu;
        reason_ = "window renderer: gpu, as asked";
    } else if (option_ == Option::Software) {
        outcome_ = Outcome::Software;
        reason_ = "window renderer: software, as asked";
    } else if (!driver) {
        // The limit itself counts as too late: with waitMs_ at 3000, a call at 2999 still waits
        // and one at 3000 settles for software.
        if (elapsedMs < waitMs_) return outcome_;
        outcome_ = Outcome::Software;
        reason_ = "window renderer: software (no GL driver answered)";
    } else if (driver->empty()) {
        outcome_ = Outcome::Software;
        reason_ = "window renderer: software (no GL driver answered)";
    } else if (zv::SdlRenderer::isSoftwareGl(*driver)) {
        outcome_ = Outcome::Software;
        reason_ = "window renderer: software (the GL driver \"" + *driver + "\" draws on the CPU)";
    } else {
        outcome_ = Outcome::Gpu;
        reason_ = "window renderer: gpu (GL driver \"" + *driver + "\")";
    }
    // Reached at most once, since a settled choice returns at the top and a waiting one just
    // above.
    zv::log(reason_);
    return outcome_;
}
