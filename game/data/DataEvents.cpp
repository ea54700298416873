/*
 * Passes events to one process-wide sink, held by a plain pointer that is never freed here.
 */
#include "data/DataEvents.h"

namespace {
// Returns a reference so setSink can replace the pointer; while it is null, events are dropped.
DataEventSink*& registered() {
    static DataEventSink* sink = nullptr;
    return sink;
}
}  // namespace

namespace dataevents {
void setSink(DataEventSink* sink) { registered() = sink; }
bool isRecording() { return registered() && registered()->isRecording(); }
void event(const char* name, nlohmann::json fields) {
    if (registered()) registered()->event(name, std::move(fields));
}
}  // namespace dataevents
