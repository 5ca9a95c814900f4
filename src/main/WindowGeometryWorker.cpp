#include "main/WindowGeometryWorker.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QMetaObject>
#include <QObject>
#include <atomic>
#include <chrono>
#include <cmath>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/x11/X11Pointer.h"
#include "platform/x11/X11RootChanges.h"
#include "platform/x11/X11WindowList.h"

namespace quill {

namespace {

std::function<void()>& windowsChangedHandler() {
    static std::function<void()> handler;
    return handler;
}

}  // namespace

struct WindowGeometryWorker::State {
    struct Job {
        bool allWindows;
        Point worldOrigin;
        WindowGeometryReader::Completion completion;
    };

    Read read;
    std::function<void()> rest;
    Watch watch;
    std::chrono::duration<double> restAfter{WindowGeometryWorker::restAfter};
    // Lives on the creating thread; answers are posted to it.
    std::unique_ptr<QObject> mainContext = std::make_unique<QObject>();
    std::mutex mutex;
    // Readable while jobs wait or the worker should stop.
    int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::deque<Job> jobs;
    bool stopping = false;
    // The last thing the main thread was told about the watch running.
    std::atomic<bool> watching{false};
    std::thread thread;

    ~State() {
        if (wakeFd >= 0) ::close(wakeFd);
    }

    void notify() const {
        const std::uint64_t one = 1;
        if (wakeFd >= 0) (void)!::write(wakeFd, &one, sizeof one);
    }

    // Waits for a job, the rest time or a report on the watched connection.
    enum class Woke { job, timeout, report };
    Woke wait(std::optional<std::chrono::duration<double>> timeout) {
        const int reports = watch.descriptor ? watch.descriptor() : -1;
        pollfd fds[2] = {{wakeFd, POLLIN, 0}, {reports, POLLIN, 0}};
        int ms = timeout ? static_cast<int>(std::ceil(timeout->count() * 1000)) : -1;
        // Without the wake descriptor the queue is looked at every few milliseconds.
        const bool polling = wakeFd < 0 && (ms < 0 || ms > 5);
        if (polling) ms = 5;
        const int n = ::poll(fds, reports >= 0 ? 2 : 1, ms);
        if (n == 0)
            return wakeFd < 0 && ms == 5 && !(timeout && timeout->count() * 1000 <= 5) ? Woke::job : Woke::timeout;
        if (n > 0 && (fds[0].revents & POLLIN)) {
            std::uint64_t count = 0;
            (void)!::read(wakeFd, &count, sizeof count);
            return Woke::job;
        }
        if (n > 0 && fds[1].revents) return Woke::report;
        return Woke::job;  // interrupted: look at the queue again
    }

    // Hands what the watch heard to the main thread: a change of the windows once per read (the
    // next read takes it), the rest whenever heard; and whether a watch runs at all.
    void publish(bool& told) {
        RootChanges changes = watch.take ? watch.take() : RootChanges{};
        if (changes.has(RootChange::windows) && !told) {
            told = true;
            QMetaObject::invokeMethod(
                mainContext.get(), [] { windowsChanged(); }, Qt::QueuedConnection);
        }
        changes = changes.without(RootChange::windows).without(RootChange::settingsManager);
        const bool live = watch.descriptor && watch.descriptor() >= 0;
        if (!changes.any() && live == watching.load()) return;
        watching = live;
        QMetaObject::invokeMethod(
            mainContext.get(),
            [changes, live] {
                RootChangeLog::shared().setWatching(live);
                RootChangeLog::shared().heard(changes);
            },
            Qt::QueuedConnection);
    }

    void run() {
        bool rested = true;  // nothing read yet
        bool told = true;    // the windows' change since the last read went to the main thread
        std::chrono::steady_clock::time_point lastRead;
        if (watch.begin) watch.begin();
        publish(told);
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                if (stopping) return;
                if (jobs.empty()) {
                    lock.unlock();
                    std::optional<std::chrono::duration<double>> timeout;
                    if (rest && !rested) {
                        timeout = std::max<std::chrono::duration<double>>(
                            restAfter - (std::chrono::steady_clock::now() - lastRead),
                            std::chrono::duration<double>(0));
                    }
                    const Woke woke = wait(timeout);
                    if (woke == Woke::timeout) {
                        rested = true;
                        rest();
                    }
                    if (woke != Woke::job) publish(told);
                    continue;
                }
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
            lastRead = std::chrono::steady_clock::now();
            reading.elapsedMilliseconds = (systemUptime() - reading.capturedAt) * 1000;
            QMetaObject::invokeMethod(
                mainContext.get(),
                [completion = std::move(job.completion), reading = std::move(reading)]() { completion(reading); },
                Qt::QueuedConnection);
            // Reports that came in during the read are news to the main thread.
            told = false;
            publish(told);
        }
    }
};

WindowGeometryWorker::WindowGeometryWorker(Read read) : WindowGeometryWorker(std::move(read), nullptr, restAfter) {}

WindowGeometryWorker::WindowGeometryWorker(Read read, std::function<void()> rest, double restAfter, Watch watch)
    : state_(std::make_unique<State>()) {
    if (!read) {
        // Made and used on the worker thread only; reconnects by itself after an error.
        auto list = std::make_shared<X11WindowList>();
        read = [list](bool allWindows, Point origin) {
            return list->read(allWindows ? WindowListScope::allWindows : WindowListScope::onScreen, origin);
        };
        if (!rest) rest = [list] { list->rest(); };
        if (!watch.descriptor) {
            watch.descriptor = [list] { return list->reportDescriptor(); };
            watch.take = [list] { return list->takeChanges(); };
            watch.begin = [list] { list->connect(); };
        }
    }
    state_->read = std::move(read);
    state_->rest = std::move(rest);
    state_->watch = std::move(watch);
    state_->restAfter = std::chrono::duration<double>(restAfter);
    state_->thread = std::thread([s = state_.get()] { s->run(); });
}

WindowGeometryWorker::~WindowGeometryWorker() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        state_->jobs.clear();
    }
    state_->notify();
    state_->thread.join();
    // Answers still queued on the main thread die with their context; nothing watches any more.
    if (state_->watching) RootChangeLog::shared().setWatching(false);
}

void WindowGeometryWorker::submit(bool allWindows, Point worldOrigin, WindowGeometryReader::Completion completion) {
    {
        std::lock_guard lock(state_->mutex);
        state_->jobs.push_back({allWindows, worldOrigin, std::move(completion)});
    }
    state_->notify();
}

void WindowGeometryWorker::setWindowsChangedHandler(std::function<void()> handler) {
    windowsChangedHandler() = std::move(handler);
}

void WindowGeometryWorker::windowsChanged() {
    if (const auto& handler = windowsChangedHandler()) handler();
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
    // The list last answered: a different one is news for a slow frame loop.
    auto previous = std::make_shared<std::optional<std::vector<WindowListEntry>>>();
    auto submit = [reader, worker, allWindows, previous](WindowGeometryReader::Completion completion) {
        worker->submit(allWindows, (*reader)->worldOrigin(),
                       [previous, completion = std::move(completion)](WindowGeometryReading reading) {
                           const bool changed = reading.entries != *previous;
                           if (changed) *previous = reading.entries;
                           completion(std::move(reading));
                           if (changed) WindowGeometryWorker::windowsChanged();
                       });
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
