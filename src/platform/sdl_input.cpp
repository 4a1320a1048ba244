// The SDL platform's input: keys, mouse and wheel from SDL events or injected by tests,
// and the replay of input scripts frame by frame.
#include "platform/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "platform/text_encoding.h"

namespace {

// Maps a script's button word to the platform's button numbers: "left" or "1" gives 1, "right" or
// "2" gives 2, "middle" or "3" gives 3. Any other word gives -1, which ParseInputScript rejects
// and the Inject methods ignore.
int ButtonFromName(const std::string& name) {
    if (name == "left" || name == "1") {
        return 1;
    }
    if (name == "right" || name == "2") {
        return 2;
    }
    if (name == "middle" || name == "3") {
        return 3;
    }
    return -1;
}

// Translates an SDL key code into the platform's key numbers. Letters, digits and F1 to F12 are
// offset from the first key of their run, so SDLK_c becomes KEY_A + 2. Left and right modifier
// keys fold into one key each, and any key not listed gives -1.
int VirtualKeyFromSdl(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) {
        return KEY_A + int(key - SDLK_a);
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return KEY_0 + int(key - SDLK_0);
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return KEY_F1 + int(key - SDLK_F1);
    }
    switch (key) {
        case SDLK_BACKSPACE:
            return KEY_BACKSPACE;
        case SDLK_TAB:
            return KEY_TAB;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KEY_ENTER;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return KEY_SHIFT;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return KEY_CONTROL;
        case SDLK_LALT:
        case SDLK_RALT:
            return KEY_ALT;
        case SDLK_PAUSE:
            return KEY_PAUSE;
        case SDLK_ESCAPE:
            return KEY_ESCAPE;
        case SDLK_SPACE:
            return KEY_SPACE;
        case SDLK_PAGEUP:
            return KEY_PAGEUP;
        case SDLK_PAGEDOWN:
            return KEY_PAGEDOWN;
        case SDLK_END:
            return KEY_END;
        case SDLK_HOME:
            return KEY_HOME;
        case SDLK_LEFT:
            return KEY_LEFT;
        case SDLK_UP:
            return KEY_UP;
        case SDLK_RIGHT:
            return KEY_RIGHT;
        case SDLK_DOWN:
            return KEY_DOWN;
        case SDLK_INSERT:
            return KEY_INSERT;
        case SDLK_DELETE:
            return KEY_DELETE;
        case SDLK_KP_PLUS:
            return 107;  // the keypad keys keep their desktop numbers
        case SDLK_KP_MINUS:
            return 109;
        default:
            return -1;
    }
}

}  // namespace

// Turns script text into events in file order, one per line of the form "<frame> <command>
// <args>". A blank or comment-only line is skipped. Any bad line throws std::runtime_error naming
// its 1-based line number, so a script is either parsed whole or rejected.
std::vector<TScriptEvent> ParseInputScript(const std::string& text) {
    std::vector<TScriptEvent> events;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        // Everything from the first '#' is a comment, in "type" lines too, so typed text cannot
        // hold a '#'.
        const size_t hash = line.find('#');
        if (hash != std::string::npos) {
            line.erase(hash);
        }
        std::istringstream words(line);
        std::string frameText;
        if (!(words >> frameText)) {
            continue;
        }
        TScriptEvent event;
        char* end = nullptr;
        // The whole word must be a non-negative decimal. "12" is accepted, while "12x" stops
        // strtoll at 'x' and "-3" is negative, and both throw.
        event.frame = std::strtoll(frameText.c_str(), &end, 10);
        if (end == frameText.c_str() || *end != '\0' || event.frame < 0) {
            throw std::runtime_error("input script line " + std::to_string(lineNumber) +
                                     ": frame number expected");
        }
        if (!(words >> event.command)) {
            throw std::runtime_error("input script line " + std::to_string(lineNumber) +
                                     ": command expected");
        }
        // "type" keeps the rest of the line as one argument, inner spaces included, dropping only
        // the single space after the command: "5 type hello world" gives the argument "hello
        // world".
        if (event.command == "type") {
            std::string rest;
            std::getline(words, rest);
            if (!rest.empty() && rest[0] == ' ') {
                rest.erase(0, 1);
            }
            event.args.push_back(rest);
        } else {
            std::string arg;
            while (words >> arg) {
                event.args.push_back(arg);
            }
        }
        const std::string& c = event.command;
        bool ok = false;
        // Only argument counts and names are checked here. The coordinates of move and the amount
        // of wheel are not checked as numbers; they are read later with strtof and atoi, which
        // give 0 for non-numeric text. An unknown command leaves ok false.
        if (c == "move") {
            ok = event.args.size() == 2;
        } else if (c == "press" || c == "release" || c == "click") {
            ok = event.args.size() == 1 && ButtonFromName(event.args[0]) > 0;
        } else if (c == "key" || c == "keydown" || c == "keyup") {
            ok = event.args.size() == 1 && KeyFromName(event.args[0].c_str()) >= 0;
        } else if (c == "wheel") {
            ok = event.args.size() == 1;
        } else if (c == "type" || c == "close" || c == "blur") {
            ok = true;
        }
        if (!ok) {
            throw std::runtime_error("input script line " + std::to_string(lineNumber) +
                                     ": cannot understand \"" + line + "\"");
        }
        events.push_back(event);
    }
    return events;
}

