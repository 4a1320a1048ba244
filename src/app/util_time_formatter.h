// A duration split into hours, minutes and seconds.
#pragma once

class TUtilTimeFormatter {
  public:
    static TUtilTimeFormatter Create(int ms);
    void SetTime(int ms);
    int GetHours() const;
    int GetMinutes() const;
    int GetSeconds() const;

    int time = 0;  // whole seconds
};
