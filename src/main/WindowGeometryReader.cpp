#include "main/WindowGeometryReader.h"

#include <QMetaObject>
#include <QObject>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/core/MonotonicClock.h"
#include "platform/x11/X11Pointer.h"
#include "platform/x11/X11WindowList.h"

namespace quill {

double systemUptime() {
    // The same clock as the frame timer's timestamps.
    return MonotonicClock::now();
}

// ---- WindowGeometryReader ----

WindowGeometryReader::WindowGeometryReader(bool allWindows, Submit submit, PointerLocation pointer)
    : submit_(std::move(submit)), pointer_(std::move(pointer)), self_(std::make_shared<WindowGeometryReader*>(this)) {
    if (!submit_) {
        auto worker = WindowGeometryWorker::shared();
        submit_ = [this, worker, allWindows](Completion completion) {
            worker->submit(allWindows, worldOrigin_, std::move(completion));
        };
    }
    if (!pointer_) {
        // One main-thread connection serves the pointer queries of every reader.
        static std::weak_ptr<X11Pointer> sharedPointer;
        auto source = sharedPointer.lock();
        if (!source) {
            source = std::make_shared<X11Pointer>();
            sharedPointer = source;
        }
        pointerSource_ = source;
        pointer_ = [this, raw = source.get()]() -> Point {
            // While the server cannot be asked, the last known place is the best answer.
            if (auto state = raw->query()) lastPointer_ = state->location;
            return Point{lastPointer_.x - worldOrigin_.x, lastPointer_.y - worldOrigin_.y};
        };
    }
}

WindowGeometryReader::~WindowGeometryReader() {
    // An answer being handed over right now may still hold the cell: it must see the reader gone.
    *self_ = nullptr;
}

void WindowGeometryReader::request() {
    if (!active_) return;
    if (inFlight_) {
        followup_ = true;
        return;
    }
    inFlight_ = true;
    const std::int64_t epoch = epoch_;
    const Point pointer = pointer_();
    std::weak_ptr<WindowGeometryReader*> weak = self_;
    submit_([weak, epoch, pointer](WindowGeometryReading reading) {
        auto self = weak.lock();
        if (!self || !*self) return;  // the reader is gone; so is whoever wanted the answer
        (*self)->answer(std::move(reading), epoch, pointer);
    });
}

void WindowGeometryReader::answer(WindowGeometryReading reading, std::int64_t epoch, Point pointer) {
    inFlight_ = false;
    if (active_ && epoch == epoch_) {
        ++generation_;
        latest = Sample{std::move(reading), generation_, pointer};
        if (onSample) {
            auto alive = self_;
            // A copy: the callback may resume or suspend, which clears latest.
            onSample(Sample(*latest));
            if (!*alive) return;  // the callback destroyed the reader
        }
    }
    if (followup_) {
        followup_ = false;
        if (active_) request();
    }
}

void WindowGeometryReader::resume() {
    ++epoch_;
    active_ = true;
    latest.reset();
    followup_ = false;
}

void WindowGeometryReader::suspend() {
    ++epoch_;
    active_ = false;
    latest.reset();
    followup_ = false;
}

// ---- WindowGeometryWorker ----

struct WindowGeometryWorker::State {
    struct Job {
        bool allWindows;
        Point worldOrigin;
        WindowGeometryReader::Completion completion;
    };

    Read read;
    // Lives on the creating thread; answers are posted to it.
    std::unique_ptr<QObject> mainContext = std::make_unique<QObject>();
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool stopping = false;
    std::thread thread;

    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stopping || !jobs.empty(); });
                if (stopping) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            WindowGeometryReading reading;
            reading.capturedAt = systemUptime();
            try {
                reading.entries = read(job.allWindows, job.worldOrigin);
            } catch (...) {
                // Out of memory or the like: the read still completes, with no list.
                reading.entries.reset();
            }
            reading.elapsedMilliseconds = (systemUptime() - reading.capturedAt) * 1000;
            QMetaObject::invokeMethod(
                mainContext.get(),
                [completion = std::move(job.completion), reading = std::move(reading)]() { completion(reading); },
                Qt::QueuedConnection);
        }
    }
};

WindowGeometryWorker::WindowGeometryWorker(Read read) : state_(std::make_unique<State>()) {
    if (!read) {
        // Made and used on the worker thread only; reconnects by itself after an error.
        auto list = std::make_shared<X11WindowList>();
        read = [list](bool allWindows, Point origin) {
            return list->read(allWindows ? WindowListScope::allWindows : WindowListScope::onScreen, origin);
        };
    }
    state_->read = std::move(read);
    state_->thread = std::thread([s = state_.get()] { s->run(); });
}

WindowGeometryWorker::~WindowGeometryWorker() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        state_->jobs.clear();
    }
    state_->wake.notify_one();
    state_->thread.join();
    // Answers still queued on the main thread die with their context.
}

void WindowGeometryWorker::submit(bool allWindows, Point worldOrigin, WindowGeometryReader::Completion completion) {
    {
        std::lock_guard lock(state_->mutex);
        state_->jobs.push_back({allWindows, worldOrigin, std::move(completion)});
    }
    state_->wake.notify_one();
}

std::shared_ptr<WindowGeometryWorker> WindowGeometryWorker::shared() {
    static std::weak_ptr<WindowGeometryWorker> instance;
    auto worker = instance.lock();
    if (!worker) {
        worker = std::make_shared<WindowGeometryWorker>();
        instance = worker;
    }
    return worker;
}

}  // namespace quill
