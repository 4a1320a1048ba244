/*
 * Factory functions build each event kind on the heap and fill in its fields. Pushed events sit in
 * one static deque owned by TGameEventSystem. A scene reads the front with PullEvent and removes
 * it with DeleteEvent or TakeEvent, or lets Process loop until the handler declines an event.
 * ForgetTile clears hint-arrow tile pointers in queued events and in their follow-up chains,
 * before the tile is destroyed.
 */
#include "app/game_event.h"

#include <algorithm>

namespace {
template <typename T>
std::unique_ptr<T> Make() {
    return std::make_unique<T>();
}
}  // namespace

TGameEventPtr TGameEventRequester::Create(const std::string& MSG, int kind,
                                          const std::string& achievementName,
                                          TGameEventPtr onCompleteEvent) {
    auto event = Make<TGameEventRequester>();
    event->MSG = MSG;
    event->requesterId = kind;
    event->achievementName = achievementName;
    // The follow-up is owned by this event, and destroying this event destroys the whole chain
    // unless the follow-up was moved out first.
    event->onCompleteEvent = std::move(onCompleteEvent);
    return event;
}

TGameEventPtr TGameEventCoinCollected::Create(int x, int y) {
    auto event = Make<TGameEventCoinCollected>();
    event->x = x;
    event->y = y;
    return event;
}

TGameEventPtr TGameEventLevelCompleted::Create() {
    return Make<TGameEventLevelCompleted>();
}

TGameEventPtr TGameEventTalk::Create(int loop) {
    auto event = Make<TGameEventTalk>();
    event->loop = loop;
    return event;
}

TGameEventPtr TGameEventBananaCollected::Create(int x, int y) {
    auto event = Make<TGameEventBananaCollected>();
    event->x = x;
    event->y = y;
    return event;
}

TGameEventPtr TGameEventFlashPlayfield::Create() {
    return Make<TGameEventFlashPlayfield>();
}

TGameEventPtr TGameEventAddScore::Create(int score) {
    auto event = Make<TGameEventAddScore>();
    event->score = score;
    return event;
}

TGameEventPtr TGameEventGoToNextLevel::Create() {
    return Make<TGameEventGoToNextLevel>();
}
TGameEventPtr TGameEventBananaLaunched::Create() {
    return Make<TGameEventBananaLaunched>();
}
TGameEventPtr TGameEventReplayLevel::Create() {
    return Make<TGameEventReplayLevel>();
}
TGameEventPtr TGameEventGoToMap::Create() {
    return Make<TGameEventGoToMap>();
}
TGameEventPtr TGameEventLeaveGame::Create() {
    return Make<TGameEventLeaveGame>();
}
TGameEventPtr TGameEventGameOver::Create(Reason reason) {
    auto event = Make<TGameEventGameOver>();
    event->reason = reason;
    return event;
}

TGameEventPtr TGameEventHintArrow::Create(int X, int Y, int duration, TTile* connectedTile) {
    auto event = Make<TGameEventHintArrow>();
    event->X = X;
    event->Y = Y;
    event->duration = duration;
    event->connectedTile = connectedTile;
    return event;
}

TGameEventPtr TGameEventGetReadyVoiceOver::Create() {
    return Make<TGameEventGetReadyVoiceOver>();
}
TGameEventPtr TGameEventStopLevelTimer::Create() {
    return Make<TGameEventStopLevelTimer>();
}
TGameEventPtr TGameEventRestartLevelTimer::Create() {
    return Make<TGameEventRestartLevelTimer>();
}

std::deque<TGameEventPtr>& TGameEventSystem::Queue() {
    // A function-local static, so the queue exists on first use and every caller shares it.
    static std::deque<TGameEventPtr> queue;
    return queue;
}

void TGameEventSystem::Init() {
    Queue().clear();
}
void TGameEventSystem::Reset() {
    Queue().clear();
}

void TGameEventSystem::PushEvent(TGameEventPtr event) {
    // Null events are dropped, so a Create result can be pushed without a check.
    if (event) {
        Queue().push_back(std::move(event));
    }
}

TGameEvent* TGameEventSystem::PullEvent() {
    // The pointer refers to the heap event, not the deque slot, so it stays valid while other
    // events are pushed, until that event is deleted or taken.
    return Queue().empty() ? nullptr : Queue().front().get();
}

TGameEventPtr TGameEventSystem::TakeEvent(TGameEvent* event) {
    auto& queue = Queue();
    // A linear search by address. An event no longer in the queue yields null and leaves the queue
    // unchanged.
    auto it = std::find_if(queue.begin(), queue.end(),
                           [event](const TGameEventPtr& e) { return e.get() == event; });
    if (it == queue.end()) {
        return nullptr;
    }
    TGameEventPtr taken = std::move(*it);
    queue.erase(it);
    return taken;
}

void TGameEventSystem::DeleteEvent(TGameEvent* event) {
    TakeEvent(event);
}

size_t TGameEventSystem::Count() {
    return Queue().size();
}

void TGameEventSystem::Process(const std::function<bool(TGameEvent&)>& handler) {
    // Events the handler pushes join at the back and are offered in this same call. If the handler
    // already took the event, the DeleteEvent below finds nothing and does nothing.
    while (TGameEvent* event = PullEvent()) {
        if (!handler(*event)) {
            // A declined event stays at the front, and the next Process call offers it again
            // first.
            return;
        }
        DeleteEvent(event);
    }
}

namespace {
void ForgetIn(TGameEvent* event, const TTile* tile) {
    // Also walks the onCompleteEvent chain, because follow-ups are outside the queue until they
    // are pushed and may still point at the tile.
    for (; event != nullptr; event = event->onCompleteEvent.get()) {
        if (event->id == TGameEvent::HINT_ARROW) {
            // The cast is chosen by the id check above.
            auto* arrow = static_cast<TGameEventHintArrow*>(event);
            if (arrow->connectedTile == tile) {
                arrow->connectedTile = nullptr;
            }
        }
    }
}
}  // namespace

void TGameEventSystem::ForgetTile(const TTile* tile) {
    for (auto& event : Queue()) {
        ForgetIn(event.get(), tile);
    }
}
