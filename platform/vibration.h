#pragma once

#include <memory>
#include <vector>

// The device's vibrator.
class IVibration {
 public:
  virtual ~IVibration() = default;
  // Prepares the vibrator; harmless to call more than once.
  virtual void Init() = 0;
  virtual void Vibrate(int milliseconds) = 0;
};

// The vibrator of the current world: the local stand-in unless one was installed.
class Vibration {
 public:
  static IVibration& Current();
  // Replaces the current world's vibrator; null goes back to the local stand-in.
  static void Install(std::unique_ptr<IVibration> vibration);
};

// A desktop has no vibrator: the local stand-in writes each request to the log.
class LocalVibration : public IVibration {
 public:
  void Init() override;
  void Vibrate(int milliseconds) override;

 private:
  bool m_initialized = false;
};

// Remembers every request, for tests.
class FakeVibration : public IVibration {
 public:
  void Init() override { ++initCount; }
  void Vibrate(int milliseconds) override { vibrations.push_back(milliseconds); }

  int initCount = 0;
  std::vector<int> vibrations;
};
