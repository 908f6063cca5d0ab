// A server that takes every connection and then says nothing: a display or a
// sound server that hangs. Clients block on it until it goes; closing it lets
// them see the end of their connection.
#pragma once

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace kuis::testing {

class HungServer {
 public:
  // On a Unix socket at `path`.
  explicit HungServer(const std::filesystem::path& path) : path_(path) {
    std::filesystem::remove(path);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    std::strncpy(at.sun_path, path.c_str(), sizeof(at.sun_path) - 1);
    listenOn(reinterpret_cast<sockaddr*>(&at), sizeof(at));
  }
  // On the first free TCP port of 127.0.0.1 from `firstPort` on.
  explicit HungServer(int firstPort) {
    for (int port = firstPort; port < firstPort + 100 && port_ == 0; ++port) {
      fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in at{};
      at.sin_family = AF_INET;
      at.sin_port = htons(static_cast<std::uint16_t>(port));
      at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (::bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof(at)) == 0) {
        port_ = port;
        listenOn(nullptr, 0);
      } else {
        ::close(fd_);
        fd_ = -1;
      }
    }
    EXPECT_NE(port_, 0) << "no free port";
  }
  ~HungServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (int c : clients_) ::close(c);
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) std::filesystem::remove(path_);
  }
  HungServer(const HungServer&) = delete;
  HungServer& operator=(const HungServer&) = delete;

  int port() const { return port_; }
  int connections() const { return accepted_; }

 private:
  void listenOn(const sockaddr* at, socklen_t size) {
    ASSERT_GE(fd_, 0);
    if (at) {
      ASSERT_EQ(::bind(fd_, at, size), 0) << std::strerror(errno);
    }
    ASSERT_EQ(::listen(fd_, 16), 0);
    thread_ = std::thread([this] {
      while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        const int c = ::accept(fd_, nullptr, nullptr);
        if (c >= 0) {
          clients_.push_back(c);
          ++accepted_;
        }
      }
    });
  }

  std::filesystem::path path_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::vector<int> clients_;  // the server thread's until it is joined
  std::thread thread_;
};

}  // namespace kuis::testing
