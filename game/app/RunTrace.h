#pragma once
// The run trace: one JSON object per line, {"t": game seconds, "ev": name, ...fields}, written
// when --trace FILE is given and ignored otherwise. Tests, bots and bug reports read it, so
// event and field names are kept stable (the README lists them).
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/DataEvents.h"

class RunTrace : public DataEventSink {
  public:
    static RunTrace& instance();

    /// Starts writing to `path` (truncating it). False, with a log line, when it cannot open.
    bool open(const std::string& path);
    void close();
    bool isOpen() const;
    /// True while anyone takes events (a file, the memory list or an observer); callers whose
    /// fields cost work to gather ask this first.
    bool isRecording() const override { return file_ || keep_ || observer_; }

    /// Where "t" comes from: the game's clock in seconds (the Director's total time).
    void setClock(std::function<double()> clock);

    /// Appends one event; `fields` must be a JSON object (or null for none).
    void event(const char* name, nlohmann::json fields = nullptr) override;

    /// Also hands every event to `observer` (the headless driver's progress lines and screen
    /// shots); an empty function removes it. Events are built only while someone takes them.
    void setObserver(std::function<void(const nlohmann::json&)> observer);

    /// Also keeps events in memory (tests read them back); clearEvents empties the list.
    void setKeepInMemory(bool keep);
    const std::vector<nlohmann::json>& events() const { return memory_; }
    void clearEvents() { memory_.clear(); }

  private:
    // Registers itself as the tables' event sink.
    RunTrace() { dataevents::setSink(this); }
    ~RunTrace() { dataevents::setSink(nullptr); }
    FILE* file_ = nullptr;
    bool keep_ = false;
    std::function<double()> clock_;
    std::function<void(const nlohmann::json&)> observer_;
    std::vector<nlohmann::json> memory_;
};
