// How the window's renderer is chosen from --renderer and the GL driver's name, which may come
// late, never, or name a driver that draws on the CPU.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "RendererChoice.h"
#include "support/LogCapture.h"

namespace {

using Outcome = RendererChoice::Outcome;

// One look at the helper: what it has answered so far (nullopt: nothing yet) and when.
struct Look {
    // An empty string differs from nullopt: it is an answer that names no driver, and it settles
    // on software at once, while nullopt leaves the choice waiting.
    std::optional<std::string> driver;
    // Counted from 0 and not from the first look: a case that first looks at 10 has still run out
    // of time at 3000, 2990 ms later.
    int64_t atMs;
    Outcome expected;
};

struct Case {
    const char* name;
    const char* option;
    std::vector<Look> looks;
    // Compared with the whole logged line, so the wording and the quoted driver name have to match
    // exactly.
    const char* logged;  // the one line, "" when none yet
};

// Both names contain "LLVM 15.0.6", so finding "LLVM" in a name is not enough to tell a CPU
// driver. Both strings must stay above kCases, which copies them while the file's globals are
// initialised in order.
const std::string kLlvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
const std::string kHardware = "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)";

class RendererChoiceTest : public ::testing::TestWithParam<Case> {};

// All the looks of a case go to one RendererChoice in order, so a later look also tests what the
// earlier ones left behind.
TEST_P(RendererChoiceTest, DecidesOnceAndLogsOnce) {
    const Case& c = GetParam();
    // Made before the choice, so that it is in place for whatever the constructor or an update
    // logs.
    LogCapture log;
    RendererChoice choice(c.option, 3000);
    for (size_t i = 0; i < c.looks.size(); ++i) {
        const Look& look = c.looks[i];
        EXPECT_EQ(choice.update(look.driver, look.atMs), look.expected) << "look " << i;
    }
    // Counted after the last look, so a decision that was logged again by a later update would
    // show up as 2.
    const int lines = log.count("window renderer:");
    if (*c.logged) {
        ASSERT_EQ(lines, 1) << log.joined();
        EXPECT_EQ(log.lines().at(0), c.logged);
    } else {
        EXPECT_EQ(lines, 0) << log.joined();
    }
}

// Two cases go on after the decision to show that it holds: a CPU driver named at 1000 does not
// undo the gpu chosen at 900, and hardware named at 3100 comes too late for the software chosen at
// 3000. The wait ends at its limit exactly: 2999 still waits, 3000 does not.
const Case kCases[] = {
    {"GpuAsAsked", "gpu", {{std::nullopt, 0, Outcome::Gpu}}, "window renderer: gpu, as asked"},
    {"SoftwareAsAsked",
     "software",
     {{kHardware, 0, Outcome::Software}},
     "window renderer: software, as asked"},
    {"AutoWaitsWithoutHoldingUp",
     "auto",
     {{std::nullopt, 0, Outcome::Waiting}, {std::nullopt, 2999, Outcome::Waiting}},
     ""},
    {"LateHardwareAnswerMovesToTheGpu",
     "auto",
     {{std::nullopt, 0, Outcome::Waiting},
      {std::nullopt, 400, Outcome::Waiting},
      {kHardware, 900, Outcome::Gpu},
      {kLlvmpipe, 1000, Outcome::Gpu}},
     "window renderer: gpu (GL driver \"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, "
     "6.1.0)\")"},
    {"CpuDriverStaysInSoftware",
     "auto",
     {{std::nullopt, 0, Outcome::Waiting}, {kLlvmpipe, 80, Outcome::Software}},
     "window renderer: software (the GL driver \"llvmpipe (LLVM 15.0.6, 256 bits)\" draws on "
     "the CPU)"},
    {"SoftpipeIsACpuDriverToo",
     "auto",
     {{std::string("softpipe"), 0, Outcome::Software}},
     "window renderer: software (the GL driver \"softpipe\" draws on the CPU)"},
    {"NoGlAtAll",
     "auto",
     {{std::string(), 50, Outcome::Software}},
     "window renderer: software (no GL driver answered)"},
    {"NeverAnswersGivesUpAfterTheWait",
     "auto",
     {{std::nullopt, 10, Outcome::Waiting},
      {std::nullopt, 3000, Outcome::Software},
      {kHardware, 3100, Outcome::Software}},
     "window renderer: software (no GL driver answered)"},
    {"AnUnknownOptionReadsAsAuto",
     "fastest",
     {{std::nullopt, 0, Outcome::Waiting}, {kHardware, 5, Outcome::Gpu}},
     "window renderer: gpu (GL driver \"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, "
     "6.1.0)\")"},
};

// GoogleTest wants parameter names that are unique and made of letters, digits and underscores, so
// a new case's `name` must keep to that.
INSTANTIATE_TEST_SUITE_P(Choices, RendererChoiceTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
