/*
 * Answers POST requests from a table the test fills. The handlers run on the HTTP server's threads
 * while the test sets answers and reads bodies and counts, so mutex_ guards all three maps. The
 * routes are fixed in the constructor, but an answer may be changed between calls.
 */
#include "support/ScriptedApiServer.h"

#include <chrono>
#include <thread>

namespace test {

ScriptedApiServer::ScriptedApiServer(const std::vector<std::string>& paths, Answer unset)
    : unset_(std::move(unset)) {
    for (const std::string& path : paths) {
        http_.server().Post(
            path, [this, path](const httplib::Request& req, httplib::Response& res) {
                Answer a;
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    const auto it = answers_.find(path);
                    a = it != answers_.end() ? it->second : unset_;
                    bodies_[path] = req.body;
                    ++calls_[path];
                }
                // Sleeps on a copy of the answer with the lock released, so a slow path holds up
                // neither the others nor the test. With a delay of 500 ms, calls() already counts
                // the request while the client waits.
                if (a.delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(a.delayMs));
                res.status = a.status;
                res.set_content(a.body, "application/json");
            });
    }
}

ScriptedApiServer::ScriptedApiServer(const std::vector<std::string>& paths)
    : ScriptedApiServer(paths, Answer()) {}

void ScriptedApiServer::answer(const std::string& path, Answer a) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[path] = std::move(a);
}

std::string ScriptedApiServer::bodyOf(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = bodies_.find(path);
    return it != bodies_.end() ? it->second : std::string();
}

int ScriptedApiServer::calls(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = calls_.find(path);
    return it != calls_.end() ? it->second : 0;
}

}  // namespace test
