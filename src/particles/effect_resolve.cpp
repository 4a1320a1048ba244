// Resolving the library: folding base chains into effects and their emitters, then turning
// each emitter's keys into a clamped TEmitterDef.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>

#include "app/util_string.h"
#include "particles/effect_library.h"
#include "particles/effect_values.h"
#include "particles/particle_sprites.h"

namespace {

// Caps how many base links FlattenEmitter and CollectEffect follow; a chain that loops back on
// itself stops after eight nested calls with a problem, and the section at the cut keeps only its
// own keys.
constexpr int kMaxBaseDepth = 8;

using TProblemSink = std::function<void(const std::string&)>;

// "$main" in an emitter's value becomes the effect's value for it.
std::string FillVariables(const std::string& raw, const std::map<std::string, std::string>& vars,
                          const std::string& where, const TProblemSink& problem) {
    // Copies the text, replacing each '$' plus the run of letters, digits and underscores after
    // it; with $main = #40a0ff, "#ffffff $main" becomes "#ffffff #40a0ff".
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
        // The name is lowered before lookup; a bare '$' gives an empty name, which never matches
        // because Resolve only stores variables whose key is longer than the '$'.
        const std::string var = TEffectValues::Lower(raw.substr(i + 1, j - i - 1));
        const auto found = vars.find(var);
        if (found == vars.end()) {
            // An unknown variable is reported and contributes nothing, so the rest of the value is
            // still read.
            problem(where + "unknown variable $" + var);
        } else {
            value += found->second;
        }
        i = j;
    }
    return TUtilString::Trim(value);
}

// One key of an emitter with its variables filled in, and the readings that keys share. A
// value that does not read is reported and leaves the emitter's default; one out of range
// is reported and clamped.
class TEmitterValue {
  public:
    // Holds references to the sink, location text and key, so those must outlive this object;
    // ResolveEmitter builds one per key inside its loop while all three are alive. The value
    // itself is kept by copy.
    TEmitterValue(const TProblemSink& problem_, const std::string& where_, const std::string& key_,
                  std::string value_)
        : problem(problem_), where(where_), key(key_), value(std::move(value_)) {}

    const std::string& Text() const { return value; }
    std::string Lowered() const { return TEffectValues::Lower(value); }
    void Problem(const std::string& text) const { problem(where + text); }
    void Bad() const { Problem(key + " = \"" + value + "\" is not valid"); }

    // One number, clamped into [lo, hi].
    void Number(float& out, float lo, float hi) const {
        float v = 0;
        // Unparsable text is reported and returns before out is touched, so the emitter keeps its
        // default.
        if (!TEffectValues::ParseNumber(value, v)) {
            Bad();
            return;
        }
        if (v < lo || v > hi) {
            // The message shows the bound as a whole number: rate = 9000 is reported as clamped to
            // 5000 and stored as 5000.
            Problem(key + " = " + value + " is clamped to " +
                    std::to_string(int(v < lo ? lo : hi)));
            v = std::clamp(v, lo, hi);
        }
        out = v;
    }
    // MIN [MAX], clamped.
    void Range(float& a, float& b, float lo, float hi) const {
        // One token is read as both ends because tokens[0] and tokens.back() are the same, so life
        // = 2 gives 2 to 2; two tokens in either order are sorted, so speed = 300 100 gives 100 to
        // 300.
        const auto tokens = TEffectValues::Tokens(value);
        float x = 0, y = 0;
        if (tokens.empty() || tokens.size() > 2 || !TEffectValues::ParseNumber(tokens[0], x) ||
            !TEffectValues::ParseNumber(tokens.back(), y)) {
            Bad();
            return;
        }
        // Each end is clamped on its own after sorting; life = 0 90 becomes 0.02 to 60.
        if (x < lo || x > hi || y < lo || y > hi) {
            Problem(key + " = " + value + " is clamped");
        }
        a = std::clamp(std::min(x, y), lo, hi);
        b = std::clamp(std::max(x, y), lo, hi);
    }
    void Curve(TLifeCurve& out, float lo, float hi) const {
        std::vector<std::pair<float, float>> k;
        // Key times were already clamped to 0..1 by ParseKeys, so only the values are clamped
        // here; a failed parse discards k and out keeps its previous curve.
        if (!TEffectValues::ParseKeys<float>(value, k, TEffectValues::ParseNumber)) {
            Bad();
            return;
        }
        for (auto& [t, v] : k) {
            if (v < lo || v > hi) {
                Problem(key + " = " + value + " is clamped");
                v = std::clamp(v, lo, hi);
            }
        }
        out = TLifeCurve::FromKeys(std::move(k));
    }
    void Flag(bool& out) const {
        // ParseBool writes out only on a recognised word, so a bad value keeps the default.
        if (!TEffectValues::ParseBool(value, out)) {
            Bad();
        }
    }

