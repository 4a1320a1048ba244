#include "particles/effect_library.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/util_string.h"
#include "particles/particle_sprites.h"

namespace {

constexpr int kMaxBaseDepth = 8;
constexpr size_t kMaxLine = 4096;
constexpr int kMaxKeys = 64;
constexpr int kMaxCurveKeys = 16;

std::string Trim(const std::string& text) {
    return TUtilString::Trim(text);
}

std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
    }
    return text;
}

std::vector<std::string> Tokens(const std::string& text) {
    std::vector<std::string> out;
    std::string current;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == ',') {
            if (!current.empty()) {
                out.push_back(current);
                current.clear();
            }
        } else {
            current += c;
        }
    }
    if (!current.empty()) {
        out.push_back(current);
    }
    return out;
}

bool ParseNumber(const std::string& text, float& out) {
    if (text.empty()) {
        return false;
    }
    const char* begin = text.data();
    if (*begin == '+') {
        ++begin;
    }
    float value = 0;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return false;
    }
    out = value;
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool ParseColour(const std::string& text, TColour& out) {
    if (text.size() != 7 && text.size() != 4) {
        return false;
    }
    if (text[0] != '#') {
        return false;
    }
    int digits[6];
    const bool shortForm = text.size() == 4;
    for (size_t i = 1; i < text.size(); ++i) {
        digits[i - 1] = HexDigit(text[i]);
        if (digits[i - 1] < 0) {
            return false;
        }
    }
    if (shortForm) {
        out = {float(digits[0] * 17), float(digits[1] * 17), float(digits[2] * 17)};
    } else {
        out = {float(digits[0] * 16 + digits[1]), float(digits[2] * 16 + digits[3]),
               float(digits[4] * 16 + digits[5])};
    }
    return true;
}

// "T:VALUE" or a bare value whose time is filled in later; false when malformed.
template <typename V, typename ParseV>
bool ParseKeys(const std::string& text, std::vector<std::pair<float, V>>& keys, ParseV parse) {
    const auto tokens = Tokens(text);
    if (tokens.empty() || tokens.size() > size_t(kMaxCurveKeys)) {
        return false;
    }
    bool timed = false, bare = false;
    for (const auto& token : tokens) {
        const size_t colon = token.find(':');
        V value{};
        float t = 0;
        if (colon == std::string::npos) {
            bare = true;
            if (!parse(token, value)) {
                return false;
            }
        } else {
            timed = true;
            if (!ParseNumber(token.substr(0, colon), t) || !parse(token.substr(colon + 1), value)) {
                return false;
            }
        }
        keys.emplace_back(std::clamp(t, 0.0f, 1.0f), value);
    }
    if (timed && bare) {
        return false;
    }
    if (bare && keys.size() > 1) {
        for (size_t i = 0; i < keys.size(); ++i) {
            keys[i].first = float(i) / float(keys.size() - 1);
        }
    }
    return true;
}

