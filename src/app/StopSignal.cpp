#include "app/StopSignal.h"

#include <unistd.h>

namespace bg {
namespace {

volatile std::sig_atomic_t stopBy = 0;

extern "C" void noteStop(int signal) {
    stopBy = signal;
    ::alarm(StopSignalWatch::kGraceSeconds);
}

// The grace has passed and the session is still in its frame: the signal's own action ends it.
extern "C" void graceOver(int) {
    const int signal = stopBy;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

StopSignalWatch::StopSignalWatch() {
    stopBy = 0;
    struct sigaction on = {};
    on.sa_handler = noteStop;
    sigemptyset(&on.sa_mask);
    on.sa_flags = SA_RESETHAND;  // the second signal takes the default action
    sigaction(SIGINT, &on, &previousInt_);
    sigaction(SIGTERM, &on, &previousTerm_);
    struct sigaction alarmOn = {};
    alarmOn.sa_handler = graceOver;
    sigemptyset(&alarmOn.sa_mask);
    sigaction(SIGALRM, &alarmOn, &previousAlarm_);
}

StopSignalWatch::~StopSignalWatch() {
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGTERM, &previousTerm_, nullptr);
    if (const int signal = stopBy) {
        stopBy = 0;
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
    ::alarm(0);
    sigaction(SIGALRM, &previousAlarm_, nullptr);
}

int StopSignalWatch::requested() { return stopBy; }

}  // namespace bg
