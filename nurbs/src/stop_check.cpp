#include "curvanta/stop_check.h"

#include <utility>

namespace curvanta {

namespace {

thread_local const StopCheck* tHeld = nullptr;

} // namespace

StopCheck::StopCheck(std::function<bool()> check) : check_(std::move(check)), outer_(tHeld) {
    tHeld = this;
}

StopCheck::~StopCheck() {
    tHeld = outer_;
}

bool StopCheck::Requested() {
    return tHeld && tHeld->check_ && tHeld->check_();
}

} // namespace curvanta
