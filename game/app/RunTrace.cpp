/*
 * Builds each event once as a JSON object and passes it to the observer, the memory list and the
 * file, in that order, as far as each is set. With no taker nothing is built, and without a clock
 * the time is 0.
 */
#include "app/RunTrace.h"

#include <cstdio>

#include "engine/base/Log.h"

RunTrace& RunTrace::instance() {
    static RunTrace trace;
    return trace;
}

bool RunTrace::open(const std::string& path) {
    // An earlier trace ends here even if the new file then fails to open.
    close();
    file_ = fopen(path.c_str(), "w");
    if (!file_) {
        ENG_LOGE("trace: cannot open %s for writing; the run goes on without a trace",
                 path.c_str());
        return false;
    }
    return true;
}

void RunTrace::close() {
    if (file_) fclose(file_);
    file_ = nullptr;
}

bool RunTrace::isOpen() const { return file_ != nullptr; }

void RunTrace::setClock(std::function<double()> clock) { clock_ = std::move(clock); }

void RunTrace::setObserver(std::function<void(const nlohmann::json&)> observer) {
    observer_ = std::move(observer);
}

void RunTrace::setKeepInMemory(bool keep) { keep_ = keep; }

void RunTrace::event(const char* name, nlohmann::json fields) {
    if (!isRecording()) return;
    nlohmann::json line = nlohmann::json::object();
    line["t"] = clock_ ? clock_() : 0.0;
    line["ev"] = name;
    if (fields.is_object()) {
        for (auto& [key, value] : fields.items()) line[key] = value;
    }
    if (observer_) observer_(line);
    if (keep_) memory_.push_back(line);
    if (file_) {
        // Invalid UTF-8 is replaced; the default handler would throw.
        std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        fprintf(file_, "%s\n", text.c_str());
        // Flushed per line, so events already written survive a crash.
        fflush(file_);
    }
}
