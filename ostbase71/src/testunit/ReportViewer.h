// Showing a finished HTML report in the desktop's viewer.
#pragma once

#include "ostbase71/testunit/VTestUnit.h"

namespace testunit {

// Shows the report at path (an engine path, resolved through the platform's
// file layer) when it is an existing ".htm" or ".html" file (any case) and a
// display is there; otherwise does nothing. Without a viewer hook the report
// goes to "xdg-open" as one argument of an argument vector, never through a
// shell, so no character of the name can run a command.
void ShowReport(const char* path);
void SetReportViewer(VTestReportViewer viewer);

}  // namespace testunit
