/*
 * Suspends the calling thread for the span, running no events meanwhile.
 */
#include "editor/printqueue/QueueWait.h"

#include <thread>

namespace printqueue {

void SystemQueueWait::Sleep(std::chrono::milliseconds span) { std::this_thread::sleep_for(span); }

}  // namespace printqueue
