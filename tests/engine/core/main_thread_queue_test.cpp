/*
 * Drives MainThreadQueue with the test's own thread as the main thread: actions go in through
 * Post, in one test from worker threads, and run when the test calls Drain. The tests compare
 * Drain's return value, Pending and a local record that the actions fill through captured
 * references. The fixture silences the console and collects log messages during a test, so reports
 * about throwing or empty actions can be checked too.
 */
#include "engine/core/main_thread_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/debug.h"

namespace {

using engine::Debug;
using engine::LogType;
using engine::MainThreadQueue;

struct LoggedMessage {
  std::string text;
  LogType type;
};

class MainThreadQueueTest : public testing::Test {
 protected:
  void SetUp() override {
    Debug::SetConsoleEnabled(false);
    m_subscription = Debug::Subscribe([this](const std::string& message, const std::string&, LogType type) {
      m_logged.push_back({message, type});
    });
  }
  void TearDown() override {
    m_subscription.Reset();
    Debug::SetConsoleEnabled(true);
  }

  std::vector<LoggedMessage> m_logged;  // written only from the main thread in these tests

 private:
  engine::LogSubscription m_subscription;
};

TEST_F(MainThreadQueueTest, ManyThreadsPostEachActionRunsOnceInPerThreadOrder) {
  constexpr int kThreads = 8;
  constexpr int kPostsPerThread = 10000;
  MainThreadQueue queue;
  const std::thread::id mainThread = std::this_thread::get_id();
  std::vector<std::pair<int, int>> ran;  // touched only by actions, which run on the main thread
  // Atomic because actions run on a wrong thread could set it at the same time as others.
  std::atomic<bool> offMainThread{false};
  std::atomic<int> finished{0};

  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is copied, since the loop changes it while earlier threads still run; the rest is captured
    // by reference and outlives the joins below.
    threads.emplace_back([&, t] {
      for (int seq = 0; seq < kPostsPerThread; ++seq) {
        queue.Post([&, t, seq] {
          if (std::this_thread::get_id() != mainThread) offMainThread = true;
          ran.emplace_back(t, seq);
        });
      }
      ++finished;
    });
  }
  int drained = 0;
  int drains = 0;
  // A worker raises finished after its last Post, so once this loop ends nothing more can arrive,
  // and the drain after the joins collects what the last pass missed.
  while (finished.load() < kThreads) {
    drained += queue.Drain();
    ++drains;
  }
  for (std::thread& thread : threads) thread.join();
  drained += queue.Drain();

  EXPECT_FALSE(offMainThread);
  EXPECT_EQ(drained, kThreads * kPostsPerThread);
  EXPECT_EQ(queue.Pending(), 0u);
  EXPECT_EQ(queue.Drain(), 0);
  ASSERT_EQ(ran.size(), static_cast<size_t>(kThreads * kPostsPerThread));
  std::vector<int> nextSeq(kThreads, 0);
  // Threads may interleave freely, but one thread's numbers must rise by one from 0: (2,0), (5,0),
  // (2,1) passes, (2,1) before (2,0) does not.
  for (auto [thread, seq] : ran) {
    ASSERT_EQ(seq, nextSeq[static_cast<size_t>(thread)]) << "thread " << thread;
    ++nextSeq[static_cast<size_t>(thread)];
  }
  for (int count : nextSeq) EXPECT_EQ(count, kPostsPerThread);
  EXPECT_GT(drains, 0);
}

TEST_F(MainThreadQueueTest, ActionPostedDuringADrainWaitsForTheNextDrain) {
  MainThreadQueue queue;
  std::vector<std::string> ran;
  queue.Post([&] {
    ran.push_back("first");
    queue.Post([&] {
      ran.push_back("posted while draining");
      queue.Post([&] { ran.push_back("third drain"); });
    });
  });
  queue.Post([&] { ran.push_back("second"); });
  EXPECT_EQ(queue.Pending(), 2u);

  // The first action posts another while this drain runs; that one is left out of the count of 2
  // and stays pending.
  EXPECT_EQ(queue.Drain(), 2);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(queue.Pending(), 1u);

  EXPECT_EQ(queue.Drain(), 1);
  EXPECT_EQ(ran.back(), "posted while draining");
  EXPECT_EQ(queue.Drain(), 1);
  EXPECT_EQ(ran.back(), "third drain");
  EXPECT_EQ(queue.Drain(), 0);
}

TEST_F(MainThreadQueueTest, ThrowingActionIsLoggedAndTheRestRun) {
  MainThreadQueue queue;
  std::vector<int> ran;
  queue.Post([&] { ran.push_back(1); });
  queue.Post([] { throw std::runtime_error("ad callback failed"); });
  queue.Post([&] { ran.push_back(3); });
  queue.Post([] { throw 42; });
  queue.Post([&] { ran.push_back(5); });

  // An action that throws still counts as run, hence 5 although three of them reached ran.
  EXPECT_EQ(queue.Drain(), 5);
  EXPECT_EQ(ran, (std::vector<int>{1, 3, 5}));
  std::vector<LoggedMessage> exceptions;
  for (const LoggedMessage& m : m_logged) {
    if (m.type == LogType::Exception) exceptions.push_back(m);
  }
  ASSERT_EQ(exceptions.size(), 2u);
  EXPECT_EQ(exceptions[0].text, "ad callback failed");
  EXPECT_NE(exceptions[1].text.find("non-standard"), std::string::npos);
}

TEST_F(MainThreadQueueTest, EmptyActionIsIgnoredWithAWarning) {
  MainThreadQueue queue;
  queue.Post(MainThreadQueue::Action());
  EXPECT_EQ(queue.Pending(), 0u);
  EXPECT_EQ(queue.Drain(), 0);
  ASSERT_EQ(m_logged.size(), 1u);
  EXPECT_EQ(m_logged[0].type, LogType::Warning);
}

TEST_F(MainThreadQueueTest, CapturedStateIsReleasedAfterItsDrain) {
  MainThreadQueue queue;
  auto token = std::make_shared<int>(7);
  std::weak_ptr<int> watch = token;
  // The move makes the closure the sole owner, so watch expires exactly when the queue destroys
  // the closure.
  queue.Post([token = std::move(token)] { (void)*token; });
  EXPECT_FALSE(watch.expired());
  queue.Drain();
  EXPECT_TRUE(watch.expired());
}

}  // namespace
