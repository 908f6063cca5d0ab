#include "platform/stop_signals.h"

#include "platform/sdl_handles.h"

#include <pthread.h>
#include <signal.h>

#include <string>
#include <system_error>
#include <utility>

namespace kuis {

namespace {

sigset_t stopSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  return set;
}

}  // namespace

StopSignals::StopSignals() {
  const sigset_t set = stopSet();
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &set, &before);
  try {
    watcher_ = std::thread([this] { watch(); });
  } catch (const std::system_error& e) {
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    throw StartupError(std::string("cannot start a thread to watch for stop signals: ") + e.what());
  }
}

StopSignals::~StopSignals() {
  ending_ = true;
  // The watcher waits for exactly these signals; one sent to it alone ends its wait.
  pthread_kill(watcher_.native_handle(), SIGTERM);
  watcher_.join();
}

void StopSignals::watch() {
  const sigset_t set = stopSet();
  for (;;) {
    int signal = 0;
    if (sigwait(&set, &signal) != 0 || ending_) return;
    requested_ = true;
    std::lock_guard lock(mutex_);
    if (wake_) wake_();
  }
}

void StopSignals::setWake(std::function<void()> wake) {
  std::lock_guard lock(mutex_);
  wake_ = std::move(wake);
  if (wake_ && requested_) wake_();
}

StopSignals::Subscription StopSignals::subscribe(std::function<void()> wake) {
  setWake(std::move(wake));
  return Subscription(this);
}

StopSignals::Subscription::~Subscription() {
  if (owner_) owner_->setWake(nullptr);
}

StopSignals::Subscription::Subscription(Subscription&& other) noexcept : owner_(std::exchange(other.owner_, nullptr)) {}

StopSignals::Subscription& StopSignals::Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    if (owner_) owner_->setWake(nullptr);
    owner_ = std::exchange(other.owner_, nullptr);
  }
  return *this;
}

}  // namespace kuis
