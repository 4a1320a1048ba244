// A hierarchical frame-time profiler for development: sections are timed with
// TProfile::Start / TProfile::Done, and the report is drawn over the frame while F5 is held.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

class TProfileNode {
  public:
    int startTime = 0;
    std::string name;
    TProfileNode* parent = nullptr;
    std::vector<TProfileNode*> childs;
    float dMin = 0, dMax = 0, dSum = 0;
    int dCount = 0;

    void Init();
    void Stop();
    float GetAve() const;
    void WriteOutput(std::vector<std::string>& lines, int depth) const;
};

class TProfile {
  public:
    static void SetEnabled(bool enabled);
    static bool IsEnabled();
    static void Start(const std::string& name);
    static void Done();
    static void Clear();
    static std::vector<std::string> GetOutput();
};
