#include "main/WindowGeometryWorker.h"

#include <QMetaObject>
#include <QObject>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/x11/X11Pointer.h"
#include "platform/x11/X11WindowList.h"

namespace quill {

struct WindowGeometryWorker::State {
    struct Job {
        bool allWindows;
        Point worldOrigin;
        WindowGeometryReader::Completion completion;
    };

    Read read;
    std::function<void()> rest;
    std::chrono::duration<double> restAfter{WindowGeometryWorker::restAfter};
    // Lives on the creating thread; answers are posted to it.
    std::unique_ptr<QObject> mainContext = std::make_unique<QObject>();
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool stopping = false;
    std::thread thread;

    void run() {
        bool rested = true;  // nothing read yet
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                const auto due = [&] { return stopping || !jobs.empty(); };
                if (rest && !rested) {
                    if (!wake.wait_for(lock, restAfter, due)) {
                        rested = true;
                        lock.unlock();
                        rest();
                        continue;
                    }
                } else {
                    wake.wait(lock, due);
                }
                if (stopping) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            rested = false;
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

WindowGeometryWorker::WindowGeometryWorker(Read read) : WindowGeometryWorker(std::move(read), nullptr, restAfter) {}

WindowGeometryWorker::WindowGeometryWorker(Read read, std::function<void()> rest, double restAfter)
    : state_(std::make_unique<State>()) {
    if (!read) {
        // Made and used on the worker thread only; reconnects by itself after an error.
        auto list = std::make_shared<X11WindowList>();
        read = [list](bool allWindows, Point origin) {
            return list->read(allWindows ? WindowListScope::allWindows : WindowListScope::onScreen, origin);
        };
        if (!rest) rest = [list] { list->disconnect(); };
    }
    state_->read = std::move(read);
    state_->rest = std::move(rest);
    state_->restAfter = std::chrono::duration<double>(restAfter);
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

std::unique_ptr<WindowGeometryReader> makeX11WindowReader(bool allWindows,
                                                          WindowGeometryReader::PointerLocation pointer,
                                                          std::function<Point()> rootPointer) {
    // The reader owns both closures, so the cell never outlives it.
    auto reader = std::make_shared<const WindowGeometryReader*>(nullptr);
    auto worker = WindowGeometryWorker::shared();
    auto submit = [reader, worker, allWindows](WindowGeometryReader::Completion completion) {
        worker->submit(allWindows, (*reader)->worldOrigin(), std::move(completion));
    };
    if (!pointer && rootPointer) {
        pointer = [reader, rootPointer = std::move(rootPointer)]() -> Point {
            const Point p = rootPointer();
            const Point origin = (*reader)->worldOrigin();
            return Point{p.x - origin.x, p.y - origin.y};
        };
    }
    if (!pointer) {
        // One main-thread connection serves the pointer queries of every reader.
        static std::weak_ptr<X11Pointer> sharedPointer;
        auto source = sharedPointer.lock();
        if (!source) {
            source = std::make_shared<X11Pointer>();
            sharedPointer = source;
        }
        pointer = [reader, source, last = Point{}]() mutable -> Point {
            // While the server cannot be asked, the last known place is the best answer.
            if (auto state = source->query()) last = state->location;
            const Point origin = (*reader)->worldOrigin();
            return Point{last.x - origin.x, last.y - origin.y};
        };
    }
    auto made = std::make_unique<WindowGeometryReader>(std::move(submit), std::move(pointer));
    *reader = made.get();
    return made;
}

}  // namespace quill
