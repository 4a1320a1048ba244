/*
 * Shows game messages one at a time from a queue held by the TGameServices singleton. Create
 * appends an owned message and returns a raw pointer to it, which stays valid until that message
 * is erased from the queue or the queue is cleared. TMessageSystem::Update makes the front message
 * current, advances it each frame, and erases it once it reaches DESTROYED. A message flies in by
 * a sine zoom, stays active for its duration, flies out, and may push events when it becomes
 * active and when it finishes.
 */
#include "game/message_system.h"

#include <cmath>

#include "game/game_services.h"
#include "platform/platform.h"
#include "rules/tile.h"

namespace {
TMessageQueue& Messages() {
    return TGameServices::GetInstance().Messages();
}

TGameServices& Services() {
    return TGameServices::GetInstance();
}

float SinDeg(float degrees) {
    return std::sin(degrees * 3.14159265358979f / 180.0f);
}
}  // namespace

void TGameMessage::AutoCalculateDuration() {
    // Allows 25 ms per byte of headline and sub-text plus one second; 40 bytes in all give 2000
    // ms.
    duration = int(text.size() + subText.size()) * 25 + 1000;
}

void TGameMessage::Update() {
    // Skipping destroys the message at once, so its finished event is not pushed.
    if (skippable && Services().MouseHit()) {
        state = DESTROYED;
        return;
    }
    switch (state) {
        case FLY_IN:
            // The step runs from 0 to 90 degrees, so sin raises the zoom from 0 to 1; past 89 it
            // is clamped to 90 and the active time starts.
            stp = int(float(stp) + ZOOM_SPEED);
            zoom = SinDeg(float(stp));
            if (stp > 89) {
                zoom = 1;
                stp = 90;
                state = ACTIVE;
                startTime = Services().Millisecs();
            }
            break;
        case ACTIVE:
            if (onActiveEvent) {
                // The event is moved out when pushed.
                TGameEventSystem::PushEvent(std::move(onActiveEvent));
            }
            if (Services().Millisecs() > startTime + duration) {
                state = FLY_OUT;
            }
            break;
        case FLY_OUT:
            stp = int(float(stp) + ZOOM_SPEED);
            // Continuing from 90 to 180 degrees makes sin fall back from 1 to 0.
            zoom = SinDeg(float(stp));
            if (stp > 179) {
                zoom = 0;
                state = DESTROYED;
                if (onFinishedEvent) {
                    TGameEventSystem::PushEvent(std::move(onFinishedEvent));
                }
            }
            break;
        default:
            break;
    }
}

void TGameMessage::Render() const {
    if (state == DESTROYED || !HasPlatform() || !Platform().DisplayOpen()) {
        return;
    }
    // Messages speak about the board, so they stand on it, not astride its frame: the
    // headline shrinks to the board's width, the sub-text wraps onto as many lines as it needs.
    constexpr float CENTER_X = TTile::PLAYFIELD_OFFSET_X + 5 * TTile::CELL_WIDTH;
    constexpr float CENTER_Y = TTile::PLAYFIELD_OFFSET_Y + 5 * TTile::CELL_HEIGHT;
    // Without a wrap width the room is the board's ten cells less a margin each side.
    const int room = wrapWidth > 0 ? wrapWidth : 10 * TTile::CELL_WIDTH - 2 * TEXT_MARGIN;
    TPlatform& platform = Platform();
    platform.SetTextBox(TTile::PLAYFIELD_OFFSET_X, TTile::PLAYFIELD_OFFSET_Y,
                        10 * TTile::CELL_WIDTH, 10 * TTile::CELL_HEIGHT);
    const int width = Services().TextWidth(0, text);
    // A headline wider than the room is scaled down to fit; e.g. 500 wide in a room of 400 gives
    // 0.8.
    const float fit = width > room ? float(room) / float(width) : 1.0f;
    platform.SetScale(zoom * fit, zoom * fit);
    Services().DrawTextCentered(0, text, CENTER_X, CENTER_Y + HEADLINE_DY);
    platform.SetScale(zoom, zoom);
    const std::vector<std::string> lines =
        subText.empty() ? std::vector<std::string>{} : Services().WrapText(2, subText, room);
    for (size_t n = 0; n < lines.size(); ++n) {
        // Line spacing follows the zoom so the sub-text block grows and shrinks with the message.
        const float y = CENTER_Y + SUB_TEXT_DY + float(n) * SUB_LINE_HEIGHT * zoom;
        platform.SetColor(0, 0, 0);
        platform.SetAlpha(0.8f);
        // Each line is drawn first as a black shadow at 0.8 alpha offset by 3, then in white on
        // top.
        Services().DrawTextCentered(2, lines[n], CENTER_X + 3, y + 3);
        platform.SetAlpha(1);
        platform.SetColor(255, 255, 255);
        Services().DrawTextCentered(2, lines[n], CENTER_X, y);
    }
    // Colour, scale and text box are reset so later drawing is unaffected.
    platform.SetColor(255, 255, 255);
    platform.SetScale(1, 1);
    platform.SetTextBox(0, 0, 0, 0);
}

TGameMessage* TMessageSystem::Create(const std::string& text, const std::string& subText,
                                     bool interruptGame, bool skippable) {
    auto message = std::make_unique<TGameMessage>();
    message->text = text;
    message->subText = subText;
    message->interruptGame = interruptGame;
    message->AutoCalculateDuration();
    message->skippable = skippable;
    TGameMessage* created = message.get();
    // The queue owns the message; Create does not make it current, which happens on a later
    // Update.
    Messages().queue.push_back(std::move(message));
    return created;
}

void TMessageSystem::Init() {
    Clear();
}

void TMessageSystem::Clear() {
    Messages().queue.clear();
    Messages().current = nullptr;
}

void TMessageSystem::Update() {
    TMessageQueue& m = Messages();
    if (m.current == nullptr) {
        if (!m.queue.empty()) {
            // A message made current is first advanced on the next call.
            m.current = m.queue.front().get();
        }
        return;
    }
    m.current->Update();
    if (m.current->state == TGameMessage::DESTROYED) {
        for (auto it = m.queue.begin(); it != m.queue.end(); ++it) {
            if (it->get() == m.current) {
                // Erasing the message destroys it, so the pointer Create returned for it dangles
                // from here on.
                m.queue.erase(it);
                break;
            }
        }
        m.current = nullptr;
    }
}

bool TMessageSystem::InterruptGame() {
    return Messages().current != nullptr && Messages().current->interruptGame;
}

void TMessageSystem::Render() {
    if (Messages().current != nullptr) {
        Messages().current->Render();
    }
}

TGameMessage* TMessageSystem::Current() {
    return Messages().current;
}
// The count includes the current message, which stays in the queue until it is destroyed.
size_t TMessageSystem::Count() {
    return Messages().queue.size();
}
