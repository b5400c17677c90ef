// The caret stop: where the caret stands and where the layout leaves the canvas's pen.
#pragma once

namespace mh {

struct CaretState {
  int curcol = 0;   // column of the caret stop in pagegrid (1 or more once a page is shown)
  int curline = 0;  // line of the caret stop
};

}  // namespace mh
