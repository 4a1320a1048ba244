// A plain title screen that stands in for the loading scene until the real screens exist.
#pragma once

#include "app/scene.h"

class TScenePlaceholder : public TScene {
public:
    int Update() override;
    int Render() override;
    int OnEnter() override;
    int OnLeave() override;

private:
    int frame = 0;
};