  private:
    const TProblemSink& problem;
    const std::string& where;
    const std::string& key;
    const std::string value;
};

using TKeyReader = void (*)(const TEmitterValue&, TEmitterDef&);

// Shared by the two spellings colour and color; a bad list leaves the white default curve.
void ReadColour(const TEmitterValue& v, TEmitterDef& def) {
    std::vector<std::pair<float, TColour>> k;
    if (TEffectValues::ParseKeys<TColour>(v.Text(), k, TEffectValues::ParseColour)) {
        def.colour = TColourCurve::FromKeys(std::move(k));
    } else {
        v.Bad();
    }
}

// What each emitter key sets, and within what bounds.
const std::map<std::string, TKeyReader>& EmitterKeyReaders() {
    // Built once on first call as a function-local static and shared by every emitter; lookups are
    // by exact key text.
    static const std::map<std::string, TKeyReader> readers = {
        {"sprite",
         [](const TEmitterValue& v, TEmitterDef& def) {
             // Each key reaches a reader once because keys come from a map, so a rejected sprite
             // leaves the default glow that the message names.
             if (IsParticleSprite(v.Lowered())) {
                 def.sprite = v.Lowered();
             } else {
                 v.Problem("unknown sprite \"" + v.Text() + "\", using glow");
             }
         }},
        {"blend",
         [](const TEmitterValue& v, TEmitterDef& def) {
             const std::string blend = v.Lowered();
             // Three spellings mean additive blending; any word other than these and alpha is
             // reported and leaves the default, additive.
             if (blend == "add" || blend == "additive" || blend == "light") {
                 def.additive = true;
             } else if (blend == "alpha") {
                 def.additive = false;
             } else {
                 v.Bad();
             }
         }},
        {"delay", [](const TEmitterValue& v, TEmitterDef& def) { v.Number(def.delay, 0, 60); }},
        {"duration",
         [](const TEmitterValue& v, TEmitterDef& def) { v.Number(def.duration, 0, 600); }},
        {"loop", [](const TEmitterValue& v, TEmitterDef& def) { v.Flag(def.loop); }},
        {"burst",
         [](const TEmitterValue& v, TEmitterDef& def) {
             // Read through a float so Number's clamp to MAX_BURST applies; the int conversion
             // then truncates, so burst = 2.7 makes 2.
             float burst = float(def.burst);
             v.Number(burst, 0, float(TEffectLibrary::MAX_BURST));
             def.burst = int(burst);
         }},
        {"rate", [](const TEmitterValue& v,
                    TEmitterDef& def) { v.Number(def.rate, 0, TEffectLibrary::MAX_RATE); }},
        {"life", [](const TEmitterValue& v,
                    TEmitterDef& def) { v.Range(def.lifeMin, def.lifeMax, 0.02f, 60); }},
        {"speed", [](const TEmitterValue& v,
                     TEmitterDef& def) { v.Range(def.speedMin, def.speedMax, -5000, 5000); }},
        {"direction",
         [](const TEmitterValue& v, TEmitterDef& def) { v.Number(def.direction, -3600, 3600); }},
        {"spread", [](const TEmitterValue& v, TEmitterDef& def) { v.Number(def.spread, 0, 360); }},
        {"gravity",
         [](const TEmitterValue& v, TEmitterDef& def) { v.Number(def.gravity, -10000, 10000); }},
        {"drag", [](const TEmitterValue& v, TEmitterDef& def) { v.Number(def.drag, 0, 60); }},
        {"jitter",
         [](const TEmitterValue& v, TEmitterDef& def) { v.Number(def.jitter, 0, 10000); }},
        {"shape",
         [](const TEmitterValue& v, TEmitterDef& def) {
             const std::string shape = v.Lowered();
             if (shape == "point") {
                 def.shape = SHAPE_POINT;
             } else if (shape == "box") {
                 def.shape = SHAPE_BOX;
             } else if (shape == "circle") {
                 def.shape = SHAPE_CIRCLE;
             } else if (shape == "ring") {
                 def.shape = SHAPE_RING;
             } else {
                 v.Bad();
             }
         }},
        {"area",
         [](const TEmitterValue& v, TEmitterDef& def) {
             // One number gives equal width and height, as area = 50 gives 50 by 50.
             const auto tokens = TEffectValues::Tokens(v.Text());
             float w = 0, h = 0;
             if (tokens.empty() || tokens.size() > 2 || !TEffectValues::ParseNumber(tokens[0], w) ||
                 !TEffectValues::ParseNumber(tokens.back(), h)) {
                 v.Bad();
                 return;
             }
             if (w < 0 || h < 0 || w > 4000 || h > 4000) {
                 v.Problem("area = " + v.Text() + " is clamped");
             }
             def.areaW = std::clamp(w, 0.0f, 4000.0f);
             def.areaH = std::clamp(h, 0.0f, 4000.0f);
         }},
        {"offset",
         [](const TEmitterValue& v, TEmitterDef& def) {
             const auto tokens = TEffectValues::Tokens(v.Text());
             float ox = 0, oy = 0;
             // Offset needs exactly two numbers; out-of-range ones are clamped to ±4000 without a
             // report.
             if (tokens.size() != 2 || !TEffectValues::ParseNumber(tokens[0], ox) ||
                 !TEffectValues::ParseNumber(tokens[1], oy)) {
                 v.Bad();
                 return;
             }
             def.offsetX = std::clamp(ox, -4000.0f, 4000.0f);
             def.offsetY = std::clamp(oy, -4000.0f, 4000.0f);
         }},
        {"size", [](const TEmitterValue& v, TEmitterDef& def) { v.Curve(def.size, 0, 1024); }},
        {"sizevar", [](const TEmitterValue& v, TEmitterDef& def) { v.Number(def.sizeVar, 0, 1); }},
        {"alpha", [](const TEmitterValue& v, TEmitterDef& def) { v.Curve(def.alpha, 0, 1); }},
        {"colour", ReadColour},
        {"color", ReadColour},
        {"spin", [](const TEmitterValue& v,
                    TEmitterDef& def) { v.Range(def.spinMin, def.spinMax, -7200, 7200); }},
        {"angle",
         [](const TEmitterValue& v, TEmitterDef& def) {
             // Any word other than random and velocity is read as a fixed angle; a bad word is
             // reported, the mode is still fixed and angle keeps its value.
             const std::string angle = v.Lowered();
             if (angle == "random") {
                 def.angleMode = ANGLE_RANDOM;
             } else if (angle == "velocity") {
                 def.angleMode = ANGLE_VELOCITY;
             } else {
                 def.angleMode = ANGLE_FIXED;
                 v.Number(def.angle, -3600, 3600);
             }
         }},
        {"relative", [](const TEmitterValue& v, TEmitterDef& def) { v.Flag(def.relative); }},
    };
    return readers;
}

