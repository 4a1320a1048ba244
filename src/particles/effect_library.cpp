/*
 * Parses an INI-like effect text into sections of lower-case keys, groups "effect/emitter"
 * sections under their effect, and resolves each named effect into a shared TEffectDef that Find
 * and Names then look up. Problems are collected, not thrown: each distinct text is counted once,
 * and only the first MAX_REPORTED_PROBLEMS are kept. The life and colour curves turn key points
 * into fixed tables of STEPS + 1 samples over a lifetime from 0 to 1.
 */
#include "particles/effect_library.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/util_string.h"
#include "particles/effect_values.h"

namespace {

constexpr size_t kMaxLine = 4096;
constexpr int kMaxKeys = 64;

}  // namespace

// ---------------------------------------------------------------- curves

TLifeCurve TLifeCurve::FromKeys(std::vector<std::pair<float, float>> keys) {
    TLifeCurve curve;
    if (keys.empty()) {
        return curve;
    }
    // Stable sorting keeps keys with equal times in their written order.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int i = 0; i <= STEPS; ++i) {
        const float t = float(i) / float(STEPS);
        // Times before the first key or after the last hold the end values, and between them the
        // value is interpolated, so keys (0, 0) and (0.5, 10) give 5 at t = 0.25.
        if (t <= keys.front().first) {
            curve.table[i] = keys.front().second;
        } else if (t >= keys.back().first) {
            curve.table[i] = keys.back().second;
        } else {
            size_t k = 1;
            // Stops at the first key not earlier than t, which exists because t is below the last
            // key's time.
            while (keys[k].first < t) {
                ++k;
            }
            const auto& a = keys[k - 1];
            const auto& b = keys[k];
            const float span = b.first - a.first;
            const float f = span > 0 ? (t - a.first) / span : 1;
            curve.table[i] = a.second + (b.second - a.second) * f;
        }
    }
    return curve;
}

float TLifeCurve::Max() const {
    return *std::max_element(table.begin(), table.end());
}

void TLifeCurve::Scale(float factor) {
    for (float& v : table) {
        v *= factor;
    }
}

TColourCurve TColourCurve::FromKeys(std::vector<std::pair<float, TColour>> keys) {
    TColourCurve curve;
    if (keys.empty()) {
        return curve;
    }
    // Each channel is a life curve of its own.
    std::vector<std::pair<float, float>> r, g, b;
    for (const auto& [t, c] : keys) {
        r.emplace_back(t, c.r);
        g.emplace_back(t, c.g);
        b.emplace_back(t, c.b);
    }
    const TLifeCurve cr = TLifeCurve::FromKeys(r), cg = TLifeCurve::FromKeys(g),
                     cb = TLifeCurve::FromKeys(b);
    for (int i = 0; i <= STEPS; ++i) {
        const float t = float(i) / float(STEPS);
        // All three channel curves are sampled at the same step times, so each channel follows its
        // own keys independently.
        curve.table[i] = TColour{cr.At(t), cg.At(t), cb.At(t)};
    }
    return curve;
}

bool TEffectDef::Loops() const {
    return std::any_of(emitters.begin(), emitters.end(), [](const auto& e) { return e.loop; });
}

// ---------------------------------------------------------------- reading

void TEffectLibrary::Problem(const std::string& text) {
    if (!problemSet.insert(text).second) {
        return;  // shared templates would repeat the same complaint for every effect
    }
    // The count includes problems beyond the stored limit, so it can exceed problems.size().
    ++problemCount;
    if (int(problems.size()) < MAX_REPORTED_PROBLEMS) {
        problems.push_back(text);
    }
}

bool TEffectLibrary::LoadFile(const std::string& path) {
    *this = TEffectLibrary();
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || !std::filesystem::is_regular_file(path, error)) {
        Problem("cannot be read");
        return false;
    }
    if (size > MAX_FILE_BYTES) {
        Problem("is too big (" + std::to_string(size) + " bytes)");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Problem("cannot be read");
        return false;
    }
    std::string text(size_t(size), '\0');
    in.read(text.data(), std::streamsize(size));
    // The string is shrunk to what was actually read, in case the file became shorter after its
    // size was taken.
    text.resize(size_t(in.gcount()));
    // A NUL byte marks binary content and rejects the whole file.
    if (text.find('\0') != std::string::npos) {
        Problem("is not a text file");
        return false;
    }
    LoadText(text);
    return true;
}

