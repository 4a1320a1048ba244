/*
 * Keeps one lazily built particle system in a file-level home, next to settings that outlive it:
 * the root folder, the high-quality flag and the two sources. The constructor builds the three
 * managers, loads the effects library and the sprites from the root folder, logs what went wrong,
 * and puts up the island's ambient effects. Each frame, Update applies every manager's limit (cut
 * under calm motion) and advances it, and Render draws one manager. Effects are found by name in
 * the library, copied into a manager and can be tracked by an integer handle held as a weak
 * pointer.
 */
#include "game/particle_system.h"

#include <iostream>
#include <iterator>
#include <limits>

#include "particles/particle_sprites.h"
#include "platform/platform.h"

namespace {

// Indexed by the MGR_ constants: foreground, background, level complete. Under calm motion Update
// divides these by CALM_DIVISOR with integer division, so 750 becomes 187 and 250 becomes 62.
constexpr int kParticleLimits[TParticleSystem::MGR_COUNT] = {750, 250, 750};

// The one instance and the settings made for it, which outlive a Shutdown: the profile
// module hands its sources over once, and a test sets the folder before the instance exists.
struct TParticleHome {
    std::unique_ptr<TParticleSystem> instance;
    std::string rootFolder;
    bool highQuality = true;
    std::function<bool()> highQualitySource;
    std::function<bool()> calmSource;
};

TParticleHome& Home() {
    static TParticleHome home;
    return home;
}

std::string InRoot(const std::string& path) {
    const std::string& root = Home().rootFolder;
    // With an empty root the path stays relative. A root of "assets" turns "gfx/particles" into
    // "assets/gfx/particles".
    return root.empty() ? path : root + "/" + path;
}

}  // namespace

int TParticleSystem::ParticleLimit(int manager) {
    // A number outside 0..MGR_COUNT-1 gives 0 instead of indexing past the table.
    return manager >= 0 && manager < MGR_COUNT ? kParticleLimits[manager] : 0;
}

TParticleSystem& TParticleSystem::GetInstance() {
    auto& instance = Home().instance;
    // Built on first use. After Shutdown, the next call builds a fresh instance that reads the
    // current root folder and loads the library again.
    if (!instance) {
        instance.reset(new TParticleSystem());
    }
    return *instance;
}

void TParticleSystem::Shutdown() {
    Home().instance.reset();
}

void TParticleSystem::SetRootFolder(const std::string& folder) {
    Home().rootFolder = folder;
}

void TParticleSystem::SetHighQuality(bool on) {
    Home().highQuality = on;
}

void TParticleSystem::SetHighQualitySource(std::function<bool()> source) {
    Home().highQualitySource = std::move(source);
}

bool TParticleSystem::HighQuality() {
    const TParticleHome& home = Home();
    // A set source is asked on every call and overrides the stored flag.
    return home.highQualitySource ? home.highQualitySource() : home.highQuality;
}

void TParticleSystem::SetCalmSource(std::function<bool()> source) {
    Home().calmSource = std::move(source);
}

bool TParticleSystem::Calm() {
    const auto& source = Home().calmSource;
    // With no source set, calm motion counts as off.
    return source && source();
}

TParticleSystem::TParticleSystem() {
    for (int i = 0; i < MGR_COUNT; ++i) {
        particleManager[size_t(i)] = std::make_unique<TParticleManager>(kParticleLimits[i], 1);
        particleManager[size_t(i)]->SetUpdateMode(0);
        particleManager[size_t(i)]->SetScreenSize(800, 600);
        particleManager[size_t(i)]->SetOrigin(400, 300, 1.0f);
    }
    // One update frequency, shared by every manager, so it is set once after the loop.
    TParticleManager::SetUpdateFrequency(60);

    const std::string file = LIBRARY_FILE;
    libraryLoaded = library.LoadFile(InRoot(file));
    // A failed load leaves libraryLoaded false for the lifetime of this instance, which keeps
    // EffectsEnabled off. A load with problems still runs, and each clamped problem is logged.
    if (!libraryLoaded) {
        Log("Effects library " + file + " " + library.Problems().front() +
            ": particle effects are off.");
    } else if (library.ProblemCount() > 0) {
        Log("Effects library " + file + ": " + std::to_string(library.ProblemCount()) +
            " problem(s), damaged values were clamped:");
        for (const auto& problem : library.Problems()) {
            Log("  " + problem);
        }
    }

    // Sprites are loaded only when a platform exists; without one, the managers get no sprite set.
    if (HasPlatform()) {
        auto set = std::make_shared<TParticleSprites>();
        set->Load(InRoot(SPRITE_FOLDER));
        // Painted lists the sprites made in memory because their files were missing. They are
        // joined into one log line, such as "a, b".
        if (!set->Painted().empty()) {
            std::string names;
            for (const auto& name : set->Painted()) {
                names += (names.empty() ? "" : ", ") + name;
            }
            Log(std::string("Particle sprites missing from ") + SPRITE_FOLDER +
                ", painted in memory: " + names);
        }
        sprites = set;
        for (auto& manager : particleManager) {
            manager->SetSprites(sprites);
        }
    }
    // Put up here whether or not effects are enabled; Update and Render are what check
    // EffectsEnabled.
    AddBackgroundEffects(KIDS_ISLAND);
}

