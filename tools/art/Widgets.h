// Buttons, panels, ribbons and captions in the house style, shared by every screen's art.
#pragma once

#include <functional>
#include <string>

#include "Canvas.h"

namespace art {

// Draws an icon centred at (cx, cy) in a box of side s.
using IconFn = std::function<void(const Canvas&, double cx, double cy, double s)>;

// A glossy pill button filling (x, y, w, h) with a white caption; an icon, when given, sits
// left of the caption.
void drawButton(const Canvas& cv, double x, double y, double w, double h, const Rgba& colour,
                const std::string& caption, double textSize, const IconFn& icon = nullptr);
// A round glossy button with an icon.
void drawRoundButton(const Canvas& cv, double cx, double cy, double d, const Rgba& colour,
                     const IconFn& icon, double iconScale = 0.62);
// A cream panel with a coloured frame; the common body of every dialog.
void drawPanel(const Canvas& cv, double x, double y, double w, double h,
               const Rgba& frame = pal::orange);
// A ribbon banner with a caption, centred at (cx, cy).
void drawRibbon(const Canvas& cv, double cx, double cy, double w, double h, const Rgba& colour,
                const std::string& caption, double textSize);
// A recessed plate (slots, counters, number wells).
void drawWell(const Canvas& cv, double x, double y, double w, double h, double r,
              const Rgba& colour = hex(0xf3d9a8));
// The caption style of labels on the board and panels: white-to-tint fill, ink outline.
// The dark ink of a panel's plain lines on its cream (the dialogs' sentences, a panel's hint).
TextStyle inkText(double size, double maxWidth = 0);
void drawCaption(const Canvas& cv, const std::string& s, double cx, double cy, double size,
                 const Rgba& tint = hex(0xfff1a8), double maxWidth = 0);
// A speech bubble with its tail at one corner (tailLeft picks the lower-left corner).
void drawBubble(const Canvas& cv, double x, double y, double w, double h, bool tailLeft,
                const std::string& line1, const std::string& line2, double textSize);

}  // namespace art

#include "Picture.h"

namespace art {
// A caption-only frame, and a button picture in the house style (defined with the game art).
Picture captionPicture(const std::string& name, int w, int h, Sheet sheet, const std::string& text,
                       double size, Rgba tint);
Picture buttonPicture(const std::string& name, int w, int h, Sheet sheet, const std::string& folder,
                      Place place, Rgba colour, const std::string& caption, double size,
                      IconFn icon = nullptr);
}  // namespace art