// Returns how many presses of the key were counted since the last call and resets the count, so
// two calls in one frame report the presses only once. Keys outside 0..KEY_COUNT-1 give 0.
int TSdlPlatform::KeyHit(int key) {
    if (key < 0 || key >= KEY_COUNT) {
        return 0;
    }
    const int hits = keyHits[key];
    keyHits[key] = 0;
    return hits;
}

bool TSdlPlatform::KeyDown(int key) const {
    return key >= 0 && key < KEY_COUNT && keyDown[key];
}

// Pops the oldest queued character, first in first out, or returns 0 when the queue is empty.
int TSdlPlatform::GetChar() {
    if (typed.empty()) {
        return 0;
    }
    const int c = typed.front();
    typed.pop_front();
    return c;
}

// Forgets counted presses, held keys and queued characters; mouse state is left alone.
void TSdlPlatform::FlushKeys() {
    std::fill(std::begin(keyHits), std::end(keyHits), 0);
    std::fill(std::begin(keyDown), std::end(keyDown), false);
    typed.clear();
}

// Reads and clears the close request, so each request is reported by one call only.
bool TSdlPlatform::AppTerminate() {
    const bool requested = closeRequested;
    closeRequested = false;
    return requested;
}

// Mouse buttons are numbered 1 to 3 and the arrays are indexed by that number; other numbers give
// 0. Like KeyHit, it reads and clears the count.
int TSdlPlatform::MouseHit(int button) {
    if (button < 1 || button > 3) {
        return 0;
    }
    const int hits = mouseHits[button];
    mouseHits[button] = 0;
    return hits;
}

bool TSdlPlatform::MouseDown(int button) const {
    return button >= 1 && button <= 3 && mouseDown[button];
}

void TSdlPlatform::ShowMouse() {
    if (videoStarted) {
        SDL_ShowCursor(SDL_ENABLE);
    }
}

void TSdlPlatform::HideMouse() {
    if (videoStarted) {
        SDL_ShowCursor(SDL_DISABLE);
    }
}

// Sets the logical position and, when a window is shown, warps the real pointer to the matching
// window point so the next motion event agrees. When headless, only the stored position changes.
void TSdlPlatform::MoveMouse(float x, float y) {
    mouseX = x;
    mouseY = y;
    if (window != nullptr && renderer != nullptr) {
        int wx = 0, wy = 0;
        if (surface != nullptr) {
            int w = 0, h = 0;
            SDL_GetWindowSize(window, &w, &h);
            const TLetterbox box = FitLetterbox(w, h, virtualWidth, virtualHeight);
            // Logical to window through the letterbox: with a 1280x720 window and a 640x480 frame
            // the box is 960x720 at x 160, so logical x 320 lands on window x 160 + 320*960/640 =
            // 640.
            wx = box.x + int(x * float(box.w) / float(virtualWidth));
            wy = box.y + int(y * float(box.h) / float(virtualHeight));
        } else {
            SDL_RenderLogicalToWindow(renderer, x, y, &wx, &wy);
        }
        SDL_WarpMouseInWindow(window, wx, wy);
    }
}

