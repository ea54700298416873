#pragma once
// A node that writes its lifecycle calls into a shared log, for order tests. Each call is noted
// where an override's own code typically runs: after the base for onEnter, before it otherwise.
// The log must outlive the node (keep it in the fixture: TearDown exits the scene).
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace enginetest {

using Log = std::vector<std::string>;

template <class Base>
class Recording : public Base {
  public:
    static Recording* create(const std::string& name, Log* log) {
        auto* node = eng::createWithInit<Recording>();
        if (node) {
            node->name_ = name;
            node->log_ = log;
        }
        return node;
    }
    void onEnter() override {
        Base::onEnter();
        note("enter");
    }
    void onEnterTransitionDidFinish() override {
        note("finish");
        Base::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        note("exitStart");
        Base::onExitTransitionDidStart();
    }
    void onExit() override {
        note("exit");
        Base::onExit();
    }
    void cleanup() override {
        note("cleanup");
        Base::cleanup();
    }

  private:
    void note(const char* what) {
        if (log_) log_->push_back(name_ + "." + what);
    }
    std::string name_;
    Log* log_ = nullptr;
};

using RecordingNode = Recording<eng::Node>;
using RecordingScene = Recording<eng::Scene>;

}  // namespace enginetest
