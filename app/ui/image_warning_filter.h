#pragma once

namespace telvora {

// Qt's Image prints a warning ("QML Image: ...") for every picture that could
// not be had. On the channel cards and banner slides a missing picture is an
// ordinary case, shown by the page itself (an icon, a black slide), so those
// warnings are dropped; every other message passes to the previous handler.
// Installing it again puts it in front of whatever handler came since.
void installImageWarningFilter();

} // namespace telvora
