// The captain's counsel in the game scene: after every settled move the board's position is
// checked off the main thread (on the level's proven way it is known at once), so the
// captain can warn once when the board can no longer be cleared, and a hint bought with
// coins shows the next move of a shortest way: the piece glows and an arrow points.
#pragma once

#include <string>

#include "platform/image.h"
#include "rules/move.h"
#include "solver/counsel_worker.h"
#include "solver/level_counsel.h"

class TGameFont;
class TLevel;

class TCaptainCounsel {
  public:
    TCaptainCounsel(int price, double seconds);
    ~TCaptainCounsel();
    TCaptainCounsel(const TCaptainCounsel&) = delete;
    TCaptainCounsel& operator=(const TCaptainCounsel&) = delete;

    // Once per frame, after the board's update: notices a new settled position (a move, an
    // undo, a restart, another level), withdraws the old question, takes answers.
    void Update(TLevel& level);
    // The player asks for a hint (the spyglass).
    void AskForHint(const TLevel& level);
    // A new attempt at the level (replay): the hint count starts again.
    void NewAttempt() { hintsUsed = 0; }

    // Hints are offered on levels with a proven way only.
    bool HintOffered() const { return Way() != nullptr; }
    // The board is proven lost: the undo button glows.
    bool UndoHighlighted() const { return lost; }
    bool Thinking() const { return hintWanted && !answered; }
    int HintsUsed() const { return hintsUsed; }
    int Price() const { return price; }
    // The hint on the board, when one is shown.
    const TMove* ShownHint() const { return shown ? &hint : nullptr; }

    // The glowing piece and its arrow, over the board.
    void RenderHint() const;
    // "The captain is thinking..." while a hint is being searched.
    void RenderThinking(const TGameFont& font) const;
    // A glow behind the undo button at (x, y), size w x h.
    void RenderUndoGlow(float x, float y, float w, float h) const;

  private:
    // Asked each time, not kept: the editor's saving drops the proven pars read so far.
    const TParWay* Way() const;
    void NewPosition(const TLevel& level);
    void TakeAnswer(const TCounsel& counsel);
    void Deliver();
    static void Say(const std::string& key, int price = 0);

    TCounselWorker worker;
    int price;
    double seconds;
    TImagePtr arrow;

    std::string levelSet;
    int levelId = -1;
    bool settledSeen = false;
    TBoardState settled;  // the last settled position seen
    int serial = 0;       // of the position the answer is for
    bool answered = false;
    TCounsel answer;
    bool hintWanted = false;  // paid attention to: the answer shows when it comes
    bool lost = false;
    bool warned = false;  // said once until the board can be cleared again
    bool shown = false;
    TMove hint;
    int hintsUsed = 0;
};
