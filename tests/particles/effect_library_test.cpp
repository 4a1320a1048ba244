/*
 * Drives TEffectLibrary through text in sections: effects, emitters written as "Effect/emitter",
 * templates written with "@", "$" variables, bases and a per-effect scale. One test checks that
 * inheritance, overrides, variables and scale resolve. A table of damaged inputs must each be
 * reported in Problems() and leave values within bounds. The emitter limit, unreadable paths and
 * the library shipped under BILGEWIND_TEST_ROOT, which must hold every name the game launches, are
 * checked as well.
 */
#include "particles/effect_library.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Problems mention this text (one case of a table).
bool Reported(const TEffectLibrary& library, const std::string& text) {
    // A match is any substring of any problem, so a case passes whatever the order or number of
    // other problems.
    for (const auto& problem : library.Problems()) {
        if (problem.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(EffectLibrary, TemplatesVariablesAndScaleResolve) {
    TEffectLibrary library;
    // "Blue Pop" takes @pop's two emitters, overrides only burst in sparks, and adds "extra" built
    // on @pop/smoke. It also doubles sizes and speeds and redefines $main.
    library.LoadText(R"(
[@pop]
$main = #ff0000
[@pop/sparks]
sprite = spark
burst = 10
speed = 100 200
size = 0:10 1:20
colour = #ffffff $main
[@pop/smoke]
sprite = smoke
burst = 3

[Blue Pop]
base = @pop
scale = 2
$main = #0000ff
[Blue Pop/sparks]
burst = 12
[Blue Pop/extra]
base = @pop/smoke
blend = alpha
)");
    EXPECT_EQ(library.ProblemCount(), 0)
        << (library.Problems().empty() ? "" : library.Problems()[0]);
    EXPECT_EQ(library.Find("@pop"), nullptr);  // templates cannot be launched
    const TEffectDefPtr pop = library.Find("Blue Pop");
    ASSERT_NE(pop, nullptr);
    // The three are sparks and smoke from the template, then the effect's own extra.
    ASSERT_EQ(pop->emitters.size(), 3u);
    const TEmitterDef& sparks = pop->emitters[0];
    EXPECT_EQ(sparks.name, "sparks");
    EXPECT_EQ(sparks.sprite, "spark");
    EXPECT_EQ(sparks.burst, 12);                  // own value over the template's
    // "speed = 100 200" has a maximum of 200, and scale 2 makes it 400.
    EXPECT_FLOAT_EQ(sparks.speedMax, 400);        // scaled
    // Size keys 0:10 and 1:20 scale to 20 and 40. Halfway between them the value is 30.
    EXPECT_FLOAT_EQ(sparks.size.At(1), 40);       // scaled
    EXPECT_FLOAT_EQ(sparks.size.At(0.5f), 30);    // between the keys
    // $main in the template's colour resolves to the launched effect's #0000ff, not the template's
    // #ff0000.
    EXPECT_FLOAT_EQ(sparks.colour.At(1).b, 255);  // the variable of this effect
    EXPECT_FLOAT_EQ(sparks.colour.At(1).r, 0);
    EXPECT_EQ(pop->emitters[1].sprite, "smoke");
    EXPECT_EQ(pop->emitters[2].sprite, "smoke");  // emitter base
    // "blend = alpha" leaves the emitter not additive.
    EXPECT_FALSE(pop->emitters[2].additive);
}

// Each damaged library loads without throwing, reports the damage, and keeps every value
// inside its bounds.
TEST(EffectLibrary, DamageIsReportedAndClamped) {
    struct TCase {
        const char* text;
        const char* problem;
    };
    // Each case pairs an input with a fragment some problem must contain. Cycles through bases,
    // including an emitter based on itself, end as "too deep".
    const TCase cases[] = {
        {"[A/e]\nwobble = 3\n", "unknown key \"wobble\""},
        {"[A/e]\nrate =\n", "rate = \"\" is not valid"},
        {"[A/e]\nrate = 1000000000\nloop = yes\n", "clamped"},
        {"[A/e]\nburst = 1e12\n", "clamped"},
        {"[A/e]\nlife = nan\n", "not valid"},
        {"[A/e]\nspeed = inf\n", "not valid"},
        {"[A/e]\nsize = 0:5 1:1e30\n", "clamped"},
        {"[A/e]\ncolour = #ggg\n", "not valid"},
        {"[A/e]\nsprite = anvil\n", "unknown sprite"},
        {"[A]\nbase = B\n[B]\nbase = A\n[A/e]\nburst = 1\n", "too deep"},
        {"[A]\nbase = Nowhere\n[A/e]\nburst = 1\n", "does not exist"},
        {"[A/e]\nbase = A/e\nburst = 1\n", "too deep"},
        {"burst = 4\n[A/e]\n", "outside any section"},
        {"[]\n[A/e]\nnonsense line\n", "section without a name"},
        {"[A/e]\nnonsense line\n", "no '='"},
        {"[A/e]\n$x = 1\n", "unknown key \"$x\""},
        {"[A]\n[A/e]\nsize = $nothing\n", "unknown variable"},
        {"[A/e]\nrate = 10\n", "emits nothing"},
        {"[A]\nscale = 1e9\n[A/e]\nburst = 1\n", "scale"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TEffectLibrary library;
        library.LoadText(c.text);
        EXPECT_TRUE(Reported(library, c.problem))
            << "first problem: " << (library.Problems().empty() ? "none" : library.Problems()[0]);
        // Some damaged inputs leave no effect A, and the bounds are checked only when it exists.
        if (const auto effect = library.Find("A")) {
            for (const auto& e : effect->emitters) {
                EXPECT_LE(e.rate, TEffectLibrary::MAX_RATE);
                EXPECT_LE(e.burst, TEffectLibrary::MAX_BURST);
                EXPECT_GE(e.lifeMin, 0.02f);
                EXPECT_LE(e.size.Max(), 1024.0f * 20);
            }
        }
    }
}

TEST(EffectLibrary, TooManyEmittersAndUnreadableFiles) {
    std::string text;
    // Forty emitters is more than the limit. The effect still loads, with exactly MAX_EMITTERS of
    // them.
    for (int i = 0; i < 40; ++i) {
        text += "[A/e" + std::to_string(i) + "]\nburst = 1\n";
    }
    TEffectLibrary library;
    library.LoadText(text);
    ASSERT_NE(library.Find("A"), nullptr);
    EXPECT_EQ(library.Find("A")->emitters.size(), size_t(TEffectLibrary::MAX_EMITTERS));

    // A missing file fails, leaves the library empty and records a problem. A folder path fails
    // too.
    EXPECT_FALSE(library.LoadFile("/nonexistent/Bilgewind.eff"));
    EXPECT_EQ(library.Count(), 0u);
    EXPECT_FALSE(library.Problems().empty());
    EXPECT_FALSE(library.LoadFile(BILGEWIND_SOURCE_DIR));  // a folder
}

// The library the build makes holds every effect the game starts, cleanly.
TEST(EffectLibrary, ShippedLibraryHoldsEveryLaunchedName) {
    TEffectLibrary library;
    ASSERT_TRUE(library.LoadFile(std::string(BILGEWIND_TEST_ROOT) + "/gfx/misc/Bilgewind.eff"));
    // Problems()[0] is read only when streaming a failure, which means the list is not empty.
    EXPECT_EQ(library.ProblemCount(), 0) << library.Problems()[0];
    // Eight named effects plus 46 explosions and 4 coins make 58 names.
    std::vector<std::string> names = {"Recolour",         "Transporter Tile", "Night Flies",
                                      "Shaft of light 2", "Fire Place",       "Smoke",
                                      "LightFlacker",     "MenuLight"};
    for (int i = 1; i <= 46; ++i) {
        names.push_back("Explode " + std::to_string(i));
    }
    for (int i = 1; i <= 4; ++i) {
        names.push_back("Coin " + std::to_string(i));
    }
    for (const auto& name : names) {
        const auto effect = library.Find(name);
        ASSERT_NE(effect, nullptr) << name;
        EXPECT_FALSE(effect->emitters.empty()) << name;
    }
    // The ones that must keep running until stopped, and the ones that must end by themselves.
    for (const char* name : {"Transporter Tile", "Night Flies", "Shaft of light 2", "Fire Place",
                             "Smoke", "LightFlacker", "MenuLight"}) {
        // Looping effects run until stopped, while explosions, coins and Recolour must end by
        // themselves.
        EXPECT_TRUE(library.Find(name)->Loops()) << name;
    }
    for (const auto& name : names) {
        if (name.rfind("Explode", 0) == 0 || name.rfind("Coin", 0) == 0 || name == "Recolour") {
            EXPECT_FALSE(library.Find(name)->Loops()) << name;
        }
    }
}

}  // namespace
