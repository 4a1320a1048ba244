// artgen: renders every picture of the game from the SVG drawings under art/ into the game
// root, as art/manifest.txt lists them; also lays out a contact sheet of all pictures and
// mock-ups of the screens for judging the set by eye.
//
//   artgen [--art DIR] [--only PATH]... [ROOT]     render (all, or the named pictures)
//   artgen [--art DIR] --contact-sheet FILE [--only PREFIX]... [ROOT]
//                                                  every picture of ROOT with its name
//   artgen [--art DIR] --mockups DIR [ROOT]        the screens composed from ROOT's pictures
//   artgen [--art DIR] --vision FILE [ROOT]        the tiles under colour-vision simulations
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "manifest.h"
#include "mockups.h"
#include "platform/image.h"
#include "recipes.h"

namespace {

namespace fs = std::filesystem;

bool WriteEntry(const TArtEntry& entry, const std::string& artDir, const std::string& root,
                std::string& error) {
    const fs::path target = fs::path(root) / entry.path;
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    try {
        if (!entry.IsImage()) {
            fs::copy_file(fs::path(artDir) / entry.source, target,
                          fs::copy_options::overwrite_existing, ec);
            if (ec) {
                error = entry.path + ": " + ec.message();
                return false;
            }
            return true;
        }
        const TPixmap picture = MakePicture(entry, artDir);
        if (!SavePng(target.string(), picture)) {
            error = "cannot write " + target.string();
            return false;
        }
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

int Render(const std::vector<TArtEntry>& all, const std::set<std::string>& only,
           const std::string& artDir, const std::string& root) {
    std::vector<const TArtEntry*> work;
    for (const auto& entry : all) {
        if (only.empty() || only.count(entry.path) != 0) {
            work.push_back(&entry);
        }
    }
    // The big drawings first, so the two workers finish together.
    std::stable_sort(work.begin(), work.end(), [](const TArtEntry* a, const TArtEntry* b) {
        return a->width * a->height > b->width * b->height;
    });
    std::atomic<size_t> next{0};
    std::mutex lock;
    std::vector<std::string> errors;
    const auto worker = [&] {
        for (size_t i = next++; i < work.size(); i = next++) {
            std::string error;
            if (!WriteEntry(*work[i], artDir, root, error)) {
                std::lock_guard<std::mutex> guard(lock);
                errors.push_back(error);
            }
        }
    };
    const unsigned count = std::max(1u, std::min(2u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (unsigned t = 1; t < count; ++t) {
        threads.emplace_back(worker);
    }
    worker();
    for (auto& thread : threads) {
        thread.join();
    }
    for (const auto& error : errors) {
        std::cerr << "artgen: " << error << "\n";
    }
    if (!only.empty() && work.size() != only.size()) {
        std::cerr << "artgen: some of the --only pictures are not in the manifest\n";
        return 1;
    }
    return errors.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string artDir = ARTGEN_DEFAULT_ART_DIR;
    std::string root = ARTGEN_DEFAULT_ROOT;
    std::string contactSheet, mockups, vision;
    std::set<std::string> only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--art" && hasValue) {
            artDir = argv[++i];
        } else if (arg == "--only" && hasValue) {
            only.insert(argv[++i]);
        } else if (arg == "--contact-sheet" && hasValue) {
            contactSheet = argv[++i];
        } else if (arg == "--vision" && hasValue) {
            vision = argv[++i];
        } else if (arg == "--mockups" && hasValue) {
            mockups = argv[++i];
        } else if (!arg.empty() && arg[0] != '-') {
            root = arg;
        } else {
            std::cerr << "usage: artgen [--art DIR] [--only PATH]... [--contact-sheet FILE] "
                         "[--mockups DIR] [--vision FILE] [ROOT]\n";
            return 2;
        }
    }
    std::vector<TArtEntry> entries;
    try {
        entries = ReadArtManifest(artDir + "/manifest.txt");
    } catch (const std::exception& e) {
        std::cerr << "artgen: " << e.what() << "\n";
        return 1;
    }
    if (!contactSheet.empty()) {
        // --only narrows the sheet to the pictures whose paths start with one of the names.
        std::vector<TArtEntry> shown;
        for (const auto& entry : entries) {
            const bool wanted = std::any_of(only.begin(), only.end(), [&](const std::string& p) {
                return entry.path.rfind(p, 0) == 0;
            });
            if (only.empty() || wanted) {
                shown.push_back(entry);
            }
        }
        return WriteContactSheet(shown, root, contactSheet) ? 0 : 1;
    }
    if (!vision.empty()) {
        return WriteVisionSheet(entries, root, "gfx/ingame/tiles.png", vision) ? 0 : 1;
    }
    if (!mockups.empty()) {
        return WriteMockups(entries, root, mockups) ? 0 : 1;
    }
    return Render(entries, only, artDir, root);
}