bool ParseBool(const std::string& text, bool& out) {
    const std::string value = Lower(text);
    if (value == "yes" || value == "true" || value == "on" || value == "1") {
        out = true;
        return true;
    }
    if (value == "no" || value == "false" || value == "off" || value == "0") {
        out = false;
        return true;
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------- curves

TLifeCurve TLifeCurve::FromKeys(std::vector<std::pair<float, float>> keys) {
    TLifeCurve curve;
    if (keys.empty()) {
        return curve;
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int i = 0; i <= STEPS; ++i) {
        const float t = float(i) / float(STEPS);
        if (t <= keys.front().first) {
            curve.table[i] = keys.front().second;
        } else if (t >= keys.back().first) {
            curve.table[i] = keys.back().second;
        } else {
            size_t k = 1;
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
    text.resize(size_t(in.gcount()));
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
        std::string line = text.substr(pos, std::min(end - pos, kMaxLine));
        if (end - pos > kMaxLine) {
            Problem("line " + std::to_string(lineNumber) + " is too long and was cut");
        }
        pos = end + 1;
        line = Trim(line);
        if (line.empty() || line[0] == '#' || line[0] == ';') {
            continue;
        }
        const std::string where = "line " + std::to_string(lineNumber) + ": ";
        if (line[0] == '[') {
            const size_t close = line.find(']');
            const std::string name =
                Trim(close == std::string::npos ? line.substr(1) : line.substr(1, close - 1));
            inSection = false;
            if (close == std::string::npos) {
                Problem(where + "section without ']'");
            }
            const size_t slash = name.find('/');
            if (name.empty() || slash == 0 ||
                (slash != std::string::npos && Trim(name.substr(slash + 1)).empty())) {
                Problem(where + "section without a name");
                continue;
            }
            if (sections.count(name) == 0) {
                if (int(sections.size()) >= MAX_SECTIONS) {
                    Problem(where + "too many sections, the rest is ignored");
                    break;
                }
                sections[name];
                sectionOrder.push_back(name);
                if (slash != std::string::npos) {
                    auto& list = emitterSections[name.substr(0, slash)];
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
        const std::string key = Lower(Trim(line.substr(0, equals)));
        if (key.empty()) {
            Problem(where + "key without a name");
            continue;
        }
        auto& keys = sections[current];
        if (int(keys.size()) >= kMaxKeys && keys.count(key) == 0) {
            Problem(where + "too many keys in [" + current + "]");
            continue;
        }
        keys[key] = Trim(line.substr(equals + 1));
    }

    for (const auto& name : sectionOrder) {
        const std::string effect = name.substr(0, name.find('/'));
        if (effect[0] == '@' || effects.count(effect) != 0) {
            continue;
        }
        if (auto def = Resolve(effect)) {
            effects[effect] = def;
        }
    }
}

// ---------------------------------------------------------------- resolving

const TEffectLibrary::TKeys& TEffectLibrary::FlattenEmitter(const std::string& section, int depth) {
    const auto done = flattened.find(section);
    if (done != flattened.end()) {
        return done->second;
    }
    TKeys keys;
    const auto it = sections.find(section);
    if (it == sections.end()) {
        Problem("[" + section + "] is used as a base but does not exist");
        return flattened[section];
    }
    const auto base = it->second.find("base");
    if (base != it->second.end()) {
        if (depth >= kMaxBaseDepth) {
            Problem("[" + section + "]: bases nest too deep (a loop?)");
        } else {
            keys = FlattenEmitter(base->second, depth + 1);
        }
    }
    for (const auto& [key, value] : it->second) {
        if (key != "base") {
            keys[key] = value;
        }
    }
    return flattened[section] = std::move(keys);
}

const TEffectLibrary::TCollected& TEffectLibrary::CollectEffect(const std::string& name,
                                                                int depth) {
    const auto done = collected.find(name);
    if (done != collected.end()) {
        return done->second;
    }
    TCollected result;
    const auto it = sections.find(name);
    const auto emitterIt = emitterSections.find(name);
    if (it == sections.end() && emitterIt == emitterSections.end()) {
        Problem("effect \"" + name + "\" is used as a base but does not exist");
        return collected[name];
    }
    if (it != sections.end()) {
        const auto base = it->second.find("base");
        if (base != it->second.end()) {
            if (depth >= kMaxBaseDepth) {
                Problem("effect \"" + name + "\": bases nest too deep (a loop?)");
            } else {
                result = CollectEffect(base->second, depth + 1);
            }
        }
        for (const auto& [key, value] : it->second) {
            if (key != "base") {
                result.own[key] = value;
            }
        }
    }
    if (emitterIt != emitterSections.end()) {
        for (const auto& section : emitterIt->second) {
            const std::string emitter = Trim(section.substr(section.find('/') + 1));
            const TKeys& keys = FlattenEmitter(section, depth);
            auto found = std::find_if(result.emitters.begin(), result.emitters.end(),
                                      [&](const auto& e) { return e.first == emitter; });
            if (found == result.emitters.end()) {
                result.emitters.emplace_back(emitter, keys);
            } else {
                for (const auto& [key, value] : keys) {
                    found->second[key] = value;
                }
            }
        }
    }
    return collected[name] = std::move(result);
}

TEffectDefPtr TEffectLibrary::Resolve(const std::string& name) {
    const TCollected& found = CollectEffect(name, 0);
    const TKeys& own = found.own;
    const auto& emitterKeys = found.emitters;

    std::map<std::string, std::string> vars;
    float scale = 1;
    for (const auto& [key, value] : own) {
        if (key.size() > 1 && key[0] == '$') {
            vars[key.substr(1)] = value;
        } else if (key == "scale") {
            if (!ParseNumber(value, scale) || scale < 0.01f || scale > 20) {
                Problem("effect \"" + name + "\": scale \"" + value + "\" is out of range");
                scale = std::isfinite(scale) ? std::clamp(scale, 0.01f, 20.0f) : 1.0f;
            }
        } else {
            Problem("effect \"" + name + "\": unknown key \"" + key + "\"");
        }
    }
    auto def = std::make_shared<TEffectDef>();
    def->name = name;
    for (const auto& [emitter, keys] : emitterKeys) {
        if (int(def->emitters.size()) >= MAX_EMITTERS) {
            Problem("effect \"" + name + "\": more than " + std::to_string(MAX_EMITTERS) +
                    " emitters, the rest is ignored");
            break;
        }
        def->emitters.push_back(ResolveEmitter(name, emitter, keys, vars, scale));
    }
    if (def->emitters.empty()) {
        Problem("effect \"" + name + "\" has no emitters");
    }
    return def;
}

TEmitterDef TEffectLibrary::ResolveEmitter(const std::string& effect, const std::string& emitter,
                                           const TKeys& keys,
                                           const std::map<std::string, std::string>& vars,
                                           float scale) {
    TEmitterDef def;
    def.name = emitter;
    const std::string where = "\"" + effect + "/" + emitter + "\": ";

    for (const auto& entry : keys) {
        // Named, not bound: lambdas below use them.
        const std::string& key = entry.first;
        const std::string& raw = entry.second;
        // Variables first: "$main" becomes the effect's value for it.
        std::string value;
        for (size_t i = 0; i < raw.size();) {
            if (raw[i] != '$') {
                value += raw[i++];
                continue;
            }
            size_t j = i + 1;
            while (j < raw.size() &&
                   (std::isalnum(static_cast<unsigned char>(raw[j])) || raw[j] == '_')) {
                ++j;
            }
            const std::string var = Lower(raw.substr(i + 1, j - i - 1));
            const auto found = vars.find(var);
            if (found == vars.end()) {
                Problem(where + "unknown variable $" + var);
            } else {
                value += found->second;
            }
            i = j;
        }
        value = Trim(value);
        const auto bad = [&]() { Problem(where + key + " = \"" + value + "\" is not valid"); };
        // One number, clamped into [lo, hi].
        const auto number = [&](float& out, float lo, float hi) {
            float v = 0;
            if (!ParseNumber(value, v)) {
                bad();
                return;
            }
            if (v < lo || v > hi) {
                Problem(where + key + " = " + value + " is clamped to " +
                        std::to_string(int(v < lo ? lo : hi)));
                v = std::clamp(v, lo, hi);
            }
            out = v;
        };
        // MIN [MAX], clamped.
        const auto range = [&](float& a, float& b, float lo, float hi) {
            const auto tokens = Tokens(value);
            float x = 0, y = 0;
            if (tokens.empty() || tokens.size() > 2 || !ParseNumber(tokens[0], x) ||
                !ParseNumber(tokens.back(), y)) {
                bad();
                return;
            }
            if (x < lo || x > hi || y < lo || y > hi) {
                Problem(where + key + " = " + value + " is clamped");
            }
            a = std::clamp(std::min(x, y), lo, hi);
            b = std::clamp(std::max(x, y), lo, hi);
        };
        const auto curve = [&](TLifeCurve& out, float lo, float hi) {
            std::vector<std::pair<float, float>> k;
            if (!ParseKeys<float>(value, k, ParseNumber)) {
                bad();
                return;
            }
            for (auto& [t, v] : k) {
                if (v < lo || v > hi) {
                    Problem(where + key + " = " + value + " is clamped");
                    v = std::clamp(v, lo, hi);
                }
            }
            out = TLifeCurve::FromKeys(std::move(k));
        };
        const auto flag = [&](bool& out) {
            if (!ParseBool(value, out)) {
                bad();
            }
        };

        if (key == "sprite") {
            if (IsParticleSprite(Lower(value))) {
                def.sprite = Lower(value);
            } else {
                Problem(where + "unknown sprite \"" + value + "\", using glow");
            }
        } else if (key == "blend") {
            const std::string v = Lower(value);
            if (v == "add" || v == "additive" || v == "light") {
                def.additive = true;
            } else if (v == "alpha") {
                def.additive = false;
            } else {
                bad();
            }
        } else if (key == "delay") {
            number(def.delay, 0, 60);
        } else if (key == "duration") {
            number(def.duration, 0, 600);
        } else if (key == "loop") {
            flag(def.loop);
        } else if (key == "burst") {
            float v = float(def.burst);
            number(v, 0, float(MAX_BURST));
            def.burst = int(v);
        } else if (key == "rate") {
            number(def.rate, 0, MAX_RATE);
        } else if (key == "life") {
            range(def.lifeMin, def.lifeMax, 0.02f, 60);
        } else if (key == "speed") {
            range(def.speedMin, def.speedMax, -5000, 5000);
        } else if (key == "direction") {
            number(def.direction, -3600, 3600);
        } else if (key == "spread") {
            number(def.spread, 0, 360);
        } else if (key == "gravity") {
            number(def.gravity, -10000, 10000);
        } else if (key == "drag") {
            number(def.drag, 0, 60);
        } else if (key == "jitter") {
            number(def.jitter, 0, 10000);
        } else if (key == "shape") {
            const std::string v = Lower(value);
            if (v == "point") {
                def.shape = SHAPE_POINT;
            } else if (v == "box") {
                def.shape = SHAPE_BOX;
            } else if (v == "circle") {
                def.shape = SHAPE_CIRCLE;
            } else if (v == "ring") {
                def.shape = SHAPE_RING;
            } else {
                bad();
            }
        } else if (key == "area") {
            const auto tokens = Tokens(value);
            float w = 0, h = 0;
            if (tokens.empty() || tokens.size() > 2 || !ParseNumber(tokens[0], w) ||
                !ParseNumber(tokens.back(), h)) {
                bad();
            } else {
                if (w < 0 || h < 0 || w > 4000 || h > 4000) {
                    Problem(where + key + " = " + value + " is clamped");
                }
                def.areaW = std::clamp(w, 0.0f, 4000.0f);
                def.areaH = std::clamp(h, 0.0f, 4000.0f);
            }
        } else if (key == "offset") {
            const auto tokens = Tokens(value);
            float ox = 0, oy = 0;
            if (tokens.size() != 2 || !ParseNumber(tokens[0], ox) || !ParseNumber(tokens[1], oy)) {
                bad();
            } else {
                def.offsetX = std::clamp(ox, -4000.0f, 4000.0f);
                def.offsetY = std::clamp(oy, -4000.0f, 4000.0f);
            }
        } else if (key == "size") {
            curve(def.size, 0, 1024);
        } else if (key == "sizevar") {
            number(def.sizeVar, 0, 1);
        } else if (key == "alpha") {
            curve(def.alpha, 0, 1);
        } else if (key == "colour" || key == "color") {
            std::vector<std::pair<float, TColour>> k;
            if (ParseKeys<TColour>(value, k, ParseColour)) {
                def.colour = TColourCurve::FromKeys(std::move(k));
            } else {
                bad();
            }
        } else if (key == "spin") {
            range(def.spinMin, def.spinMax, -7200, 7200);
        } else if (key == "angle") {
            const std::string v = Lower(value);
            if (v == "random") {
                def.angleMode = ANGLE_RANDOM;
            } else if (v == "velocity") {
                def.angleMode = ANGLE_VELOCITY;
            } else {
                def.angleMode = ANGLE_FIXED;
                number(def.angle, -3600, 3600);
            }
        } else if (key == "relative") {
            flag(def.relative);
        } else {
            Problem(where + "unknown key \"" + key + "\"");
        }
    }

    def.size.Scale(scale);
    def.speedMin *= scale;
    def.speedMax *= scale;
    def.gravity *= scale;
    def.jitter *= scale;
    def.areaW *= scale;
    def.areaH *= scale;
    def.offsetX *= scale;
    def.offsetY *= scale;
    if (!def.loop && def.duration <= 0 && def.burst == 0 && def.rate > 0) {
        Problem(where + "has a rate but neither duration nor loop, so it emits nothing");
    }
    return def;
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
