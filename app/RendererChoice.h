// Which renderer the window draws with, as `--renderer` and the display's GL driver decide.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// `gpu` and `software` decide at once. `auto` waits for the name of the GL driver (asked of a
// helper process, see GlProbe) but never holds the window up for it: until the name comes the
// window draws in software, and it moves to the GPU only when the driver turns out to be
// hardware. A driver that draws on the CPU (llvmpipe, softpipe, swrast), no GL at all, or no
// answer within `waitMs` leaves it in software, so such a machine never loads a GL driver into
// the game. The choice is logged once, when it is made.
class RendererChoice {
public:
    enum class Outcome { Waiting, Software, Gpu };

    // How long an auto choice waits for the driver's name by default.
    static constexpr int64_t kDefaultWaitMs = 3000;

    // `option` is gpu, software or auto (anything else reads as auto).
    explicit RendererChoice(std::string option, int64_t waitMs = kDefaultWaitMs);

    // Whether the GL driver's name is wanted (auto only).
    bool wantsProbe() const { return option_ == Option::Auto; }
    // The choice, given the driver's name if it has come ("" when there is no GL) and the time
    // since the question was asked. Waiting while an auto choice still has no answer; once
    // decided, it never changes and later answers are ignored.
    Outcome update(const std::optional<std::string>& driver, int64_t elapsedMs);
    Outcome outcome() const { return outcome_; }
    // The log line of the choice ("" while waiting).
    const std::string& reason() const { return reason_; }

private:
    enum class Option { Gpu, Software, Auto };
    Option option_;
    int64_t waitMs_;
    Outcome outcome_ = Outcome::Waiting;
    std::string reason_;
};
