#include "tests/support/action_rig.h"

#include "app/actions/get_comments.h"
#include "common/text.h"

namespace zumie::testing {

ActionRig::ActionRig(DownloadLimits limits) : downloader(limits) {
  window.textBoxes[TextBox::Text1] = FromUtf8(server.CgiAddress());
  window.onRunGetComments = [this] { GetComments(context); };
}

}  // namespace zumie::testing
