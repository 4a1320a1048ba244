// Asks the captain's counsel off the main thread: the position is copied in, the search runs
// on a thread of its own within its budget, and the answer waits until the game polls for
// it, so a frame never waits for a search. A new question withdraws the one before; so does
// Cancel (a new move, undo, leaving the scene) and the destructor.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "solver/level_counsel.h"

class TCounselWorker {
  public:
    TCounselWorker() = default;
    ~TCounselWorker();
    TCounselWorker(const TCounselWorker&) = delete;
    TCounselWorker& operator=(const TCounselWorker&) = delete;

    // Searches from `position` for at most `seconds`; `serial` comes back with the answer.
    void Ask(int serial, const TBoardState& position, double seconds);
    // Withdraws the question asked, and any answer not yet taken.
    void Cancel();
    // True while a question is asked and its answer not yet taken.
    bool Busy() const;
    // The answer, once, when it has come; never waits for the search.
    bool Poll(int& serial, TCounsel& answer);

  private:
    struct TQuestion {
        int serial = 0;
        TBoardState position;
        double seconds = 0;
    };
    void Run();

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::optional<TQuestion> question;               // waiting to be taken up
    std::optional<std::pair<int, TCounsel>> answer;  // waiting to be polled
    bool working = false;
    bool stop = false;
    int withdrawn = 0;  // answers to questions at or below this serial are dropped
    int asked = 0;
    std::atomic<bool> cancel{false};
    std::thread thread;  // started with the first question
};
