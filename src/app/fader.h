// Screen faders cover scene changes: darken while the old scene is left, uncover while the
// new one is entered.
#pragma once

class TFader {
  public:
    enum TFadeState { FADE_OUT = 0, FADE_OFF = 1, FADE_IN = 2 };
    static constexpr float DEFAULT_SPEED = 0.05f;

    virtual ~TFader() = default;
    virtual int Render() = 0;
    virtual int Update();
    virtual int SetFadingSpeed(float newSpeed);
    virtual bool IsFading() const;
    virtual int FadeIn();
    virtual int FadeOut();

    TFadeState fadeState = FADE_IN;
    float speed = DEFAULT_SPEED;
    float position = 1.0f;  // 0 = screen fully visible, 1 = fully covered
};

// Covers the screen with black at opacity `position`.
class TFaderBrightness : public TFader {
  public:
    int Render() override;
};