// The effect's scale applies to every size, speed, force and distance.
void ScaleEmitter(TEmitterDef& def, float scale) {
    // Runs after every key is read, so the bounds apply to unscaled values: speed = 5000 with
    // scale 2 becomes 10000. Life, drag, spin, alpha, rate and timing stay unscaled.
    def.size.Scale(scale);
    def.speedMin *= scale;
    def.speedMax *= scale;
    def.gravity *= scale;
    def.jitter *= scale;
    def.areaW *= scale;
    def.areaH *= scale;
    def.offsetX *= scale;
    def.offsetY *= scale;
}

}  // namespace

const TEffectLibrary::TKeys& TEffectLibrary::FlattenEmitter(const std::string& section, int depth) {
    // Results are memoized per section name, including the empty result for a missing one, so each
    // problem is reported once and shared bases are folded once.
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
            // The base's folded keys are copied first and this section's own keys then overwrite
            // them, so the nearer section wins; returned references stay valid because std::map
            // never moves its elements on insert.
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
    // A name counts as an effect when it has its own section or at least one emitter section.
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
                // Starting from a copy of the base's collection inherits its own keys, variables
                // and scale included, and its emitters in their order.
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
            // The emitter name is the trimmed text after the first '/', so " sparks" after the
            // slash names the emitter sparks.
            const std::string emitter = TUtilString::Trim(section.substr(section.find('/') + 1));
            const TKeys& keys = FlattenEmitter(section, depth);
            auto found = std::find_if(result.emitters.begin(), result.emitters.end(),
                                      [&](const auto& e) { return e.first == emitter; });
            // A new emitter name is appended after the inherited ones; a name the base already has
            // gets this section's keys laid over the base emitter's keys.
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
        // Own keys include inherited ones, so variables come through the base chain; the stored
        // name drops the '$'.
        if (key.size() > 1 && key[0] == '$') {
            vars[key.substr(1)] = value;
        } else if (key == "scale") {
            // ParseNumber leaves scale at 1 when the text does not parse, so a bad scale falls
            // back to 1; a number out of range is clamped, so 50 becomes 20 and 0 becomes 0.01.
            if (!TEffectValues::ParseNumber(value, scale) || scale < 0.01f || scale > 20) {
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
        // Emitters past sixteen, inherited ones counted first in their order, are dropped with one
        // report.
        if (int(def->emitters.size()) >= MAX_EMITTERS) {
            Problem("effect \"" + name + "\": more than " + std::to_string(MAX_EMITTERS) +
                    " emitters, the rest is ignored");
            break;
        }
        def->emitters.push_back(ResolveEmitter(name, emitter, keys, vars, scale));
    }
    // An effect with no emitters is only reported; it is still returned.
    if (def->emitters.empty()) {
        Problem("effect \"" + name + "\" has no emitters");
    }
    return def;
}

TEmitterDef TEffectLibrary::ResolveEmitter(const std::string& effect, const std::string& emitter,
                                           const TKeys& keys,
                                           const std::map<std::string, std::string>& vars,
                                           float scale) {
    // Starts from the struct's defaults, so every key not given keeps them.
    TEmitterDef def;
    def.name = emitter;
    const std::string where = "\"" + effect + "/" + emitter + "\": ";
    // The sink adds each report to the library's problem list; TEmitterValue keeps a reference to
    // it, so it lives for the whole call.
    const TProblemSink problem = [this](const std::string& text) { Problem(text); };
    const auto& readers = EmitterKeyReaders();
    // Keys come from a std::map, so each is read once in alphabetical order; only colour and color
    // share a field, and colour, read last, wins.
    for (const auto& [key, raw] : keys) {
        // Variables are filled in before the reader sees the value, so a variable may hold any
        // key's syntax.
        const TEmitterValue value(problem, where, key, FillVariables(raw, vars, where, problem));
        const auto reader = readers.find(key);
        if (reader == readers.end()) {
            Problem(where + "unknown key \"" + key + "\"");
        } else {
            reader->second(value, def);
        }
    }
    ScaleEmitter(def, scale);
    // A one-shot emitter emits only while its time is below duration, so with duration 0 its rate
    // never fires; a burst alone is fine and is not reported.
    if (!def.loop && def.duration <= 0 && def.burst == 0 && def.rate > 0) {
        Problem(where + "has a rate but neither duration nor loop, so it emits nothing");
    }
    return def;
}
