#pragma once

#include <limits>

#include <QTest>

/// The time limit of a wait for an event: none a slow machine reaches; the test runner's own limit
/// ends a wait that never ends.
inline constexpr int NoTimeLimit = std::numeric_limits<int>::max();

/// Lets the event loop run until `done()` holds, however long that takes.
template <class Done> void WaitUntil(Done&& done) {
    while (!done())
        QTest::qWait(5);
}
