#pragma once

#include <functional>

// One running instance of the program per user: the first instance holds
// the lock and answers the requests of later ones; a later instance asks
// the running one to bring its main window forward.
class InstanceLock {
public:
    virtual ~InstanceLock() = default;
    // Takes the lock; true when another instance holds it already.
    virtual bool AnotherInstanceRuns() = 0;
    // Asks the running instance to restore its main window if minimised and
    // to raise and activate it; false when no answer came in time.
    virtual bool ActivateRunningInstance() = 0;
    // From now on the holder answers later instances by calling `activate`.
    virtual void Serve(std::function<void()> activate) = 0;
};
