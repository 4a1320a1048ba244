// The value syntax of the effects library: lower case, tokens, numbers, #rgb colours, yes/no
// and curve keys. The reader and the resolver share it.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "particles/effect_library.h"

class TEffectValues {
  public:
    static constexpr int MAX_CURVE_KEYS = 16;

    // ASCII letters only: the file is ISO 8859-1.
    static std::string Lower(std::string text);
    // Split at spaces, tabs and commas; empty tokens dropped.
    static std::vector<std::string> Tokens(const std::string& text);
    // A whole finite number ("+" allowed); out untouched otherwise.
    static bool ParseNumber(const std::string& text, float& out);
    // #rrggbb or #rgb.
    static bool ParseColour(const std::string& text, TColour& out);
    static bool ParseBool(const std::string& text, bool& out);

    // "T:VALUE" or a bare value whose time is filled in later; false when malformed.
    template <typename V, typename ParseV>
    static bool ParseKeys(const std::string& text, std::vector<std::pair<float, V>>& keys,
                          ParseV parse) {
        const auto tokens = Tokens(text);
        if (tokens.empty() || tokens.size() > size_t(MAX_CURVE_KEYS)) {
            return false;
        }
        bool timed = false, bare = false;
        for (const auto& token : tokens) {
            const size_t colon = token.find(':');
            V value{};
            float t = 0;
            if (colon == std::string::npos) {
                bare = true;
                if (!parse(token, value)) {
                    return false;
                }
            } else {
                timed = true;
                if (!ParseNumber(token.substr(0, colon), t) ||
                    !parse(token.substr(colon + 1), value)) {
                    return false;
                }
            }
            keys.emplace_back(std::clamp(t, 0.0f, 1.0f), value);
        }
        if (timed && bare) {
            return false;
        }
        if (bare && keys.size() > 1) {
            for (size_t i = 0; i < keys.size(); ++i) {
                keys[i].first = float(i) / float(keys.size() - 1);
            }
        }
        return true;
    }
};
