#pragma once

#include "platform/controls/WorkFrameAreaModel.h"

#include <vector>

// Records every put and method call on the drag-frame control, in order,
// while it lives.
class FrameRecorder {
public:
    explicit FrameRecorder(WorkFrameAreaModel& frame) : frame_(frame) {
        frame_.changed = [this](FrameMember member) { calls.push_back(member); };
    }
    ~FrameRecorder() { frame_.changed = nullptr; }
    FrameRecorder(const FrameRecorder&) = delete;
    FrameRecorder& operator=(const FrameRecorder&) = delete;

    std::vector<FrameMember> calls;

private:
    WorkFrameAreaModel& frame_;
};
