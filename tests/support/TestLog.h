#pragma once
// Captures the log for the length of a test.
#include <memory>

#include "core/base/Log.h"

namespace bg::test {

class ScopedLogCapture {
public:
    ScopedLogCapture() : sink_(std::make_shared<CaptureSink>()) {
        Log::setEnabled(true);
        Log::addSink(sink_);
    }
    ~ScopedLogCapture() { Log::removeSink(sink_); }
    CaptureSink& operator*() { return *sink_; }
    CaptureSink* operator->() { return sink_.get(); }

private:
    std::shared_ptr<CaptureSink> sink_;
};

}  // namespace bg::test
