// Fixed-size single-producer single-consumer ring: one thread pushes, one pops, no locks and
// no allocation after construction. The mixer uses it for its command and release queues and
// for the decode-ahead buffers of streamed sounds.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <vector>

template <typename T>
class TSpscRing {
  public:
    explicit TSpscRing(size_t capacity) : items(capacity + 1) {}

    size_t Capacity() const { return items.size() - 1; }

    // Producer side.
    bool Push(const T& item) {
        const size_t w = writePos.load(std::memory_order_relaxed);
        const size_t next = Next(w);
        if (next == readPos.load(std::memory_order_acquire)) {
            return false;
        }
        items[w] = item;
        writePos.store(next, std::memory_order_release);
        return true;
    }
    size_t Free() const {
        const size_t w = writePos.load(std::memory_order_relaxed);
        const size_t r = readPos.load(std::memory_order_acquire);
        return (r + items.size() - w - 1) % items.size();
    }
    // Copies up to count items in, returns how many fit.
    size_t Write(const T* source, size_t count) {
        size_t w = writePos.load(std::memory_order_relaxed);
        const size_t n = std::min(count, Free());
        for (size_t i = 0; i < n; ++i) {
            items[w] = source[i];
            w = Next(w);
        }
        writePos.store(w, std::memory_order_release);
        return n;
    }

    // Producer: the contiguous free run at the write position, then Commit what was filled.
    T* WriteSpan(size_t& count) {
        const size_t w = writePos.load(std::memory_order_relaxed);
        count = std::min(Free(), items.size() - w);
        return &items[w];
    }
    void Commit(size_t count) {
        const size_t w = writePos.load(std::memory_order_relaxed);
        writePos.store((w + count) % items.size(), std::memory_order_release);
    }

    // Consumer side.
    bool Pop(T& item) {
        const size_t r = readPos.load(std::memory_order_relaxed);
        if (r == writePos.load(std::memory_order_acquire)) {
            return false;
        }
        item = items[r];
        readPos.store(Next(r), std::memory_order_release);
        return true;
    }
    size_t Available() const {
        const size_t r = readPos.load(std::memory_order_relaxed);
        const size_t w = writePos.load(std::memory_order_acquire);
        return (w + items.size() - r) % items.size();
    }
    // Item i places after the read position; i < Available().
    const T& Peek(size_t i) const {
        return items[(readPos.load(std::memory_order_relaxed) + i) % items.size()];
    }
    // Consumer: the contiguous readable run at the read position.
    const T* ReadSpan(size_t& count) const {
        const size_t r = readPos.load(std::memory_order_relaxed);
        count = std::min(Available(), items.size() - r);
        return &items[r];
    }
    void Drop(size_t count) {
        const size_t r = readPos.load(std::memory_order_relaxed);
        readPos.store((r + count) % items.size(), std::memory_order_release);
    }

  private:
    size_t Next(size_t i) const { return i + 1 == items.size() ? 0 : i + 1; }

    std::vector<T> items;
    alignas(64) std::atomic<size_t> writePos{0};
    alignas(64) std::atomic<size_t> readPos{0};
};
