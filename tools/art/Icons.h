// The game's icon vocabulary, drawn at any size inside a square box centred at (cx, cy).
#pragma once

#include "Canvas.h"

namespace art {

// A plain star of colour code 0..4 with its colour's inner emblem (heart, circle, ...).
void drawColourStar(const Canvas& cv, double cx, double cy, double s, int code);
// The emblem alone (white by default) for colour code 0..4.
void drawEmblem(const Canvas& cv, double cx, double cy, double s, int code,
                const Rgba& fill = pal::white);

void drawCoin(const Canvas& cv, double cx, double cy, double s);
void drawDiamond(const Canvas& cv, double cx, double cy, double s);
void drawBomb(const Canvas& cv, double cx, double cy, double s, bool spark = true);
void drawHammer(const Canvas& cv, double cx, double cy, double s, double angleDeg = -35);
void drawBrush(const Canvas& cv, double cx, double cy, double s);
void drawWand(const Canvas& cv, double cx, double cy, double s);
void drawGift(const Canvas& cv, double cx, double cy, double s, const Rgba& box = pal::pink);
void drawVideo(const Canvas& cv, double cx, double cy, double s);
void drawCheck(const Canvas& cv, double cx, double cy, double s);
void drawCloseMark(const Canvas& cv, double cx, double cy, double s);
void drawPlus(const Canvas& cv, double cx, double cy, double s, const Rgba& colour = pal::white);
void drawMinus(const Canvas& cv, double cx, double cy, double s, const Rgba& colour = pal::white);
void drawGear(const Canvas& cv, double cx, double cy, double s);
void drawNote(const Canvas& cv, double cx, double cy, double s, bool crossed);
void drawHome(const Canvas& cv, double cx, double cy, double s);
void drawClock(const Canvas& cv, double cx, double cy, double s);
void drawQuestion(const Canvas& cv, double cx, double cy, double s);
void drawCalendar(const Canvas& cv, double cx, double cy, double s);
void drawWheelIcon(const Canvas& cv, double cx, double cy, double s);
// A four-pointed twinkle.
void drawSparkle(const Canvas& cv, double cx, double cy, double s, const Rgba& colour,
                 double alpha = 1.0);
// Arrows used by the row and column power stars: horizontal when `horizontal`.
void drawDoubleArrow(const Canvas& cv, double cx, double cy, double s, bool horizontal);
// A glossy golden orb, the body of the power stars.
void drawPowerOrb(const Canvas& cv, double cx, double cy, double s);
// Rays behind a prize, `count` wedges alternating light and clear.
void drawRays(const Canvas& cv, double cx, double cy, double r, int count, const Rgba& colour);

}  // namespace art
