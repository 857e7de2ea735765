/*
 * Hands each job to an idle worker, a new one or the waiting queue, in that order of preference.
 * One mutex guards the lists, the job slots and the stopping flag, and it is released while a job
 * runs.
 */
#include "AnsweringThreads.h"

AnsweringThreads::~AnsweringThreads() {
    shutdown();
}

void AnsweringThreads::enqueue(std::function<void()> job) {
    std::unique_lock lock(mutex_);
    if (stopping_) {
        // After the shutdown no thread is left to take it: answered (and its connection closed) here.
        lock.unlock();
        job();
    } else if (!idle_.empty()) {
        // Taking the worker off the idle list under the lock keeps a second job from overwriting
        // its slot before it wakes.
        Worker* worker = idle_.back();
        idle_.pop_back();
        worker->job = std::move(job);
        worker->wake.notify_one();
    } else if (workers_.size() < most_) {
        auto worker = std::make_unique<Worker>();
        worker->job = std::move(job);
        Worker& started = *worker;
        workers_.push_back(std::move(worker));
        // The new thread blocks on mutex_ until enqueue returns. Workers are held by pointer, so
        // this reference stays valid when the vector grows.
        started.thread = std::thread([this, &started] { work(started); });
    } else {
        waiting_.push_back(std::move(job));
    }
}

void AnsweringThreads::work(Worker& worker) {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Queued jobs are taken before the worker goes idle, so no worker idles while jobs wait.
        if (!worker.job && !waiting_.empty()) {
            worker.job = std::move(waiting_.front());
            waiting_.pop_front();
        }
        if (worker.job) {
            auto job = std::move(worker.job);
            worker.job = nullptr;
            lock.unlock();
            job();
            job = nullptr; // what the job holds goes on this thread, before it waits again
            lock.lock();
            continue;
        }
        // Tested only once no job is left, so shutdown drains the queue first.
        if (stopping_) return;
        idle_.push_back(&worker);
        worker.wake.wait(lock, [&] { return worker.job || stopping_; });
        // A worker woken by shutdown is still listed as idle and removes itself; one given a job
        // was already removed by enqueue.
        if (!worker.job) std::erase(idle_, &worker);
    }
}

void AnsweringThreads::shutdown() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
        for (Worker* worker : idle_)
            worker->wake.notify_one();
    }
    // No thread is added once stopping.
    for (auto& worker : workers_)
        if (worker->thread.joinable()) worker->thread.join();
}

std::size_t AnsweringThreads::threadCount() const {
    std::lock_guard lock(mutex_);
    return workers_.size();
}

std::size_t AnsweringThreads::idleCount() const {
    std::lock_guard lock(mutex_);
    return idle_.size();
}
