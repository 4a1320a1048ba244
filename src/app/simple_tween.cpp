/*
 * Eases a value between two ends by the smooth step 3t² − 2t³, where t is currentStep over steps,
 * computed before the step advances.
 */
#include "app/simple_tween.h"

TSimpleTween TSimpleTween::Create(float source, float dest, float stepSpeed) {
    TSimpleTween tween;
    tween.sourceVal = source;
    tween.destVal = dest;
    tween.speed = stepSpeed;
    return tween;
}

int TSimpleTween::Update() {
    const float t = currentStep / steps;
    const float e = t * t * (3 - 2 * t);
    currentVal = destVal * e + sourceVal * (1 - e);
    currentStep += speed;
    if (currentStep > steps) {
        currentStep = steps;
    }
    return 0;
}

int TSimpleTween::Reset() {
    currentStep = 0;
    return 0;
}