void TEffectLibrary::LoadText(const std::string& text) {
    sections.clear();
    sectionOrder.clear();
    emitterSections.clear();
    flattened.clear();
    collected.clear();
    effects.clear();

    std::string current;
    bool inSection = false;
    int lineNumber = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) {
            end = text.size();
        }
        ++lineNumber;
        // An overlong line keeps its first kMaxLine characters and is still parsed; line numbers
        // count every physical line, blank and comment lines included.
        std::string line = text.substr(pos, std::min(end - pos, kMaxLine));
        if (end - pos > kMaxLine) {
            Problem("line " + std::to_string(lineNumber) + " is too long and was cut");
        }
        pos = end + 1;
        line = TUtilString::Trim(line);
        if (line.empty() || line[0] == '#' || line[0] == ';') {
            continue;
        }
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (line[0] == '[') {
            const size_t close = line.find(']');
            // Without a closing bracket, the rest of the line is taken as the name after the
            // problem is reported.
            const std::string name = TUtilString::Trim(
                close == std::string::npos ? line.substr(1) : line.substr(1, close - 1));
            inSection = false;
            if (close == std::string::npos) {
                Problem(where + "section without ']'");
            }
            const size_t slash = name.find('/');
            // An empty name, a leading '/' and nothing after the '/' are all rejected, so every
            // accepted name has a non-empty effect part.
            if (name.empty() || slash == 0 ||
                (slash != std::string::npos && TUtilString::Trim(name.substr(slash + 1)).empty())) {
                Problem(where + "section without a name");
                continue;
            }
            if (sections.count(name) == 0) {
                if (int(sections.size()) >= MAX_SECTIONS) {
                    Problem(where + "too many sections, the rest is ignored");
                    // Reaching MAX_SECTIONS ends the whole parse, not just this section; the
                    // effects found so far are still resolved below.
                    break;
                }
                // A header seen again reopens the same section, so its keys merge with the earlier
                // ones.
                sections[name];
                sectionOrder.push_back(name);
                if (slash != std::string::npos) {
                    auto& list = emitterSections[name.substr(0, slash)];
                    // The section is already registered at this point and only its place in the
                    // effect's emitter list is refused; the key lines that follow are reported as
                    // outside any section.
                    if (int(list.size()) >= MAX_EMITTERS) {
                        Problem(where + "more than " + std::to_string(MAX_EMITTERS) +
                                " emitters in one effect, [" + name + "] is ignored");
                        current.clear();
                        inSection = false;
                        continue;
                    }
                    list.push_back(name);
                }
            }
            current = name;
            inSection = true;
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            Problem(where + "no '=' in \"" + line.substr(0, 40) + "\"");
            continue;
        }
        if (!inSection) {
            Problem(where + "key outside any section");
            continue;
        }
        const std::string key = TEffectValues::Lower(TUtilString::Trim(line.substr(0, equals)));
        if (key.empty()) {
            Problem(where + "key without a name");
            continue;
        }
        auto& keys = sections[current];
        // The limit counts distinct keys, so a key already present can still be overwritten once
        // the section is full; a later value always replaces an earlier one.
        if (int(keys.size()) >= kMaxKeys && keys.count(key) == 0) {
            Problem(where + "too many keys in [" + current + "]");
            continue;
        }
        keys[key] = TUtilString::Trim(line.substr(equals + 1));
    }

    for (const auto& name : sectionOrder) {
        const std::string effect = name.substr(0, name.find('/'));
        // The effect name is never empty because of the header checks above. Names starting with
        // '@' are not resolved as effects, and each effect is resolved once however many sections
        // it has.
        if (effect[0] == '@' || effects.count(effect) != 0) {
            continue;
        }
        // Effects that Resolve rejects are left out, so Find returns null for them.
        if (auto def = Resolve(effect)) {
            effects[effect] = def;
        }
    }
}

TEffectDefPtr TEffectLibrary::Find(const std::string& name) const {
    const auto it = effects.find(name);
    return it == effects.end() ? nullptr : it->second;
}

std::vector<std::string> TEffectLibrary::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, def] : effects) {
        names.push_back(name);
    }
    return names;
}