void TSdlPlatform::InjectMouseMove(float x, float y) {
    mouseX = x;
    mouseY = y;
}

void TSdlPlatform::InjectMouseButton(int button, bool down) {
    if (button < 1 || button > 3) {
        return;
    }
    // A press counts only on the change from up to down, so two scripted presses without a release
    // count once.
    if (down && !mouseDown[button]) {
        ++mouseHits[button];
    }
    mouseDown[button] = down;
}

void TSdlPlatform::InjectKey(int key, bool down) {
    if (key < 0 || key >= KEY_COUNT) {
        return;
    }
    // Unlike mouse buttons, every down counts, held or not; PollEvents keeps key repeats out by
    // not passing them here.
    if (down) {
        ++keyHits[key];
    }
    keyDown[key] = down;
}

// Only the low byte is kept, matching the Latin-1 text the queue carries: 0x141 is queued as 0x41.
void TSdlPlatform::InjectChar(int character) {
    typed.push_back(character & 0xff);
}

// The key number itself is queued as the character; an unknown key (-1) matches none of the four
// and queues nothing.
void TSdlPlatform::QueueEditingChar(int key) {
    // Editing keys reach text boxes through the typed-character queue, from the keyboard and
    // from a script alike.
    if (key == KEY_BACKSPACE || key == KEY_ENTER || key == KEY_TAB || key == KEY_ESCAPE) {
        InjectChar(key);
    }
}

void TSdlPlatform::InjectWheel(int delta) {
    mouseZ += delta;
}

void TSdlPlatform::InjectFocusLost() {
    focusLost = true;
}

bool TSdlPlatform::FocusLost() {
    const bool lost = focusLost;
    focusLost = false;
    return lost;
}

void TSdlPlatform::InjectClose() {
    closeRequested = true;
}

void TSdlPlatform::AdvanceClock(double ms) {
    virtualClock += ms;
}

// Adds the events keyed by their frame and applies those of the current frame at once; events for
// frames already past are dropped by ApplyScriptFor.
void TSdlPlatform::AddScript(const std::vector<TScriptEvent>& events) {
    for (const auto& event : events) {
        script.emplace(event.frame, event);
    }
    ApplyScriptFor(frameCount);
}

void TSdlPlatform::AddShot(int64_t frame, const std::string& path) {
    shots.emplace(frame, path);
}

// Expects the argument counts that ParseInputScript enforces, since it indexes args without
// checking them.
void TSdlPlatform::ApplyScriptEvent(const TScriptEvent& event) {
    const std::string& c = event.command;
    if (c == "move") {
        InjectMouseMove(std::strtof(event.args[0].c_str(), nullptr),
                        std::strtof(event.args[1].c_str(), nullptr));
    } else if (c == "press") {
        InjectMouseButton(ButtonFromName(event.args[0]), true);
    } else if (c == "release") {
        InjectMouseButton(ButtonFromName(event.args[0]), false);
    } else if (c == "click") {
        InjectMouseButton(ButtonFromName(event.args[0]), true);
        // A click is a press now and a release queued for the next frame, so the button reads as
        // down for one frame and MouseHit sees one press.
        TScriptEvent release{event.frame + 1, "release", event.args};
        script.emplace(event.frame + 1, release);
    } else if (c == "key") {
        const int key = KeyFromName(event.args[0].c_str());
        InjectKey(key, true);
        QueueEditingChar(key);
        // "key" is a keydown now plus a keyup next frame, the same one-frame hold as click; the
        // keyup queues no character.
        script.emplace(event.frame + 1, TScriptEvent{event.frame + 1, "keyup", event.args});
    } else if (c == "keydown") {
        InjectKey(KeyFromName(event.args[0].c_str()), true);
        QueueEditingChar(KeyFromName(event.args[0].c_str()));
    } else if (c == "keyup") {
        InjectKey(KeyFromName(event.args[0].c_str()), false);
    } else if (c == "type") {
        // UTF-8 text is first reduced to Latin-1 bytes, and each byte is then queued like a typed
        // character.
        const std::string latin1 = TypedUtf8ToLatin1(event.args.empty() ? "" : event.args[0]);
        for (unsigned char ch : latin1) {
            InjectChar(ch);
        }
    } else if (c == "wheel") {
        InjectWheel(std::atoi(event.args[0].c_str()));
    } else if (c == "close") {
        InjectClose();
    } else if (c == "blur") {
        InjectFocusLost();
    }
}

