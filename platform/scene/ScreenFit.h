// The screen a page or window gets for the area it is shown in: its shape, pixels and place.
#pragma once

namespace zv {

// The game keeps its shape rule (the Director's: a fixed design width, the height following
// the screen's aspect down to a least height): a screen wider than the design's widest shape
// shows the design centred between bands, and one narrower than the tallest shape it is made
// for is shown letterboxed, so no area is wasted on shapes nobody plays on. The screen is as
// large as fits the area and is drawn at the area's device pixels, so nothing is scaled up,
// unless that would be more pixels than a frame can afford: then it is drawn smaller and shown
// scaled to the same place.
class ScreenFit {
public:
    struct Area {
        double width = 0, height = 0;  // CSS pixels (or window points)
        double pixelRatio = 1;         // device pixels per CSS pixel
    };
    struct Limits {
        double widestAspect = 0.75;  // width over height, at most
        double tallestAspect = 0.4;  // width over height, at least
        int maxPixelsWide = 1440;    // device pixels of the screen, at most
        int maxPixelsHigh = 3200;
    };
    struct Result {
        int pixelsWide = 0, pixelsHigh = 0;  // the screen's pixels
        double width = 0, height = 0;        // its box in the area's units, centred in it
    };

    // An empty area (or a ratio of zero) gives one pixel, so a caller always has a screen.
    static Result fit(const Area& area, const Limits& limits);
    static Result fit(const Area& area) { return fit(area, Limits()); }
};

}  // namespace zv
