/*
 * Flies a tile between two points over 100 steps after a five-frame delay, slow at both ends and
 * swinging off the straight line. Update moves the base point, GetX and GetY add the swing, and
 * the particle effect follows them; Reverse flies back, and Land ends the flight at once.
 */
#include "rules/teleporter.h"

#include <cmath>

#include "rules/board_services.h"
#include "rules/level_states.h"
#include "rules/tile.h"

namespace {
float SinDeg(float degrees) {
    return std::sin(degrees * 3.14159265358979f / 180.0f);
}
float CosDeg(float degrees) {
    return std::cos(degrees * 3.14159265358979f / 180.0f);
}
}  // namespace

std::unique_ptr<TTeleporter> TTeleporter::Create(TBoardServices& services, float x0, float y0,
                                                 float x1, float y1, int effect, TTile* tile,
                                                 int mapDX, int mapDY,
                                                 TLevelStates::TDirection direction) {
    auto flight = std::make_unique<TTeleporter>();
    flight->services = &services;
    flight->x = x0;
    flight->y = y0;
    flight->steps = 100;
    flight->dx = (x1 - x0) / 100.0f;
    flight->dy = (y1 - y0) / 100.0f;
    // 3.6 degrees a step, so the ease and swing curves make one full turn over the 100 steps and
    // are back at zero at both ends.
    flight->curveStep = 360.0f / 100.0f;
    flight->particleEffect = effect;
    flight->tile = tile;
    flight->mapDX = mapDX;
    flight->mapDY = mapDY;
    flight->direction = direction;
    flight->stepsDone = 0;
    flight->state = S_FORWARD;
    flight->startDelay = 5;
    flight->RandomizeCurve();
    services.PlaySfx("beamer.ogg");
    return flight;
}

bool TTeleporter::DestinationReached() const {
    return state == S_FORWARD ? steps < 1 : stepsDone < 1;
}

void TTeleporter::Land() {
    startDelay = 0;
    if (state == S_FORWARD) {
        stepsDone += steps;
        steps = 0;
    } else {
        steps += stepsDone;
        stepsDone = 0;
    }
}

void TTeleporter::RandomizeCurve() {
    curveWidth = 25 * services->Rand(3, 5);
}

float TTeleporter::GetAccFactor() const {
    // Ranges 0..2: about 0.004 at step 0 (sin 275°) and about 1.996 at step 50, so the flight
    // starts and ends slowly; the factors sum to roughly 100, keeping the total travel near x1 -
    // x0.
    return 1.0f + SinDeg(float(stepsDone) * curveStep + 275.0f);
}

float TTeleporter::GetX() const {
    // The 19 is half a 38-pixel cell, so the point sits on the cell's centre; the swing is zero at
    // steps 0 and 100.
    return x + 19 + float(curveWidth) * SinDeg(float(stepsDone) * curveStep) * GetAccFactor();
}

float TTeleporter::GetY() const {
    // cos(a + 90) is -sin(a), so the swing goes right exactly as far as it goes up.
    return y + 19 +
           float(curveWidth) * CosDeg(float(stepsDone) * curveStep + 90.0f) * GetAccFactor();
}

void TTeleporter::Update() {
    sparksFrame += 1;
    if (sparksFrame >= 16) {
        sparksFrame = 0;
    }
    if (startDelay > 0) {
        startDelay -= 1;
        return;
    }
    if (!DestinationReached()) {
        const float factor = GetAccFactor();
        if (state == S_FORWARD) {
            x += dx * factor;
            y += dy * factor;
            steps -= 1;
            stepsDone += 1;
        } else {
            x -= dx * factor;
            y -= dy * factor;
            steps += 1;
            stepsDone -= 1;
        }
    }
    if (particleEffect != 0) {
        services->MoveParticle(particleEffect, GetX(), GetY());
    }
}

void TTeleporter::Reverse() {
    state = S_REVERSE;
    curveWidth = -curveWidth;
    direction = TLevelStates::Opposite(direction);
    if (tile != nullptr) {
        mapDX = tile->posX;
        mapDY = tile->posY;
    }
}
