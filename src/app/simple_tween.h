// A value eased from a start to an end with a smooth step. With 100 steps, speed is the
// share of the way per update in percent. The value lags the step by one update: the first
// Update yields the start value, and IsFinished turns true one update before GetValue
// reaches the end.
#pragma once

class TSimpleTween {
  public:
    static TSimpleTween Create(float sourceVal, float destVal, float speed);
    int Update();
    bool IsFinished() const { return currentStep >= steps; }
    float GetValue() const { return currentVal; }
    int Reset();

    float steps = 100;
    float currentStep = 0;
    float speed = 0;
    float sourceVal = 0;
    float destVal = 100;
    float currentVal = 0;
};
