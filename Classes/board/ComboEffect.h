// Feedback on a clear: the praise word for a large group and the points flying to the score.
#pragma once

#include <functional>

#include "platform/base/Geometry.h"

namespace zv {
class Node;
}

// Praise words, sprite-sheet frames.
inline constexpr const char* s_label_combo_nice = "nice.png";
inline constexpr const char* s_label_combo_great = "great.png";
inline constexpr const char* s_label_combo_beautiful = "beautiful.png";
// The flying points: a bitmap-number font whose first glyph is ".".
inline constexpr const char* s_number_getscore = "number_getscore.png";
inline constexpr int s_number_getscore_w = 30;
inline constexpr int s_number_getscore_h = 33;

// For more than four stars the praise word (5–6 "great", 7–9 "nice", 10 or more "beautiful":
// the middle sizes get "nice" and the smaller ones "great", on purpose) and its sound
// (combo 2, 1, 3); the word, scaled 0.8, blinks five times in 1.0 s at
// (visible width / 2, visible height / 1.5) of the screen, then goes; its sound plays at once.
// Nothing without a parent.
void showComboEffect(int count, zv::Node* parent);

// The points of a clear, shown at `position` of the parent's space, fly in 1.0 s to the score
// display while growing to 1.2 in 0.8 s, then go. They keep clear of the tips and of the praise
// word: sideways to a lane at x = 70, up it, and along the score panel to its running score at
// (window width / 2, window height − 100); the points of a praised clear (five stars or more)
// wait hidden for the word's second first. `onShow` runs with the label as it comes into view,
// so that the caller can retire the flights it has in the air. With reduced motion they stand
// where they are shown and fade instead of flying. Answers the label (nullptr without a parent,
// where nothing is shown).
zv::Node* showGetScoreEffect(int points, const zv::Vec2& position, zv::Node* parent,
                             std::function<void(zv::Node*)> onShow = nullptr);
// The seconds from showGetScoreEffect until its label has gone: a praised clear's wait and
// the flight (or, with reduced motion, the fade).
float scoreEffectSeconds(int points);
// A flight still in the air when a later one comes into view fades where it is in this time,
// so that two numbers never share the lane.
inline constexpr float kScoreRetireSeconds = 0.1f;
void retireScoreEffect(zv::Node* label);
