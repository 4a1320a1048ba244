// The game's front to its particle effects: loads the effects library, owns the three
// particle managers (foreground, background, level complete), starts effects by name and
// updates and draws them. With high-quality graphics off, nothing runs or draws and the
// board shows its simple explosion sprites instead.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "particles/effect_library.h"
#include "particles/particle_effect.h"
#include "particles/particle_manager.h"

class TParticleSprites;

class TParticleSystem {
  public:
    static constexpr int MGR_FOREGROUND = 0;
    static constexpr int MGR_BACKGROUND = 1;
    static constexpr int MGR_LVLCOMPLETE = 2;
    static constexpr int MGR_COUNT = 3;
    static constexpr int KIDS_ISLAND = 0;
    static constexpr const char* LIBRARY_FILE = "gfx/misc/Bilgewind.eff";
    static constexpr const char* SPRITE_FOLDER = "gfx/particles";

    // The particle limit of a manager (0 for a number that is no manager).
    static int ParticleLimit(int manager);

    static TParticleSystem& GetInstance();
    // Drops the instance and its effects (tests; the game keeps it for the whole run).
    static void Shutdown();
    // The folder the game's files are read from; "" is the current folder (the game runs
    // from its own folder). Takes effect for the next instance.
    static void SetRootFolder(const std::string& folder);
    // The player's high-quality graphics setting; on until a profile says otherwise. The
    // profile module either sets it or hands over a source that is asked every time (on
    // with no profile loaded, else the profile's setting); a source wins over the flag.
    static void SetHighQuality(bool on);
    static void SetHighQualitySource(std::function<bool()> source);
    static bool HighQuality();
    // Calm motion, asked every frame: the ambient effects stay away and every manager
    // lets a quarter of its particles be born.
    static void SetCalmSource(std::function<bool()> source);
    static bool Calm();
    static constexpr int CALM_DIVISOR = 4;

    // Effects run only with high quality on and a library that could be read.
    bool EffectsEnabled() const;

    void AddBackgroundEffects(int island);
    void ClearAll(int manager);
    // Added whether or not effects are enabled; null for an unknown name or manager.
    TParticleEffectPtr AddBackgroundEffect(int manager, const std::string& name, float x, float y,
                                           float z, float angle);
    void Update();
    // Draws one manager, then sets the blend mode back to alpha blending.
    void Render(int manager);
    // The started effect, or null when effects are off or the name is not in the library.
    TParticleEffectPtr LaunchParticle(const std::string& name, float x, float y, int manager);

    // For code that keeps effects by number: LaunchParticle, with a handle (> 0) for the
    // started effect, 0 when none started. A handle outlives its effect safely: once the
    // effect has ended, EffectByHandle gives null.
    int LaunchParticleHandle(const std::string& name, float x, float y, int manager);
    TParticleEffectPtr EffectByHandle(int handle) const;

    bool LibraryLoaded() const { return libraryLoaded; }
    TParticleManager& Manager(int manager) { return *particleManager.at(size_t(manager)); }
    // Everything the system told the player's console, in order.
    const std::vector<std::string>& Messages() const { return messages; }

  private:
    TParticleSystem();
    void Log(const std::string& line);
    TEffectDefPtr Lookup(const std::string& name);
    bool ValidManager(int manager) const { return manager >= 0 && manager < MGR_COUNT; }

    std::array<std::unique_ptr<TParticleManager>, MGR_COUNT> particleManager;
    TEffectLibrary library;
    bool libraryLoaded = false;
    std::shared_ptr<TParticleSprites> sprites;
    std::set<std::string> missingReported;
    // What AddBackgroundEffects put up last, so a second call replaces rather than doubles.
    std::vector<TParticleEffectPtr> islandEffects;
    std::vector<std::string> messages;
    std::map<int, std::weak_ptr<TParticleEffect>> handles;
    int lastHandle = 0;
};

// Start action of the particle subsystem: builds the instance (library, sprites, managers).
void StartParticleSystem();
