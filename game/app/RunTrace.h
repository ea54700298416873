#pragma once
// The run trace: one JSON object per line, {"t": game seconds, "ev": name, ...fields}, written
// when --trace FILE is given and ignored otherwise. Tests, bots and bug reports read it, so
// event and field names are kept stable (the README lists them).
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class RunTrace {
public:
    static RunTrace& instance();

    /// Starts writing to `path` (truncating it). False, with a log line, when it cannot open.
    bool open(const std::string& path);
    void close();
    bool isOpen() const;

    /// Where "t" comes from: the game's clock in seconds (the Director's total time).
    void setClock(std::function<double()> clock);

    /// Appends one event; `fields` must be a JSON object (or null for none).
    void event(const char* name, nlohmann::json fields = nullptr);

    /// Also keeps events in memory (tests read them back); clearEvents empties the list.
    void setKeepInMemory(bool keep);
    const std::vector<nlohmann::json>& events() const { return memory_; }
    void clearEvents() { memory_.clear(); }

private:
    RunTrace() = default;
    FILE* file_ = nullptr;
    bool keep_ = false;
    std::function<double()> clock_;
    std::vector<nlohmann::json> memory_;
};
