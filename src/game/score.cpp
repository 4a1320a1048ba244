/*
 * Drives the score panel. It loads the three sign images centred on their middles, and rebuilds
 * the score text and the par-and-moves text whenever a value changes, so Render only draws. Render
 * swings the three signs by a slow sine of the clock, each lower sign further than the one above.
 * Update plays the parrot's sound when the parrot area is clicked.
 */
#include "game/score.h"

#include <cmath>

#include "game/game_services.h"
#include "platform/platform.h"
#include "player/user_profile.h"

TScore::TScore() {
    if (HasPlatform()) {
        static const char* const files[3] = {"gfx/score/chain.png", "gfx/score/wood1.png",
                                             "gfx/score/wood2.png"};
        for (size_t i = 0; i < chain.size(); ++i) {
            chain[i] = Platform().LoadImage(files[i]);
            if (chain[i]) {
                chain[i]->MidHandle();
            }
        }
    }
    // Filling every string here gives Render text to show before the board reports anything.
    UpdateName(TGameServices::GetInstance().ProfileName());
    UpdateScore(0);
    UpdatePar(0);
    UpdateMoves(0);
}

void TScore::UpdateScore(int total) {
    score = total;
    scoreString =
        TGameServices::GetInstance().Text("dialogs", "score", {{"score", std::to_string(total)}});
}

void TScore::UpdatePar(int n) {
    par = n;
    UpdateParAndMovesString();
}

void TScore::UpdateMoves(int n) {
    moves = n;
    UpdateParAndMovesString();
}

void TScore::IncrementMoves() {
    moves += 1;
    UpdateParAndMovesString();
}

void TScore::UpdateParAndMovesString() {
    // Without a record on this computer there is no par to beat: a dash, not the sentinel.
    const bool noRecord = par <= 0 || par == TUserProfile::NO_BEST_MOVES;
    parMovesString = TGameServices::GetInstance().Text(
        "dialogs", "parMoves",
        {{"par", noRecord ? "-" : std::to_string(par)}, {"moves", std::to_string(moves)}});
}

void TScore::Update() {
    if (!renderParrot || !TGameServices::GetInstance().MouseHit()) {
        return;
    }
    const float x = TGameServices::GetInstance().MouseX();
    const float y = TGameServices::GetInstance().MouseY();
    // The parrot's hit box on the top sign; clicks are counted only while the parrot is shown.
    if (x > 584 && x < 671 && y > 54 && y < 140) {
        TGameServices::GetInstance().PlaySfx("parrot1.ogg");
    }
}

void TScore::Render() {
    if (!HasPlatform() || !Platform().DisplayOpen()) {
        return;
    }
    TPlatform& platform = Platform();
    // t gains one degree every 17 ms, so s swings between -2 and 2 degrees over a 6120 ms cycle.
    const float t = float(platform.Millisecs() / 17);
    // The signs hang still for a player who asked for calm motion.
    const float s = TGameServices::GetInstance().CalmMotion()
                        ? 0.0f
                        : 2.0f * std::sin(t * 3.14159265358979f / 180.0f);
    // The caller's rotation is saved here and restored at the end, so later drawing is not tilted.
    const float rotation = platform.GetRotation();

    platform.SetRotation(s);
    // At s = 2 the signs sit at x 629, 625 and 627, tilted 2, 2.6 and 3 degrees. The text moves
    // with its sign because both use the same x.
    const float chainX = 635 - 3 * s;
    if (chain[0]) {
        platform.DrawImage(*chain[0], chainX, 84);
    }
    TGameServices::GetInstance().DrawTextCentered(1, playerName, chainX, 84 + 66);
    if (renderParrot && parrotImg) {
        platform.DrawImage(*parrotImg, chainX - 2, 84 - 6);
    }

    platform.SetRotation(1.3f * s);
    if (chain[1]) {
        platform.DrawImage(*chain[1], 637 - 6 * s, 193);
    }
    TGameServices::GetInstance().DrawTextCentered(1, scoreString, 637 - 6 * s, 193);

    platform.SetRotation(1.5f * s);
    if (chain[2]) {
        platform.DrawImage(*chain[2], 643 - 8 * s, 237);
    }
    TGameServices::GetInstance().DrawTextCentered(1, parMovesString, 643 - 8 * s, 237);

    platform.SetRotation(rotation);
}
