// Plays a level of a level set from code with the game's own rules, headless and frame by
// frame, the way the game does with a fresh profile. The level tool, the benchmarks and a
// solver drive the board through this instead of faking mouse motion. The board lives in
// a world of its own with silent services (or the services given), so opening, playing
// and closing one changes nothing else in the process.
#pragma once

#include <memory>
#include <string>

#include "rules/level.h"
#include "rules/score_listener.h"
#include "rules/silent_services.h"

// What a score panel would show of a board played from code.
struct TScoreTally : TScoreListener {
    void UpdateScore(int total) override { score = total; }
    void UpdatePar(int n) override { par = n; }
    void UpdateMoves(int n) override { moves = n; }
    void SetParrot(bool flag) override { parrot = flag; }

    int score = 0;
    int par = 0;
    int moves = 0;
    bool parrot = false;
};

class TLevelPlay {
  public:
    // A move that keeps a tile sliding this long (arrows in a ring) never settles.
    static constexpr int MAX_FRAMES_PER_MOVE = 100000;

    enum TResult {
        PLAY_OK = 0,
        PLAY_REFUSED,       // the rules refuse the move; the board is as before it
        PLAY_BAD_MOVE,      // not a move at all
        PLAY_NEVER_SETTLES  // the board did not come to rest
    };

    TLevelPlay();
    // Plays through these services instead (they must outlive this object).
    explicit TLevelPlay(TBoardServices& services);
    ~TLevelPlay();
    TLevelPlay(const TLevelPlay&) = delete;
    TLevelPlay& operator=(const TLevelPlay&) = delete;

    // Loads level `index` of `set`, as read from `levelSetPath` (null: the file could not be
    // read); false with a reason when it cannot. The game state names that path as the set
    // in play. OpenLevelPlay (level_files/) reads the file and calls this.
    bool Open(std::shared_ptr<const TLevelSetContents> set, const std::string& levelSetPath,
              int index, std::string& error);
    // Plays one move: "X,Y,D" (D one of L R U D), "X,Y" (click), "X,Y>TX,TY" (use an item),
    // "undo" or "restart", then runs frames until the board has settled.
    TResult Play(const std::string& move, std::string& why);
    TResult Play(const TMove& move, std::string& why);
    // Runs frames until the board waits for the next move with nothing pending; false when
    // it is still busy after maxFrames.
    bool Settle(int maxFrames = MAX_FRAMES_PER_MOVE);
    // {"levelscore": ..., "layers": [...]} of the board as it stands.
    std::string ResultJson() const;

    TLevel& Level() { return *level; }
    const TScoreTally& Panel() const { return panel; }

  private:
    void ProcessEvents();

    std::unique_ptr<TSilentServices> silent;
    TBoardServices& services;
    TScoreTally panel;
    std::unique_ptr<TLevel> level;
};
