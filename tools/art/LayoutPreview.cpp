/*
 * Parses a JSON layout and paints its node tree with cairo onto a 768-wide canvas, which is then
 * written as a PNG. The backdrop and the dimming go down first, in cairo's own y-down space; after
 * that the axes are flipped and an edited copy of the root is handed to the recursive node
 * drawing. Each node saves the cairo matrix, moves into its own content box, draws itself and its
 * children there and restores the matrix, so siblings start from the same state. The value readers
 * leave defaults standing when a key is absent, so callers set the default first and read
 * afterwards.
 */
#include "LayoutPreview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/base/RapidJson.h"

namespace art {
namespace {
using Json = rapidjson::Value;

double num(const Json& v, const char* key, double fallback) {
    auto it = v.FindMember(key);
    return it != v.MemberEnd() && it->value.IsNumber() ? it->value.GetDouble() : fallback;
}

// Leaves a and b untouched unless the key holds an array of exactly two elements, so callers can
// preload defaults. Both elements must be numbers, because GetDouble requires it.
bool pair(const Json& v, const char* key, double* a, double* b) {
    auto it = v.FindMember(key);
    if (it == v.MemberEnd() || !it->value.IsArray() || it->value.Size() != 2) return false;
    *a = it->value[0].GetDouble();
    *b = it->value[1].GetDouble();
    return true;
}

std::string str(const Json& v, const char* key) {
    auto it = v.FindMember(key);
    return it != v.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
}

// Holds only references and a borrowed cairo context, so it must not outlive the render call that
// builds it.
struct Context {
    const std::map<std::string, const Canvas*>& pictures;
    const std::map<std::string, bool>& visibility;
    cairo_t* cr;
};

const Canvas* picture(const Context& ctx, const std::string& name) {
    auto it = ctx.pictures.find(name);
    return it == ctx.pictures.end() ? nullptr : it->second;
}

// Draws a node; the current matrix maps the parent's content box (y up) to the screen.
void drawNode(const Context& ctx, const Json& n, double parentW, double parentH) {
    std::string name = str(n, "name");
    bool visible = !n.HasMember("visible") || n["visible"].GetBool();
    // An override beats the file's own flag in both directions. A hidden node returns before its
    // children are visited, so its whole subtree disappears with it.
    auto override = ctx.visibility.find(name);
    if (override != ctx.visibility.end()) visible = override->second;
    if (!visible) return;
    std::string kind = str(n, "kind");
    std::string image = str(n, "image");
    double w = 0, h = 0;
    const Canvas* pic = image.empty() ? nullptr : picture(ctx, image);
    if (!image.empty() && !pic)
        std::fprintf(stderr, "zelvora_art: layout picture \"%s\" is unknown\n", image.c_str());
    if (pic) {
        w = pic->width();
        h = pic->height();
    }
    std::string atlas;
    double gw = 0, gh = 0;
    std::string text;
    if (kind == "label") {
        atlas = str(n, "atlas");
        pair(n, "glyph", &gw, &gh);
        text = n.HasMember("text") ? str(n, "text") : "0";
        // One glyph cell per character: a 15 x 17 glyph with the text "120" gives a 45 x 17 box.
        w = gw * text.size();
        h = gh;
    }
    // Read last so that an explicit size wins over the picture's or the label's natural one. The
    // picture is then stretched to it, and children use it as their parent box.
    pair(n, "size", &w, &h);
    double x = 0, y = 0, ax = 0.5, ay = 0.5, sx = 1, sy = 1;
    pair(n, "position", &x, &y);
    double px, py;
    // A percent pair replaces position when both are given: 0.5 across a 768-wide parent puts x at
    // 384.
    if (pair(n, "percent", &px, &py)) {
        x = px * parentW;
        y = py * parentH;
    }
    pair(n, "anchor", &ax, &ay);
    if (n.HasMember("scale")) {
        if (n["scale"].IsNumber()) {
            sx = sy = n["scale"].GetDouble();
        } else {
            pair(n, "scale", &sx, &sy);
        }
    }
    double rotation = num(n, "rotation", 0);
    cairo_t* cr = ctx.cr;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Positive cairo angles turn x toward y, which is counter-clockwise once y points up. The
    // minus sign makes a positive rotation in the file turn clockwise on screen.
    cairo_rotate(cr, -rotation * M_PI / 180);
    cairo_scale(cr, sx, sy);
    // Moves the origin from the anchor to the box's lower left corner, from which children's
    // positions are measured. A 100 x 40 node anchored at its middle shifts by -50, -20.
    cairo_translate(cr, -ax * w, -ay * h);
    // Children and the picture, in z order then file order; the node's own picture first.
    auto drawPicture = [&](const Canvas* p, double ox, double width, double height) {
        cairo_save(cr);
        // Picture rows run downward while the current space is y-up, so drawing starts at the
        // box's top edge with y flipped back; otherwise the picture would appear upside down.
        cairo_translate(cr, ox, height);
        cairo_scale(cr, width / p->width(), -height / p->height());
        cairo_set_source_surface(cr, p->surface(), 0, 0);
        cairo_paint_with_alpha(cr, num(n, "opacity", 255) / 255.0);
        cairo_restore(cr);
    };
    auto drawSelf = [&] {
        if (pic) drawPicture(pic, 0, w, h);
        if (kind == "label") {
            const Canvas* font = picture(ctx, atlas);
            std::string first = str(n, "first");
            if (font && !first.empty()) {
                for (size_t i = 0; i < text.size(); ++i) {
                    // The strip is indexed by distance from its first character: with "0" first,
                    // "3" is index 3 and its cell starts at 3 * gw.
                    int index = text[i] - first[0];
                    cairo_surface_t* glyph =
                        cairo_surface_create_for_rectangle(font->surface(), index * gw, 0, gw, gh);
                    cairo_save(cr);
                    cairo_translate(cr, i * gw, gh);
                    cairo_scale(cr, 1, -1);
                    cairo_set_source_surface(cr, glyph, 0, 0);
                    cairo_paint(cr);
                    cairo_restore(cr);
                    cairo_surface_destroy(glyph);
                }
            }
        }
    };
    std::vector<std::pair<int, const Json*>> children;
    if (n.HasMember("children"))
        for (const Json& c : n["children"].GetArray())
            children.push_back({static_cast<int>(num(c, "z", 0)), &c});
    // Stability matters: children with equal z keep their file order, so later ones cover earlier
    // ones.
    std::stable_sort(children.begin(), children.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    bool selfDrawn = false;
    for (const auto& c : children) {
        // The node itself counts as z 0 and precedes its children at that level. With children at
        // -1, 0 and 2 the order is -1, the node, 0, 2.
        if (!selfDrawn && c.first >= 0) {
            drawSelf();
            selfDrawn = true;
        }
        drawNode(ctx, *c.second, w, h);
    }
    // Reached undrawn when there are no children or all of them have negative z.
    if (!selfDrawn) drawSelf();
    cairo_restore(cr);
}
}  // namespace

bool LayoutPreview::render(const std::string& file, int height, double raise,
                           const std::string& out,
                           const std::map<std::string, bool>& visibility) const {
    std::ifstream in(layoutDir_ + "/" + file);
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.str().c_str());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("root")) {
        std::fprintf(stderr, "zelvora_art: layout %s cannot be read\n", file.c_str());
        return false;
    }
    Canvas screen(768, height);
    cairo_t* cr = screen.cr();
    auto bg = pictures_.find("bg_mainscene.png");
    if (bg != pictures_.end()) {
        // The larger ratio makes the background cover the screen both ways. A 768 x 1024 picture
        // on a 1366-high screen gets k of about 1.33, and the shift below moves it about 128 left
        // to share the overflow between the sides.
        double k = std::max(768.0 / bg->second->width(),
                            static_cast<double>(height) / bg->second->height());
        cairo_save(cr);
        cairo_translate(cr, 384 - 384 * k, 0);
        cairo_scale(cr, k, k);
        cairo_set_source_surface(cr, bg->second->surface(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_set_source_rgba(cr, 0.04, 0.03, 0.12, 0.6);
    cairo_paint(cr);
    // Layout space is y-up with the origin at the lower left of the screen.
    cairo_translate(cr, 0, height);
    cairo_scale(cr, 1, -1);
    const Json& root = doc["root"];
    Json placed(rapidjson::kObjectType);
    // A deep copy, so the root's placement can be replaced without touching the parsed document.
    // It uses the document's allocator and is valid only while doc lives.
    placed.CopyFrom(root, doc.GetAllocator());
    rapidjson::Value pos(rapidjson::kArrayType);
    double rw = 768, rh = 1024;
    pair(root, "size", &rw, &rh);
    // With raise 0.25 and height 1024 the root's lower left corner lands at (0, 256). Its own
    // anchor has to go, or the box would be shifted off that corner.
    if (raise > 0) {
        pos.PushBack(0, doc.GetAllocator()).PushBack(raise * height, doc.GetAllocator());
        placed.RemoveMember("anchor");
        rapidjson::Value anchor(rapidjson::kArrayType);
        anchor.PushBack(0, doc.GetAllocator()).PushBack(0, doc.GetAllocator());
        placed.AddMember("anchor", anchor, doc.GetAllocator());
    } else {
        pos.PushBack(384, doc.GetAllocator()).PushBack(height / 2.0, doc.GetAllocator());
    }
    // AddMember does not look for an existing key, so the old position is removed first; otherwise
    // the lookup would still find that one.
    placed.RemoveMember("position");
    placed.AddMember("position", pos, doc.GetAllocator());
    Context ctx{pictures_, visibility, cr};
    drawNode(ctx, placed, 768, height);
    return screen.writePng(out);
}

}  // namespace art
