/*
 * Holds the program's one debug line queue, constructed on first use.
 */
#include "system/OstDebugQueue.h"

OstDebugQueue_t& OstGetDebugQueue() {
  static OstDebugQueue_t queue;
  return queue;
}
