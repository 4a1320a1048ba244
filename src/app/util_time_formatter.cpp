/*
 * Stores whole seconds. 3,725,999 ms gives 3725 s, read as 1 h, 2 min and 5 s; hours have no cap.
 */
#include "app/util_time_formatter.h"

TUtilTimeFormatter TUtilTimeFormatter::Create(int ms) {
    TUtilTimeFormatter formatter;
    formatter.SetTime(ms);
    return formatter;
}

void TUtilTimeFormatter::SetTime(int ms) {
    time = ms / 1000;
}

int TUtilTimeFormatter::GetHours() const {
    return time / 60 / 60;
}

int TUtilTimeFormatter::GetMinutes() const {
    return (time / 60) % 60;
}

int TUtilTimeFormatter::GetSeconds() const {
    return time % 60;
}
