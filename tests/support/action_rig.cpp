/*
 * Points Text1 at the rig's own server once every member has been built.
 */
#include "tests/support/action_rig.h"

#include "app/actions/get_comments.h"
#include "common/text.h"

namespace zumie::testing {

ActionRig::ActionRig(DownloadLimits limits) : downloader(limits) {
  window.textBoxes[TextBox::Text1] = FromUtf8(server.CgiAddress());
}

}  // namespace zumie::testing
