/*
 * Times named sections into a tree kept in one shared state. Start finds or makes the node for a
 * name, starts its clock and makes it current; Done stops the current node and steps back to its
 * parent. Each name has exactly one node, linked under whichever node was current when the name
 * was first started. GetOutput sums the root nodes' times as the whole and writes one row per
 * node, depth first, with each child indented beneath its parent. Nothing is recorded while the
 * profiler is switched off.
 */
#include "app/profiler.h"

#include <cstdio>

#include "platform/platform.h"

namespace {
// State shared by every TProfile call. nodes owns all nodes, while parent and childs only point
// into it, so Clear frees the whole tree at once.
struct TProfilerState {
    bool enabled = false;
    std::map<std::string, std::unique_ptr<TProfileNode>> nodes;
    TProfileNode* current = nullptr;
    float total = 0;
};

TProfilerState& State() {
    static TProfilerState state;
    return state;
}

// Milliseconds from the platform, or 0 without one, so every timed section then measures 0.
int Clock() {
    return HasPlatform() ? Platform().Millisecs() : 0;
}

// The float's text with at most three digits after the decimal point (cut, not rounded).
std::string CutFloat(float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.9g", double(value));
    std::string text = buffer;
    // Exponent form is redone as fixed point, so 1e10 ends as 10000000000.000 after the cut; 2.5
    // stays 2.5, and 5 becomes 5.0 below.
    if (text.find('e') != std::string::npos) {
        std::snprintf(buffer, sizeof buffer, "%.6f", double(value));
        text = buffer;
    }
    const size_t dot = text.find('.');
    if (dot == std::string::npos) {
        return text + ".0";
    }
    return text.substr(0, std::min(text.size(), dot + 4));
}
}  // namespace

void TProfileNode::Init() {
    startTime = Clock();
}

void TProfileNode::Stop() {
    const float d = float(Clock() - startTime);
    dSum += d;
    dCount += 1;
    if (dCount == 1 || d < dMin) {
        dMin = d;
    }
    if (d > dMax) {
        dMax = d;
    }
}

float TProfileNode::GetAve() const {
    return dCount > 0 ? dSum / float(dCount) : 0.0f;
}

void TProfileNode::WriteOutput(std::vector<std::string>& lines, int depth) const {
    const float total = State().total;
    // Share of the roots' summed time, truncated. Roots of 300 and 100 ms make 400, so a child
    // with 150 ms shows 37%.
    const int cpu = total > 0 ? int(dSum / total * 100.0f) : 0;
    std::string arrow;
    for (int i = 0; i < depth + 1; ++i) {
        arrow += "--";
    }
    lines.push_back(std::to_string(dCount) + " | " + CutFloat(GetAve()) + " | " +
                    std::to_string(int(dMin)) + " | " + std::to_string(int(dMax)) + " | " +
                    std::to_string(cpu) + "% | " + arrow + "> " + name);
    for (const TProfileNode* child : childs) {
        child->WriteOutput(lines, depth + 1);
    }
}

void TProfile::SetEnabled(bool enabled) {
    State().enabled = enabled;
}

bool TProfile::IsEnabled() {
    return State().enabled;
}

void TProfile::Start(const std::string& name) {
    TProfilerState& state = State();
    if (!state.enabled) {
        return;
    }
    // A name seen before keeps the parent it got when it was first started, whatever is current
    // now.
    auto it = state.nodes.find(name);
    if (it != state.nodes.end()) {
        it->second->Init();
        state.current = it->second.get();
        return;
    }
    auto node = std::make_unique<TProfileNode>();
    node->name = name;
    node->parent = state.current;
    if (state.current != nullptr) {
        state.current->childs.push_back(node.get());
    }
    node->Init();
    state.current = node.get();
    state.nodes[name] = std::move(node);
}

void TProfile::Done() {
    TProfilerState& state = State();
    if (!state.enabled || state.current == nullptr) {
        return;
    }
    state.current->Stop();
    state.current = state.current->parent;
}

void TProfile::Clear() {
    TProfilerState& state = State();
    state.nodes.clear();
    state.current = nullptr;
}

std::vector<std::string> TProfile::GetOutput() {
    std::vector<std::string> lines;
    TProfilerState& state = State();
    if (!state.enabled) {
        return lines;
    }
    lines.push_back("Count | Ave | Min | Max | CPU | Name");
    state.total = 0;
    for (const auto& [name, node] : state.nodes) {
        if (node->parent == nullptr) {
            state.total += node->dSum;
        }
    }
    // Roots come out in the map's name order, each followed by its subtree.
    for (const auto& [name, node] : state.nodes) {
        if (node->parent == nullptr) {
            node->WriteOutput(lines, 0);
        }
    }
    return lines;
}
