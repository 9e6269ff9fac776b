// zelvora_art: draws every picture of the game, packs the sprite sheets (one per screen) and
// their index, writes the boss particle description and a contact sheet of everything for
// review.
//
//   zelvora_art RESOURCE_ROOT CONTACT_SHEET.png [LAYOUT_DIR]
//
// With LAYOUT_DIR (the hand-written resources), the layouts are previewed as well.
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "ContactSheet.h"
#include "LayoutPreview.h"
#include "Mockup.h"
#include "ParticleFile.h"
#include "Picture.h"
#include "SheetPacker.h"

using namespace art;

// Bad arguments return 2, and a faulty picture list returns 1 before anything is drawn. Later
// write errors are only counted, so one run reports as many as it can and still returns 1. The
// canvases vector owns every drawn picture; the packers, contact sheet and name map hold bare
// pointers into it, so it must outlive them.
int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: zelvora_art RESOURCE_ROOT CONTACT_SHEET.png [LAYOUT_DIR]\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    if (!captionFontAvailable())
        std::fprintf(stderr,
                     "zelvora_art: the caption font \"DejaVu Sans\" is missing "
                     "(install fonts-dejavu-core); captions use the built-in block font\n");

    std::vector<Picture> pictures = allPictures();
    std::set<std::string> names;
    for (const Picture& p : pictures) {
        // A name serves as file name, frame name and map key, so a duplicate would overwrite or
        // hide another picture.
        if (!names.insert(p.name).second) {
            std::fprintf(stderr, "zelvora_art: picture \"%s\" is defined twice\n", p.name.c_str());
            return 1;
        }
        // Testing slices > 1 first also keeps a zero out of the remainder. A strip 300 wide in 8
        // slices leaves 4 over and is refused.
        if (p.slices > 1 && p.width % p.slices != 0) {
            std::fprintf(stderr,
                         "zelvora_art: \"%s\" is %d wide, not a whole number of %d slices\n",
                         p.name.c_str(), p.width, p.slices);
            return 1;
        }
    }

    // Pictures are independent, so they are drawn in parallel; everything after is serial.
    std::vector<std::unique_ptr<Canvas>> canvases(pictures.size());
    std::atomic<size_t> next{0};
    // hardware_concurrency may return 0 when the count is unknown; the outer max then still gives
    // one worker. Sixteen cores give 8.
    unsigned workers = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < workers; ++t)
        pool.emplace_back([&] {
            // fetch_add hands each index to exactly one worker, so a slow picture holds up only
            // its own thread. A worker stops at its first index past the end.
            for (size_t i; (i = next.fetch_add(1)) < pictures.size();) {
                auto c = std::make_unique<Canvas>(pictures[i].width, pictures[i].height);
                // Runs on a worker thread, so a draw function must not change state shared with
                // other pictures. An unset draw would throw here and end the program.
                pictures[i].draw(*c);
                // Needs no lock: the vector already has its full size and each slot is written by
                // one thread.
                canvases[i] = std::move(c);
            }
        });
    // Nothing may read the canvases before this join, which also makes the workers' writes visible
    // here.
    for (std::thread& t : pool) t.join();

    std::map<Sheet, SheetPacker> packers;
    ContactSheet contact;
    int failures = 0;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Picture& p = pictures[i];
        contact.add(p, canvases[i].get());
        // A picture placed as Both passes this test and the next, so it is packed and also written
        // as a file.
        if (p.place != Place::Loose) packers[p.sheet].add(p.name, canvases[i].get());
        if (p.place != Place::Frame) {
            // The name is used as it stands, so a picture file's name must carry its own
            // extension.
            std::filesystem::path file = root / p.folder / p.name;
            std::filesystem::create_directories(file.parent_path());
            if (!canvases[i]->writePng(file.string())) {
                std::fprintf(stderr, "zelvora_art: cannot write %s\n", file.c_str());
                ++failures;
            }
        }
    }
    // The sheets, and their index in the order the screens first need them: the game loads
    // every sheet it lists, and the page fetches the menu's first.
    std::ofstream index(root / "sheets.json");
    index << "{\"sheets\": [";
    for (const SheetFile& f : kSheets) {
        const std::filesystem::path base = root / f.base;
        std::filesystem::create_directories(base.parent_path());
        std::string error;
        // Indexing the map creates an empty packer for a sheet that no picture chose, so write is
        // called for every entry of kSheets.
        if (!packers[f.sheet].write(base.string(), &error)) {
            std::fprintf(stderr, "zelvora_art: %s\n", error.c_str());
            ++failures;
        }
        // The loop variable is a reference, so its address equals kSheets only for the first
        // entry, which gets no comma. The strings go in unescaped; entries in kSheets must avoid
        // quotes and backslashes.
        index << (&f == kSheets ? "\n" : ",\n") << "  {\"screen\": \"" << f.screen
              << "\", \"plist\": \"" << f.base << ".plist\", \"picture\": \"" << f.base
              << ".png\"}";
    }
    index << "\n]}\n";
    // Also catches an index that could not be opened, since the stream stays in its failed state
    // through all the writes above.
    if (!index.flush()) {
        std::fprintf(stderr, "zelvora_art: cannot write the sheet index\n");
        ++failures;
    }
    // The public folder exists by now, because the sheet loop creates the folder of each sheet.
    if (!writeBossParticles((root / "public" / "bossBomb.plist").string())) {
        std::fprintf(stderr, "zelvora_art: cannot write bossBomb.plist\n");
        ++failures;
    }
    // Review pictures (contact sheet pages, whole-screen mock-ups, layout previews) go into a
    // folder beside the contact sheet; none of them ships.
    std::filesystem::path reviewDir = std::filesystem::path(argv[2]).parent_path() / "review";
    // This also creates the contact sheet's own folder, the parent of review, so it must come
    // before the sheet is written. A bare file name has an empty parent and puts review in the
    // working directory.
    std::filesystem::create_directories(reviewDir);
    if (!contact.write(argv[2], reviewDir.string())) {
        std::fprintf(stderr, "zelvora_art: cannot write %s\n", argv[2]);
        ++failures;
    }
    // A plain list of every picture and where it ships, for people and scripts.
    {
        std::FILE* list = std::fopen((reviewDir / "pictures.txt").c_str(), "w");
        // The list is optional: if it cannot be opened, the run goes on and the failure count
        // stays as it is.
        if (list) {
            for (const Picture& p : pictures) {
                const std::string base = sheetFile(p.sheet).base;
                // Keeps the part after the slash: "public/all_image_menu" becomes
                // "all_image_menu". Without a slash, npos + 1 wraps to 0 and the whole string is
                // kept.
                const std::string sheet = base.substr(base.find('/') + 1);
                std::string where = p.place == Place::Frame ? "frame in " + sheet
                                    : p.place == Place::Loose
                                        ? "file in " + p.folder
                                        : "frame in " + sheet + " and file in " + p.folder;
                // The temporary string of the slice count lives until the call returns, so its
                // c_str() stays valid while printing.
                std::fprintf(
                    list, "\"%s\"\t%dx%d\t%s%s\n", p.name.c_str(), p.width, p.height, where.c_str(),
                    p.slices > 1 ? (", " + std::to_string(p.slices) + " slices").c_str() : "");
            }
            std::fclose(list);
        }
    }
    // Whole screens next to the contact sheet, for judging the pictures together.
    std::map<std::string, const Canvas*> byName;
    // Mockup and LayoutPreview keep a reference to this map, so it has to stay alive and in place
    // while they are used.
    for (size_t i = 0; i < pictures.size(); ++i) byName[pictures[i].name] = canvases[i].get();
    Mockup mockup(byName);
    // The first failed mock-up skips the remaining ones, and the group counts as one failure.
    if (!mockup.writeGame((reviewDir / "mockup-game-phone.png").string(), 1365) ||
        !mockup.writeGame((reviewDir / "mockup-game-tablet.png").string(), 1024) ||
        !mockup.writeMenu((reviewDir / "mockup-menu-phone.png").string(), 1365)) {
        std::fprintf(stderr, "zelvora_art: cannot write the mock-ups\n");
        ++failures;
    }
    // With a third argument (the hand-written resources), the layouts are drawn too.
    if (argc == 4) {
        LayoutPreview preview(byName, argv[3]);
        struct Shot {
            const char* file;
            double phoneRaise, tabletRaise;
            std::map<std::string, bool> visibility;
            const char* suffix;
        };
        // The two numbers are raises for the 1365 and 1024 high screens: 0.13 lifts a root by
        // about 177 on the phone. Zero means centred, so 0.0001 keeps the root anchored at the
        // lower left with a lift of only 0.1. A layout listed twice needs a suffix, or its second
        // picture would replace the first.
        const Shot shots[] = {
            {"SignLayer.csb", 0.13, 0.05, {}, ""},
            {"LuckWheelLayer.csb", 0.13, 0.05, {}, ""},
            {"LuckAwardLayer.csb", 0.13, 0.05, {}, ""},
            {"BuyLayer.csb", 0.13, 0.05, {}, ""},
            {"BuyLayer.csb", 0.13, 0.05, {{"buy_bg", false}, {"buytool_bg", true}}, "-tools"},
            {"INPayLayer.csb", 0.13, 0.008, {}, ""},
            {"INPayLayer.csb", 0.13, 0.008, {{"Gold", false}, {"Diamond", true}}, "-diamond"},
            {"GameInstrcution.csb", 0.13, 0.05, {}, ""},
            {"GiftBagLayer.csb", 0.13, 0.05, {}, ""},
            {"ReliveLayer.csb", 0, 0, {}, ""},
            {"SetLayer.csb", 0, 0, {}, ""},
            {"Boss.csb", 0.2, 0.0001, {}, ""},
        };
        for (const Shot& shot : shots) {
            // Drops the four characters of ".csb" and adds the suffix, so the tools view of
            // BuyLayer is saved as "layout-BuyLayer-tools-phone.png". Each file entry must
            // therefore end in a four-character extension.
            std::string stem =
                std::string(shot.file).substr(0, std::string(shot.file).size() - 4) + shot.suffix;
            bool ok = preview.render(shot.file, 1365, shot.phoneRaise,
                                     (reviewDir / ("layout-" + stem + "-phone.png")).string(),
                                     shot.visibility) &&
                      preview.render(shot.file, 1024, shot.tabletRaise,
                                     (reviewDir / ("layout-" + stem + "-tablet.png")).string(),
                                     shot.visibility);
            // A failed phone picture skips the tablet one, so a shot adds at most one failure.
            if (!ok) ++failures;
        }
    }
    // Packers start out as 0x0, so this summary has to follow the sheet writes.
    std::printf("zelvora_art: %zu pictures; sheets", pictures.size());
    for (const SheetFile& f : kSheets)
        std::printf(" %s %dx%d", f.screen, packers[f.sheet].width(), packers[f.sheet].height());
    std::printf("\n");
    // Frees the caches cairo keeps for the whole process, so it belongs after the last drawing
    // call.
    cairo_debug_reset_static_data();
    return failures == 0 ? 0 : 1;
}
