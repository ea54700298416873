#pragma once
// Where the tables report what they write (the run trace's "param" and "row" events). The
// tables sit below the services, so the trace registers itself here when it is made; until
// then nobody records, and the tables skip the work of describing a write.
#include <nlohmann/json.hpp>

class DataEventSink {
  public:
    /// True while anyone takes events; callers whose fields cost work ask this first.
    virtual bool isRecording() const = 0;
    /// Takes one event; `fields` is a JSON object.
    virtual void event(const char* name, nlohmann::json fields) = 0;

  protected:
    ~DataEventSink() = default;
};

namespace dataevents {
/// The sink the tables report to from now on (the run trace, for the whole process).
void setSink(DataEventSink* sink);
/// True when a sink is registered and records.
bool isRecording();
/// Hands the event to the sink; dropped when none is registered.
void event(const char* name, nlohmann::json fields);
}  // namespace dataevents
