#include "rules/silent_services.h"

#include <utility>

#include "rules/game.h"

TSilentServices::TSilentServices(unsigned seed) : random(seed), game(std::make_unique<TGame>()) {}

TSilentServices::~TSilentServices() = default;

std::string TSilentServices::Text(const std::string&, const std::string& key,
                                  const std::map<std::string, std::string>&) {
    return key;
}

int TSilentServices::Rand(int a, int b) {
    if (a > b) {
        std::swap(a, b);
    }
    return std::uniform_int_distribution<int>(a, b)(random);
}

void TSilentServices::PushEvent(TGameEventPtr event) {
    if (onEvent && event) {
        onEvent(std::move(event));
    }
}

void TSilentServices::ReportGameCompleted(TGameEventPtr event) {
    // No achievement to announce: the level-completed event goes on at once, as it does
    // for a player who has the achievement already.
    PushEvent(std::move(event));
}
