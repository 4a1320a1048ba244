// The effects library: named particle effects read from a small text file of our own.
//
// Format (one library file, ISO 8859-1 text):
//
//   # a comment; ';' starts a comment too. Blank lines are ignored.
//   [Explode 7]                 an effect's own section: effect-wide keys
//   base   = @blast             start from the effect "@blast" (its keys and its emitters)
//   scale  = 1.2                multiplies sizes, speeds, gravity and areas of every emitter
//   $main  = #40a0ff            a variable: "$main" in any emitter value of this effect is
//                               replaced by "#40a0ff" (variables are inherited through base)
//
//   [Explode 7/sparks]          an emitter "sparks" of the effect "Explode 7"; an emitter
//   colour = #ffffff $main      of the same name in the base effect gives the defaults
//
// Names starting with '@' are templates: they resolve like effects but cannot be launched.
// Emitter sections may also say `base = Other Effect/emitter` to copy another emitter's keys.
// Later keys win; a section may be repeated and continues where it left off.
//
// Emitter keys (times in seconds, distances in pixels, angles in degrees, 0 = up, clockwise):
//   sprite    glow | spark | smoke | star | shard | ring | dot | beam | flame   (white images)
//   blend     add | alpha
//   delay     seconds before the emitter starts
//   duration  seconds of emission for a one-shot emitter
//   loop      yes | no: a looping emitter emits until the effect is killed
//   burst     particles made at once when the emitter starts
//   rate      particles per second while emitting
//   life      MIN [MAX]             particle lifetime
//   speed     MIN [MAX]             start speed
//   direction ANGLE                 centre of the emission cone
//   spread    ANGLE                 width of the cone (360 = all around)
//   gravity   PIXELS/S²             downwards (negative rises)
//   drag      FRACTION/S            share of speed lost each second
//   jitter    PIXELS/S²             random wandering (flies, embers)
//   shape     point | box | circle | ring     emission area; `area = W [H]`
//   offset    X Y                   centre of the emission area from the effect's position
//   size      CURVE                 drawn size of the sprite's longer side
//   sizevar   FRACTION              random size spread per particle (0.3 = ±30 %)
//   alpha     CURVE                 0..1
//   colour    COLOURS               #rrggbb values spread over the life, or T:#rrggbb keys
//   spin      MIN [MAX]             rotation speed; `angle = random | velocity | 0`
//   relative  yes | no              particles move with the effect after birth
//
// A CURVE is one value (constant), several values spread evenly over the particle's life,
// or T:VALUE keys with T from 0 (birth) to 1 (death). Unknown keys, bad values and absurd
// numbers are reported and clamped; nothing in a damaged file can crash or stall a frame.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// A value over a particle's life, baked into a small table.
class TLifeCurve {
  public:
    static constexpr int STEPS = 32;
    TLifeCurve() { table.fill(0); }
    explicit TLifeCurve(float constant) { table.fill(constant); }
    // Linear through (t, value) keys; keys need not be sorted.
    static TLifeCurve FromKeys(std::vector<std::pair<float, float>> keys);
    float At(float t) const {
        const float f = (t <= 0 ? 0 : t >= 1 ? 1 : t) * float(STEPS);
        const int i = int(f);
        if (i >= STEPS) {
            return table[STEPS];
        }
        return table[i] + (table[i + 1] - table[i]) * (f - float(i));
    }
    float Max() const;
    void Scale(float factor);

  private:
    std::array<float, STEPS + 1> table;
};

struct TColour {
    float r = 255, g = 255, b = 255;
};

class TColourCurve {
  public:
    static constexpr int STEPS = 16;
    TColourCurve() { table.fill(TColour{}); }
    static TColourCurve FromKeys(std::vector<std::pair<float, TColour>> keys);
    TColour At(float t) const {
        const int i = int((t <= 0 ? 0 : t >= 1 ? 1 : t) * float(STEPS) + 0.5f);
        return table[i];
    }