void TParticleSystem::Log(const std::string& line) {
    // Each line is kept in messages, with or without a platform, so tests can read what was
    // reported.
    messages.push_back(line);
    if (HasPlatform()) {
        Platform().Print(line);
    } else {
        std::cerr << line << "\n";
    }
}

TEffectDefPtr TParticleSystem::Lookup(const std::string& name) {
    TEffectDefPtr def = library.Find(name);
    // The set makes each unknown name log once. Nothing is logged when the library failed to load,
    // because that failure was already reported.
    if (!def && libraryLoaded && missingReported.insert(name).second) {
        Log("Particle effect \"" + name + "\" is not in the effects library.");
    }
    return def;
}

bool TParticleSystem::EffectsEnabled() const {
    return libraryLoaded && HighQuality();
}

void TParticleSystem::AddBackgroundEffects(int island) {
    if (island != KIDS_ISLAND) {
        return;
    }
    // The previous ambient effects are killed and forgotten first. Under calm motion the old ones
    // still go, and none are added.
    for (auto& effect : islandEffects) {
        effect->HardKill();
    }
    islandEffects.clear();
    if (Calm()) {
        return;
    }
    for (auto effect : {AddBackgroundEffect(MGR_BACKGROUND, "Night Flies", 630, 250, 1.5f, 0),
                        AddBackgroundEffect(MGR_BACKGROUND, "Shaft of light 2", 515, 0, 1.0f, 5)}) {
        // Names missing from the library give null and are left out of islandEffects.
        if (effect) {
            islandEffects.push_back(effect);
        }
    }
}

void TParticleSystem::ClearAll(int manager) {
    if (ValidManager(manager)) {
        particleManager[size_t(manager)]->ClearAll();
    }
}

TParticleEffectPtr TParticleSystem::AddBackgroundEffect(int manager, const std::string& name,
                                                        float x, float y, float z, float angle) {
    if (!ValidManager(manager)) {
        return nullptr;
    }
    TParticleManager& target = *particleManager[size_t(manager)];
    TParticleEffectPtr effect = target.CopyEffect(Lookup(name));
    if (!effect) {
        return nullptr;
    }
    effect->SetEffectAngle(angle);
    effect->SetPosition(x, y);
    effect->SetZ(z);
    target.AddEffect(effect);
    return effect;
}

void TParticleSystem::Update() {
    if (!EffectsEnabled()) {
        return;
    }
    const bool calm = Calm();
    for (int i = 0; i < MGR_COUNT; ++i) {
        TParticleManager& manager = *particleManager[size_t(i)];
        // The limit is applied again every frame, so a change to calm motion takes effect on the
        // next update: foreground 750 becomes 187.
        manager.SetParticleLimit(calm ? kParticleLimits[i] / CALM_DIVISOR : kParticleLimits[i]);
        manager.Update();
    }
}

void TParticleSystem::Render(int manager) {
    if (!EffectsEnabled() || !ValidManager(manager) || !HasPlatform()) {
        return;
    }
    particleManager[size_t(manager)]->DrawParticles(1.0f);
    // Drawing can leave another blend mode set, so alpha blending is restored for whatever draws
    // next.
    Platform().SetBlend(BLEND_ALPHA);
}

TParticleEffectPtr TParticleSystem::LaunchParticle(const std::string& name, float x, float y,
                                                   int manager) {
    if (!EffectsEnabled() || !ValidManager(manager)) {
        return nullptr;
    }
    TParticleManager& target = *particleManager[size_t(manager)];
    TParticleEffectPtr effect = target.CopyEffect(Lookup(name));
    if (!effect) {
        return nullptr;
    }
    target.AddEffect(effect);
    effect->SetPosition(x, y);
    return effect;
}

int TParticleSystem::LaunchParticleHandle(const std::string& name, float x, float y, int manager) {
    TParticleEffectPtr effect = LaunchParticle(name, x, y, manager);
    if (!effect) {
        return 0;
    }
    // Forget the handles of effects that have ended, so the table stays small.
    for (auto it = handles.begin(); it != handles.end();) {
        // Every launch sweeps out handles whose effects have ended.
        it = it->second.expired() ? handles.erase(it) : std::next(it);
    }
    // Handles count up from 1 and wrap from the int maximum back to 1, so 0 always means "none
    // started".
    lastHandle = lastHandle == std::numeric_limits<int>::max() ? 1 : lastHandle + 1;
    handles[lastHandle] = effect;
    return lastHandle;
}

TParticleEffectPtr TParticleSystem::EffectByHandle(int handle) const {
    const auto it = handles.find(handle);
    // Both an unknown handle and one whose effect has ended give null.
    return it == handles.end() ? nullptr : it->second.lock();
}

void StartParticleSystem() {
    TParticleSystem::GetInstance();
}
