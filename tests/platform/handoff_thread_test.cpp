/*
 * Checks that HandoffThread runs posted tasks on another thread in posting order, while the steps
 * those tasks hand back run in order on the thread that posts. Each post carries a weight. Post
 * holds the caller while waiting tasks pass the limit given to the constructor, though a task
 * heavier than the limit still runs by itself. The first exception a task throws reaches the
 * caller through a later post or finish, and the tasks after it are dropped. An exception from a
 * handed-back step is reported once but stops nothing. Destroying the thread without finish drops
 * what waits.
 */
#include "platform/handoff_thread.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

#include <QByteArray>

using namespace quillory;

namespace {

// What the steps handed back did on the caller's thread, and whether each ran on that thread.
struct Taken {
    // Steps append here in the order they run, so comparing it with the posting order checks the
    // ordering.
    QByteArray bytes;
    bool onCallersThread = true;
    // Taken is built on the test thread, so this is the thread every step is expected to run on.
    std::thread::id caller = std::this_thread::get_id();

    HandoffThread::Task step(const QByteArray& piece) {
        return [this, piece] {
            // Latches to false once any step runs on another thread.
            onCallersThread = onCallersThread && std::this_thread::get_id() == caller;
            bytes += piece;
        };
    }
};

} // namespace

TEST(HandoffThread, TasksRunInOrderOffTheCallersThreadAndTheirStepsRunInOrderOnIt) {
    Taken taken;
    std::atomic<bool> ranOnCallersThread = false;
    {
        HandoffThread thread(4);
        for (int i = 0; i < 200; ++i) {
            thread.post(
                [&, i] {
                    // Set if any task runs on the posting thread; it is atomic because tasks write
                    // it from the worker.
                    ranOnCallersThread = ranOnCallersThread || std::this_thread::get_id() == taken.caller;
                    // Some tasks hand back nothing, some several pieces.
                    for (int k = 0; k < i % 3; ++k)
                        thread.handBack(taken.step(QByteArray::number(i).append(k ? "'" : "").append(' ')));
                },
                1);
        }
        thread.finish();
    }
    // For example, i = 5 gives two pieces, "5 " then "5' ", and i = 3 gives none.
    QByteArray expected;
    for (int i = 0; i < 200; ++i)
        for (int k = 0; k < i % 3; ++k)
            expected += QByteArray::number(i).append(k ? "'" : "").append(' ');
    EXPECT_EQ(taken.bytes, expected);
    EXPECT_TRUE(taken.onCallersThread);
    EXPECT_FALSE(ranOnCallersThread);
}

TEST(HandoffThread, AFastCallerWaitsWhileMoreThanTheLimitWaits) {
    Taken taken;
    std::atomic<int> done = 0;
    int mostWaiting = 0;
    HandoffThread thread(3);
    for (int posted = 1; posted <= 40; ++posted) {
        thread.post(
            [&] {
                // The sleep makes each task slower than the loop, so post has to hold the caller
                // for the limit to be kept.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                thread.handBack(taken.step("x"));
                ++done;
            },
            1);
        // Waiting or running when post returned: at most this many, as `done` only grows.
        mostWaiting = std::max(mostWaiting, posted - done);
    }
    thread.finish();
    // posted - done overcounts the tasks waiting or running, so staying at or below 3 shows that
    // post waited.
    EXPECT_LE(mostWaiting, 3);
    EXPECT_EQ(taken.bytes, QByteArray(40, 'x'));
    // A task heavier than the limit still runs, alone.
    HandoffThread alone(3);
    // Weight 10 is over the limit of 3, yet post returns and the task runs.
    alone.post([&] { alone.handBack(taken.step("heavy")); }, 10);
    alone.finish();
    EXPECT_TRUE(taken.bytes.endsWith("heavy"));
}

TEST(HandoffThread, TheFirstFailureOfATaskComesBackToTheCallerAndDropsTheTasksAfterIt) {
    Taken taken;
    std::atomic<int> ranAfter = 0;
    HandoffThread thread(1);
    thread.post([&] { thread.handBack(taken.step("before ")); }, 1);
    thread.post([] { throw std::runtime_error("cannot highlight"); }, 1);
    bool thrown = false;
    try {
        // The failing task runs while these wait for their turn; one of them or finish says so.
        for (int i = 0; i < 100; ++i)
            thread.post([&] { ++ranAfter; }, 1);
        thread.finish();
    } catch (const std::runtime_error& e) {
        // Only the task's own exception, with its type and message intact, counts as thrown.
        thrown = std::string(e.what()) == "cannot highlight";
    }
    EXPECT_TRUE(thrown);
    // None of the 100 tasks posted after the failing one may run.
    EXPECT_EQ(ranAfter, 0);
    // The step handed back before the failure still runs on the caller's thread.
    EXPECT_EQ(taken.bytes, QByteArray("before "));
}

TEST(HandoffThread, AStepThatFailsStillPostsTheTaskAndTheStepsAfterItRun) {
    QByteArray written;
    const auto write = [&](const QByteArray& bytes) -> HandoffThread::Task {
        return [&written, bytes] {
            // The step for "full" throws on the caller's thread when it is run there, as a failed
            // disk write would.
            if (bytes == "full")
                throw std::runtime_error("Disk full");
            written += bytes;
        };
    };
    HandoffThread thread(8);
    thread.post([&] { thread.handBack(write("full")); }, 1);
    int failures = 0;
    for (const char* piece : {"a", "b", "c"}) {
        try {
            // Posts are still accepted after the step fails; one of them or finish throws its
            // error.
            thread.post([&, piece] { thread.handBack(write(piece)); }, 1);
        } catch (const std::runtime_error&) {
            ++failures;
        }
    }
    try {
        thread.finish();
    } catch (const std::runtime_error&) {
        ++failures;
    }
    // The step's failure is reported exactly once, and the steps of the tasks posted after it
    // still run.
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(written, QByteArray("abc"));
}

TEST(HandoffThread, EndingWithoutFinishingDropsWhatWaitsAndReturns) {
    std::atomic<bool> started = false;
    std::atomic<bool> release = false;
    std::atomic<int> ran = 0;
    std::thread releaser;
    {
        // The high limit lets all ten later posts return at once and wait behind the first task.
        HandoffThread thread(100);
        thread.post(
            [&] {
                started = true;
                // Keeps the first task running until release is set, by which time the block has
                // begun destroying the thread.
                while (!release)
                    std::this_thread::yield();
                ++ran;
            },
            1);
        while (!started)
            std::this_thread::yield();
        for (int i = 0; i < 10; ++i)
            thread.post([&] { ++ran; }, 1);
        // Let the running task end only once the thread is being ended.
        releaser = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            release = true;
        });
    }
    releaser.join();
    // Only the running task finishes; the ten waiting ones never run.
    EXPECT_EQ(ran, 1);
}
