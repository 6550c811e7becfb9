#pragma once

#include <memory>

#include "engine/core/async_operation.h"

// An asynchronous load that completes with an asset, or with nothing. Routines can
// `co_await` it; `result` is set before it completes.
template <class T>
class AsyncResult : public engine::AsyncOperation {
 public:
  std::shared_ptr<T> result;

  void Finish(std::shared_ptr<T> value) {
    result = std::move(value);
    SetProgress(1.f);
    Complete();
  }
  static std::shared_ptr<AsyncResult> Finished(std::shared_ptr<T> value) {
    auto done = std::make_shared<AsyncResult>();
    done->Finish(std::move(value));
    return done;
  }
};