// Applies every event of the given frame, then drops any events of earlier frames.
void TSdlPlatform::ApplyScriptFor(int64_t frame) {
    for (;;) {
        auto it = script.find(frame);
        if (it == script.end()) {
            break;
        }
        // The event is copied before erasing, because erasing frees the stored one. The lookup is
        // repeated on each pass because applying an event may add new ones.
        const TScriptEvent event = it->second;
        script.erase(it);
        ApplyScriptEvent(event);
    }
    // Events of frames that went by before the script was loaded are dropped.
    while (!script.empty() && script.begin()->first < frame) {
        script.erase(script.begin());
    }
}

// Runs once per frame from Flip after the frame count has advanced, so scripted events of frame N
// are applied when frame N starts.
void TSdlPlatform::PollEvents() {
    // A key press belongs to the frame after it: one nobody asked about then is stale, and
    // must not answer a dialog that opens later (Enter during play pressing "Next Level").
    std::fill(std::begin(keyHits), std::end(keyHits), 0);
    if (videoStarted) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            switch (event.type) {
                case SDL_QUIT:
                    closeRequested = true;
                    break;
                case SDL_WINDOWEVENT:
                    if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                        focusLost = true;
                    }
                    break;
                case SDL_KEYDOWN: {
                    const int key = VirtualKeyFromSdl(event.key.keysym.sym);
                    // Key repeats are not counted as presses, yet they still reach
                    // QueueEditingChar below, so holding Backspace keeps deleting in a text box.
                    if (key >= 0 && event.key.repeat == 0) {
                        InjectKey(key, true);
                    }
                    QueueEditingChar(key);
                    break;
                }
                case SDL_KEYUP: {
                    const int key = VirtualKeyFromSdl(event.key.keysym.sym);
                    if (key >= 0) {
                        // Set directly rather than through InjectKey, since a release has no count
                        // to change.
                        keyDown[key] = false;
                    }
                    break;
                }
                case SDL_TEXTINPUT: {
                    for (unsigned char ch : TypedUtf8ToLatin1(event.text.text)) {
                        InjectChar(ch);
                    }
                    break;
                }
                case SDL_MOUSEMOTION:
                    WindowToLogical(event.motion.x, event.motion.y, mouseX, mouseY);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    // Buttons other than left, right and middle stay -1. InjectMouseButton ignores
                    // them, but their position still updates the mouse.
                    int button = -1;
                    if (event.button.button == SDL_BUTTON_LEFT) {
                        button = 1;
                    } else if (event.button.button == SDL_BUTTON_RIGHT) {
                        button = 2;
                    } else if (event.button.button == SDL_BUTTON_MIDDLE) {
                        button = 3;
                    }
                    WindowToLogical(event.button.x, event.button.y, mouseX, mouseY);
                    InjectMouseButton(button, event.type == SDL_MOUSEBUTTONDOWN);
                    break;
                }
                case SDL_MOUSEWHEEL:
                    mouseZ += event.wheel.y;
                    break;
                default:
                    break;
            }
        }
    }
    // Scripted input is applied after the real events, so within the same frame a script's values
    // overwrite those from the mouse and keyboard.
    ApplyScriptFor(frameCount);
}