  private:
    std::array<TColour, STEPS + 1> table;
};

enum TEmissionShape { SHAPE_POINT, SHAPE_BOX, SHAPE_CIRCLE, SHAPE_RING };
enum TParticleAngle { ANGLE_FIXED, ANGLE_RANDOM, ANGLE_VELOCITY };

// One emitter, resolved and clamped.
struct TEmitterDef {
    std::string name;
    std::string sprite = "glow";
    bool additive = true;
    float delay = 0;
    float duration = 0;
    bool loop = false;
    int burst = 0;
    float rate = 0;
    float lifeMin = 1, lifeMax = 1;
    float speedMin = 0, speedMax = 0;
    float direction = 0, spread = 360;
    float gravity = 0;
    float drag = 0;
    float jitter = 0;
    TEmissionShape shape = SHAPE_POINT;
    float areaW = 0, areaH = 0;
    float offsetX = 0, offsetY = 0;
    TLifeCurve size = TLifeCurve(16);
    float sizeVar = 0;
    TLifeCurve alpha = TLifeCurve(1);
    TColourCurve colour;
    float spinMin = 0, spinMax = 0;
    TParticleAngle angleMode = ANGLE_FIXED;
    float angle = 0;
    bool relative = false;
};

struct TEffectDef {
    std::string name;
    std::vector<TEmitterDef> emitters;
    bool Loops() const;
};
using TEffectDefPtr = std::shared_ptr<const TEffectDef>;

class TEffectLibrary {
  public:
    // Bounds that keep a damaged library from flooding a frame or the memory.
    static constexpr size_t MAX_FILE_BYTES = 4 * 1024 * 1024;
    static constexpr int MAX_SECTIONS = 8192;
    static constexpr int MAX_EMITTERS = 16;
    static constexpr int MAX_BURST = 2000;
    static constexpr float MAX_RATE = 5000;
    static constexpr int MAX_REPORTED_PROBLEMS = 20;

    // Reads the library file. False when it cannot be read at all (missing, unreadable,
    // too big, not text); the library is then empty and `Problems()` says why.
    bool LoadFile(const std::string& path);
    // Reads library text. Damage never fails the load: it is reported and clamped.
    void LoadText(const std::string& text);

    // Null for a name that is not in the library (or is a template).
    TEffectDefPtr Find(const std::string& name) const;
    std::vector<std::string> Names() const;
    size_t Count() const { return effects.size(); }
    // Everything odd that was found, in file order (capped; `ProblemCount` has the total).
    const std::vector<std::string>& Problems() const { return problems; }
    int ProblemCount() const { return problemCount; }

  private:
    using TKeys = std::map<std::string, std::string>;

    void Problem(const std::string& text);
    struct TCollected {
        TKeys own;                                            // effect-wide keys
        std::vector<std::pair<std::string, TKeys>> emitters;  // by emitter name, in order
    };
    // The keys of an emitter section with its `base` chain folded in (base first). Each
    // section is folded once, so shared templates cost nothing extra per effect.
    const TKeys& FlattenEmitter(const std::string& section, int depth);
    // The effect's own keys and its emitters' keys, through effect-level bases (memoized).
    const TCollected& CollectEffect(const std::string& name, int depth);
    TEffectDefPtr Resolve(const std::string& name);
    TEmitterDef ResolveEmitter(const std::string& effect, const std::string& emitter,
                               const TKeys& keys, const std::map<std::string, std::string>& vars,
                               float scale);

    std::map<std::string, TKeys> sections;
    std::vector<std::string> sectionOrder;
    std::map<std::string, std::vector<std::string>> emitterSections;  // effect -> sections
    std::map<std::string, TKeys> flattened;
    std::map<std::string, TCollected> collected;
    std::map<std::string, TEffectDefPtr> effects;
    std::vector<std::string> problems;
    std::set<std::string> problemSet;
    int problemCount = 0;
};
