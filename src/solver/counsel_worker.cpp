/*
 * Runs SearchCounsel on one background thread. Ask stores a single pending question and wakes Run,
 * which takes it, searches with the lock released, and stores the answer for Poll unless its
 * serial has been withdrawn meanwhile. The serials asked and withdrawn, shared under the mutex,
 * decide which answers survive, and the atomic cancel flag reaches into the running search so a
 * newer question, Cancel or the destructor ends it early.
 */
#include "solver/counsel_worker.h"

TCounselWorker::~TCounselWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
        question.reset();
    }
    cancel = true;
    wake.notify_all();
    if (thread.joinable()) {
        thread.join();
    }
}

void TCounselWorker::Ask(int serial, const TBoardState& position, double seconds) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Withdraws everything asked so far, so a search still running for an earlier serial drops
        // its result.
        withdrawn = asked;
        asked = serial;
        question = TQuestion{serial, position, seconds};
        answer.reset();
        if (working) {
            cancel = true;  // the search under way answers an older question
        }
    }
    // The thread starts on the first question, outside the lock.
    if (!thread.joinable()) {
        thread = std::thread(&TCounselWorker::Run, this);
    }
    wake.notify_all();
}

void TCounselWorker::Cancel() {
    std::lock_guard<std::mutex> lock(mutex);
    withdrawn = asked;
    question.reset();
    answer.reset();
    if (working) {
        cancel = true;
    }
}

bool TCounselWorker::Busy() const {
    std::lock_guard<std::mutex> lock(mutex);
    // A running search counts only when its serial is newer than the last withdrawal, so one still
    // winding down after Cancel does not keep the worker busy.
    return question.has_value() || (working && asked > withdrawn) || answer.has_value();
}

bool TCounselWorker::Poll(int& serial, TCounsel& out) {
    std::lock_guard<std::mutex> lock(mutex);
    if (!answer) {
        return false;
    }
    serial = answer->first;
    out = std::move(answer->second);
    answer.reset();
    return true;
}

void TCounselWorker::Run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wake.wait(lock, [&] { return stop || question.has_value(); });
        if (stop) {
            return;
        }
        TQuestion asking = std::move(*question);
        question.reset();
        working = true;
        cancel = false;
        lock.unlock();
        TCounsel counsel = SearchCounsel(asking.position, asking.seconds, &cancel);
        lock.lock();
        working = false;
        // Checked after relocking: a serial withdrawn during the search, or a pending stop,
        // discards the result.
        if (asking.serial > withdrawn && !stop) {
            answer = std::make_pair(asking.serial, std::move(counsel));
        }
    }
}
