// The toolkit's file requester, recording each request (title, default
// extension, filters, flags, tag) before it opens as usual.
#pragma once

#include <string>
#include <vector>

#include "xgui/dialogs/XFileRequester.h"

namespace xgui_test {

class RecordingRequester : public XFileRequester {
 public:
  struct Request {
    std::string title, extension, filter;
    int flags;
    void* tag;
  };
  bool Open(XEventHandler* handler, const char* title, const char* extension, const char* filter,
            int flags, void* requestTag) override {
    requests.push_back({title, extension, filter, flags, requestTag});
    return XFileRequester::Open(handler, title, extension, filter, flags, requestTag);
  }
  std::vector<Request> requests;
};

}  // namespace xgui_test
