#pragma once
// A loopback server standing in for the API server where a test needs answers the real one
// never gives: each POST path answers what the test set for it (status, body, a delay before
// answering), and the server remembers each path's last form body and how often it was called.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "support/LoopbackHttpServer.h"

namespace test {

class ScriptedApiServer {
  public:
    struct Answer {
        int status = 200;
        std::string body;
        int delayMs = 0;
    };

    /// Serves POST on each of `paths`; a path the test has set no answer for gets `unset`
    /// (without it: status 200 and an empty body).
    ScriptedApiServer(const std::vector<std::string>& paths, Answer unset);
    explicit ScriptedApiServer(const std::vector<std::string>& paths);

    /// The HTTP server itself: more routes (before start()), url(), stop().
    LoopbackHttpServer& http() { return http_; }
    bool start() { return http_.start(); }
    std::string url(const std::string& path) const { return http_.url(path); }

    void answer(const std::string& path, Answer a);
    /// The form body of the last call to `path` ("" before any).
    std::string bodyOf(const std::string& path);
    int calls(const std::string& path);

  private:
    Answer unset_;
    std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::map<std::string, std::string> bodies_;
    std::map<std::string, int> calls_;
    // Last, so that it stops serving before the answers its handlers read go.
    LoopbackHttpServer http_;
};

}  // namespace test
